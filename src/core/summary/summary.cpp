/*
 * Turns one loaded recording into a row of summary cells and writes rows as CSV or JSON lines.
 * SummaryHeader and SummaryCells walk the same table of analyses in the same order, filtered by
 * Holds, so each cell lands under its column. SummarizeFile and SummarizePhases load a fresh
 * session and call SummaryCells once, or once per phase after zooming the range to it. Failures
 * become error rows of the header's width, with the file first and the message last. A small RFC
 * 4180 reader and writer, a JSON-line writer and path sharding for study tables complete it.
 */
#include "core/summary/summary.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "core/analysis/analyses.h"
#include "core/config/apply_settings.h"
#include "core/files/text_fields.h"
#include "core/format/code_page.h"
#include "core/format/number_format.h"
#include "core/model/errors.h"
#include "core/spectrum/bands.h"
#include "core/spectrum/fft_spectrum.h"
#include "core/timediagram/markers.h"

namespace mirel::summary {

namespace {

// A message as one line of a table cell: its line breaks become single blanks.
std::string OneLine(const std::string& message) {
    std::string line;
    // Consecutive breaks, or a break after a blank, add nothing, and leading breaks are dropped,
    // so "a\r\nb" gives "a b".
    for (const char ch : message) {
        const bool space = ch == '\r' || ch == '\n';
        if (!space) {
            line += ch;
        } else if (!line.empty() && line.back() != ' ') {
            line += ' ';
        }
    }
    return line;
}

// Whether a cell is written as a JSON number: a finite number written out in decimals.
bool IsNumberCell(const std::string& cell) {
    double value = 0.0;
    // Whatever files::ParseNumber accepts is written bare in JSON; every other non-empty cell is
    // quoted.
    return files::ParseNumber(cell, value);
}

// Loads a file into a session of its own with the settings of `store`; returns the format.
int LoadSession(session::Session& s, const config::ConfigStore& store,
                const std::function<int(session::Session&)>& load) {
    // The session gets its own copy of the store's settings, and the common settings are applied
    // to the recording before load reads it.
    s.config = store;
    config::ApplyCommonSettings(s.config, s.recording);
    return load(s);
}

// Whether the table holds the analysis of `row`.
bool Holds(const AnalysisList& analyses, const analysis::AnalysisDescriptor& row) {
    // An analysis whose summary is null is never held; an empty list holds every analysis that has
    // one.
    return row.summary && (analyses.empty() || std::find(analyses.begin(), analyses.end(),
                                                         row.command) != analyses.end());
}

// The settings columns of the analyses held, each once, in table order.
std::vector<analysis::SettingColumn> HeldSettingColumns(const AnalysisList& analyses) {
    return analysis::SettingColumns(
        [&analyses](const analysis::AnalysisDescriptor& row) { return Holds(analyses, row); });
}

// The "analyses" cell: the subcommands held, comma-separated.
std::string AnalysesCell(const AnalysisList& analyses) {
    std::string text;
    for (const analysis::AnalysisDescriptor& row : analysis::Analyses()) {
        // Joined by commas without blanks, in the order of analysis::Analyses().
        if (Holds(analyses, row)) text += (text.empty() ? "" : ",") + std::string(row.command);
    }
    return text;
}

// Shared by SummaryHeader and SettingColumns so both name the column alike.
constexpr const char* kAnalysesColumn = "analyses";

}  // namespace

AnalysisList ParseAnalysisList(const std::string& text) {
    std::vector<std::string> asked;
    std::string item;
    // Runs one step past the end so the last item is flushed as if a comma followed. Blanks are
    // dropped anywhere in an item and empty items skipped: " stats, ,fft" gives stats and fft.
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != ',') {
            if (!std::isspace(static_cast<unsigned char>(text[i]))) item += text[i];
            continue;
        }
        if (!item.empty()) asked.push_back(item);
        item.clear();
    }
    std::string known;
    // The names offered in error messages: the subcommands that have study-table columns.
    for (const analysis::AnalysisDescriptor& row : analysis::Analyses())
        if (row.summary) known += (known.empty() ? "" : ", ") + std::string(row.command);
    // Text of only commas and blanks names nothing and is refused.
    if (asked.empty()) throw Error("name at least one of " + known + ".");
    for (const std::string& name : asked) {
        const auto rows = analysis::Analyses();
        const auto row = std::find_if(rows.begin(), rows.end(), [&name](const auto& r) {
            return name == r.command && r.summary;
        });
        if (row == rows.end()) {
            throw Error("\"" + name + "\" is not an analysis of the table; give " + known + ".");
        }
    }
    // Rebuilt from analysis::Analyses(), so the result keeps table order and a name given twice
    // appears once.
    AnalysisList list;
    for (const analysis::AnalysisDescriptor& row : analysis::Analyses()) {
        if (std::find(asked.begin(), asked.end(), row.command) != asked.end())
            list.push_back(row.command);
    }
    return list;
}

const std::vector<std::string>& PhaseColumns() {
    // Built on the first call and returned by reference afterwards.
    static const std::vector<std::string> names = {"phase", "phase_start_s", "phase_end_s"};
    return names;
}

std::vector<std::string> SettingColumns() {
    // Unlike SummaryHeader, this lists the setting columns of every analysis, whether or not a
    // table holds it.
    std::vector<std::string> names = {kAnalysesColumn};
    for (const analysis::SettingColumn& c : analysis::SettingColumns()) names.push_back(c.name);
    return names;
}

std::vector<std::string> SummaryHeader(const config::ConfigStore& store, bool byPhase,
                                       const AnalysisList& analyses) {
    // The column names of an analysis may depend on these settings, such as the enabled bands.
    const auto settings = analysis::RunSettings::Read(store);
    std::vector<std::string> h = {"file"};
    if (byPhase) h.insert(h.end(), PhaseColumns().begin(), PhaseColumns().end());
    // Eight fixed columns; SummaryCells fills them in this order.
    h.insert(h.end(), {"format", "samples", "samples_used", "excluded_s", "interval_s", "from_s",
                       "to_s", "duration_s"});
    h.push_back(kAnalysesColumn);
    for (const analysis::SettingColumn& c : HeldSettingColumns(analyses)) h.push_back(c.name);
    for (const analysis::AnalysisDescriptor& a : analysis::Analyses()) {
        if (!Holds(analyses, a)) continue;
        const auto names = a.summary->names(settings);
        h.insert(h.end(), names.begin(), names.end());
    }
    // Always last, so ErrorCells and SummaryCells can put a message there.
    h.push_back("error");
    return h;
}

std::vector<std::string> SummaryCells(const session::Session& session, const std::string& file,
                                      int format,
                                      const std::optional<std::pair<double, double>>& occlusion,
                                      int threads, const AnalysisList& analyses) {
    const model::Recording& rec = session.recording;
    using analysis::Cell;
    // What the analyses used of the range: its samples less the excluded ones.
    const model::SampleSpan span = model::AnalysisSpan(rec);
    const model::ExclusionSummary excluded = model::SummarizeExclusions(
        rec.Events, double(rec.SamplePeriod), span.first, span.last, rec.AnalysedChannelName());
    // samples_used is the span's count, floored at 0, less the excluded samples: a span of 1000
    // samples with 50 excluded gives 950. duration_s is the range end minus its start.
    std::vector<std::string> c = {
        file,
        std::to_string(format),
        std::to_string(rec.SampleCount),
        std::to_string(std::max<int64_t>(0, span.Count()) - excluded.samples),
        Cell(excluded.seconds),
        Cell(double(rec.SamplePeriod)),
        Cell(rec.RangeTmin),
        Cell(rec.RangeEnd),
        Cell(rec.RangeEnd - rec.RangeTmin)};
    analysis::RunRequest request;
    // Settings come from the session's config, which LoadSession copied from the store.
    request.settings = analysis::RunSettings::Read(session.config);
    c.push_back(AnalysesCell(analyses));
    for (const analysis::SettingColumn& setting : HeldSettingColumns(analyses))
        c.push_back(setting.cell(request.settings, rec));
    request.source = file;
    // Runs are asked for numbers only, under the kLeaveOut segment policy, with the thread count
    // the caller gives.
    request.segments = statistics::TooManySegmentsPolicy::kLeaveOut;
    request.threads = threads;
    request.numbersOnly = true;
    std::string error;
    const analysis::StudyInputs inputs{occlusion};
    for (const analysis::AnalysisDescriptor& a : analysis::Analyses()) {
        if (!Holds(analyses, a)) continue;
        // An analysis that cannot run on the recording leaves its cells empty, and the last
        // column says why ("fft: ...").
        std::optional<analysis::AnalysisRun> run;
        // Without takeInputs an analysis always runs; when takeInputs returns false, the run is
        // skipped and its cells come out as for a missing run.
        if (!a.summary->takeInputs || a.summary->takeInputs(inputs, rec, request)) {
            try {
                std::vector<std::string> notes;
                // The run's notes are not kept. Only Error is caught here; any other exception
                // leaves SummaryCells and fails the whole row in the caller.
                run = analysis::RunAnalysis(a, rec, request, notes);
            } catch (const Error& e) {
                if (!error.empty()) error += "; ";
                error += std::string(a.command) + ": " + OneLine(e.what());
            }
        }
        // The histogram takes the statistics' median: no second sort of the range.
        if (run) {
            // Only analyses later in the loop see this median, so the order of
            // analysis::Analyses() decides whether it is reused.
            if (const auto* s = std::get_if<statistics::StatisticsRun>(&*run))
                request.rangeMedian = s->results.median;
        }
        // A null run still gets its columns filled, which keeps the row as wide as the header.
        const auto cells = a.summary->cells(run ? &*run : nullptr, request.settings);
        c.insert(c.end(), cells.begin(), cells.end());
    }
    // The messages of all failed analyses, joined by "; "; empty when every held analysis ran.
    c.push_back(error);
    return c;
}

std::vector<std::string> SummarizeFile(const config::ConfigStore& store, const std::string& file,
                                       const std::function<int(session::Session&)>& load,
                                       const std::optional<std::pair<double, double>>& occlusion,
                                       std::string& error, int threads,
                                       const AnalysisList& analyses) {
    error.clear();
    try {
        // A fresh session per call, so concurrent calls from study workers share no recording.
        session::Session s;
        const int format = LoadSession(s, store, load);
        return SummaryCells(s, file, format, occlusion, threads, analyses);
    } catch (const std::exception& e) {
        error = e.what();
        // The width of a row without phase columns, matching the header this row belongs to.
        return ErrorCells(SummaryHeader(store, false, analyses).size(), file, error);
    }
}

std::vector<std::vector<std::string>> SummarizePhases(
    const config::ConfigStore& store, const std::string& file,
    const std::function<int(session::Session&)>& load,
    const std::optional<std::pair<double, double>>& occlusion, std::string& error, int threads,
    const AnalysisList& analyses) {
    error.clear();
    // The width with the three phase columns, used for every error row here.
    const size_t columns = SummaryHeader(store, true, analyses).size();
    std::vector<std::vector<std::string>> rows;
    try {
        session::Session s;
        const int format = LoadSession(s, store, load);
        model::Recording& rec = s.recording;
        model::RequireReadableEvents(rec);
        // A copy: the phases stay as they are while the range moves.
        const std::vector<model::Event> events = rec.Events;
        for (const model::Event& phase : events) {
            // Non-phase events are skipped; phases come in the order of the events list, and each
            // phase's end is read as present.
            if (phase.kind != model::EventKind::kPhase) continue;
            const std::vector<std::string> head = {phase.label, analysis::Cell(phase.start),
                                                   analysis::Cell(*phase.end)};
            // Moves the analysis range to the phase, so SummaryCells works over just that phase.
            timediagram::ZoomToTimes(rec, phase.start, *phase.end);
            std::vector<std::string> row;
            if (rec.RangeCount < 2) {
                row = ErrorCells(columns, file,
                                 "the phase holds fewer than two samples; nothing to analyse.");
                // ErrorCells puts the file first and the message last; the phase's label, start
                // and end go into positions 1 to 3.
                std::copy(head.begin(), head.end(), row.begin() + 1);
            } else {
                row = SummaryCells(s, file, format, occlusion, threads, analyses);
                // SummaryCells has no phase columns; inserting them after the file aligns the row
                // with the by-phase header.
                row.insert(row.begin() + 1, head.begin(), head.end());
            }
            rows.push_back(std::move(row));
        }
        // This row carries a message but leaves error empty, so the study does not count the file
        // as failed.
        if (rows.empty()) rows.push_back(ErrorCells(columns, file, "no phase is marked."));
    } catch (const std::exception& e) {
        error = e.what();
        // Any failure, in the load or in any phase, replaces the rows already made with one error
        // row.
        rows.assign(1, ErrorCells(columns, file, error));
    }
    return rows;
}

std::vector<std::string> ErrorCells(size_t columns, const std::string& file,
                                    const std::string& message) {
    std::vector<std::string> c(columns);
    // With one column only the file is set; with zero the row is empty.
    if (columns > 0) c.front() = file;
    if (columns > 1) c.back() = message;
    return c;
}

std::string CsvLine(const std::vector<std::string>& cells) {
    std::string line;
    for (size_t i = 0; i < cells.size(); ++i) {
        if (i > 0) line += ',';
        const std::string& v = cells[i];
        // Only fields holding a comma, quote, CR or LF are quoted, with inner quotes doubled: a"b
        // becomes "a""b".
        if (v.find_first_of(",\"\r\n") == std::string::npos) {
            line += v;
            continue;
        }
        line += '"';
        for (const char ch : v) line += ch == '"' ? std::string("\"\"") : std::string(1, ch);
        line += '"';
    }
    return line + "\r\n";
}

namespace {

// Reads the CSV record that starts at `at` into `fields` (RFC 4180 quoting), up to its
// unquoted line break, which is passed over; line breaks inside quotes count into `line`.
// `any` tells whether the record held anything outside quotes. Returns false when a quote
// is left open.
bool ReadRecord(std::string_view text, size_t& at, int64_t& line, std::vector<std::string>& fields,
                bool& any) {
    // Starts with one empty field, so an empty line gives a single empty field and each comma adds
    // one.
    fields.assign(1, std::string());
    bool quoted = false;
    any = false;
    for (; at < text.size(); ++at) {
        const char ch = text[at];
        if (quoted) {
            // Inside quotes, a doubled quote is a literal quote; a single quote ends the quoted
            // part, but later characters still join the same field, so "ab"c reads as abc.
            if (ch == '"' && at + 1 < text.size() && text[at + 1] == '"') {
                fields.back() += '"';
                ++at;
            } else if (ch == '"') {
                quoted = false;
            } else {
                // A line break inside quotes stays in the field and is counted, so later records
                // report their true line.
                if (ch == '\n') ++line;
                fields.back() += ch;
            }
            continue;
        }
        if (ch == '\n') break;
        // The CR of a CRLF is skipped; a lone CR is kept as a character.
        if (ch == '\r' && at + 1 < text.size() && text[at + 1] == '\n') continue;
        // Any character outside quotes, a quote or comma included, marks the record as not empty.
        any = true;
        if (ch == '"') {
            quoted = true;
        } else if (ch == ',') {
            fields.emplace_back();
        } else {
            fields.back() += ch;
        }
    }
    // At the end of the text this steps one past its size, which the callers' loops treat as the
    // end.
    ++at;  // the line break
    ++line;
    return !quoted;
}

}  // namespace

std::vector<std::string> CsvFields(const std::string& line) {
    std::vector<std::string> fields;
    size_t at = 0;
    int64_t number = 1;
    bool any = false;
    // The return value is ignored: an open quote takes the rest of the line into the last field.
    ReadRecord(line, at, number, fields, any);
    return fields;
}

std::vector<CsvRecord> CsvRecords(std::string_view text) {
    std::vector<CsvRecord> records;
    int64_t line = 1;
    size_t at = 0;
    while (at < text.size()) {
        // The record keeps the line it starts on, before ReadRecord advances the counter.
        CsvRecord record{line, {}};
        bool any = false;
        if (!ReadRecord(text, at, line, record.fields, any)) {
            throw Error("line " + std::to_string(record.line) +
                        " opens a quote that is never closed.");
        }
        // Records with nothing outside quotes, that is, empty lines, are dropped.
        if (any) records.push_back(std::move(record));
    }
    return records;
}

std::string JsonLine(const std::vector<std::string>& header,
                     const std::vector<std::string>& cells) {
    // Valid JSON for any bytes: a control character or a byte that is no UTF-8 (a file name
    // of another code page) becomes \u00XX, the byte's Latin-1 character.
    const auto quote = [](const std::string& v) {
        std::string q = "\"";
        for (size_t i = 0; i < v.size();) {
            const size_t start = i;
            // Reads one code point and advances i past it; an empty result marks bytes that are
            // not UTF-8.
            const auto c = format::NextUtf8CodePoint(v, i);
            if (c && (*c == '"' || *c == '\\')) {
                q += '\\';
                q += char(*c);
            } else if (c && *c >= 0x20) {
                // Printable code points, multi-byte ones included, are copied as their original
                // bytes.
                q.append(v, start, i - start);
            } else {
                const auto byte = static_cast<unsigned char>(v[start]);
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
                q += escaped;
                i = start + 1;
            }
        }
        return q + "\"";
    };
    std::string line = "{";
    // Pairs stop at the shorter of header and cells.
    for (size_t i = 0; i < header.size() && i < cells.size(); ++i) {
        if (i > 0) line += ",";
        const std::string& v = cells[i];
        // The file and error columns are always strings; any other empty cell becomes null, and a
        // number cell is written bare.
        const bool text =
            header[i] == "file" || header[i] == "error" || (!v.empty() && !IsNumberCell(v));
        line += quote(header[i]) + ":" + (v.empty() && !text ? "null" : text ? quote(v) : v);
    }
    return line + "}\n";
}

std::vector<std::string> Shard(std::vector<std::string> files, int index, int count) {
    // Sorts a copy in byte-wise string order, so every shard of one file list sees the same order.
    std::sort(files.begin(), files.end());
    std::vector<std::string> mine;
    // Index and count below 1 are taken as 1. Shard 2 of 3 over seven files takes the 2nd and 5th;
    // an index beyond the list gives none.
    for (size_t i = size_t(std::max(index, 1) - 1); i < files.size();
         i += size_t(std::max(count, 1)))
        mine.push_back(files[i]);
    return mine;
}

}  // namespace mirel::summary

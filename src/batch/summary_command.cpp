#include "batch/summary_command.h"

#include <algorithm>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>

#include "batch/common_options.h"
#include "core/files/byte_source.h"
#include "core/model/errors.h"
#include "core/summary/study.h"
#include "core/summary/summary.h"

namespace mirel::batch {

namespace {

struct SummaryOptions {
    CommonOptions common;
    std::vector<std::string> files;
    int jobs = 1;
    bool json = false;
    std::string shard;       // "I/N"
    std::string occlusions;  // CSV of file name, T1, T2
    bool byPhase = false;    // one row per phase of each recording
    std::string analyses;    // "stats,fft,...": the analyses of the table; empty: every one
    std::string channels;    // "A,B": one row per file and channel
};

std::pair<int, int> ParseShard(const std::string& text) {
    int index = 0, count = 0;
    char slash = 0;
    std::istringstream in(text);
    if (!(in >> index >> slash >> count) || slash != '/' || count < 1 || index < 1 ||
        index > count) {
        throw Error("--shard " + text + ": give I/N with 1 <= I <= N.");
    }
    return {index, count};
}

// Returns the number of recordings that failed.
int Summarize(const SummaryOptions& o) {
    auto base = std::make_unique<session::Session>();
    PrepareSettings(o.common, *base);
    summary::StudyRequest request;
    // Rows in the order of the files' paths, sharded or not, so shard tables merge into
    // the table of all files.
    request.files = summary::Shard(o.files, 1, 1);
    if (!o.shard.empty()) {
        const auto [index, count] = ParseShard(o.shard);
        request.files = summary::Shard(request.files, index, count);
    }
    // Every file named, not only the shard's, and the occlusion table stay untouched.
    std::vector<std::string> inputs = o.files;
    inputs.push_back(o.occlusions);
    RefuseOutputOverInputs(o.common, inputs);
    if (!o.occlusions.empty()) {
        try {
            request.occlusions = summary::ReadOcclusionTable(o.occlusions);
        } catch (const Error& e) {
            throw Error(std::string("--occlusions ") + e.what());
        }
    }
    if (o.byPhase && (!o.common.phase.empty() || o.common.from || o.common.to)) {
        throw Error(
            "--by-phase: every phase is a range of its own; leave out --phase, --from "
            "and --to.");
    }
    request.byPhase = o.byPhase;
    request.jobs = o.jobs;
    if (!o.analyses.empty()) {
        try {
            request.analyses = summary::ParseAnalysisList(o.analyses);
        } catch (const Error& e) {
            throw Error("--analyses " + o.analyses + ": " + e.what());
        }
    }
    if (!o.channels.empty()) {
        if (!o.common.channel.empty()) {
            throw Error("--channels: give either --channel or --channels, not both.");
        }
        request.channels = SplitNames(o.channels, "--channels");
    }
    const summary::StudyTable table = summary::SummarizeStudy(
        base->config, request,
        [&o](session::Session& s, const std::string& file, const std::string& channel) {
            return LoadWithRange(o.common, s, file, channel);
        },
        [](size_t index, size_t count, const std::string& file, const std::string& error) {
            std::cerr << "mirel5-batch summary: " << (index + 1) << "/" << count << " " << file
                      << ": " << (error.empty() ? "ok" : "failed: " + error) << "\n";
        });
    WriteOutput(o.common, o.json ? summary::StudyJson(table) : summary::StudyCsv(table), std::cout);
    return table.failed;
}

// The records of a summary table written by this tool, checked: a regular file of text whose
// first record is a summary header ("file" ... "error") and whose rows have as many cells.
std::vector<summary::CsvRecord> ReadSummaryTable(const std::string& part) {
    try {
        files::RequireRegularFile(part);
    } catch (const FileError& e) {
        throw Error("merge: " + part + ": " + e.reason());
    }
    std::ifstream in(part, std::ios::binary);
    std::ostringstream bytes;
    if (!in || !(bytes << in.rdbuf())) throw Error("merge: " + part + " cannot be read.");
    const std::string text = bytes.str();
    std::vector<summary::CsvRecord> records;
    try {
        if (text.find('\0') != std::string::npos) throw Error("it holds binary data.");
        records = summary::CsvRecords(text);
    } catch (const Error& e) {
        throw Error("merge: " + part + " is not a summary table: " + e.what());
    }
    if (records.empty() || records.front().fields.size() < 2 ||
        records.front().fields.front() != "file" || records.front().fields.back() != "error") {
        throw Error("merge: " + part +
                    " is not a summary table of mirel5-batch (its first line is no header "
                    "\"file,...,error\").");
    }
    const size_t columns = records.front().fields.size();
    for (const auto& record : records) {
        if (record.fields.size() != columns) {
            throw Error("merge: " + part + " line " + std::to_string(record.line) + " has " +
                        std::to_string(record.fields.size()) + " cells where the header has " +
                        std::to_string(columns) + "; the table is cut or damaged.");
        }
    }
    return records;
}

void Merge(const std::vector<std::string>& parts, const CommonOptions& common) {
    RefuseOutputOverInputs(common, parts);
    std::vector<std::string> header;
    std::string headerPart;
    struct Row {
        std::vector<std::string> cells;
        std::string part;
        int64_t line;
    };
    std::vector<Row> rows;
    std::map<std::string, size_t> seen;  // a row's key: its row
    for (const std::string& part : parts) {
        auto records = ReadSummaryTable(part);
        if (header.empty()) {
            header = records.front().fields;
            headerPart = part;
        } else if (records.front().fields != header) {
            throw Error("merge: " + part + " has other columns than " + headerPart +
                        " (tables of other settings or versions do not merge).");
        }
        // A table by phase has a row per phase: the file, the phase and its start name one.
        const bool byPhase = header.size() > 3 && header[1] == summary::PhaseColumns()[0];
        for (size_t r = 1; r < records.size(); ++r) {
            const auto& cells = records[r].fields;
            const std::string key =
                byPhase ? cells[0] + '\n' + cells[1] + '\n' + cells[2] : cells.front();
            const std::string what =
                byPhase ? cells[0] + " (phase \"" + cells[1] + "\" from " + cells[2] + " s)"
                        : cells[0];
            if (const auto [it, fresh] = seen.emplace(key, rows.size()); !fresh) {
                const Row& first = rows[it->second];
                throw Error("merge: " + what + " is in " + first.part + " line " +
                            std::to_string(first.line) + " and in " + part + " line " +
                            std::to_string(records[r].line) + "; merge each shard once.");
            }
            rows.push_back({std::move(records[r].fields), part, records[r].line});
        }
    }
    // Every row was made with the same settings (rows of failed files hold none).
    for (const std::string& name : summary::SettingColumns()) {
        const auto column = std::find(header.begin(), header.end(), name);
        if (column == header.end()) continue;
        const auto at = size_t(column - header.begin());
        const Row* first = nullptr;
        for (const Row& row : rows) {
            if (row.cells[at].empty()) continue;
            if (!first) {
                first = &row;
            } else if (row.cells[at] != first->cells[at]) {
                throw Error("merge: " + row.part + " line " + std::to_string(row.line) +
                            " was made with other settings than " + first->part + " line " +
                            std::to_string(first->line) + " (" + name + " " + row.cells[at] +
                            ", not " + first->cells[at] + ").");
            }
        }
    }
    // In file order, as the table of all files has them.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Row& a, const Row& b) { return a.cells.front() < b.cells.front(); });
    std::string text = header.empty() ? std::string() : summary::CsvLine(header);
    for (const Row& row : rows) text += summary::CsvLine(row.cells);
    WriteOutput(common, text, std::cout);
}

}  // namespace

void AddSummaryCommands(CLI::App& app, int& exitCode) {
    auto o = std::make_shared<SummaryOptions>();
    CLI::App* summary =
        app.add_subcommand("summary", "One table row per recording with every analysis's values");
    summary->add_option("files", o->files, "Recording files")->required();
    AddCommonOptions(*summary, o->common);
    summary->add_option("--jobs", o->jobs, "Recordings analysed at once")->check(CLI::Range(1, 64));
    summary->add_flag("--json", o->json, "JSON lines instead of CSV");
    summary->add_option("--shard", o->shard, "Take every N-th file from the I-th: I/N");
    summary->add_option("--occlusions", o->occlusions,
                        "Table of file name, T1, T2 (s) for the occlusion response; before "
                        "a recording's \"occlusion\" phase");
    summary->add_flag("--by-phase", o->byPhase,
                      "One row per phase of each recording, computed over the phase");
    summary->add_option(
        "--analyses", o->analyses,
        "Only these analyses' columns: stats,trend,histogram,fft,ar,porh,flowmotion");
    summary->add_option("--channels", o->channels,
                        "One row per file and channel: the channels A,B,... by name or number "
                        "from 1, with channel and unit columns after file");
    summary->callback([o, &exitCode] { exitCode = std::min(Summarize(*o), kMostFailedStatus); });

    auto parts = std::make_shared<std::vector<std::string>>();
    auto mergeOptions = std::make_shared<CommonOptions>();
    CLI::App* merge = app.add_subcommand("merge", "Join summary tables of shards into one");
    merge->add_option("parts", *parts, "Summary tables (CSV)")->required();
    merge->add_option("-o,--output", mergeOptions->output, "Output file (standard output if none)");
    merge->callback([parts, mergeOptions] { Merge(*parts, *mergeOptions); });
}

}  // namespace mirel::batch

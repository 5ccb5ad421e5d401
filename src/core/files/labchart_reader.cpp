/*
 * Reads LabChart text exports line by line through LineReader. ReadHeader consumes header lines,
 * which are lines whose text before the first TAB ends in '='. It keeps Interval, ChannelTitle and
 * UnitName, and stops at the first non-blank data line, leaving that line in `line`. The catalogue
 * pass counts data lines per block, where a header line that follows data opens a new block. The
 * decode pass reads the header again and skips earlier blocks with SkipBlock plus ReadHeader in
 * pending mode. It then parses only the selected channel's cell on each data line, turning '#'
 * fields into marks, until the file ends or the next header appears. Every entry point rewinds the
 * source first, so they can share one source in any order.
 */
#include "core/files/labchart_reader.h"

#include <cmath>
#include <string>
#include <vector>

#include "core/files/text_fields.h"
#include "core/files/text_lines.h"
#include "core/files/time_base.h"
#include "core/format/code_page.h"
#include "core/format/number_format.h"
#include "core/model/recording.h"

namespace mirel::files {

namespace {

// Header lines are looked for among the first lines only.
constexpr int kHeaderSearchLines = 60;

// After ReadHeader, interval is a positive number of seconds, and units has exactly as many
// entries as titles.
struct LabChartHeader {
    double interval = 0.0;  // s
    std::vector<std::string> titles;
    std::vector<std::string> units;
};

// The key is the text before the first TAB, or the whole line if there is no TAB. So
// "Interval=\t0.001 s" is a header line and "0.001\t1.2" is not. A blank line has an empty key and
// is never a header line.
bool IsHeaderLine(const std::string& line) {
    const size_t tab = line.find('\t');
    const std::string_view key = std::string_view(line).substr(0, tab);
    return !key.empty() && key.back() == '=';
}

// Drops the key field and any trailing empty fields left by trailing TABs. Empty fields in the
// middle are kept so that positions still line up with the channels.
std::vector<std::string> Values(const std::string& line) {
    std::vector<std::string> fields;
    SplitFields(line, '\t', fields);
    fields.erase(fields.begin());
    while (!fields.empty() && fields.back().empty()) fields.pop_back();
    return fields;
}

// "0.001 s", "1 ms", "0,1 s": the interval in seconds, 0 when unusable.
double ParseInterval(const std::string& text) {
    // The number is the text before the first space or TAB, and the rest (trimmed) is the unit.
    // The result is the number multiplied by SecondsPerUnit of that unit, or by 1 when no unit is
    // given. A number that fails to parse or is not finite gives 0, which ReadHeader refuses.
    const size_t end = text.find_first_of(" \t");
    double value = 0.0;
    if (!ParseCell(text.substr(0, end), true, value) || !std::isfinite(value)) return 0.0;
    std::string unit = end == std::string::npos ? std::string() : text.substr(end);
    unit.erase(0, unit.find_first_not_of(" \t"));
    return value * (unit.empty() ? 1.0 : SecondsPerUnit(unit));
}

// Reads the header lines up to the first data line, which is left in `line`. With
// `pending`, `line` holds the block's first header line already.
LabChartHeader ReadHeader(LineReader& reader, std::string& line, bool& haveLine,
                          bool pending = false) {
    LabChartHeader header;
    bool sawInterval = false;
    haveLine = false;
    // With `pending`, the first pass uses the line the caller already holds and later passes read
    // new ones. Blank lines are skipped. Stopping at a data line sets haveLine, while reaching the
    // end of the file leaves it false.
    for (; pending || reader.Next(line); pending = false) {
        if (line.find_first_not_of(" \t") == std::string::npos) continue;
        if (!IsHeaderLine(line)) {
            haveLine = true;
            break;
        }
        const std::string key = line.substr(0, line.find('\t'));
        // If a key appears twice in one header, the later line overwrites the earlier one.
        if (key == "Interval=") {
            sawInterval = true;
            const auto values = Values(line);
            header.interval = values.empty() ? 0.0 : ParseInterval(values.front());
        } else if (key == "ChannelTitle=") {
            header.titles = Values(line);
        } else if (key == "UnitName=") {
            header.units = Values(line);
        }
    }
    // When both lines are missing, the message names "Interval=", because the missing interval is
    // reported first.
    if (!sawInterval || header.titles.empty()) {
        throw DecodeError("it is not a LabChart text export: the header has no " +
                          std::string(sawInterval ? "\"ChannelTitle=\"" : "\"Interval=\"") +
                          " line.");
    }
    // Written as a negation so that a NaN interval is refused along with zero and negative ones.
    if (!(header.interval > 0.0)) {
        throw DecodeError("the \"Interval=\" line gives no usable sampling interval.");
    }
    // Missing units become empty strings and extra units are dropped, so every title index has a
    // unit.
    header.units.resize(header.titles.size());
    return header;
}

// The channels of a block's header, each with `samples`.
ImportCatalogue CatalogueOf(const LabChartHeader& header, int64_t samples) {
    // The rate is 1 / interval; for example, 0.001 s gives 1000 Hz for every channel of the block.
    ImportCatalogue catalogue;
    for (size_t i = 0; i < header.titles.size(); ++i) {
        catalogue.channels.push_back(
            {header.titles[i], header.units[i], 1.0 / header.interval, samples});
    }
    return catalogue;
}

bool IsBlank(const std::string& line) {
    return line.find_first_not_of(" \t") == std::string::npos;
}

// Passes over the data lines of the current block; true when a header line (left in `line`)
// starts another block.
bool SkipBlock(LineReader& reader, std::string& line) {
    // Passes over both blank lines and data lines. Stops on the first header line, which is left
    // in `line` for ReadHeader's pending mode.
    while (reader.Next(line)) {
        if (!IsBlank(line) && IsHeaderLine(line)) return true;
    }
    return false;
}

// The text of a comment field: "#1 cuff on" (numbered) or "#* cuff on" (all channels) gives
// "cuff on"; an empty one "Comment".
std::string CommentText(const std::string& field) {
    // Skips the run of digits and '*' after the '#', then spaces, and trims trailing spaces and
    // CR. For example, "#12 cuff on\r" gives "cuff on", while "#12" and "#3   " both give
    // "Comment".
    size_t at = field.find_first_not_of("0123456789*", 1);
    if (at == std::string::npos) return "Comment";
    at = field.find_first_not_of(' ', at);
    const size_t last = field.find_last_not_of(" \r");
    return at == std::string::npos || last < at ? std::string("Comment")
                                                : field.substr(at, last + 1 - at);
}

}  // namespace

bool LooksLikeLabChartFile(ByteSource& in) {
    // The test only looks at lines that start with "ChannelTitle=", among the lines read while the
    // reader's line number is below kHeaderSearchLines. Rewinding both before and after means the
    // chosen reader starts at byte 0.
    in.Rewind();
    LineReader reader(in);
    std::string line;
    // "ChannelTitle=" is LabChart's own: such a file without "Interval=" is a LabChart export
    // its reader refuses with the reason, not a PeriSoft file.
    bool titles = false;
    while (!titles && reader.LineNumber() < kHeaderSearchLines && reader.Next(line)) {
        titles = line.starts_with("ChannelTitle=");
    }
    in.Rewind();
    return titles;
}

ImportCatalogue ReadLabChartCatalogue(ByteSource& in) {
    in.Rewind();
    LineReader reader(in);
    std::string line;
    bool haveLine = false;
    // If ReadHeader stopped on a data line, that line has already been consumed, so the first
    // block starts with a count of 1.
    const LabChartHeader header = ReadHeader(reader, line, haveLine);
    // The samples of each block: its data lines.
    std::vector<int64_t> blocks{haveLine ? 1 : 0};
    bool inData = haveLine;
    while (reader.Next(line)) {
        if (IsBlank(line)) continue;
        if (IsHeaderLine(line)) {
            // A header line opens a new count only when it follows data, so several header lines
            // in a row belong to the same block.
            if (inData) blocks.push_back(0);
            inData = false;
        } else {
            inData = true;
            ++blocks.back();
        }
    }
    // A header at the end with no data after it leaves a final count of 0, which is dropped. A
    // single block with no data keeps its 0.
    if (blocks.back() == 0 && blocks.size() > 1) blocks.pop_back();
    // The channels come from the first block's header and carry that block's count. The per-block
    // list is only set when there are several blocks.
    ImportCatalogue catalogue = CatalogueOf(header, blocks.front());
    if (blocks.size() > 1) catalogue.blocks = blocks;
    return catalogue;
}

void DecodeLabChart(ByteSource& in, const ChannelSelection& selection, StagedRecording& out,
                    const Progress& progress) {
    const int block = selection.block;
    out.Reset();
    in.Rewind();
    LineReader reader(in);
    std::string line;
    bool haveLine = false;
    LabChartHeader header = ReadHeader(reader, line, haveLine);
    // Each earlier block needs a data line and a header after it. For example, asking for block 3
    // (index 2) of a two-block file fails at b = 1 with "no block 3; it holds 2."
    for (int b = 0; b < block; ++b) {
        if (!haveLine || !SkipBlock(reader, line)) {
            throw DecodeError("the file has no block " + std::to_string(block + 1) + "; it holds " +
                              std::to_string(b + 1) + ".");
        }
        header = ReadHeader(reader, line, haveLine, true);
    }
    const int64_t firstLine = reader.LineNumber();
    // The sample counts are 0 because CompleteSelection only needs the titles here to settle which
    // channel is read.
    const int channel = *CompleteSelection(CatalogueOf(header, 0), selection).channel;
    // Estimates the number of lines at about 8 bytes per field plus a line end, and is used only
    // for progress. For example, a 10,000,000-byte file with 2 channels gives 10,000,000 / 26 =
    // 384,615.
    const int64_t expected =
        std::max<int64_t>(1, int64_t(in.Size()) / int64_t(8 * (header.titles.size() + 1) + 2));
    if (progress) progress(0, expected);
    std::vector<float> values;
    std::vector<std::string> fields;
    // Set once from the block's first data line, after its comment fields are removed. For
    // example, a time column and 2 channels make 3 fields against 2 titles, giving 1.
    int timeColumns = -1;  // fields before the first channel, set by the first data line
    bool laterBlock = false;
    int64_t lastLine = firstLine;
    size_t comments = 0;
    // The first iteration uses the data line ReadHeader left in `line`. The loop ends at the end
    // of the file or at a header line, which marks a later block.
    for (; haveLine; haveLine = reader.Next(line)) {
        if (IsBlank(line)) continue;
        if (IsHeaderLine(line)) {
            laterBlock = true;
            break;
        }
        lastLine = reader.LineNumber();
        SplitFields(line, '\t', fields);
        for (size_t i = 0; i < fields.size(); ++i) {
            // The first '#' field ends the cells, and any non-'#' fields after it are ignored.
            // Each '#' field gets a mark at the time of the sample this line adds; for example, 3
            // samples already read at 0.001 s put it at 0.003 s. Fields past kMostFileEvents are
            // still counted for LimitEvents.
            if (fields[i].starts_with("#")) {
                for (size_t c = i; c < fields.size(); ++c) {
                    if (fields[c].starts_with("#") && ++comments <= kMostFileEvents) {
                        out.events.push_back({double(values.size()) * header.interval, std::nullopt,
                                              model::EventKind::kMark, CommentText(fields[c])});
                    }
                }
                fields.resize(i);  // the comments end the line's cells
                break;
            }
        }
        if (timeColumns < 0) {
            timeColumns = std::max(0, int(fields.size()) - int(header.titles.size()));
        }
        // If a line is too short to reach the column, the value stays NaN; only a cell that is
        // present but fails ParseCell is refused.
        const size_t at = size_t(timeColumns + channel);
        double value = std::nan("");
        if (at < fields.size() && !ParseCell(fields[at], true, value)) {
            throw DecodeError("line " + std::to_string(reader.LineNumber()) + ": the cell \"" +
                              format::PrintableExcerpt(fields[at]) + "\" of the channel \"" +
                              format::PrintableExcerpt(header.titles[size_t(channel)]) +
                              "\" is not a number.");
        }
        // The limit is checked before the push, so the channel can never exceed kMaxSamples.
        if (values.size() >= size_t(model::kMaxSamples)) {
            throw DecodeError("the channel holds more than the " +
                              format::GroupThousands(model::kMaxSamples) +
                              " samples a recording can have.");
        }
        values.push_back(static_cast<float>(value));
        // Progress is reported every 65,536 samples.
        if (progress && values.size() % 65536 == 0) progress(int64_t(values.size()), expected);
    }
    if (values.empty()) {
        throw DecodeError(block == 0
                              ? std::string("the file holds no data lines.")
                              : "block " + std::to_string(block + 1) + " holds no data lines.");
    }
    // This note is added whenever the block read was not the only one: either a later block was
    // seen or an earlier one was chosen.
    if (block > 0 || laterBlock) {
        out.notes.push_back("The file holds more than one block; the recording is its block " +
                            std::to_string(block + 1) + " (" +
                            format::GroupThousands(int64_t(values.size())) +
                            (values.size() == 1 ? " sample" : " samples") + ", lines " +
                            std::to_string(firstLine) + " to " + std::to_string(lastLine) + ").");
    }
    out.channelName = header.titles[size_t(channel)];
    out.channelUnit = header.units[size_t(channel)];
    out.fileChannels = int32_t(header.titles.size());
    StageSeries(values, nullptr, 1.0 / header.interval, out);
    if (const std::string note = UnitNote(out.channelName, header.units[size_t(channel)]);
        !note.empty()) {
        out.notes.push_back(note);
    }
    // Receives the total number of comment fields, including those past the cap that were never
    // stored.
    out.LimitEvents(comments);
    if (progress) progress(int64_t(out.samples.size()), int64_t(out.samples.size()));
}

}  // namespace mirel::files

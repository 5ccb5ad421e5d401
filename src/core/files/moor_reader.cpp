/*
 * Decodes Moor text exports. Such a file has a header whose first line holds the word "Data", then
 * a "Rate:" line with the sampling rate and a "Trace" line, then a tab-separated column header,
 * then one line per reading. LooksLikeMoorFile and ReadMoorHeader only peek at the file, for
 * telling formats apart and for offering its columns. DecodeMoor averages one chosen column into
 * samples of 0.1 s in a StagedRecording. Each entry point rewinds the ByteSource itself, so they
 * may be called on the same source in any order.
 */
#include "core/files/moor_reader.h"

#include <cmath>
#include <limits>
#include <optional>

#include "core/files/text_fields.h"
#include "core/files/text_lines.h"
#include "core/format/code_page.h"
#include "core/format/number_format.h"
#include "core/model/recording.h"

namespace mirel::files {

namespace {

// Tab fields count from 1. The first four fields of a line come before the data, so Moor column k
// (0-based) is field k + 5.
constexpr int kFirstDataField = 5;  // "Column 1"

// Reads lines up to the "Trace" line; returns the sampling rate of the "Rate:" line.
long long ReadHeaderLines(LineReader& reader, std::vector<std::string>* lines) {
    std::string line;
    if (!reader.Next(line)) throw DecodeError("the file is empty.");
    // A first line without the whole word "Data" is reported as another format, apart from a
    // damaged Moor file.
    if (!ContainsWholeWord(line, "Data")) throw WrongFormatError(kNotMoorMessage);
    if (lines) lines->push_back(line);
    // -1 marks that no "Rate:" line has been seen. Only the first such line counts, and a "Trace"
    // line ends the header only once a rate is known.
    long long rate = -1;
    while (reader.Next(line)) {
        if (lines) lines->push_back(line);
        if (rate < 0 && ContainsWholeWord(line, "Rate:")) {
            rate = DigitsOf(line);
            if (rate < 0) {
                throw DecodeError("the \"Rate:\" line (\"" + format::PrintableExcerpt(line, 80) +
                                  "\") holds no usable sampling rate.");
            }
        }
        if (ContainsWholeWord(line, "Trace")) {
            if (rate < 0) throw DecodeError("the header has no \"Rate:\" line before \"Trace\".");
            return rate;
        }
    }
    throw DecodeError(rate < 0 ? "the file ends before its \"Rate:\" line."
                               : "the file ends before its \"Trace\" line.");
}

}  // namespace

bool LooksLikeMoorFile(ByteSource& in) {
    in.Rewind();
    LineReader reader(in, true);
    std::string first, line;
    bool moor = reader.Next(first) && ContainsWholeWord(first, "Data");
    // A PeriSoft export is told apart by its structure ("Freq=" on line 4), whatever its
    // first line says.
    for (int k = 2; moor && k <= 4 && reader.Next(line); ++k) {
        // k counts lines from 1, so this checks the fourth line. A file shorter than four lines
        // keeps the verdict of its first line.
        if (k == 4 && line.starts_with("Freq=")) moor = false;
    }
    // Rewinds again so the caller's next reader starts at the first byte.
    in.Rewind();
    return moor;
}

MoorHeader ReadMoorHeader(ByteSource& in) {
    in.Rewind();
    LineReader reader(in, true);
    MoorHeader header;
    ReadHeaderLines(reader, &header.headerLines);
    std::string line;
    if (!reader.Next(line)) throw DecodeError("the file ends before its column header line.");
    // Each field from the fifth to the last names one data column, so columnNames[k] is column k
    // as DecodeMoor numbers it.
    for (int field = kFirstDataField; field <= TabFieldCount(line); ++field) {
        header.columnNames.push_back(TabField(line, field));
    }
    while (header.preview.size() < 5 && reader.Next(line)) {
        size_t at = 0;
        // Skips four tabs to keep the text from the fifth field on. A line with fewer than four
        // tabs previews as empty.
        for (int tab = 0; tab < 4 && at != std::string::npos; ++tab) {
            at = line.find('\t', at);
            if (at != std::string::npos) ++at;
        }
        header.preview.push_back(at == std::string::npos ? std::string() : line.substr(at));
    }
    return header;
}

void DecodeMoor(ByteSource& in, int column, StagedRecording& out, std::string& columnName,
                const Progress& progress) {
    out.Reset();
    in.Rewind();
    LineReader reader(in, true);
    const long long rate = ReadHeaderLines(reader, nullptr);
    // A sample covers 0.1 s. At 40 Hz, group is 4 lines and a sample is their sum over 4, their
    // mean. Rounding to nearest turns a rate of 5 Hz (0.5 lines) into a group of 0, hence the 6 Hz
    // minimum.
    const double linesPerSample = double(rate) * 0.1;
    const auto group = static_cast<int64_t>(std::nearbyint(linesPerSample));
    if (group < 1) {
        throw DecodeError("the sampling rate (" + std::to_string(rate) +
                          " Hz) is too low: a sample of 0.1 s would hold no line. The rate must "
                          "be at least 6 Hz.");
    }
    std::string line;
    if (!reader.Next(line)) throw DecodeError("the file ends before its column header line.");
    const int fields = TabFieldCount(line);
    // column is 0-based and must fall on an existing field. A header of 7 fields offers columns 0
    // to 2.
    if (column < 0 || column >= kMoorColumns || column > fields - kFirstDataField) {
        throw EmptyChannelError();
    }
    const int field = column + kFirstDataField;
    columnName = TabField(line, field);

    // Estimates the sample count for progress at about 40 bytes per line, never less than 1.
    const int64_t expected = std::max<int64_t>(1, (int64_t(in.Size()) / 40) / group);
    if (progress) progress(0, expected);
    double sum = 0.0;
    int64_t inGroup = 0;
    // The data end at the first line without a number in the column. Lines with numbers
    // after it are counted for a note, so nothing is cut silently; "nan" or "inf" in the
    // data is refused.
    std::optional<int64_t> end;
    std::string endCell;
    int64_t numberedAfterEnd = 0;
    while (reader.Next(line)) {
        double value = 0;
        const std::string cell =
            line.find('\t') == std::string::npos ? std::string() : TabField(line, field);
        const bool number = ParseNumber(cell, value);
        if (end) {
            numberedAfterEnd += number ? 1 : 0;
            continue;
        }
        if (!number) {
            // A decimal comma is named only on the first data line, before any sample or partial
            // group; later it just ends the data.
            if (out.samples.empty() && inGroup == 0 && cell.find(',') != std::string::npos) {
                throw DecodeError("line " + std::to_string(reader.LineNumber()) +
                                  " writes its numbers with a decimal comma; export the file "
                                  "with a decimal point.");
            }
            if (IsNonFiniteNumber(cell)) {
                throw DecodeError("line " + std::to_string(reader.LineNumber()) + " holds \"" +
                                  format::PrintableExcerpt(cell, 20) +
                                  "\" where a number belongs: samples must be finite.");
            }
            end = reader.LineNumber();
            endCell = format::PrintableExcerpt(cell, 20);
            continue;
        }
        // Samples are stored as float, so larger magnitudes are refused rather than becoming
        // infinite.
        if (std::fabs(value) > std::numeric_limits<float>::max()) {
            throw DecodeError("line " + std::to_string(reader.LineNumber()) +
                              " holds a number too large for a recording.");
        }
        sum += value;
        if (++inGroup == group) {
            // Checked before the push, so the staging never holds more than kMaxSamples.
            if (out.samples.size() >= size_t(model::kMaxSamples)) {
                throw DecodeError("the file holds more than the " +
                                  format::GroupThousands(model::kMaxSamples) +
                                  " samples a recording can have.");
            }
            out.samples.push_back(static_cast<float>(sum / linesPerSample));
            sum = 0.0;
            inGroup = 0;
            if (progress && out.samples.size() % 65536 == 0) {
                progress(int64_t(out.samples.size()), expected);
            }
        }
    }
    // Lines of an incomplete last group are dropped, so a file with fewer data lines than group
    // fails here.
    if (out.samples.empty()) throw DecodeError("the file holds no complete sample.");
    if (numberedAfterEnd > 0) {
        out.notes.push_back("The data end at line " + std::to_string(*end) + ", which holds " +
                            (endCell.empty() ? std::string("no number") : "\"" + endCell + "\"") +
                            " in the column; " + format::GroupThousands(numberedAfterEnd) +
                            (numberedAfterEnd == 1 ? " line with numbers after it is not read."
                                                   : " lines with numbers after it are not read."));
    }
    // The final report replaces the byte-based estimate with the real count.
    if (progress) progress(int64_t(out.samples.size()), int64_t(out.samples.size()));
    out.samplePeriod = 0.1f;
    // Widening the float 0.1 keeps this exactly equal to samplePeriod rather than to the double
    // 0.1.
    out.defaultSamplePeriod = double(0.1f);
}

}  // namespace mirel::files

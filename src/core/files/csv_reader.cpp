#include "core/files/csv_reader.h"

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

struct CsvLayout {
    char separator = ',';
    bool decimalComma = false;
    bool header = false;
    std::vector<std::string> names;
    std::vector<std::string> units;
};

bool IsComment(const std::string& line) {
    const size_t first = line.find_first_not_of(" \t");
    return first == std::string::npos || line[first] == '#';
}

// "Flux (PU)" gives "PU", "t [ms]" gives "ms", a name without either gives "".
std::string UnitOf(const std::string& name) {
    const size_t open = name.find_last_of("([");
    if (open == std::string::npos) return {};
    const size_t close = name.find_first_of(")]", open);
    if (close == std::string::npos) return {};
    std::string unit = name.substr(open + 1, close - open - 1);
    const size_t first = unit.find_first_not_of(' ');
    return first == std::string::npos ? std::string()
                                      : unit.substr(first, unit.find_last_not_of(' ') + 1 - first);
}

// Reads the first row and decides separator, decimal comma and header. The reader is left
// after the header row (or before the first data row, which is returned in `pending`).
CsvLayout ReadLayout(LineReader& reader, std::string& pending, bool& havePending) {
    CsvLayout layout;
    std::string line;
    havePending = false;
    while (reader.Next(line)) {
        if (!IsComment(line)) break;
        line.clear();
    }
    if (line.empty()) throw DecodeError("the table holds no rows.");
    layout.separator = line.find('\t') != std::string::npos  ? '\t'
                       : line.find(';') != std::string::npos ? ';'
                                                             : ',';
    layout.decimalComma = layout.separator != ',';
    std::vector<std::string> fields;
    SplitFields(line, layout.separator, fields);
    double value = 0.0;
    for (const auto& field : fields) {
        if (!ParseCell(field, layout.decimalComma, value)) layout.header = true;
    }
    for (size_t i = 0; i < fields.size(); ++i) {
        layout.names.push_back(
            layout.header && !fields[i].empty() ? fields[i] : "Column " + std::to_string(i + 1));
        layout.units.push_back(layout.header ? UnitOf(fields[i]) : std::string());
    }
    if (!layout.header) {
        pending = line;
        havePending = true;
    }
    return layout;
}

ImportCatalogue CatalogueOf(const CsvLayout& layout) {
    ImportCatalogue catalogue;
    catalogue.timeBaseNeeded = true;
    for (size_t i = 0; i < layout.names.size(); ++i) {
        catalogue.channels.push_back({layout.names[i], layout.units[i], 0.0, 0});
        if (!catalogue.proposedTime && layout.header && LooksLikeTimeName(layout.names[i])) {
            catalogue.proposedTime = int(i);
        }
    }
    return catalogue;
}

}  // namespace

// The columns of a table as channels, a column named like a time proposed as time base.

namespace {

// A row with more cells than the first row is a table split the wrong way: with "," as
// separator a decimal comma cuts each number in two. Empty cells at the end are allowed.
void CheckFieldCount(const std::vector<std::string>& fields, const CsvLayout& layout,
                     int64_t line) {
    const size_t columns = layout.names.size();
    for (size_t i = columns; i < fields.size(); ++i) {
        if (fields[i].find_first_not_of(" \t") == std::string::npos) continue;
        throw DecodeError(
            "line " + std::to_string(line) + " has " + std::to_string(fields.size()) +
            " cells where the first row has " + std::to_string(columns) +
            (layout.separator == ','
                 ? "; a table separated by \",\" writes its numbers with a decimal point (with "
                   "decimal commas, separate the cells by \";\" or TAB)."
                 : "."));
    }
}

// Reads the value column `valueColumn` (none when negative) and the time column
// `timeColumn` (none when negative) of every row.
void ReadColumns(ByteSource& in, int valueColumn, int timeColumn, CsvLayout& layout,
                 std::vector<float>& values, std::vector<double>& times, const Progress& progress) {
    in.Rewind();
    LineReader reader(in);
    std::string line;
    bool haveLine = false;
    layout = ReadLayout(reader, line, haveLine);
    const size_t columns = layout.names.size();
    for (const int column : {valueColumn, timeColumn}) {
        if (column >= int(columns)) {
            throw DecodeError("the table has no column " + std::to_string(column + 1) + ".");
        }
    }
    // A time column in another unit than seconds is converted; one without a unit is in s.
    const double perUnit = timeColumn >= 0 ? SecondsPerUnit(layout.units[size_t(timeColumn)]) : 0.0;
    const double scale = perUnit > 0.0 ? perUnit : 1.0;
    const int64_t expected = std::max<int64_t>(1, int64_t(in.Size()) / int64_t(8 * columns + 2));
    if (progress) progress(0, expected);
    std::vector<std::string> fields;
    auto cell = [&](size_t column, const char* what) {
        double value = std::nan("");
        if (column < fields.size() && !ParseCell(fields[column], layout.decimalComma, value)) {
            throw DecodeError(
                "line " + std::to_string(reader.LineNumber()) + ": the " + what + " \"" +
                format::PrintableExcerpt(fields[column]) + "\" in the column \"" +
                format::PrintableExcerpt(layout.names[column]) + "\" is not a number.");
        }
        return value;
    };
    if (!haveLine) haveLine = reader.Next(line);
    for (; haveLine; haveLine = reader.Next(line)) {
        if (IsComment(line)) continue;
        SplitFields(line, layout.separator, fields);
        CheckFieldCount(fields, layout, reader.LineNumber());
        if (timeColumn >= 0) {
            const double time = cell(size_t(timeColumn), "time");
            if (std::isnan(time)) {
                throw DecodeError("line " + std::to_string(reader.LineNumber()) +
                                  " has no time in the column \"" +
                                  format::PrintableExcerpt(layout.names[size_t(timeColumn)]) +
                                  "\".");
            }
            times.push_back(time * scale);
        }
        if (valueColumn >= 0) {
            if (values.size() >= size_t(model::kMaxSamples)) {
                throw DecodeError("the table holds more than the " +
                                  format::GroupThousands(model::kMaxSamples) +
                                  " samples a recording can have.");
            }
            values.push_back(static_cast<float>(cell(size_t(valueColumn), "value")));
            if (progress && values.size() % 65536 == 0) {
                progress(int64_t(values.size()), expected);
            }
        }
    }
}

}  // namespace

ImportCatalogue ReadCsvCatalogue(ByteSource& in) {
    in.Rewind();
    LineReader reader(in);
    std::string pending;
    bool havePending = false;
    return CatalogueOf(ReadLayout(reader, pending, havePending));
}

void DecodeCsv(ByteSource& in, const ChannelSelection& selection, StagedRecording& out,
               const Progress& progress) {
    out.Reset();
    // The header row alone decides the defaults; the rows are read once, below.
    const ImportCatalogue catalogue = ReadCsvCatalogue(in);
    const ChannelSelection chosen = CompleteSelection(catalogue, selection);
    const int channel = *chosen.channel;
    const int timeColumn = chosen.timeColumn.value_or(-1);
    CsvLayout layout;
    std::vector<float> values;
    std::vector<double> times;
    ReadColumns(in, channel, timeColumn, layout, values, times, progress);
    if (values.empty()) throw DecodeError("the table holds no data rows.");
    out.channelName = layout.names[size_t(channel)];
    out.channelUnit = layout.units[size_t(channel)];
    out.fileChannels = SignalChannelCount(catalogue, chosen);
    StageSeries(values, timeColumn >= 0 ? &times : nullptr, chosen.rate.value_or(0.0), out);
    if (const std::string note = UnitNote(out.channelName, layout.units[size_t(channel)]);
        !note.empty()) {
        out.notes.push_back(note);
    }
    if (progress) progress(int64_t(out.samples.size()), int64_t(out.samples.size()));
}

std::string DescribeCsvTimes(ByteSource& in, int timeIndex) {
    CsvLayout layout;
    std::vector<float> values;
    std::vector<double> times;
    ReadColumns(in, -1, timeIndex, layout, values, times, {});
    return DescribeSteps(ExamineTimes(times));
}

}  // namespace mirel::files

/*
 * Parses a text table of cuff blood-pressure readings and turns it into a mean-pressure series on
 * a regular time grid. ReadCuffReadings loads the file under a size limit and passes the text to
 * ParseCuffReadings. The parser checks the exact header, splits each line and validates the values
 * and their order. CuffMeanPressureOnGrid walks the grid once, advancing through the readings as
 * time passes.
 */
#include "core/derived/cuff_readings.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>

#include "core/files/csv_records.h"
#include "core/files/text_fields.h"
#include "core/model/errors.h"

namespace mirel::derived {

namespace {

constexpr std::uintmax_t kMostBytes = std::uintmax_t(1) << 20;

// Splits on any separator and drops every space and carriage return, so "12, 120 ,80" gives "12",
// "120" and "80". A blank line gives one empty field.
std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields(1);
    for (char c : line) {
        if (c == ',' || c == ';' || c == '\t') {
            fields.emplace_back();
        } else if (c != '\r' && c != ' ') {
            fields.back() += c;
        }
    }
    return fields;
}

}  // namespace

std::vector<CuffReading> ParseCuffReadings(std::string_view text,
                                           const std::filesystem::path& file) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);  // a UTF-8 byte order mark
    std::istringstream in{std::string(text)};
    std::string line;
    const auto refuse = [&file](int number, const std::string& why) {
        return FileError(file, "line " + std::to_string(number) + ": " + why);
    };
    std::getline(in, line);
    // Only a trailing carriage return is removed from the header; it must then match byte for
    // byte, spaces included.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line != kCuffHeader)
        throw refuse(1, "the header is not \"" + std::string(kCuffHeader) + "\".");
    std::vector<CuffReading> readings;
    // Counting starts at 2 after the header, and skipped blank lines still count, so errors name
    // the real line.
    for (int number = 2; std::getline(in, line); ++number) {
        const std::vector<std::string> fields = Fields(line);
        if (fields.size() == 1 && fields[0].empty()) continue;  // a blank line
        if (fields.size() != 3) {
            throw refuse(number, std::to_string(fields.size()) +
                                     " fields, not 3 (time, systolic, diastolic).");
        }
        double values[3];
        for (size_t k = 0; k < 3; ++k) {
            // isfinite also refuses infinite and NaN values that parse.
            if (!files::ParseNumber(fields[k], values[k]) || !std::isfinite(values[k]))
                throw refuse(number, "\"" + fields[k] + "\" is not a number.");
        }
        const CuffReading r{values[0], values[1], values[2]};
        if (!(r.diastolic > 0.0) || r.diastolic > r.systolic)
            throw refuse(number,
                         "the diastolic pressure must lie above 0 and not above the "
                         "systolic.");
        // Times must rise strictly, so a repeated time is refused; the grid walk below relies on
        // this order.
        if (!readings.empty() && !(r.time > readings.back().time))
            throw refuse(number, "the times must rise from reading to reading.");
        readings.push_back(r);
    }
    if (readings.empty()) throw FileError(file, "it holds no reading.");
    return readings;
}

std::vector<CuffReading> ReadCuffReadings(const std::filesystem::path& file) {
    return ParseCuffReadings(files::ReadSmallFile(file, kMostBytes, "a table of cuff readings"),
                             file);
}

std::vector<float> CuffMeanPressureOnGrid(const std::vector<CuffReading>& readings, double gridDt,
                                          int64_t count) {
    // A negative count gives an empty series and the loop does not run.
    std::vector<float> map(size_t(std::max<int64_t>(count, 0)));
    size_t r = 0;
    for (int64_t j = 0; j < count; ++j) {
        // r advances while the next reading's time is not after t. With readings at 0 and 10 s and
        // gridDt 1, j = 0..8 take the first and j = 9 (t = 10) the second.
        const double t = double(j + 1) * gridDt;
        while (r + 1 < readings.size() && readings[r + 1].time <= t) ++r;
        // readings must not be empty, which ParseCuffReadings ensures.
        const CuffReading& c = readings[r];
        // For example, 120/80 gives 80 + 40 / 3 ≈ 93.3.
        map[size_t(j)] = float(c.diastolic + (c.systolic - c.diastolic) / 3.0);
    }
    return map;
}

}  // namespace mirel::derived

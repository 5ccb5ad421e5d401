/*
 * Decodes a two-column text table into float samples. Each nonblank line gives a time and a value.
 * Only the last two times are kept, and the sampling interval is derived from them after the loop.
 * Blank lines are allowed only at the end: data after a blank line fails. Progress is estimated
 * from the file size.
 */
#include "core/files/table_reader.h"

#include <cmath>
#include <vector>

#include "core/files/text_fields.h"
#include "core/files/text_lines.h"
#include "core/format/number_format.h"
#include "core/model/recording.h"

namespace mirel::files {

void DecodeTable(ByteSource& in, StagedRecording& out, const Progress& progress) {
    out.Reset();
    in.Rewind();
    LineReader reader(in, true);  // Ctrl-Z ends the data
    std::string line;
    std::vector<double> numbers;
    double lastTime = 0.0;
    double previousTime = 0.0;
    int64_t blankRun = 0;  // blank lines are allowed only at the end of the table
    // The estimate assumes about 16 bytes per line, so a 1.6 MB file is expected to hold 100,000
    // samples. It only scales the progress reports.
    const int64_t expected = std::max<int64_t>(1, int64_t(in.Size()) / 16);
    if (progress) progress(0, expected);
    while (reader.Next(line)) {
        if (line.find_first_not_of(" \t") == std::string::npos) {
            ++blankRun;
            continue;
        }
        // A blank line inside the table is reported at its own number.
        if (blankRun > 0 || !LeadingNumbers(line, 2, numbers)) {
            throw DecodeError("line " + std::to_string(reader.LineNumber() - blankRun) +
                              " does not hold a time and a value.");
        }
        // The value must fit a float and the time a double. For example, 1e39 parses as a double
        // but is infinite as a float.
        if (!std::isfinite(static_cast<float>(numbers[1])) || !std::isfinite(numbers[0])) {
            throw DecodeError("line " + std::to_string(reader.LineNumber()) +
                              " holds a number too large for a recording.");
        }
        if (out.samples.size() >= size_t(model::kMaxSamples)) {
            throw DecodeError("the table holds more than the " +
                              format::GroupThousands(model::kMaxSamples) +
                              " samples a recording can have.");
        }
        previousTime = lastTime;
        lastTime = numbers[0];
        out.samples.push_back(static_cast<float>(numbers[1]));
        if (progress && out.samples.size() % 65536 == 0) {
            progress(int64_t(out.samples.size()), expected);
        }
    }
    if (out.samples.empty()) throw DecodeError("the table holds no samples.");
    // With a single sample, its time is taken as the interval; otherwise times ...9.9, 10.0 give
    // 0.1. An interval within 1 ms of 1/32 s is snapped, so 0.0312 becomes 0.03125.
    double dt = out.samples.size() == 1 ? lastTime : lastTime - previousTime;
    if (dt > 0.03025 && dt < 0.03225) dt = 0.03125;
    if (!(dt > 0.0) || !std::isfinite(float(dt))) {
        const std::string why = dt > 0.0 ? "too long for a recording" : "not positive";
        throw DecodeError(out.samples.size() == 1
                              ? "the only time (" + format::FormatForMessage(dt) +
                                    " s) cannot serve as sampling interval: it is " + why + "."
                              : "the last two times give the sampling interval " +
                                    format::FormatForMessage(dt) + " s, which is " + why + ".");
    }
    if (progress) progress(int64_t(out.samples.size()), int64_t(out.samples.size()));
    out.samplePeriod = static_cast<float>(dt);
    // A positive double too small for a float can still become 0 when cast.
    if (!(out.samplePeriod > 0.0f)) throw DecodeError("the sampling interval is too small.");
}

}  // namespace mirel::files

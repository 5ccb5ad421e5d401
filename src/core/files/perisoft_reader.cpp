#include "core/files/perisoft_reader.h"

#include <cmath>

#include "core/files/moor_reader.h"
#include "core/files/text_fields.h"
#include "core/files/text_lines.h"
#include "core/format/number_format.h"
#include "core/model/recording.h"

namespace mirel::files {

namespace {

constexpr int kHeaderLinesShown = 25;
constexpr int kFreqLine = 4;
constexpr int kChannelLine = 14;
constexpr int kFirstDataLine = 16;

// c when the numbers 1..c all occur in the line and c + 1 does not.
int ChannelCount(const std::string& line) {
    int c = 0;
    // The bound lets c reach kPeriSoftMaxChannels + 1, which the caller reports as too many
    // channels instead of counting on. For example, "1 2 3" gives 3, and "1 3" gives 1 because "2"
    // is absent.
    while (c <= kPeriSoftMaxChannels && line.find(std::to_string(c + 1)) != std::string::npos) {
        ++c;
    }
    return c;
}

}  // namespace

PeriSoftHeader ReadPeriSoftHeader(ByteSource& in) {
    in.Rewind();
    LineReader reader(in);
    PeriSoftHeader header;
    std::string line;
    while (int(header.lines.size()) < kHeaderLinesShown && reader.Next(line)) {
        header.lines.push_back(line);
    }
    if (header.lines.empty()) throw DecodeError("the file is empty.");
    if (header.lines.size() < size_t(kFreqLine) ||
        !header.lines[kFreqLine - 1].starts_with("Freq=")) {
        throw WrongFormatError(kNotPeriSoftMessage);
    }
    const std::string& freq = header.lines[kFreqLine - 1];
    // The number starts at index 6, just past "Freq= ", so a line of 6 characters or fewer has
    // nothing to parse. ParseNumber already rejects non-finite text, and the > 0 test rejects zero
    // and negative rates.
    if (freq.size() < 7 || !ParseNumber(std::string_view(freq).substr(6), header.frequency) ||
        !(header.frequency > 0.0)) {
        throw DecodeError("the sampling frequency on line 4 (\"" + freq +
                          "\") is not a positive number.");
    }
    if (header.lines.size() < size_t(kChannelLine)) {
        throw DecodeError("the file ends before its channel line (line 14).");
    }
    header.channels = ChannelCount(header.lines[kChannelLine - 1]);
    if (header.channels == 0) throw DecodeError("line 14 names no channels.");
    if (header.channels > kPeriSoftMaxChannels) {
        throw DecodeError("the file has more than 8 channels, more than the program reads.");
    }
    in.Rewind();
    return header;
}

void DecodePeriSoft(ByteSource& in, int channel, double defaultSamplePeriod, StagedRecording& out,
                    const Progress& progress) {
    out.Reset();
    const PeriSoftHeader header = ReadPeriSoftHeader(in);
    if (channel < 0 || channel >= header.channels) throw EmptyChannelError();
    // Lines per sample. For example, 0.5 s at 200 Hz gives 100, and 0.1 s at 32 Hz gives 3.2,
    // which rounds to 3. The min caps a huge product before the integer cast.
    const double groupExact = defaultSamplePeriod * header.frequency;
    const auto group = static_cast<int64_t>(std::nearbyint(std::min(groupExact, 1e12)));
    // The product rounds to 0 when the file samples more slowly than the target interval, e.g. 0.1
    // s at 4 Hz gives 0.4.
    if (group < 1) {
        throw DecodeError("the file's sampling interval (" +
                          format::FormatGeneral(1.0 / header.frequency) +
                          " s) is longer than the interval to resample to (" +
                          format::FormatGeneral(defaultSamplePeriod) + " s).");
    }
    const int64_t dataLines = CountLines(in) - (kFirstDataLine - 1);
    const int64_t n = std::max<int64_t>(1, dataLines / group);
    if (n > model::kMaxSamples) {
        throw DecodeError("the file holds " + format::GroupThousands(n) +
                          " samples, more than the " + format::GroupThousands(model::kMaxSamples) +
                          " a recording can have.");
    }
    LineReader reader(in);
    std::string line;
    for (int i = 1; i < kFirstDataLine; ++i) reader.Next(line);
    out.samples.resize(size_t(n));
    std::vector<double> numbers;
    if (progress) progress(0, n);
    for (int64_t s = 0; s < n; ++s) {
        float sum = 0.0f;
        for (int64_t g = 0; g < group; ++g) {
            if (!reader.Next(line)) {
                throw DecodeError("the file ends before its first complete sample (" +
                                  std::to_string(group) + " data lines).");
            }
            // Only the first `channels` numbers of a line are needed; anything after them is
            // ignored.
            if (!LeadingNumbers(line, size_t(header.channels), numbers)) {
                throw DecodeError("line " + std::to_string(reader.LineNumber()) +
                                  " does not hold " + std::to_string(header.channels) +
                                  " numbers.");
            }
            sum += static_cast<float>(numbers[size_t(channel)]);
        }
        out.samples[size_t(s)] = sum / static_cast<float>(group);
        // A value or a sum beyond float's range becomes infinite here and is rejected rather than
        // stored.
        if (!std::isfinite(out.samples[size_t(s)])) {
            throw DecodeError("line " + std::to_string(reader.LineNumber()) +
                              " holds a number too large for a recording.");
        }
        // Progress is reported every 65536 samples, and once more at the end.
        if (progress && (s + 1) % 65536 == 0) progress(s + 1, n);
    }
    if (progress) progress(n, n);
    // The stored period is the requested one, not group / Hz, so a 3.2-line group read as 3 lines
    // is still labelled 0.1 s.
    out.samplePeriod = static_cast<float>(defaultSamplePeriod);
}

}  // namespace mirel::files

/*
 * Decodes four headerless binary recording formats from a ByteSource into the float samples and
 * sample period of a StagedRecording. Each decoder resets the output, works out the sample count
 * from the source size and checks it with CheckCount. It then reads through a fixed-size buffer,
 * so only the sample array grows with the file. The three int16 formats share DecodeInt16Groups,
 * which sums each group of raw values and lets a per-format lambda turn the sum into a sample; the
 * float format copies values after fixing the byte order. Progress is reported at the start, about
 * every 65536 samples, and at the end.
 */
#include "core/files/binary_readers.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/format/number_format.h"
#include "core/model/process_memory.h"
#include "core/model/recording.h"

namespace mirel::files {

namespace {

static_assert(std::endian::native == std::endian::little ||
              std::endian::native == std::endian::big);

// Samples between progress reports; the .ldf reader also uses it as its chunk size.
constexpr int64_t kProgressStep = 65536;

void Report(const Progress& progress, int64_t done, int64_t total) {
    if (progress) progress(done, total);
}

// The upper limit is tested before the empty case. When one sample takes several values, the
// message explains a file shorter than one group: 20 bytes of .mrl give 10 values, and 10 / 16
// gives 0 samples.
void CheckCount(int64_t n, int64_t valuesPerSample) {
    if (n > model::kMaxSamples) {
        throw DecodeError("the file holds " + format::GroupThousands(n) +
                          " samples, more than the " + format::GroupThousands(model::kMaxSamples) +
                          " a recording can have.");
    }
    if (n <= 0) {
        throw DecodeError(valuesPerSample > 1 ? "the file is too short: one sample needs " +
                                                    std::to_string(valuesPerSample) + " values."
                                              : "the file holds no samples.");
    }
}

// Copying into an array means `p` need not be aligned for T; on a big-endian host the bytes are
// reversed before the bit_cast.
template <typename T>
T FromLittleEndian(const std::byte* p) {
    std::array<std::byte, sizeof(T)> bytes;
    std::memcpy(bytes.data(), p, sizeof(T));
    if constexpr (std::endian::native == std::endian::big) {
        std::reverse(bytes.begin(), bytes.end());
    }
    return std::bit_cast<T>(bytes);
}

// Reads exactly `count` bytes or reports the early end of the file.
void ReadExactly(ByteSource& in, std::byte* out, size_t count) {
    size_t done = 0;
    // A source may return fewer bytes than asked, so it is read again until `count` is reached;
    // only a read of zero means the data ended early.
    while (done < count) {
        const size_t n = in.Read(out + done, count - done);
        if (n == 0) throw DecodeError("the file ends before its last sample.");
        done += n;
    }
}

// Reads n groups of `group` int16 values; `finish(sum)` turns a group's sum into a sample.
// Acc is the type the sum is kept in (double, or float where single precision is the rule).
template <typename Acc, typename Finish>
void DecodeInt16Groups(ByteSource& in, int64_t group, int64_t n, StagedRecording& out,
                       const Progress& progress, Finish finish) {
    // The array is sized once and each sample is written by index as soon as its group is
    // complete.
    out.samples.resize(static_cast<size_t>(n));
    constexpr int64_t valuesPerChunk = 65536;
    std::vector<std::byte> buffer(size_t(valuesPerChunk) * 2);
    int64_t sample = 0;
    int64_t inGroup = 0;
    Acc sum = 0;
    // Counted in values, not bytes. Since n came from integer division, any trailing values that
    // cannot fill a whole group are never read.
    int64_t remaining = n * group;
    Report(progress, 0, n);
    while (remaining > 0) {
        const int64_t values = std::min(remaining, valuesPerChunk);
        ReadExactly(in, buffer.data(), static_cast<size_t>(values) * 2);
        for (int64_t v = 0; v < values; ++v) {
            sum += static_cast<Acc>(FromLittleEndian<int16_t>(&buffer[size_t(v) * 2]));
            // With group 16, values 0 to 15 make sample 0, values 16 to 31 make sample 1, and a
            // group may span two chunks because `inGroup` and `sum` carry over.
            if (++inGroup == group) {
                out.samples[size_t(sample)] = finish(sum);
                ++sample;
                inGroup = 0;
                sum = 0;
                if (sample % kProgressStep == 0) Report(progress, sample, n);
            }
        }
        remaining -= values;
    }
    Report(progress, n, n);
}

}  // namespace

void DecodeLdf(ByteSource& in, StagedRecording& out, const Progress& progress) {
    out.Reset();
    const uint64_t size = in.Size();
    if (size < 8) {
        throw DecodeError("the file is too short for a laser Doppler file (" +
                          std::to_string(size) + " bytes; the header alone takes 8).");
    }
    // Two of the 4-byte words are the header. For example, 48 bytes give 12 words, so 10 samples;
    // sizes 8 to 11 give 0 and fail in CheckCount. Bytes past a multiple of 4 are ignored.
    const int64_t n = static_cast<int64_t>(size / 4) - 2;
    CheckCount(n, 1);
    std::array<std::byte, 8> header;
    ReadExactly(in, header.data(), header.size());
    out.ldfHeaderValue = FromLittleEndian<float>(header.data());
    const float period = FromLittleEndian<float>(header.data() + 4);
    if (!std::isfinite(period) || period <= 0.0f) {
        throw DecodeError("the sampling interval in the header (" +
                          format::FormatForMessage(period) + " s) is not a positive number.");
    }
    out.samplePeriod = period;

    // Read in chunks through a small buffer and appended: the array is written once, never
    // zero-filled first.
    out.samples.reserve(static_cast<size_t>(n));
    model::PreferLargePages(out.samples.data(), size_t(n) * sizeof(float));
    // At most kProgressStep floats, and never more than n, so a small file allocates little.
    std::vector<float> chunkBuffer(size_t(std::min<int64_t>(kProgressStep, n)));
    auto* bytes = reinterpret_cast<std::byte*>(chunkBuffer.data());
    Report(progress, 0, n);
    for (int64_t done = 0; done < n;) {
        const int64_t chunk = std::min<int64_t>(kProgressStep, n - done);
        ReadExactly(in, bytes, static_cast<size_t>(chunk) * 4);
        for (int64_t i = 0; i < chunk; ++i) {
            float& v = chunkBuffer[size_t(i)];
            // The bytes were read straight into the float buffer. On a little-endian host they
            // already are the values; on a big-endian host each one is reversed in place.
            if constexpr (std::endian::native == std::endian::big) {
                v = FromLittleEndian<float>(reinterpret_cast<const std::byte*>(&v));
            }
            // A NaN or infinity anywhere rejects the whole file; the sample number in the message
            // counts from 1.
            if (!std::isfinite(v)) {
                throw DecodeError("sample " + std::to_string(done + i + 1) + " is not a number.");
            }
        }
        out.samples.insert(out.samples.end(), chunkBuffer.begin(), chunkBuffer.begin() + chunk);
        done += chunk;
        Report(progress, done, n);
    }
}

void DecodeBinaryData(ByteSource& in, const ReaderParams& params, StagedRecording& out,
                      const Progress& progress) {
    out.Reset();
    const double averaging = params.binAveraging;
    // Groups hold the rounded averaging count, but the lambda divides by the unrounded value:
    // binAveraging 2.4 gives groups of 2 and sample = scale * sum / 2.4.
    const auto group = static_cast<int64_t>(std::nearbyint(averaging));
    if (!(group >= 1)) {
        throw DecodeError("the averaging count of binary data files (" +
                          format::FormatGeneral(averaging) + ") is below 1.");
    }
    // The period also uses the unrounded averaging: for example 0.01 s × 4 = 0.04 s per sample.
    const float period = params.binSampleTime * params.binAveraging;
    if (!std::isfinite(period) || period <= 0.0f) {
        throw DecodeError("the sampling time of binary data files (" +
                          format::FormatForMessage(params.binSampleTime) +
                          " s) is not a positive number.");
    }
    // For example, 1000 bytes are 500 int16 values, which with a group of 4 give 125 samples.
    const int64_t n = static_cast<int64_t>(in.Size() / 2) / group;
    CheckCount(n, group);
    const double scale = params.binScale;
    DecodeInt16Groups<double>(in, group, n, out, progress, [scale, averaging](double sum) {
        return static_cast<float>(scale * sum / averaging);
    });
    out.samplePeriod = period;
    out.defaultSamplePeriod = period;
}

void DecodeMrl(ByteSource& in, StagedRecording& out, const Progress& progress) {
    out.Reset();
    constexpr int64_t kGroup = 16;
    const int64_t n = static_cast<int64_t>(in.Size() / 2) / kGroup;
    CheckCount(n, kGroup);
    DecodeInt16Groups<double>(in, kGroup, n, out, progress, [](double sum) {
        // Multiplying by 0.5 and then 0.2 divides by 10, so this is the group mean / 10: sixteen
        // values of 100 sum to 1600 and give 10. The interval is fixed at 0.5 s.
        return static_cast<float>(sum * 0.5 * 0.2 / kGroup);
    });
    out.samplePeriod = 0.5f;
}

void DecodeTsr(ByteSource& in, const ReaderParams& params, StagedRecording& out,
               const Progress& progress) {
    out.Reset();
    constexpr double kValueInterval = 0.03125;  // 32 values per second
    // For example, 1 s gives 32 values per sample, 0.02 s gives 0.64, which rounds to 1, and 0.015
    // s gives 0.48, which rounds to 0 and is refused. The 1e12 cap keeps the conversion in range,
    // and a non-finite ratio becomes 0.
    const double groupExact = params.defaultSamplePeriod / kValueInterval;
    const auto group = std::isfinite(groupExact)
                           ? static_cast<int64_t>(std::nearbyint(std::min(groupExact, 1e12)))
                           : 0;
    if (group < 1) {
        throw DecodeError("the interval to resample to (" +
                          format::FormatGeneral(params.defaultSamplePeriod) +
                          " s) is too short: a Tesor file holds 32 values per second, so the "
                          "interval must be longer than 1/64 s (0.015625 s).");
    }
    const int64_t n = static_cast<int64_t>(in.Size() / 2) / group;
    CheckCount(n, group);
    // In this format the sum, the divisor and the division by 10 are all in single precision.
    const auto g = static_cast<float>(group);
    DecodeInt16Groups<float>(in, group, n, out, progress,
                             [g](float sum) { return (sum / g) / 10.0f; });
    // The recorded period is the requested interval as given, not group × 1/32 s.
    out.samplePeriod = static_cast<float>(params.defaultSamplePeriod);
}

}  // namespace mirel::files

/*
 * Produces .ldf bytes: the header value, then the sample period, then the samples, each as 4
 * little-endian bytes of a float32. WriteLdf writes the same bytes that LdfBytes would build, but
 * in pieces through the atomic file writer.
 */
#include "core/files/ldf_writer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "core/files/atomic_write.h"

namespace mirel::files {

namespace {

void AppendFloat(std::string& out, float value) {
    // bit_cast copies the float's bytes as they are in memory. Reversing them on big-endian hosts
    // makes the output little-endian on any host.
    auto bytes = std::bit_cast<std::array<char, 4>>(value);
    if constexpr (std::endian::native == std::endian::big) std::reverse(bytes.begin(), bytes.end());
    out.append(bytes.data(), bytes.size());
}

}  // namespace

std::string LdfBytes(float headerValue, float samplePeriod, std::span<const float> samples) {
    std::string out;
    out.reserve((samples.size() + 2) * 4);
    AppendFloat(out, headerValue);
    AppendFloat(out, samplePeriod);
    for (float v : samples) AppendFloat(out, v);
    return out;
}

void WriteLdf(const std::filesystem::path& file, float headerValue, float samplePeriod,
              std::span<const float> samples) {
    WriteFileAtomically(file, [&](const ChunkWriter& write) {
        // The samples go out in pieces of 256 Ki values, never as one copy of the recording.
        constexpr size_t kPiece = 1 << 18;
        // With no samples, LdfBytes yields only the 8 header bytes.
        write(LdfBytes(headerValue, samplePeriod, {}));
        std::string piece;
        // Each piece holds up to 262,144 values, which is 1 MiB of text. For example, 600,000
        // samples go out as 262,144, then 262,144, then 75,712.
        for (size_t at = 0; at < samples.size(); at += kPiece) {
            piece.clear();
            for (float v : samples.subspan(at, std::min(kPiece, samples.size() - at))) {
                AppendFloat(piece, v);
            }
            write(piece);
        }
    });
}

}  // namespace mirel::files

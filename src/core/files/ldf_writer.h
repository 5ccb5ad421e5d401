#pragma once
// Writing laser Doppler files (.ldf): float32 header value, sampling interval, samples,
// all little-endian.

#include <filesystem>
#include <span>
#include <string>

namespace mirel::files {

std::string LdfBytes(float headerValue, float samplePeriod, std::span<const float> samples);

// Writes the file through a temporary file; throws FileError on failure.
void WriteLdf(const std::filesystem::path& file, float headerValue, float samplePeriod,
              std::span<const float> samples);

}  // namespace mirel::files

#pragma once
// A channel put on another channel's time grid, for analyses that need two channels sample
// by sample (conductance, coherence): linear interpolation between the channel's samples,
// or, where the channel is sampled faster than the grid, its mean over each grid interval. Nothing
// is resampled before an analysis asks for it.

#include <cstdint>
#include <span>
#include <vector>

namespace mirel::model {

// The values of `samples` (sample i at (i + 1) dt) at the times (j + 1) gridDt, j from 0 to
// count - 1: interpolated linearly when dt >= gridDt, else the mean of the samples joined
// linearly over the grid interval centred on each time; before the first and after the last
// sample their values hold. Empty `samples` give an empty result.
std::vector<float> OnGrid(std::span<const float> samples, double dt, double gridDt, int64_t count);

}  // namespace mirel::model

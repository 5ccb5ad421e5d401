#pragma once
// The centred moving mean: the protocol measures read peaks and levels from it, the beat
// finder smooths a pressure with it.

#include <cstdint>
#include <span>
#include <vector>

namespace mirel::model {

// The centred moving mean of `values` over `width` samples (at least 1; an even width takes
// one sample more after the centre than before). Near the ends the window is cut to the
// samples there are. With `included` (one flag per sample) the mean takes the included
// samples of the window only, and an excluded sample's mean is NaN.
std::vector<double> MovingMean(std::span<const float> values, int64_t width,
                               std::span<const uint8_t> included = {});

}  // namespace mirel::model

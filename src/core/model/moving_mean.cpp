/*
 * Computes a centred moving mean with a running sum and count. Each sample is added once when it
 * enters the window and removed once when it leaves, so the cost does not grow with the width.
 * When a mask is given, masked-out samples stay out of both the sum and the count.
 */
#include "core/model/moving_mean.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace mirel::model {

std::vector<double> MovingMean(std::span<const float> values, int64_t width,
                               std::span<const uint8_t> included) {
    const auto n = int64_t(values.size());
    const bool masked = !included.empty();
    // A width of 4 gives before 1 and after 2, a window from i−1 to i+2. A width below 1 acts as
    // 1, so before and after are both 0.
    const int64_t before = (std::max<int64_t>(width, 1) - 1) / 2;
    const int64_t after = std::max<int64_t>(width, 1) - 1 - before;
    const auto in = [&](int64_t i) { return !masked || included[size_t(i)] != 0; };
    std::vector<double> mean(static_cast<size_t>(n));
    // The window's sum and count slide along: each sample enters once and leaves once.
    double sum = 0.0;
    int64_t count = 0;
    // Preloads samples 0 to after−1, so the first step, which adds sample `after`, completes the
    // window for i = 0.
    for (int64_t i = 0; i < std::min(after, n); ++i) {
        if (in(i)) sum += values[size_t(i)], ++count;
    }
    for (int64_t i = 0; i < n; ++i) {
        const int64_t entering = i + after, leaving = i - before - 1;
        if (entering < n && in(entering)) sum += values[size_t(entering)], ++count;
        if (leaving >= 0 && in(leaving)) sum -= values[size_t(leaving)], --count;
        mean[size_t(i)] =
            in(i) && count > 0 ? sum / double(count) : std::numeric_limits<double>::quiet_NaN();
    }
    return mean;
}

}  // namespace mirel::model

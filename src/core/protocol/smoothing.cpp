/*
 * A centred moving mean of a series, built from prefix sums so that each point costs the same
 * whatever the width. An optional mask leaves excluded samples out of both the sums and the
 * counts.
 */
#include "core/protocol/smoothing.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace mirel::protocol {

std::vector<double> MovingMean(std::span<const float> values, int64_t width,
                               std::span<const uint8_t> included) {
    const auto n = int64_t(values.size());
    const bool masked = !included.empty();
    std::vector<double> sums(size_t(n) + 1, 0.0);
    std::vector<int64_t> counts(masked ? size_t(n) + 1 : 0, 0);
    for (int64_t i = 0; i < n; ++i) {
        const bool in = !masked || included[size_t(i)] != 0;
        sums[size_t(i) + 1] = sums[size_t(i)] + (in ? double(values[size_t(i)]) : 0.0);
        if (masked) counts[size_t(i) + 1] = counts[size_t(i)] + (in ? 1 : 0);
    }
    // A width below 1 acts as 1. An even width puts the extra sample after: width 4 spans i - 1 to
    // i + 2, cut at the series' ends.
    const int64_t before = (std::max<int64_t>(width, 1) - 1) / 2;
    const int64_t after = std::max<int64_t>(width, 1) - 1 - before;
    std::vector<double> mean(static_cast<size_t>(n));
    for (int64_t i = 0; i < n; ++i) {
        const int64_t from = std::max<int64_t>(i - before, 0), to = std::min(i + after, n - 1);
        const double sum = sums[size_t(to) + 1] - sums[size_t(from)];
        if (!masked) {
            mean[size_t(i)] = sum / double(to - from + 1);
            continue;
        }
        const int64_t count = counts[size_t(to) + 1] - counts[size_t(from)];
        // With a mask, an excluded sample's mean is NaN, and an included one divides by its
        // window's included count only.
        mean[size_t(i)] = included[size_t(i)] != 0 && count > 0
                              ? sum / double(count)
                              : std::numeric_limits<double>::quiet_NaN();
    }
    return mean;
}

}  // namespace mirel::protocol

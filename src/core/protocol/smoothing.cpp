#include "core/protocol/smoothing.h"

#include <algorithm>
#include <cstdint>

namespace mirel::protocol {

std::vector<double> MovingMean(std::span<const float> values, int64_t width) {
    const auto n = int64_t(values.size());
    std::vector<double> sums(size_t(n) + 1, 0.0);
    for (int64_t i = 0; i < n; ++i)
        sums[size_t(i) + 1] = sums[size_t(i)] + double(values[size_t(i)]);
    const int64_t before = (std::max<int64_t>(width, 1) - 1) / 2;
    const int64_t after = std::max<int64_t>(width, 1) - 1 - before;
    std::vector<double> mean(static_cast<size_t>(n));
    for (int64_t i = 0; i < n; ++i) {
        const int64_t from = std::max<int64_t>(i - before, 0), to = std::min(i + after, n - 1);
        mean[size_t(i)] = (sums[size_t(to) + 1] - sums[size_t(from)]) / double(to - from + 1);
    }
    return mean;
}

}  // namespace mirel::protocol

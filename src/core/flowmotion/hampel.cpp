#include "core/flowmotion/hampel.h"

#include <algorithm>
#include <cmath>

namespace mirel::flowmotion {

namespace {

// The median of `values` (the lower middle one for an even count); reorders them.
double MedianOf(std::vector<double>& values) {
    const auto middle = values.begin() + std::ptrdiff_t((values.size() - 1) / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

}  // namespace

HampelResult RemoveArtifacts(std::vector<double>& y, double dt, const HampelSettings& settings) {
    const auto n = int64_t(y.size());
    HampelResult result;
    result.replaced.assign(size_t(n), 0);
    if (n == 0) return result;
    const auto w = int64_t(std::ceil(settings.windowSeconds / dt / 2.0));
    std::vector<double> around, deviations;
    std::vector<uint8_t> artefact(size_t(n), 0);
    for (int64_t i = 0; i < n; ++i) {
        const int64_t lo = std::max<int64_t>(0, i - w), hi = std::min(n - 1, i + w);
        around.assign(y.begin() + lo, y.begin() + hi + 1);
        const double m = MedianOf(around);
        deviations.resize(around.size());
        for (size_t k = 0; k < around.size(); ++k) deviations[k] = std::abs(around[k] - m);
        const double mad = MedianOf(deviations);
        if (std::abs(y[size_t(i)] - m) > settings.threshold * 1.4826 * mad) artefact[size_t(i)] = 1;
    }
    for (int64_t i = 0; i < n; ++i) {
        if (!artefact[size_t(i)]) continue;
        const int64_t lo = std::max<int64_t>(0, i - settings.widen);
        const int64_t hi = std::min(n - 1, i + settings.widen);
        for (int64_t k = lo; k <= hi; ++k) result.replaced[size_t(k)] = 1;
    }
    // Each run of marked samples becomes the line between its kept neighbours (the nearest
    // kept value at the ends).
    for (int64_t i = 0; i < n;) {
        if (!result.replaced[size_t(i)]) {
            ++i;
            continue;
        }
        int64_t end = i;
        while (end + 1 < n && result.replaced[size_t(end + 1)]) ++end;
        const bool left = i > 0, right = end + 1 < n;
        const double a = left ? y[size_t(i - 1)] : (right ? y[size_t(end + 1)] : y[size_t(i)]);
        const double b = right ? y[size_t(end + 1)] : a;
        for (int64_t k = i; k <= end; ++k) {
            const double t = double(k - i + 1) / double(end - i + 2);
            y[size_t(k)] = left && right ? a + (b - a) * t : (left ? a : b);
        }
        result.replacedCount += end - i + 1;
        i = end + 1;
    }
    return result;
}

}  // namespace mirel::flowmotion

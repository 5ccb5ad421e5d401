#include "core/flowmotion/hampel.h"

#include <algorithm>
#include <cmath>

namespace mirel::flowmotion {

namespace {

// The k-th smallest (from 0) of the union of two ascending sequences, given as functions
// of their index and their lengths.
template <class A, class B>
double KthOfTwo(A a, size_t na, B b, size_t nb, size_t k) {
    // How many of the k + 1 smallest come from `a`: the largest i with a(i - 1) <= b(k - i).
    size_t lo = k + 1 > nb ? k + 1 - nb : 0, hi = std::min(k + 1, na);
    while (lo < hi) {
        const size_t i = (lo + hi + 1) / 2;
        if (a(i - 1) <= b(k + 1 - i)) {
            lo = i;
        } else {
            hi = i - 1;
        }
    }
    const size_t i = lo, j = k + 1 - lo;
    if (i == 0) return b(j - 1);
    if (j == 0) return a(i - 1);
    return std::max(a(i - 1), b(j - 1));
}

}  // namespace

HampelSettings HampelRule(const config::FlowmotionSettings& settings) {
    return {settings.hampelWindow, settings.hampelThreshold, settings.widen};
}

HampelResult RemoveArtefacts(std::vector<double>& y, double dt, const HampelSettings& settings) {
    const auto n = int64_t(y.size());
    HampelResult result;
    result.replaced.assign(size_t(n), 0);
    if (n == 0) return result;
    const auto w = int64_t(std::ceil(settings.windowSeconds / dt / 2.0));
    // The neighbourhood kept sorted as it slides: its median directly, and the median of
    // the distances to it as the middle of two ascending runs (below and above it).
    // Detected samples are marked 2 in `replaced`, their widening 1 (a mark of its own would
    // cost another byte a sample).
    std::vector<double> sorted;
    std::vector<uint8_t>& marks = result.replaced;
    int64_t lo = 0, hi = -1;
    for (int64_t i = 0; i < n; ++i) {
        const int64_t first = std::max<int64_t>(0, i - w), last = std::min(n - 1, i + w);
        while (hi < last) {
            const double v = y[size_t(++hi)];
            sorted.insert(std::upper_bound(sorted.begin(), sorted.end(), v), v);
        }
        while (lo < first) {
            const double v = y[size_t(lo++)];
            sorted.erase(std::lower_bound(sorted.begin(), sorted.end(), v));
        }
        const size_t count = sorted.size(), middle = (count - 1) / 2;
        const double m = sorted[middle];
        const auto below = [&](size_t j) { return m - sorted[middle - j]; };  // j = 0..middle
        const auto above = [&](size_t j) { return sorted[middle + 1 + j] - m; };
        const double mad = KthOfTwo(below, middle + 1, above, count - middle - 1, middle);
        if (std::abs(y[size_t(i)] - m) > settings.threshold * 1.4826 * mad) marks[size_t(i)] = 2;
    }
    for (int64_t i = 0; i < n; ++i) {
        if (marks[size_t(i)] != 2) continue;
        const int64_t lo = std::max<int64_t>(0, i - settings.widen);
        const int64_t hi = std::min(n - 1, i + settings.widen);
        for (int64_t k = lo; k <= hi; ++k) marks[size_t(k)] = marks[size_t(k)] == 2 ? 2 : 1;
    }
    for (uint8_t& mark : marks) mark = mark != 0;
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

#include "core/model/channel_grid.h"

#include <algorithm>
#include <cmath>

namespace mirel::model {

std::vector<float> OnGrid(std::span<const float> samples, double dt, double gridDt, int64_t count) {
    std::vector<float> out;
    const auto n = int64_t(samples.size());
    if (n == 0 || count <= 0 || !(dt > 0) || !(gridDt > 0)) return out;
    out.resize(size_t(count));
    if (dt == gridDt) {  // the same grid: the samples themselves, the last one held
        const int64_t common = std::min(n, count);
        std::copy(samples.begin(), samples.begin() + common, out.begin());
        std::fill(out.begin() + common, out.end(), samples[size_t(n - 1)]);
        return out;
    }
    if (dt >= gridDt) {
        for (int64_t j = 0; j < count; ++j) {
            // The grid time in samples of the channel, from its first sample.
            const double p = double(j + 1) * gridDt / dt - 1.0;
            if (p <= 0) {
                out[size_t(j)] = samples[0];
            } else if (p >= double(n - 1)) {
                out[size_t(j)] = samples[size_t(n - 1)];
            } else {
                const auto i = int64_t(std::floor(p));
                const double f = p - double(i);
                out[size_t(j)] = float(double(samples[size_t(i)]) * (1.0 - f) +
                                       double(samples[size_t(i + 1)]) * f);
            }
        }
        return out;
    }
    // Faster than the grid: each grid time takes the mean of the channel's line (its samples
    // joined linearly, its ends held) over the grid interval centred on it, from the line's
    // running integral F(p), p in samples from the first.
    std::vector<double> whole(size_t(n), 0.0);  // F at each sample
    for (int64_t i = 1; i < n; ++i) {
        whole[size_t(i)] =
            whole[size_t(i - 1)] + 0.5 * (double(samples[size_t(i - 1)]) + samples[size_t(i)]);
    }
    const auto integral = [&](double p) {
        if (p <= 0) return double(samples[0]) * p;
        if (p >= double(n - 1))
            return whole[size_t(n - 1)] + samples[size_t(n - 1)] * (p - double(n - 1));
        const auto i = int64_t(std::floor(p));
        const double f = p - double(i), a = samples[size_t(i)], b = samples[size_t(i + 1)];
        return whole[size_t(i)] + a * f + (b - a) * f * f / 2.0;
    };
    const double half = gridDt / dt / 2.0;
    for (int64_t j = 0; j < count; ++j) {
        const double p = double(j + 1) * gridDt / dt - 1.0;
        out[size_t(j)] = float((integral(p + half) - integral(p - half)) / (2.0 * half));
    }
    return out;
}

}  // namespace mirel::model

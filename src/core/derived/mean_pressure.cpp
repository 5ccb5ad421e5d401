#include "core/derived/mean_pressure.h"

#include <algorithm>
#include <cmath>

#include "core/model/errors.h"
#include "core/model/moving_mean.h"

namespace mirel::derived {

namespace {

constexpr double kSmoothSeconds = 0.04;      // the moving mean before the slope
constexpr double kSlopeShare = 0.4;          // of the 98th percentile of the slope
constexpr double kRefractorySeconds = 0.25;  // 240 beats a minute at most
constexpr double kFootSeconds = 0.3;         // the foot lies this far before the upstroke at most

}  // namespace

BeatMeans MeanPressureOfBeats(std::span<const float> pressure, double dt) {
    const auto n = int64_t(pressure.size());
    BeatMeans beats;
    if (n < 3 || !(dt > 0)) throw Error("The pressure channel is too short to find beats in.");
    const auto samples = [dt](double seconds) {
        return std::max<int64_t>(1, int64_t(std::llround(seconds / dt)));
    };
    const std::vector<double> smooth =
        model::MovingMean(pressure, 2 * (samples(kSmoothSeconds) / 2) + 1);
    std::vector<double> slope(size_t(n), 0.0);
    for (int64_t i = 1; i + 1 < n; ++i)
        slope[size_t(i)] = (smooth[size_t(i + 1)] - smooth[size_t(i - 1)]) / (2.0 * dt);
    std::vector<double> sorted = slope;
    const auto rank = size_t(0.98 * double(n - 1));
    std::nth_element(sorted.begin(), sorted.begin() + ptrdiff_t(rank), sorted.end());
    const double threshold = kSlopeShare * sorted[rank];
    if (!(threshold > 0)) throw Error("The pressure channel has no upstrokes: no beats found.");
    const int64_t refractory = samples(kRefractorySeconds), foot = samples(kFootSeconds);
    int64_t lastUpstroke = -refractory;
    for (int64_t i = 1; i < n; ++i) {
        if (!(slope[size_t(i)] >= threshold && slope[size_t(i - 1)] < threshold)) continue;
        if (i - lastUpstroke < refractory) continue;
        lastUpstroke = i;
        // The foot: where the tangent at the steepest point of the upstroke meets the level
        // of the lowest pressure before it (after the last foot); the noise of a flat trough
        // does not move it.
        const int64_t from =
            std::max<int64_t>(beats.onsets.empty() ? 0 : beats.onsets.back() + 1, i - foot);
        int64_t steepest = i;
        for (int64_t k = i; k < std::min(n - 1, i + foot / 2); ++k) {
            if (slope[size_t(k)] > slope[size_t(steepest)]) steepest = k;
        }
        double lowest = smooth[size_t(i)];
        for (int64_t k = from; k <= i; ++k) lowest = std::min(lowest, smooth[size_t(k)]);
        const double back = (smooth[size_t(steepest)] - lowest) / (slope[size_t(steepest)] * dt);
        beats.onsets.push_back(
            std::clamp<int64_t>(steepest - int64_t(std::llround(back)), from, steepest));
    }
    if (beats.onsets.size() < 3) {
        throw Error("Only " + std::to_string(beats.onsets.size()) +
                    " beats were found in the pressure channel: it needs a continuous arterial "
                    "pressure.");
    }
    for (size_t k = 0; k + 1 < beats.onsets.size(); ++k) {
        const int64_t a = beats.onsets[k], b = beats.onsets[k + 1];
        double sum = 0;
        for (int64_t i = a; i < b; ++i) sum += pressure[size_t(i)];
        beats.means.push_back(sum / double(b - a));
        beats.centres.push_back((double(a + b) / 2.0 + 0.5) * dt);  // (a + 1 + b) / 2 samples
    }
    beats.onsets.pop_back();  // the last foot ends the last beat
    return beats;
}

std::vector<float> MeanPressureOnGrid(const BeatMeans& beats, double gridDt, int64_t count) {
    std::vector<float> out(size_t(std::max<int64_t>(count, 0)));
    if (beats.means.empty()) return out;
    size_t k = 0;
    for (int64_t j = 0; j < count; ++j) {
        const double t = double(j + 1) * gridDt;
        while (k + 1 < beats.centres.size() && beats.centres[k + 1] <= t) ++k;
        if (t <= beats.centres.front()) {
            out[size_t(j)] = float(beats.means.front());
        } else if (k + 1 >= beats.centres.size()) {
            out[size_t(j)] = float(beats.means.back());
        } else {
            const double f = (t - beats.centres[k]) / (beats.centres[k + 1] - beats.centres[k]);
            out[size_t(j)] = float(beats.means[k] + (beats.means[k + 1] - beats.means[k]) * f);
        }
    }
    return out;
}

}  // namespace mirel::derived

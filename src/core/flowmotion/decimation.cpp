#include "core/flowmotion/decimation.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace mirel::flowmotion {

namespace {

// The zeroth-order modified Bessel function of the first kind, by its series.
double BesselI0(double x) {
    double sum = 1.0, term = 1.0;
    for (int k = 1; k < 64 && term > 1e-17 * sum; ++k) {
        term *= (x / (2.0 * k)) * (x / (2.0 * k));
        sum += term;
    }
    return sum;
}

// The low-pass kernel (odd length, unit gain at 0 Hz) cutting at `cutoff` cycles per
// sample with a transition of `width` cycles per sample.
std::vector<double> LowPassKernel(double cutoff, double width) {
    constexpr double kAttenuation = 80.0;  // dB
    const double beta = 0.1102 * (kAttenuation - 8.7);
    const auto half =
        int32_t(std::ceil((kAttenuation - 8.0) / (2.285 * 2.0 * std::numbers::pi * width) / 2.0));
    std::vector<double> h(size_t(2 * half + 1));
    double sum = 0;
    for (int32_t k = -half; k <= half; ++k) {
        const double x = 2.0 * cutoff * k;
        const double sinc = k == 0 ? 1.0 : std::sin(std::numbers::pi * x) / (std::numbers::pi * x);
        const double r = double(k) / half;
        const double window =
            BesselI0(beta * std::sqrt(std::max(0.0, 1.0 - r * r))) / BesselI0(beta);
        h[size_t(k + half)] = sinc * window;
        sum += sinc * window;
    }
    for (double& v : h) v /= sum;
    return h;
}

// The anti-alias filter for thinning by q.
std::vector<double> AntiAliasKernel(int q, double dt, double highestHz) {
    // Flat to 1.5 times the highest band limit; what folds back below it is stopped.
    const double pass = 1.5 * highestHz * dt;  // cycles per input sample
    const double cutoff = 0.5 / q;
    return LowPassKernel(cutoff, 2.0 * (cutoff - pass));
}

// The filtered value at position p of y between its mirror images as the wavelet transform
// extends it (MirroredIndex).
double FilteredAt(std::span<const double> y, const std::vector<double>& h, int64_t p) {
    const auto n = int64_t(y.size());
    const auto half = int64_t(h.size() / 2);
    if (p - half >= 0 && p + half < n) {
        const double* x = y.data() + (p - half);
        double v = 0;
        for (size_t k = 0; k < h.size(); ++k) v += h[k] * x[k];
        return v;
    }
    double v = 0;
    for (int64_t k = -half; k <= half; ++k) {
        v += h[size_t(k + half)] * y[size_t(MirroredIndex(p + k, n))];
    }
    return v;
}

}  // namespace

int DecimationFactor(double dt, double highestHz) {
    if (!(dt > 0) || !(highestHz > 0)) return 1;
    return std::max(1, int(std::floor(1.0 / (dt * 4.0 * highestHz) + 1e-9)));
}

Extension DecimatedExtension(std::span<const double> y, int q, double dt, double highestHz) {
    return [y, q, h = AntiAliasKernel(q, dt, highestHz)](std::span<double> ext, size_t pad) {
        const auto before = int64_t(pad);
        for (size_t k = 0; k < ext.size(); ++k)
            ext[k] = FilteredAt(y, h, (int64_t(k) - before) * q);
    };
}

}  // namespace mirel::flowmotion

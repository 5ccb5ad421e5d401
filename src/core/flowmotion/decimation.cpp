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

// The anti-alias filter for thinning by q.
std::vector<double> AntiAliasKernel(int q, double dt, double highestHz) {
    // Flat to 1.5 times the highest band limit; what folds back below it is stopped.
    const double pass = 1.5 * highestHz * dt;  // cycles per input sample
    const double cutoff = 0.5 / q;
    return LowPassKernel(cutoff, 2.0 * (cutoff - pass), 80.0);
}

}  // namespace

std::vector<double> LowPassKernel(double cutoff, double width, double attenuation) {
    const double beta = 0.1102 * (attenuation - 8.7);
    const auto half =
        int32_t(std::ceil((attenuation - 8.0) / (2.285 * 2.0 * std::numbers::pi * width) / 2.0));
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

Extension ThinnedExtension(Extension full, int q, std::vector<double> kernel) {
    return [full = std::move(full), q, h = std::move(kernel)](std::span<double> out, int64_t from) {
        // A few thousand outputs at a time from the full positions they need.
        constexpr size_t kChunk = 4096;
        const auto half = int64_t(h.size() / 2);
        std::vector<double> x;
        for (size_t j0 = 0; j0 < out.size(); j0 += kChunk) {
            const size_t count = std::min(kChunk, out.size() - j0);
            x.resize((count - 1) * size_t(q) + h.size());
            full(x, (from + int64_t(j0)) * q - half);
            for (size_t j = 0; j < count; ++j) {
                const double* p = x.data() + j * size_t(q);
                double v = 0;
                for (size_t k = 0; k < h.size(); ++k) v += h[k] * p[k];
                out[j0 + j] = v;
            }
        }
    };
}

int DecimationFactor(double dt, double highestHz) {
    if (!(dt > 0) || !(highestHz > 0)) return 1;
    return std::max(1, int(std::floor(1.0 / (dt * 4.0 * highestHz) + 1e-9)));
}

Extension DecimatedExtension(std::span<const double> y, int q, double dt, double highestHz) {
    return ThinnedExtension(MirroredExtension(y), q, AntiAliasKernel(q, dt, highestHz));
}

}  // namespace mirel::flowmotion

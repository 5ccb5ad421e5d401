#include "core/flowmotion/wavelet.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <numbers>
#include <thread>

#include "core/spectral/fft_plans.h"

namespace mirel::flowmotion {

std::vector<double> MorletScales(size_t n, int voices) {
    const double smallest = (kOmega0 + std::sqrt(2.0 * std::log(2.0))) / std::numbers::pi;
    const double largest = double(n) / (2.0 * std::numbers::sqrt2);
    std::vector<double> scales;
    for (int k = 0;; ++k) {
        const double s = smallest * std::exp2(double(k) / std::max(voices, 1));
        if (s > largest) break;
        scales.push_back(s);
    }
    return scales;
}

double ScaleFrequency(double scale, double dt) {
    return kOmega0 / (2.0 * std::numbers::pi * scale * dt);
}

void MorletTransform(
    std::span<const double> y, std::span<const double> scales, int threads,
    const std::function<void(size_t, std::span<const std::complex<double>>)>& take) {
    const auto n = int32_t(y.size());
    if (n == 0 || scales.empty()) return;
    const int32_t m = spectral::FastFftLength(3 * n);
    // The spectrum of y between its mirror images.
    std::vector<std::complex<double>> spectrum;
    {
        spectral::RealFftBuffers forward(m);
        std::span<double> ext = forward.In();
        std::fill(ext.begin(), ext.end(), 0.0);
        for (int32_t j = 0; j < n; ++j) {
            const double v = y[size_t(j)];
            ext[size_t(n - 1 - j)] = v;
            ext[size_t(n + j)] = v;
            ext[size_t(3 * n - 1 - j)] = v;
        }
        forward.Run();
        const auto out = forward.Out();
        spectrum.assign(out.begin(), out.end());
    }
    const auto lines = int32_t(spectrum.size());  // m / 2 + 1: the non-negative frequencies
    const double step = 2.0 * std::numbers::pi / m;
    const int workers = std::clamp(threads, 1, int(scales.size()));
    const auto work = [&](int first) {
        spectral::ComplexFftBuffers inverse(m, true);
        std::vector<std::complex<double>> w(static_cast<size_t>(n));
        for (size_t k = size_t(first); k < scales.size(); k += size_t(workers)) {
            const double s = scales[k];
            std::span<std::complex<double>> in = inverse.In();
            std::fill(in.begin(), in.end(), std::complex<double>());
            // The wavelet's spectrum is below 1e-17 of its peak more than 9 from omega0.
            const auto lo = std::max<int32_t>(1, int32_t(std::floor((kOmega0 - 9.0) / s / step)));
            const auto hi =
                std::min<int32_t>(lines - 1, int32_t(std::ceil((kOmega0 + 9.0) / s / step)));
            for (int32_t j = lo; j <= hi; ++j) {
                const double d = s * step * j - kOmega0;
                in[size_t(j)] = spectrum[size_t(j)] * (2.0 * std::exp(-0.5 * d * d));
            }
            inverse.Run();
            const auto out = inverse.Out();
            for (int32_t i = 0; i < n; ++i) w[size_t(i)] = out[size_t(n + i)] / double(m);
            take(k, w);
        }
    };
    // A failure on a worker (no memory) reaches the caller after every worker has ended.
    std::vector<std::exception_ptr> failures(static_cast<size_t>(workers));
    const auto guarded = [&](int first) {
        try {
            work(first);
        } catch (...) {
            failures[size_t(first)] = std::current_exception();
        }
    };
    std::vector<std::thread> pool;
    for (int t = 1; t < workers; ++t) pool.emplace_back(guarded, t);
    guarded(0);
    for (std::thread& t : pool) t.join();
    for (const std::exception_ptr& failure : failures) {
        if (failure) std::rethrow_exception(failure);
    }
}

}  // namespace mirel::flowmotion

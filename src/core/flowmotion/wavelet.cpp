#include "core/flowmotion/wavelet.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>
#include <numbers>
#include <thread>

#include "core/spectral/fft_plans.h"

namespace mirel::flowmotion {

namespace {

// The largest step of any scale: the extended length is a multiple of it.
constexpr int32_t kMaxStep = 4096;

}  // namespace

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

int32_t CoefficientStep(double s) {
    int32_t step = 1;
    while (step < kMaxStep && 2.0 * step <= s / 16.0) step *= 2;
    return step;
}

Extension MirroredExtension(std::span<const double> y) {
    return [y](std::span<double> ext, size_t pad) {
        const auto n = int64_t(y.size());
        for (size_t k = 0; k < ext.size(); ++k)
            ext[k] = y[size_t(MirroredIndex(int64_t(k) - int64_t(pad), n))];
    };
}

size_t MirrorLength(double s, size_t n, size_t step) {
    const size_t reach = std::min(n, size_t(std::ceil(16.0 * s)) + 1);
    return (reach + step - 1) / step * step;
}

int32_t LargestStep(size_t n) {
    return CoefficientStep(double(n) / (2.0 * std::numbers::sqrt2));
}

void MorletTransform(size_t size, size_t padding, const Extension& extend,
                     std::span<const double> scales, std::span<const int32_t> steps, int threads,
                     const std::function<void(size_t, const ScaleCoefficients&)>& take,
                     std::atomic<size_t>* done, const std::atomic<bool>* stop) {
    const auto n = int32_t(size);
    const auto pad = int32_t(padding);
    if (n == 0 || scales.empty()) return;
    // Every step divides the extended length, so each scale's positions fall on samples. The
    // step of the largest scale the range can have sets it, whichever scales are asked, so
    // that a scale's coefficients do not depend on the others asked with it.
    const int32_t maxStep = LargestStep(size);
    const int32_t m = maxStep * spectral::FastFftLength((n + 2 * pad + maxStep - 1) / maxStep);
    // The spectrum of the extension, zero-padded to m.
    spectral::RealFftBuffers forward(m);
    {
        std::span<double> ext = forward.In();
        std::fill(ext.begin() + n + 2 * pad, ext.end(), 0.0);
        extend(ext.first(size_t(n + 2 * pad)), size_t(pad));
        forward.Run();
        forward.ReleaseIn();
    }
    const std::span<const std::complex<double>> spectrum = forward.Out();
    const auto lines = int32_t(spectrum.size());  // m / 2 + 1: the non-negative frequencies
    const double angle = 2.0 * std::numbers::pi / m;
    const int workers = std::clamp(threads, 1, int(scales.size()));
    const auto work = [&](int firstScale) {
        // One inverse transform at a time: a worker's scales grow, and so do their steps.
        std::unique_ptr<spectral::ComplexFftBuffers> inverse;
        int32_t length = 0;
        for (size_t k = size_t(firstScale); k < scales.size(); k += size_t(workers)) {
            if (stop && stop->load(std::memory_order_relaxed)) return;
            const double s = scales[k];
            const int32_t step = std::clamp(steps[k], 1, CoefficientStep(s));
            if (m / step != length) {
                inverse.reset();
                length = m / step;
                inverse = std::make_unique<spectral::ComplexFftBuffers>(length, true);
            }
            std::span<std::complex<double>> in = inverse->In();
            std::fill(in.begin(), in.end(), std::complex<double>());
            // The wavelet's spectrum is below 1e-17 of its peak more than 9 from omega0.
            const auto lo = std::max<int32_t>(1, int32_t(std::floor((kOmega0 - 9.0) / s / angle)));
            const auto hi = std::min<int32_t>(
                {lines - 1, length - 1, int32_t(std::ceil((kOmega0 + 9.0) / s / angle))});
            for (int32_t j = lo; j <= hi; ++j) {
                const double d = s * angle * j - kOmega0;
                in[size_t(j)] = spectrum[size_t(j)] * (2.0 * std::exp(-0.5 * d * d) / m);
            }
            inverse->Run();
            // Positions from one step before the range to one step after it.
            const int32_t from = pad / step - 1;
            const int32_t to = (pad + n + step - 1) / step + 1;
            const auto out = inverse->Out();
            take(k, ScaleCoefficients{int64_t(from) * step - pad, step,
                                      out.subspan(size_t(from), size_t(to - from + 1))});
            if (done) done->fetch_add(1, std::memory_order_relaxed);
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

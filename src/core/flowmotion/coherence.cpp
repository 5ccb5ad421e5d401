#include "core/flowmotion/coherence.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <complex>
#include <limits>
#include <mutex>
#include <numbers>
#include <thread>

#include "core/config/band_limits.h"
#include "core/flowmotion/surrogates.h"
#include "core/flowmotion/wavelet.h"
#include "core/model/errors.h"
#include "core/spectral/fft_plans.h"

namespace mirel::flowmotion {

namespace {

using Complex = std::complex<double>;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The transform's frame: the extension's length, the scales and, per scale, the samples
// outside the cone [inside, last].
struct Frame {
    int64_t n = 0;
    int32_t m = 0;
    std::vector<double> scales, frequencies;
    std::vector<int64_t> insides, lasts;
};

// v / |v|: the phase alone; 0 where the transform is 0.
Complex UnitPhasor(Complex v) {
    const double a = std::abs(v);
    return a > 0 ? v / a : Complex();
}

// The spectrum of a series' extension: mean removed, between its mirror images, zero-padded.
void ExtensionSpectrum(std::span<const double> y, const Frame& f, spectral::RealFftBuffers& fft) {
    double mean = 0;
    for (const double v : y) mean += v / double(f.n);
    const std::span<double> in = fft.In();
    std::fill(in.begin(), in.end(), 0.0);
    for (int64_t p = -f.n; p < 2 * f.n; ++p)
        in[size_t(p + f.n)] = y[size_t(MirroredIndex(p, f.n))] - mean;
    fft.Run();
}

// The coefficients of scale k at the range's samples inside..last (into `w`), from the
// extension's spectrum.
void ScaleCoefficientsOf(std::span<const Complex> spectrum, const Frame& f, size_t k,
                         spectral::ComplexFftBuffers& inverse) {
    const std::span<Complex> lines = inverse.In();
    std::fill(lines.begin(), lines.end(), Complex());
    const double s = f.scales[k], step = 2 * std::numbers::pi / double(f.m);
    const auto top = std::min<int64_t>(int64_t(spectrum.size()) - 1,
                                       int64_t(std::ceil((kOmega0 + 9) / s / step)));
    for (int64_t j = 1; j <= top; ++j) {
        const double u = s * step * double(j) - kOmega0;
        lines[size_t(j)] = spectrum[size_t(j)] * (2.0 * std::exp(-0.5 * u * u));
    }
    inverse.Run();
}

// Per scale, the sum over the samples outside the cone of u1 conj(u2), u the unit phasors of
// the first signal (held) and of a second one (its spectrum).
std::vector<Complex> PhaseSums(std::span<const Complex> spectrum, const Frame& f,
                               const std::vector<std::vector<std::complex<float>>>& first,
                               spectral::ComplexFftBuffers& inverse) {
    std::vector<Complex> sums(f.scales.size());
    for (size_t k = 0; k < f.scales.size(); ++k) {
        if (first[k].empty()) continue;
        ScaleCoefficientsOf(spectrum, f, k, inverse);
        const std::span<const Complex> w = inverse.Out();
        Complex sum;
        for (int64_t i = f.insides[k]; i <= f.lasts[k]; ++i) {
            sum += Complex(first[k][size_t(i - f.insides[k])]) *
                   std::conj(UnitPhasor(w[size_t(f.n + i)]));
        }
        sums[k] = sum;
    }
    return sums;
}

}  // namespace

double Percentile(std::vector<double> values, double p) {
    std::erase_if(values, [](double v) { return std::isnan(v); });
    if (values.empty()) return kNaN;
    std::sort(values.begin(), values.end());
    const double at = std::clamp(p, 0.0, 100.0) / 100.0 * double(values.size() - 1);
    const auto below = size_t(std::floor(at));
    const size_t above = std::min(below + 1, values.size() - 1);
    return values[below] + (at - double(below)) * (values[above] - values[below]);
}

CoherenceResult AnalyzeCoherence(std::span<const double> x, std::span<const double> y, double dt,
                                 const config::FlowmotionSettings& settings,
                                 const CoherenceOptions& options) {
    if (x.size() != y.size()) throw Error("The two signals are not on one grid.");
    if (x.size() < 32)
        throw Error("The range is too short for the coherence: 32 samples at least.");
    const std::array<double, kBandCount + 1> limits = config::FlowmotionLimits(settings);
    Frame f;
    f.n = int64_t(x.size());
    f.m = spectral::FastFftLength(int32_t(3 * f.n));
    for (const double s : MorletScales(size_t(f.n), settings.voices)) {
        const double hz = ScaleFrequency(s, dt);
        if (!(hz > limits[0] && hz < limits[kBandCount])) continue;
        f.scales.push_back(s);
        f.frequencies.push_back(hz);
        const int64_t outside = ConeFirstOutside(hz, f.n, dt);
        f.insides.push_back(outside);
        f.lasts.push_back(f.n - 1 - outside);
    }
    const size_t scales = f.scales.size();
    const int workers =
        std::clamp(options.threads > 0 ? options.threads
                                       : int(std::max(1u, std::thread::hardware_concurrency())),
                   1, 64);

    // The first signal's unit phasors outside the cone, scale by scale.
    std::vector<std::vector<std::complex<float>>> first(scales);
    {
        spectral::RealFftBuffers fft(f.m);
        ExtensionSpectrum(x, f, fft);
        spectral::ComplexFftBuffers inverse(f.m, true);
        for (size_t k = 0; k < scales; ++k) {
            if (f.lasts[k] < f.insides[k]) continue;
            ScaleCoefficientsOf(fft.Out(), f, k, inverse);
            const std::span<const Complex> w = inverse.Out();
            first[k].resize(size_t(f.lasts[k] - f.insides[k] + 1));
            for (int64_t i = f.insides[k]; i <= f.lasts[k]; ++i)
                first[k][size_t(i - f.insides[k])] =
                    std::complex<float>(UnitPhasor(w[size_t(f.n + i)]));
        }
    }
    const auto coherenceOf = [&](const std::vector<Complex>& sums, size_t k) {
        const int64_t count = f.lasts[k] - f.insides[k] + 1;
        return count > 0 ? std::abs(sums[k]) / double(count) : kNaN;
    };

    CoherenceResult r;
    r.dt = dt;
    r.frequencies = f.frequencies;
    r.surrogates = std::max(options.surrogates, 0);
    {
        spectral::RealFftBuffers fft(f.m);
        ExtensionSpectrum(y, f, fft);
        spectral::ComplexFftBuffers inverse(f.m, true);
        const std::vector<Complex> sums = PhaseSums(fft.Out(), f, first, inverse);
        for (size_t k = 0; k < scales; ++k) {
            r.coherence.push_back(coherenceOf(sums, k));
            r.phase.push_back(first[k].empty() ? kNaN : std::arg(sums[k]));
        }
    }

    // The surrogates of the second signal, on the workers, each a function of its number.
    std::vector<std::vector<double>> surrogate(size_t(r.surrogates));  // [j][k]
    std::atomic<int> next{0}, done{0}, unconverged{0};
    std::atomic<bool> stop{false};
    if (r.surrogates > 0) {
        const IaaftGenerator generator(y);
        const auto work = [&] {
            spectral::RealFftBuffers fft(f.m);
            spectral::ComplexFftBuffers inverse(f.m, true);
            for (int j = next++; j < r.surrogates && !stop; j = next++) {
                const Surrogate s = generator.Make(options.seed, uint64_t(j));
                if (!s.converged) ++unconverged;
                ExtensionSpectrum(s.values, f, fft);
                const std::vector<Complex> sums = PhaseSums(fft.Out(), f, first, inverse);
                for (size_t k = 0; k < scales; ++k)
                    surrogate[size_t(j)].push_back(coherenceOf(sums, k));
                ++done;
            }
        };
        std::vector<std::thread> threads;
        for (int w = 1; w < workers; ++w) threads.emplace_back(work);
        if (options.progress) {
            // This thread reports; the workers compute.
            threads.emplace_back(work);
            while (done < r.surrogates && !stop) {
                if (!options.progress(double(done) / double(r.surrogates))) stop = true;
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        } else {
            work();
        }
        for (std::thread& t : threads) t.join();
        if (stop) throw Cancelled();
        if (options.progress) options.progress(1.0);
    }
    r.unconverged = unconverged;
    for (size_t k = 0; k < scales; ++k) {
        std::vector<double> values;
        for (const std::vector<double>& s : surrogate) values.push_back(s[k]);
        r.threshold.push_back(Percentile(values, options.percentile));
    }

    for (size_t b = 0; b < kBandCount; ++b) {
        CoherenceBand& band = r.bands[b];
        band.lowHz = limits[b];
        band.highHz = limits[b + 1];
        double c = 0, t = 0;
        Complex direction;
        for (size_t k = 0; k < scales; ++k) {
            const double hz = f.frequencies[k];
            if (!(hz >= band.lowHz && hz < band.highHz) || std::isnan(r.coherence[k])) continue;
            ++band.frequencies;
            c += r.coherence[k];
            t += r.threshold[k];
            direction += std::polar(1.0, r.phase[k]);
        }
        band.coherence = band.frequencies > 0 ? c / band.frequencies : kNaN;
        band.threshold = band.frequencies > 0 && r.surrogates > 0 ? t / band.frequencies : kNaN;
        band.significant = band.coherence > band.threshold;
        band.phase = band.frequencies > 0 ? std::arg(direction) : kNaN;
    }
    return r;
}

}  // namespace mirel::flowmotion

#pragma once
// The continuous wavelet transform of the flowmotion analysis, with the analytic Morlet
// wavelet (omega0 = 6) normalised so that a sinusoid of amplitude A shows |W| = A at its
// scale:
//   psi^(w) = 2 exp(-(w - 6)^2 / 2) for w > 0, else 0;  W_s = IFFT(FFT(y_ext) psi^(s w)),
// y_ext being y between its two mirror images (zero-padded to a fast length). Scales s_k =
// s_min 2^(k / V) samples up to n / (2 sqrt 2), with s_min = (6 + sqrt(2 ln 2)) / pi;
// frequency f_k = 6 / (2 pi s_k dt).
//
// A scale's coefficients hold no line above (6 + 9) / s, so a short inverse transform gives
// them exactly at every step-th position, step the largest power of two up to s / 16, and
// |W|^2 between them is interpolated (the trapezoid rule's error stays below 5e-4).
//
// Memory stays a few bytes a sample at any length: the scales below 256 samples run on
// overlapping blocks of the extension (their wavelets reach 16 s < 4,100 samples), the
// larger ones on the extension low-passed and thinned by 16 (their lines lie far below its
// Nyquist frequency; the filter is flat to 1e-11 there).

#include <atomic>
#include <complex>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace mirel::flowmotion {

inline constexpr double kOmega0 = 6.0;

// The cone of influence: sample i of a range of n lies outside it for frequencies of at least
// 6 sqrt 2 / (2 pi d_i), d_i = min(i + 1, n - i) dt. The first sample outside it at frequency
// f; the samples outside form [first, n - 1 - first] (empty when first > n - 1 - first).
int64_t ConeFirstOutside(double f, int64_t n, double dt);

// The scales (in samples) for n samples and V voices per octave, smallest first.
std::vector<double> MorletScales(size_t n, int voices);
// The frequency (Hz) of scale s at sampling interval dt.
double ScaleFrequency(double scale, double dt);

// One scale's coefficients: W at positions first + j * step of the range (0 = its first
// sample).
struct ScaleCoefficients {
    int64_t first = 0;
    int32_t step = 1;
    std::span<const std::complex<double>> values;
};

// The largest position step for scale `s` (samples): a power of two up to s / 16.
int32_t CoefficientStep(double s);

// Writes the extended range's values at positions from, from + 1, ... into `out` (0 is the
// range's first sample, negative positions lie before it).
using Extension = std::function<void(std::span<double> out, int64_t from)>;

// The sample of a range of n that position p of its mirrored extension repeats
// (y[-1 - j] = y[j], y[n + j] = y[n - 1 - j], and so on with period 2n).
inline int64_t MirroredIndex(int64_t p, int64_t n) {
    int64_t r = p % (2 * n);
    if (r < 0) r += 2 * n;
    return r < n ? r : 2 * n - 1 - r;
}

// y between its mirror images.
Extension MirroredExtension(std::span<const double> y);

// How far a transform is, in units of work (`total` is set when it starts), and the stop its
// caller asks for: the workers end after their current piece and the transform returns.
struct TransformControl {
    std::atomic<size_t> done{0};
    std::atomic<size_t> total{0};
    std::atomic<bool> stop{false};
};

// Receives a stretch of scale k's coefficients from worker `worker`.
using TakeCoefficients =
    std::function<void(int worker, size_t k, const ScaleCoefficients& coefficients)>;

// Transforms the range of n samples, extended beyond its ends by `extend` (as far as 16
// scales, up to a whole mirror image; zero beyond), at `scales` (ascending), with scale k's
// coefficients at positions `steps[k]` apart (a power of two up to CoefficientStep). They
// reach `take` in stretches that together run from before the range to at least one step
// after its last sample, each stretch starting at the position where the one before ended.
// Up to `workers` threads share the work; calls of `take` with the same worker never
// overlap, calls with different ones may.
void MorletTransform(size_t n, const Extension& extend, std::span<const double> scales,
                     std::span<const int32_t> steps, int workers, const TakeCoefficients& take,
                     TransformControl* control = nullptr);

}  // namespace mirel::flowmotion

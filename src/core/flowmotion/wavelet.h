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

#include <atomic>
#include <complex>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace mirel::flowmotion {

inline constexpr double kOmega0 = 6.0;

// The scales (in samples) for n samples and V voices per octave, smallest first.
std::vector<double> MorletScales(size_t n, int voices);
// The frequency (Hz) of scale s at sampling interval dt.
double ScaleFrequency(double scale, double dt);

// One scale's coefficients: W at positions first + j * step of the range (0 = its first
// sample; the positions run from before its start to after its end, so that every sample
// has a coefficient within step / 2).
struct ScaleCoefficients {
    int64_t first = 0;
    int32_t step = 1;
    std::span<const std::complex<double>> values;
};

// The largest position step for scale `s` (samples): a power of two up to s / 16.
int32_t CoefficientStep(double s);

// Writes a range's extension into `ext`: `pad` values of its mirror image, its n values
// and `pad` values of its mirror image (ext holds n + 2 pad values).
using Extension = std::function<void(std::span<double> ext, size_t pad)>;

// The sample of a range of n that position p of its mirrored extension repeats
// (y[-1 - j] = y[j], y[n + j] = y[n - 1 - j], and so on with period 2n).
inline int64_t MirroredIndex(int64_t p, int64_t n) {
    int64_t r = p % (2 * n);
    if (r < 0) r += 2 * n;
    return r < n ? r : 2 * n - 1 - r;
}

// y between its mirror images.
Extension MirroredExtension(std::span<const double> y);

// The mirror beyond each end that the wavelets up to scale s need: 16 s, where the Gaussian
// is long gone and the tail of the analytic cut at 0 Hz is below 1e-10 of the power (up to
// the mirror of the whole range of n), rounded
// up to a whole number of `step`s so that every scale's coefficients fall on the same
// samples of the range.
size_t MirrorLength(double s, size_t n, size_t step);

// The largest step of any scale of a range of n samples (see CoefficientStep).
int32_t LargestStep(size_t n);

// Transforms the range of n samples, extended by `pad` values of `extend` on either side
// (a whole number of LargestStep(n)),
// and hands each scale's
// coefficients to `take(k, W)`, at positions `steps[k]` apart (powers of two, each at most
// CoefficientStep of its scale). The scales are shared among `threads` threads; `take` is
// called once per scale, from the thread that computed it, and must only touch what
// belongs to scale k. `done` (when given) counts the scales finished; when `stop` turns
// true the workers end after their current scale and the transform returns early.
void MorletTransform(size_t n, size_t pad, const Extension& extend, std::span<const double> scales,
                     std::span<const int32_t> steps, int threads,
                     const std::function<void(size_t, const ScaleCoefficients&)>& take,
                     std::atomic<size_t>* done = nullptr, const std::atomic<bool>* stop = nullptr);

}  // namespace mirel::flowmotion

#pragma once
// The continuous wavelet transform of the flowmotion analysis, with the analytic Morlet
// wavelet (omega0 = 6) normalised so that a sinusoid of amplitude A shows |W| = A at its
// scale:
//   psi^(w) = 2 exp(-(w - 6)^2 / 2) for w > 0, else 0;  W_s = IFFT(FFT(y_ext) psi^(s w)),
// y_ext being y between its two mirror images (zero-padded to a fast length); the
// coefficients of the n samples are cut back out. Scales s_k = s_min 2^(k / V) samples up
// to n / (2 sqrt 2), with s_min = (6 + sqrt(2 ln 2)) / pi; frequency f_k = 6 / (2 pi s_k dt).

#include <complex>
#include <cstddef>
#include <functional>
#include <span>
#include <vector>

namespace mirel::flowmotion {

inline constexpr double kOmega0 = 6.0;

// The scales (in samples) for n samples and V voices per octave, smallest first.
std::vector<double> MorletScales(size_t n, int voices);
// The frequency (Hz) of scale s at sampling interval dt.
double ScaleFrequency(double scale, double dt);

// Transforms `y` and hands the n coefficients of each scale to `take(k, W)`. The scales are
// shared among `threads` threads; `take` is called once per scale, from the thread that
// computed it, and must only touch what belongs to scale k.
void MorletTransform(
    std::span<const double> y, std::span<const double> scales, int threads,
    const std::function<void(size_t, std::span<const std::complex<double>>)>& take);

}  // namespace mirel::flowmotion

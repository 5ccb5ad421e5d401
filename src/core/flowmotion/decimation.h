#pragma once
// Decimation before the wavelet transform: the flowmotion bands end at a few hertz, so a
// signal sampled at 20 Hz or more is low-passed and thinned to the lowest rate that keeps
// the highest band limit with margin (4 times it), which makes the transform of long,
// fast recordings as cheap as that of slow ones.

#include <span>
#include <vector>

#include "core/flowmotion/wavelet.h"

namespace mirel::flowmotion {

// The whole factor q by which samples `dt` s apart can be thinned so that 1 / (q dt) is at
// least 4 times `highestHz`; 1 when they cannot.
int DecimationFactor(double dt, double highestHz);

// The low-pass kernel (odd length, unit gain at 0 Hz): a Kaiser-windowed sinc cutting at
// `cutoff` cycles per sample, its transition `width` cycles per sample wide, its stop band
// `attenuation` dB down (and its pass band flat to the same share).
std::vector<double> LowPassKernel(double cutoff, double width, double attenuation);

// Every q-th position of `full` low-passed by `kernel` (centred on it): thinned position j
// is full position j q. Safe to call from several threads at once when `full` is.
Extension ThinnedExtension(Extension full, int q, std::vector<double> kernel);

// The extension of the thinned range for the wavelet transform: every q-th position of y
// between its mirror images, low-passed at half the new rate by a Kaiser-windowed sinc
// (80 dB stop band, flat below 1.5 times `highestHz` to 1e-4), so that the thinned
// transform sees the same edges as the transform of every sample.
Extension DecimatedExtension(std::span<const double> y, int q, double dt, double highestHz);

}  // namespace mirel::flowmotion

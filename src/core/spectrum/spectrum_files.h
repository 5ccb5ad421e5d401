#pragma once
// The result text files of the FFT and autoregressive spectrum windows, kinds 1..3 as the
// save dialog lists them: the spectral density listing, the band table with a header and
// the band table without one. Lines end with CR LF; values that cannot be computed are
// written as "n.c.". `decimalSeparator` is the user's locale's, for the times that
// follow it.

#include <optional>
#include <string>

#include "core/config/settings.h"
#include "core/spectrum/ar_spectrum.h"
#include "core/spectrum/fft_spectrum.h"

namespace mirel::spectrum {

inline constexpr const char* kSpectrumFileFilter =
    "Spectrum Density files (*.txt)|*.txt|Spectrum Area Table (*.txt)|*.txt|"
    "Spectrum Area Table - NO Header (*.txt)|*.txt";

// The message after saving a spectrum on the logarithmic scale.
inline constexpr const char* kLogScaleNotice =
    "Power is NOT calculated (reason: logaritmic scale)!";

// The density listing covers the X axis range of `axes` (0 to the highest line when the
// axis is automatic). Band tables are not made on the logarithmic scale: nullopt.
std::optional<std::string> FftFileText(const FftRun& run, const config::FftAxes& axes, int kind,
                                       char decimalSeparator = '.');

std::string ArFileText(const ArRun& run, int kind, char decimalSeparator = '.');

}  // namespace mirel::spectrum

#pragma once
// The value sheets of the spectrum windows: the ratio read-outs and the cursor read-outs,
// made from their runs.

#include "core/format/value_sheet.h"
#include "core/spectrum/ar_spectrum.h"
#include "core/spectrum/fft_spectrum.h"

namespace mirel::spectrum {

// The group of the "LF/HF:" row, which the windows show only with the results grid.
inline constexpr int kRatioGroup = 1;

// "LF/HF:", "LF/(LF+HF):", "HF/(LF+HF):", "CCVLF (%):", "CCVHF (%): " with 4 decimals; a
// value that is not shown has an empty text.
format::ValueSheet RatioSheet(const SpectrumRatios& ratios);

// The FFT cursor at frequency f: "Frequency" (3 decimals), "Spec. Density" of the line
// under it as the bars or the line show it (0 when neither is shown or above the last
// line) and "Smoothed" of the smoothed curve (0 outside it).
format::ValueSheet FftCursorReadout(const FftRun& run, double f, bool seriesShown);

// The AR cursor at frequency f: "Frequency" and "Spec. Density" of grid point
// trunc(5000 f) (0 for point 0 and past the grid).
format::ValueSheet ArCursorReadout(const ArRun& run, double f);

}  // namespace mirel::spectrum

#pragma once
// The spectrum of one real block, as TFFTAnalysis computes it for a single block without
// zero padding, averaging or phases, but with the least memory a long block allows: the
// samples are scaled, centred, reversed and windowed straight into the transform's input,
// the window's own array is released before the transform's output is taken, and only the
// magnitudes are kept.

#include <span>

#include "core/spectral/fft_analysis.h"
#include "core/spectral/measuring_point.h"
#include "core/spectral/time_window.h"

namespace mirel::spectral {

struct BlockSpectrumOptions {
    TTimeWindow window = wtHanning;
    TSpectrumType type = stAmplt;  // stAmplt, stRMS or stPower
    double scale = 1.0;            // each sample times this
    bool removeMean = true;
    bool logarithmic = false;
    TLogType logType = ltRelative;
    TLogSpan logSpan = ls60;
    double sidelobeAtt = 40.0;  // dB, for the Kaiser and Chebyshev windows
};

// Fills `result` with the n / 2 lines of the block's spectrum over `duration` seconds:
// Length, the frequencies, Data1 (Data2 is left empty) and the extremes. n must be even.
void BlockSpectrum(std::span<const float> block, double duration,
                   const BlockSpectrumOptions& options, TSpectrum& result);

}  // namespace mirel::spectral

#pragma once
// The FFT spectrum of the analysis range: the block cut from the range, the FFT analysis,
// the bar/line values, the smoothed curve, the band areas, the ratios and the texts the
// window, its result files, its report and the batch tool read.
//
// The block: t = RangeCount div 2 rounded up to a power of two, N samples from the first
// sample of the range, each times ten. The analysis removes the mean and applies the
// window; the spectrum values are those of the analysis (peak amplitude, RMS or squared
// amplitude per line).

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/config/settings.h"
#include "core/model/range_info.h"
#include "core/spectral/fft_analysis.h"
#include "core/spectral/measuring_point.h"
#include "core/spectrum/bands.h"

namespace mirel::spectrum {

// The window list in combo-box order.
struct WindowChoice {
    const char* comboText;
    spectral::TTimeWindow kind;
    const char* titleName;  // as titles and files write it
};
inline constexpr int kWindowCount = 12;
extern const std::array<WindowChoice, kWindowCount> kWindowChoices;

// "Amplitude", "RMS", "Power" and their units.
const char* SpectrumKindName(config::SpectrumKind kind);
std::string SpectrumKindUnit(config::SpectrumKind kind, const std::string& unit);

// The number of samples the FFT analyses for a range of `rangeCount` samples (0 when the
// range is too short to give a block).
int32_t FftBlockLength(int32_t rangeCount);

// Why the range is too short for the FFT spectrum (the view must span 32 samples from the
// time diagram, 64 from another analysis window), or nullopt when it is not.
std::optional<std::string> FftRefusal(const model::Recording& rec, bool fromAnalysisWindow);

// What one redraw of the FFT window computes.
struct FftRun {
    model::RangeInfo range;
    config::FftSettings settings;
    double rangeMean = 0.0;

    int32_t analysedCount = 0;  // N, the block length
    int32_t lineCount = 0;      // L
    double resolution = 0.0;    // df
    double maxFrequency = 0.0, startFrequency = 0.0;
    bool logarithmic = false;

    // The spectrum y_i as the analysis gives it (dB on the logarithmic scale).
    std::vector<double> spectrum;
    double specMax = 0.0, specMin = 1e8;
    double totalPower = 0.0;  // over lines above the n.u. limit, one per cent of it
    double nuDivisor = 1.0;   // totalPower in normalized units, else 1

    // The smoothed spectrum at lines smoothFirst..smoothLast (other entries 0).
    int smoothIndex = 1;
    std::vector<double> smoothed;
    int32_t smoothFirst = 0, smoothLast = -1;

    BandTable bands;
    SpectrumRatios ratios;
    std::string startText, endText, durationText;  // "%0.1f s"

    double Frequency(std::ptrdiff_t line) const {
        return startFrequency + double(line) * maxFrequency / lineCount;
    }
    // The plotted value of a line (NaN when normalized units cannot be computed).
    double Value(std::ptrdiff_t line) const { return spectrum[size_t(line)] / nuDivisor; }
    double SmoothedValue(std::ptrdiff_t line) const { return smoothed[size_t(line)] / nuDivisor; }
    double LF() const { return bands.LF().area; }
    double HF() const { return bands.HF().area; }
    const WindowChoice& Window() const;
};

// The spectrum of the analysis range's block (the numbers of TFFTAnalysis on it, with the
// memory of one transform). Throws mirel::Error when the range holds fewer than two samples.
FftRun RunFftSpectrum(const model::Recording& rec, const config::FftSettings& settings,
                      const config::BandSettings& bands);

// The chart and file texts of a run.
std::string FftChartTitle(const FftRun& run);  // "PU Power Spectrum of ... from ... s"
std::string FftChartFoot(const FftRun& run);   // "( 512 data points, ... Hz/line)"
std::string FftLeftAxisTitle(const FftRun& run);

}  // namespace mirel::spectrum

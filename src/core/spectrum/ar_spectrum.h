#pragma once
// The autoregressive spectrum of the analysis range: Burg's maximum entropy fit of an
// order-m model to the first power-of-two samples of the range, the power spectral
// density on a grid of 0.0002 Hz steps, the band areas and the ratios.
//
// Grid point i (i = 1..K) stands for i / 5000 Hz and is evaluated at that frequency,
// phi = (i / 5000) * dt cycles per sample. K = floor(2500 / dt) reaches the Nyquist
// frequency, at most 25,000 (5 Hz, the highest band limit).

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/config/settings.h"
#include "core/model/range_info.h"
#include "core/spectrum/bands.h"

namespace mirel::spectrum {

inline constexpr double kArGridPerHz = 5000.0;             // grid points per Hz
inline constexpr double kArGridStep = 1.0 / kArGridPerHz;  // 0.0002 Hz
inline constexpr int32_t kArMaxGridPoints = 25000;
inline constexpr int kArMaxOrder = 100;

// Burg's method: fits d[0..m-1] (d[k-1] is the coefficient of lag k) to x, returns the
// residual power xms. x should have zero mean; m < x.size().
double memcof(std::span<const double> x, int m, std::vector<double>& d);

// The model's power spectral density at phi cycles per sample:
// xms / |1 - sum_k d[k-1] e^(i 2 pi phi k)|^2.
double evlmem(double phi, std::span<const double> d, double xms);
// The same at the angle whose cosine and sine are given.
double EvaluateAtAngle(double cosTheta, double sinTheta, std::span<const double> d, double xms);

// Grid points for a sampling interval (0 when dt is 2500 s or longer).
int32_t ArGridCount(double samplePeriod);

// The number of samples modelled: the largest power of two not above rangeCount.
int32_t ArBlockLength(int32_t rangeCount);

// Why the range is too short for the autoregressive spectrum (64 samples of view), with
// the message of the time diagram or of another analysis window; nullopt when it is not.
std::optional<std::string> ArRefusal(const model::Recording& rec, bool fromAnalysisWindow);

struct ArRun {
    model::RangeInfo range;
    config::ArSettings settings;
    double rangeMean = 0.0;

    int32_t modelledCount = 0;  // N
    std::vector<double> coefficients;
    double residual = 0.0;  // xms

    int32_t gridCount = 0;        // K
    std::vector<double> density;  // S[i] at index i = 1..K; index 0 is unused
    double smax = 0.0, smin = 1e8;
    double total = 0.0;    // power at or above the n.u. limit, one per cent of it
    double divisor = 1.0;  // total in normalized units, else 1

    BandTable bands;
    SpectrumRatios ratios;
    std::string startText, endText, durationText;  // "%0.1f s"

    // i / 5000 rather than i * 0.0002: the product misses grid frequencies such as 0.052
    // (260 * 0.0002 = 0.052000000000000005), so a band limit there lost its last point.
    static double Frequency(std::ptrdiff_t i) { return double(i) / kArGridPerHz; }
    // The plotted value of grid point i (NaN when normalized units cannot be computed).
    double Value(std::ptrdiff_t i) const { return density[size_t(i)] / divisor; }
    double LF() const { return bands.LF().area; }
    double HF() const { return bands.HF().area; }
};

// Throws mirel::Error when the range is too short for the order, or the sampling interval
// leaves no grid point.
ArRun RunArSpectrum(const model::Recording& rec, const config::ArSettings& settings,
                    const config::BandSettings& bands);

// "( 1024 data points,   order = 10   res.=0.0002 Hz)".
std::string ArChartFoot(const ArRun& run);
// "Analysis from  NAME from 0.00 to 102.40 s" (kept for the report).
std::string ArChartTitle(const ArRun& run);
std::string ArLeftAxisTitle(const ArRun& run);

}  // namespace mirel::spectrum

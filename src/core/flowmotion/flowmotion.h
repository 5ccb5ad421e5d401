#pragma once
// The flowmotion analysis of a range: the signal normalised and freed of artefacts, its
// Morlet wavelet power, and the power of the five physiological bands, of each frequency
// (time-averaged spectrum) and of each band over time, all from the pixels outside the cone
// of influence. A pixel (k, i) is outside it when f_k >= 6 sqrt 2 / (2 pi d_i), d_i being
// the distance of sample i to the nearer end of the range.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/config/settings.h"
#include "core/flowmotion/hampel.h"
#include "core/flowmotion/reperfusion.h"

namespace mirel::flowmotion {

inline constexpr size_t kBandCount = 5;
// The longest range analysed: 100 M samples (11 days at 0.01 s, 115 days at 0.1 s).
inline constexpr int64_t kMaxSamples = 100'000'000;
// What a run holds per sample of its range, besides the recording: the signal analysed and
// its artefact marks (the transform works on blocks).
inline constexpr int64_t kBytesPerSample = 13;
// The picture's most columns.
inline constexpr int32_t kMaxColumns = 2048;
// Endothelial, neurogenic, myogenic, respiratory, cardiac.
const char* BandName(size_t k);

// How a run computes, besides the settings.
struct TransformOptions {
    // Every scale, for the spectrum and the picture; false: only the scales inside the band
    // limits (the band powers and their courses are the same).
    bool allScales = true;
    int32_t maxColumns = kMaxColumns;  // the picture's columns at most
    int threads = 0;                   // 0: one per core
    // Called every 50 ms on the calling thread with the share of the transform done (0 to
    // 1); answering false cancels the run (mirel::Cancelled).
    std::function<bool(double)> progress;
};

struct WaveletBand {
    double lowHz = 0, highHz = 0;
    double power = 0;    // mean power of its pixels; NaN when it has none ("n.c.")
    int64_t pixels = 0;  // pixels outside the cone of influence
    double share = 0;    // % of the five bands' sum of powers; NaN when one is n.c.
};

struct FlowmotionResult {
    double dt = 0;
    std::vector<double> signal;           // the signal analysed (normalised, artefacts replaced)
    std::vector<uint8_t> replaced;        // 1 where an artefact was replaced
    double artefactShare = 0;             // replaced / n
    std::optional<ReperfusionFit> model;  // the reperfusion normalisation's fit
    int decimation = 1;                   // the transform took every q-th sample, low-passed
    int64_t transformSamples = 0;         // the samples of the transform's series
    int32_t gridScales = 0;               // the scales the series holds, transformed or not
    std::vector<double> scales;           // samples of the signal, smallest first
    std::vector<double> frequencies;      // Hz, per scale
    std::vector<double> spectrum;         // time-averaged power per scale; NaN: no pixel
    std::array<WaveletBand, kBandCount> bands;
    // The picture: `columns` stretches of the range, each the mean of its pixels outside
    // the cone (NaN when none), scale by scale; and each band's power per column.
    int32_t columns = 0;
    std::vector<float> scalogram;  // scales x columns, row k = scale k
    std::array<std::vector<double>, kBandCount> courses;
    std::vector<std::string> notes;
};

// The analysis with the stored settings: the normalisation (mean: x / mean - 1; reperfusion:
// (x - model) / d of the fitted reperfusion model), the Hampel rule, voices, least R² and
// the six band limits.
// Artefacts are replaced before the mean normalisation (so the mean is that of the signal
// kept) and the reperfusion model is fitted to the signal freed of them.
// The range is refused (mirel::Error) when it is shorter than 2 s or 32 samples, longer
// than kMaxSamples, when the mean normalisation meets a mean that is not positive, or when
// the reperfusion model cannot be fitted, fits with R² below minR2 or with a parameter at
// a bound, or its d is not positive. The transform runs on the signal thinned to the
// lowest rate of at least 4 times the highest band limit (`decimation`), for the scales of
// `options`; the picture has at most `options.maxColumns` columns (one per transformed
// sample for shorter ranges). `unit` is the samples' unit, as messages give values.
FlowmotionResult AnalyzeFlowmotion(std::span<const float> samples, double dt,
                                   const config::FlowmotionSettings& settings,
                                   const TransformOptions& options = {},
                                   const std::string& unit = "PU");

}  // namespace mirel::flowmotion

#include "core/flowmotion/flowmotion.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <thread>

#include "core/config/band_limits.h"
#include "core/flowmotion/wavelet.h"
#include "core/format/number_format.h"
#include "core/model/errors.h"

namespace mirel::flowmotion {

namespace {

constexpr double kNc = std::numeric_limits<double>::quiet_NaN();

// What one scale leaves: its pixels outside the cone summed over the range and per column.
struct ScaleSums {
    double sum = 0;
    int64_t count = 0;
    std::vector<double> columnSums;
    std::vector<int32_t> columnCounts;
};

}  // namespace

const char* BandName(size_t k) {
    static constexpr const char* kNames[kBandCount] = {"endothelial", "neurogenic", "myogenic",
                                                       "respiratory", "cardiac"};
    return kNames[std::min(k, kBandCount - 1)];
}

FlowmotionResult AnalyzeFlowmotion(std::span<const float> samples, double dt,
                                   const config::FlowmotionSettings& settings, int32_t maxColumns,
                                   int threads, const std::string& unit) {
    const auto n = int64_t(samples.size());
    if (n < 32 || double(n) * dt < 2.0) {
        throw Error("The range is too short for the flowmotion analysis (" + std::to_string(n) +
                    " samples, " + format::FormatMicro(double(n) * dt) +
                    " s): it needs at least 32 samples and 2 s.");
    }
    if (n > kMaxSamples) {
        throw Error("The range holds " + format::GroupThousands(n) +
                    " samples; the flowmotion analysis takes at most " +
                    format::GroupThousands(kMaxSamples) +
                    " (its transform needs about 150 bytes a sample): choose a shorter range.");
    }
    FlowmotionResult r;
    r.dt = dt;
    r.signal.assign(samples.begin(), samples.end());
    const HampelSettings rule = HampelRule(settings);
    const auto removeArtefacts = [&](std::vector<double>& y) {
        HampelResult artefacts = RemoveArtefacts(y, dt, rule);
        r.artefactShare = artefacts.Share();
        r.replaced = std::move(artefacts.replaced);
    };
    r.replaced.assign(size_t(n), 0);
    // The Hampel rule commutes with x / mean - 1 (medians and MADs scale with the signal),
    // so the mean normalisation filters first and divides by the mean of what is kept: one
    // huge sample must not set the scale of every band.
    const bool filterFirst =
        settings.artefacts && settings.normalization != config::FlowNormalization::kReperfusion;
    if (filterFirst) removeArtefacts(r.signal);
    if (settings.normalization == config::FlowNormalization::kMean) {
        double sum = 0;
        for (const double v : r.signal) sum += v;
        const double mean = sum / double(n);
        if (!(mean > 0)) {
            throw Error("The mean of the range (" + format::FormatGeneral(mean) + " " + unit +
                        ") is not positive: the mean normalisation needs it; choose none.");
        }
        for (double& v : r.signal) v = v / mean - 1.0;
    } else if (settings.normalization == config::FlowNormalization::kReperfusion) {
        // The model is fitted to the signal freed of artefacts; the residual is then filtered
        // as the analysed signal.
        std::vector<double> kept = r.signal;
        if (settings.artefacts) RemoveArtefacts(kept, dt, rule);
        const ReperfusionFit fit = FitReperfusion(kept, dt, unit);
        RequireUsableFit(fit, settings.minR2, unit);
        for (size_t i = 0; i < r.signal.size(); ++i) {
            r.signal[i] = (r.signal[i] - ReperfusionModel(fit, double(i) * dt)) / fit.d;
        }
        r.model = fit;
        if (settings.artefacts) removeArtefacts(r.signal);
    }

    r.scales = MorletScales(size_t(n), settings.voices);
    for (const double s : r.scales) r.frequencies.push_back(ScaleFrequency(s, dt));
    r.columns = int32_t(std::min<int64_t>(n, std::max(maxColumns, 1)));
    const auto columnOf = [&](int64_t i) { return int32_t(i * r.columns / n); };
    // The cone: sample i is outside it for frequencies of at least 6 sqrt 2 / (2 pi d_i).
    std::vector<double> coneLimit(static_cast<size_t>(n));
    for (int64_t i = 0; i < n; ++i) {
        const double d = double(std::min(i + 1, n - i)) * dt;
        coneLimit[size_t(i)] = kOmega0 * std::numbers::sqrt2 / (2.0 * std::numbers::pi * d);
    }
    std::vector<ScaleSums> sums(r.scales.size());
    // Each worker holds a transform of three times the range: at most 1 GB of them.
    const int64_t perWorker = 3 * n * 16;
    const int workers =
        std::clamp(threads > 0 ? threads : int(std::max(1u, std::thread::hardware_concurrency())),
                   1, int(std::max<int64_t>(1, (int64_t(1) << 30) / perWorker)));
    MorletTransform(r.signal, r.scales, workers,
                    [&](size_t k, std::span<const std::complex<double>> w) {
                        ScaleSums& s = sums[k];
                        s.columnSums.assign(size_t(r.columns), 0.0);
                        s.columnCounts.assign(size_t(r.columns), 0);
                        const double f = r.frequencies[k];
                        for (int64_t i = 0; i < n; ++i) {
                            if (f < coneLimit[size_t(i)]) continue;
                            const double p = std::norm(w[size_t(i)]);
                            s.sum += p;
                            ++s.count;
                            const auto c = size_t(columnOf(i));
                            s.columnSums[c] += p;
                            ++s.columnCounts[c];
                        }
                    });

    const size_t scaleCount = r.scales.size();
    r.spectrum.resize(scaleCount);
    r.scalogram.assign(scaleCount * size_t(r.columns), std::numeric_limits<float>::quiet_NaN());
    for (size_t k = 0; k < scaleCount; ++k) {
        const ScaleSums& s = sums[k];
        r.spectrum[k] = s.count > 0 ? s.sum / double(s.count) : kNc;
        for (int32_t c = 0; c < r.columns; ++c) {
            if (s.columnCounts[size_t(c)] > 0) {
                r.scalogram[k * size_t(r.columns) + size_t(c)] =
                    float(s.columnSums[size_t(c)] / s.columnCounts[size_t(c)]);
            }
        }
    }
    double total = 0;
    bool allMeasured = true;
    const std::array<double, kBandCount + 1> limits = config::FlowmotionLimits(settings);
    for (size_t b = 0; b < kBandCount; ++b) {
        WaveletBand& band = r.bands[b];
        band.lowHz = limits[b];
        band.highHz = limits[b + 1];
        double sum = 0;
        std::vector<double> columnSums(size_t(r.columns), 0.0);
        std::vector<int64_t> columnCounts(size_t(r.columns), 0);
        for (size_t k = 0; k < scaleCount; ++k) {
            const double f = r.frequencies[k];
            if (!(f > band.lowHz && f < band.highHz)) continue;
            sum += sums[k].sum;
            band.pixels += sums[k].count;
            for (int32_t c = 0; c < r.columns; ++c) {
                columnSums[size_t(c)] += sums[k].columnSums[size_t(c)];
                columnCounts[size_t(c)] += sums[k].columnCounts[size_t(c)];
            }
        }
        band.power = band.pixels > 0 ? sum / double(band.pixels) : kNc;
        r.courses[b].resize(size_t(r.columns));
        for (int32_t c = 0; c < r.columns; ++c) {
            r.courses[b][size_t(c)] = columnCounts[size_t(c)] > 0
                                          ? columnSums[size_t(c)] / double(columnCounts[size_t(c)])
                                          : kNc;
        }
        if (band.pixels > 0) {
            total += band.power;
        } else {
            allMeasured = false;
            r.notes.push_back(std::string("The ") + BandName(b) + " band (" +
                              format::FormatGeneral(band.lowHz) + "-" +
                              format::FormatGeneral(band.highHz) +
                              " Hz) has no pixel outside the cone of influence: the range is "
                              "too short for it; its power is n.c.");
        }
    }
    for (WaveletBand& band : r.bands) {
        band.share = allMeasured && total > 0 ? 100.0 * band.power / total : kNc;
    }
    return r;
}

}  // namespace mirel::flowmotion

#include "core/flowmotion/flowmotion_run.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>

#include "core/config/band_limits.h"
#include "core/format/number_format.h"
#include "core/model/errors.h"

namespace mirel::flowmotion {

const char* NormalizationName(config::FlowNormalization n) {
    switch (n) {
        case config::FlowNormalization::kReperfusion:
            return "reperfusion model";
        case config::FlowNormalization::kNone:
            return "none";
        default:
            return "mean";
    }
}

std::string PowerText(double v) {
    if (!std::isfinite(v)) return "n.c.";
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", v);
    return text;
}

FlowmotionRun RunFlowmotion(const model::Recording& rec, const config::FlowmotionSettings& settings,
                            const TransformOptions& options) {
    FlowmotionRun run;
    run.range = model::TakeRangeInfo(rec);
    run.settings = settings;
    // Excluded stretches are bridged: the transform needs an even series.
    const model::EvenSeries series = model::RangeSeries(rec);
    run.result = AnalyzeFlowmotion(series.samples, double(rec.SamplePeriod), settings, options,
                                   run.range.unit);
    return run;
}

std::string FlowmotionFileText(const FlowmotionRun& run, bool spectrum) {
    const char* eol = "\r\n";
    const config::FlowmotionSettings& s = run.settings;
    const FlowmotionResult& r = run.result;
    std::string text = std::string("FLOWMOTION (WAVELET)") + eol;
    text += "of " + model::WithFilter(run.range.name, run.range.filter) + " from " +
            format::FormatMicro(run.range.rangeTmin) + " to " +
            format::FormatMicro(run.range.rangeEnd) + " s" + eol;
    for (const std::string& line : model::RangeEventLines(run.range, true))
        text += "  " + line + eol;
    text += std::string("  ") + eol;
    text += std::string("  Samples = ") + std::to_string(r.signal.size()) + eol;
    text += "  Sampling interval = " + format::FormatMicro(r.dt) + " s" + eol;
    if (r.decimation > 1) {
        text += "  Transform rate = " + PowerText(1.0 / (r.dt * r.decimation)) + " Hz (every " +
                std::to_string(r.decimation) + "th sample, low-passed)" + eol;
    }
    text += std::string("  Normalisation = ") + NormalizationName(s.normalization) + eol;
    text += std::string("  Artefact filter = ") + (s.artefacts ? "on" : "off") + eol;
    if (s.artefacts) {
        text += "  Hampel window = " + format::FormatMicro(s.hampelWindow) + " s" + eol;
        text +=
            "  Hampel threshold = " + format::FormatMicro(s.hampelThreshold) + " scaled MADs" + eol;
        text += "  Widening = " + std::to_string(s.widen) + " samples" + eol;
    }
    text += "  Voices per octave = " + std::to_string(s.voices) + eol;
    text += "  Scales = " + std::to_string(r.gridScales) + eol;
    text += std::string("  ") + eol;
    text +=
        "  Artefacts replaced = " + format::FormatFixed(100.0 * r.artefactShare, 2) + " %" + eol;
    if (r.model) {
        const ReperfusionFit& m = *r.model;
        text += std::string("  Reperfusion model = a exp(-(t/b)^c) + d") + eol;
        const double values[] = {m.a, m.b, m.c, m.d};
        for (size_t k = 0; k < std::size(values); ++k) {
            const std::string unit = ReperfusionParameterUnit(k, run.range.unit);
            text += std::string("  ") + ReperfusionParameterName(k) + " = " + PowerText(values[k]) +
                    (unit.empty() ? "" : " " + unit) + eol;
        }
        text += "  R2 = " + format::FormatFixed(m.r2, 4) + eol;
    }
    text += std::string("  ") + eol;
    text +=
        std::string("  Band           Limits (Hz)            Power    Share (%)      Pixels") + eol;
    for (size_t b = 0; b < kBandCount; ++b) {
        const WaveletBand& band = r.bands[b];
        char line[160];
        std::snprintf(
            line, sizeof line, "  %-13s  %-17s %12s %12s %11lld", BandName(b),
            (format::FormatFixed(band.lowHz, 4) + "-" + format::FormatFixed(band.highHz, 4))
                .c_str(),
            PowerText(band.power).c_str(),
            std::isfinite(band.share) ? format::FormatFixed(band.share, 2).c_str() : "n.c.",
            static_cast<long long>(band.pixels));
        text += line;
        text += eol;
    }
    for (const std::string& note : r.notes) text += "  Note: " + note + eol;
    if (spectrum) {
        text += std::string("  ") + eol;
        text += std::string("  Frequency (Hz)     Power") + eol;
        for (size_t k = r.frequencies.size(); k-- > 0;) {
            text += "  " + format::FormatFixed(r.frequencies[k], 6) + "  " +
                    PowerText(r.spectrum[k]) + eol;
        }
    }
    return text;
}

format::ValueSheet FlowmotionSheet(const FlowmotionRun& run) {
    const FlowmotionResult& f = run.result;
    format::ValueSheet sheet;
    sheet.Add("artefacts", "Artefacts replaced", "%",
              format::FormatFixed(100 * f.artefactShare, 2));
    // The rate the transform ran at: the sampling's, or that of the thinned series.
    sheet.Add("transform_rate", "Transform rate", "Hz",
              f.dt > 0 ? PowerText(1.0 / (f.dt * f.decimation)) : "n.c.");
    for (size_t b = 0; b < kBandCount; ++b) {
        const std::string name = BandName(b);
        const WaveletBand& band = f.bands[b];
        sheet.Add(name + "_power", name, "", PowerText(band.power), 1);
        sheet.Add(name + "_pct", name + " share", "%",
                  std::isfinite(band.share) ? format::FormatFixed(band.share, 2) : "n.c.", 1);
    }
    if (f.model) {
        const ReperfusionFit& m = *f.model;
        const double values[] = {m.a, m.b, m.c, m.d};
        for (size_t k = 0; k < std::size(values); ++k) {
            const std::string name = ReperfusionParameterName(k);
            sheet.Add("model_" + name, "Model " + name, ReperfusionParameterUnit(k, run.range.unit),
                      PowerText(values[k]), 2);
        }
        sheet.Add("model_r2", "Model R²", "", format::FormatFixed(m.r2, 4), 2);
    }
    return sheet;
}

std::vector<std::vector<std::string>> FlowmotionBandRows(const FlowmotionResult& result) {
    std::vector<std::vector<std::string>> rows = {
        {"Band", "Limits (Hz)", "Power", "Share (%)", "Pixels"}};
    for (size_t b = 0; b < kBandCount; ++b) {
        const WaveletBand& band = result.bands[b];
        rows.push_back(
            {BandName(b),
             format::FormatFixed(band.lowHz, 4) + "-" + format::FormatFixed(band.highHz, 4),
             PowerText(band.power),
             std::isfinite(band.share) ? format::FormatFixed(band.share, 2) : "n.c.",
             format::GroupThousands(band.pixels)});
    }
    return rows;
}

std::string SignalAxisLabel(config::FlowNormalization normalization, const std::string& unit) {
    switch (normalization) {
        case config::FlowNormalization::kReperfusion:
            return "(x - model) / d";
        case config::FlowNormalization::kNone:
            return "Flux (" + unit + ")";
        default:
            return "x / mean - 1";
    }
}

}  // namespace mirel::flowmotion

#include "core/analysis/flowmotion_row.h"

#include <array>
#include <sstream>

#include "core/analysis/row_parts.h"
#include "core/config/band_limits.h"

namespace mirel::analysis {

namespace {

using Shape = BatchOption::Shape;

AnalysisRun Run(const model::Recording& rec, const RunRequest& r, Notes& notes) {
    flowmotion::FlowmotionRun run;
    try {
        flowmotion::TransformOptions transform;
        transform.threads = r.threads;
        transform.progress = r.progress;
        // The spectrum and the picture need every scale; the band powers only theirs.
        transform.allScales = !r.numbersOnly || r.options.Get<FlowmotionOptions>().spectrum;
        run = flowmotion::RunFlowmotion(rec, r.settings.flowmotion, transform);
    } catch (const Error& e) {  // the range or the settings: named with the file
        throw Error(r.source + ": " + e.what());
    }
    for (const std::string& note : run.result.notes) notes.push_back(note);
    return run;
}

std::string Text(const AnalysisRun& run, const RunRequest& r, Notes&) {
    return flowmotion::FlowmotionFileText(std::get<flowmotion::FlowmotionRun>(run),
                                          r.options.Get<FlowmotionOptions>().spectrum);
}

format::ValueSheet Values(const AnalysisRun& run) {
    return flowmotion::FlowmotionSheet(std::get<flowmotion::FlowmotionRun>(run));
}

std::vector<std::string> Columns(const RunSettings&) {
    std::vector<std::string> h;
    for (size_t b = 0; b < flowmotion::kBandCount; ++b)
        h.push_back(std::string(flowmotion::BandName(b)) + "_power");
    for (size_t b = 0; b < flowmotion::kBandCount; ++b)
        h.push_back(std::string(flowmotion::BandName(b)) + "_power_pct");
    h.push_back("artefact_pct");
    return h;
}

std::vector<std::string> Cells(const AnalysisRun* run, const RunSettings& s) {
    if (!run) return std::vector<std::string>(Columns(s).size());
    const flowmotion::FlowmotionResult& f = std::get<flowmotion::FlowmotionRun>(*run).result;
    std::vector<std::string> c;
    for (const flowmotion::WaveletBand& band : f.bands) c.push_back(Cell(band.power));
    for (const flowmotion::WaveletBand& band : f.bands) c.push_back(Cell(band.share));
    c.push_back(Cell(100 * f.artefactShare));
    return c;
}

void ApplyNormalize(const std::vector<std::string>& v, RunRequest& r) {
    const std::string& n = v[0];
    if (n == "mean") {
        r.settings.flowmotion.normalization = config::FlowNormalization::kMean;
    } else if (n == "reperfusion") {
        r.settings.flowmotion.normalization = config::FlowNormalization::kReperfusion;
    } else if (n == "none") {
        r.settings.flowmotion.normalization = config::FlowNormalization::kNone;
    } else {
        throw Error("--normalize " + n + ": give mean, reperfusion or none.");
    }
}

void ApplyArtefacts(const std::vector<std::string>& v, RunRequest& r) {
    if (v[0] != "on" && v[0] != "off") throw Error("--artefacts " + v[0] + ": give on or off.");
    r.settings.flowmotion.artefacts = v[0] == "on";
}

void ApplyHampelWindow(const std::vector<std::string>& v, RunRequest& r) {
    r.settings.flowmotion.hampelWindow = OptionNumber("--hampel-window", v[0]);
}

void ApplyHampelThreshold(const std::vector<std::string>& v, RunRequest& r) {
    r.settings.flowmotion.hampelThreshold = OptionNumber("--hampel-threshold", v[0]);
}

void ApplyWiden(const std::vector<std::string>& v, RunRequest& r) {
    r.settings.flowmotion.widen = OptionWholeNumber("--widen", v[0]);
}

void ApplyVoices(const std::vector<std::string>& v, RunRequest& r) {
    r.settings.flowmotion.voices = OptionWholeNumber("--voices", v[0]);
}

void ApplyBands(const std::vector<std::string>& v, RunRequest& r) {
    std::vector<double> limits;
    std::stringstream list(v[0]);
    for (std::string item; std::getline(list, item, ',');)
        limits.push_back(OptionNumber("--bands", item));
    if (limits.size() != 6) {
        throw Error("--bands " + v[0] +
                    ": give six rising band limits from 0 to 5 Hz, as "
                    "0.0095,0.021,0.052,0.145,0.6,1.6.");
    }
    const std::array<double, 6> six = {limits[0], limits[1], limits[2],
                                       limits[3], limits[4], limits[5]};
    if (const auto problem = config::FlowmotionLimitsProblem(six))
        throw Error("--bands " + v[0] + ": " + *problem);
    config::SetFlowmotionLimits(r.settings.flowmotion, six);
}

void ApplySpectrum(const std::vector<std::string>&, RunRequest& r) {
    r.options.Edit<FlowmotionOptions>().spectrum = true;
}

std::string NormalizationCell(const RunSettings& s, const model::Recording&) {
    return flowmotion::NormalizationName(s.flowmotion.normalization);
}

std::string ArtefactFilterCell(const RunSettings& s, const model::Recording&) {
    const config::FlowmotionSettings& f = s.flowmotion;
    if (!f.artefacts) return "off";
    return "Hampel " + Cell(f.hampelWindow) + " s, " + Cell(f.hampelThreshold) + " MADs, " +
           std::to_string(f.widen) + " beside";
}

std::string VoicesCell(const RunSettings& s, const model::Recording&) {
    return std::to_string(s.flowmotion.voices);
}

std::string BandLimitsCell(const RunSettings& s, const model::Recording&) {
    std::string text;
    for (const double limit : config::FlowmotionLimits(s.flowmotion))
        text += (text.empty() ? "" : " ") + Cell(limit);
    return text;
}

std::string LeastR2Cell(const RunSettings& s, const model::Recording&) {
    return s.flowmotion.normalization == config::FlowNormalization::kReperfusion
               ? Cell(s.flowmotion.minR2)
               : std::string();
}

constexpr BatchOption kOptions[] = {
    {"--normalize", "Normalisation: mean, reperfusion or none", Shape::kText, std::nullopt,
     ApplyNormalize},
    {"--artefacts", "Artefact (Hampel) filter: on or off", Shape::kText, std::nullopt,
     ApplyArtefacts, "--artifacts"},
    {"--hampel-window", "Hampel window, s (1..600)", Shape::kNumber, std::pair{1.0, 600.0},
     ApplyHampelWindow},
    {"--hampel-threshold", "Hampel threshold, scaled MADs (1..20)", Shape::kNumber,
     std::pair{1.0, 20.0}, ApplyHampelThreshold},
    {"--widen", "Samples replaced on either side of an artefact (0..50)", Shape::kNumber,
     std::pair{0.0, 50.0}, ApplyWiden},
    {"--voices", "Wavelet voices per octave (4..32)", Shape::kNumber, std::pair{4.0, 32.0},
     ApplyVoices},
    {"--bands", "The six band limits L0,...,L5 in Hz", Shape::kText, std::nullopt, ApplyBands},
    {"--spectrum", "Also write the time-averaged spectrum", Shape::kFlag, std::nullopt,
     ApplySpectrum}};
constexpr SettingColumn kSettings[] = {{"flowmotion_normalization", NormalizationCell},
                                       {"flowmotion_least_r2", LeastR2Cell},
                                       {"flowmotion_artefact_filter", ArtefactFilterCell},
                                       {"flowmotion_voices", VoicesCell},
                                       {"flowmotion_band_limits_Hz", BandLimitsCell}};

}  // namespace

AnalysisDescriptor FlowmotionRow() {
    return {AnalysisKind::kFlowmotion,
            "flowmotion",
            "Flowmotion: wavelet power of the five physiological bands",
            "Flowmotion (Wavelet)",
            "flowmotion.html",
            {"Flowmotion1", "Flo&wmotion (Wavelet)", "sbWAV", "WAV", "Flowmotion (wavelet)"},
            kOptions,
            nullptr,
            nullptr,
            Run,
            Text,
            Values,
            SummaryColumns{Columns, Cells, nullptr, kSettings}};
}

}  // namespace mirel::analysis

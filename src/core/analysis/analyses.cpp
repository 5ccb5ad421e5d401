#include "core/analysis/analyses.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include "core/config/band_limits.h"
#include "core/config/settings.h"
#include "core/config/settings_catalogue.h"
#include "core/files/text_fields.h"
#include "core/format/number_format.h"
#include "core/model/errors.h"
#include "core/spectrum/spectrum_files.h"
#include "core/spectrum/value_sheets.h"
#include "core/statistics/result_files.h"
#include "core/statistics/value_sheets.h"

namespace mirel::analysis {

RunSettings RunSettings::Read(const config::ConfigStore& store) {
    using config::ReadSettings;
    return {ReadSettings<config::StatisticsSettings>(store),
            ReadSettings<config::HistogramSettings>(store),
            ReadSettings<config::BandSettings>(store),
            ReadSettings<config::FftSettings>(store),
            ReadSettings<config::FftAxes>(store),
            ReadSettings<config::FftView>(store),
            ReadSettings<config::ArSettings>(store),
            ReadSettings<config::ArView>(store),
            ReadSettings<config::ResponseSettings>(store),
            ReadSettings<config::FlowmotionSettings>(store)};
}

std::string Cell(double value) {
    return std::isfinite(value) ? format::FormatGeneral(value) : std::string();
}

std::string BandLimitsText(const config::BandSettings& settings) {
    std::string bands;
    const auto limits = settings.Bands();
    for (size_t k = 0; k < limits.size(); ++k) {
        if (!limits[k].enabled) continue;
        if (!bands.empty()) bands += "; ";
        bands += spectrum::BandName(k) + " " + format::FormatGeneral(limits[k].lowHz) + "-" +
                 format::FormatGeneral(limits[k].highHz);
    }
    return bands;
}

namespace {

using Shape = BatchOption::Shape;
using Notes = std::vector<std::string>;

// ---- Cells and option values ----

std::string OptionalCell(const std::optional<double>& v) {
    return v ? Cell(*v) : std::string();
}

void AddCells(std::vector<std::string>& cells, std::initializer_list<double> values) {
    for (const double v : values) cells.push_back(Cell(v));
}

double Number(const std::string& flag, const std::string& text) {
    double v = 0;
    if (!files::ParseNumber(text, v)) throw Error(flag + " " + text + ": a number is needed.");
    return v;
}

int WholeNumber(const std::string& flag, const std::string& text) {
    const double v = Number(flag, text);
    if (v != std::floor(v) || std::abs(v) > 1e9) {
        throw Error(flag + " " + text + ": a whole number is needed.");
    }
    return int(v);
}

// "Bl. Harris", "blackman harris" and "BlackmanHarris" alike.
std::string Key(const std::string& text) {
    std::string key;
    for (const char c : text) {
        if (std::isalnum(static_cast<unsigned char>(c)))
            key += char(std::tolower(static_cast<unsigned char>(c)));
    }
    return key;
}

// ---- Statistics, segmented statistics, trend, histogram ----

AnalysisRun RunStatisticsOf(const model::Recording& rec, const RunRequest& r, Notes&) {
    return statistics::RunStatistics(rec, r.settings.statistics, r.segments);
}

AnalysisRun RunSegmentedOf(const model::Recording& rec, const RunRequest& r, Notes&) {
    try {
        return statistics::RunSegmentedStatistics(rec, r.settings.statistics, r.ttest);
    } catch (const Error& e) {
        if (!r.ttest) throw;
        throw Error(std::string("--ttest: ") + e.what());
    }
}

AnalysisRun RunTrendOf(const model::Recording& rec, const RunRequest& r, Notes&) {
    return statistics::RunTrend(rec, r.settings.statistics, r.segments);
}

AnalysisRun RunHistogramOf(const model::Recording& rec, const RunRequest& r, Notes&) {
    if (r.rangeMedian) {
        return statistics::RunHistogram(rec, r.settings.histogram, r.settings.statistics,
                                        *r.rangeMedian);
    }
    return statistics::RunHistogram(rec, r.settings.histogram, r.settings.statistics);
}

std::string StatisticsText(const AnalysisRun& run, const RunRequest&, Notes&) {
    return statistics::StatisticsFileText(std::get<statistics::StatisticsRun>(run));
}

std::string SegmentedText(const AnalysisRun& run, const RunRequest&, Notes&) {
    return statistics::SegmentedStatisticsFileText(std::get<statistics::SegmentedRun>(run));
}

std::string TrendText(const AnalysisRun& run, const RunRequest&, Notes&) {
    return statistics::TrendFileText(std::get<statistics::TrendRun>(run));
}

std::string HistogramText(const AnalysisRun& run, const RunRequest&, Notes&) {
    return statistics::HistogramFileText(std::get<statistics::HistogramRun>(run));
}

format::ValueSheet StatisticsValues(const AnalysisRun& run) {
    return statistics::StatisticsSheet(std::get<statistics::StatisticsRun>(run));
}

format::ValueSheet SegmentedValues(const AnalysisRun& run) {
    const auto& s = std::get<statistics::SegmentedRun>(run);
    return statistics::SegmentedSheet(s, s.ttest);
}

format::ValueSheet TrendValues(const AnalysisRun& run) {
    return statistics::TrendSheet(std::get<statistics::TrendRun>(run));
}

format::ValueSheet HistogramValues(const AnalysisRun& run) {
    return statistics::HistogramSheet(std::get<statistics::HistogramRun>(run));
}

std::vector<std::string> StatisticsColumns(const RunSettings&) {
    return {"mean_PU", "median_PU", "sd_PU",    "se_PU",    "cv_pct",   "min_PU",
            "max_PU",  "sdsd_PU",   "rmssd_PU", "segments", "sdann_PU", "sdnn_index_PU"};
}

std::vector<std::string> StatisticsCells(const AnalysisRun* run, const RunSettings& settings) {
    if (!run) return std::vector<std::string>(StatisticsColumns(settings).size());
    const statistics::StatResults& s = std::get<statistics::StatisticsRun>(*run).results;
    std::vector<std::string> c;
    AddCells(c, {s.mean, s.median, s.sd, s.se, s.cv, s.minimum, s.maximum, s.sdsd, s.rmssd,
                 s.segmentCount, s.sdann, s.sdnnIndex});
    return c;
}

std::vector<std::string> TrendColumns(const RunSettings&) {
    return {"trend_a_PU", "trend_b_PU_per_s", "trend_r2"};
}

std::vector<std::string> TrendCells(const AnalysisRun* run, const RunSettings&) {
    if (!run) return std::vector<std::string>(3);
    const auto& trend = std::get<statistics::TrendRun>(*run);
    // The fit of the range when zoomed, else of the whole recording.
    const statistics::TrendFit& fit = trend.range.zoomed ? trend.trend.range : trend.trend.whole;
    std::vector<std::string> c;
    AddCells(c, {fit.A, fit.B, fit.R2});
    return c;
}

std::vector<std::string> HistogramColumns(const RunSettings&) {
    return {"hist_mode_PU", "hist_skewness", "hist_kurtosis"};
}

std::vector<std::string> HistogramCells(const AnalysisRun* run, const RunSettings&) {
    if (!run) return std::vector<std::string>(3);
    const auto& h = std::get<statistics::HistogramRun>(*run).histogram;
    std::vector<std::string> c;
    AddCells(c, {h.mode, h.skewness, h.kurtosis});
    return c;
}

// ---- Flowmotion ----

AnalysisRun RunFlowmotionOf(const model::Recording& rec, const RunRequest& r, Notes& notes) {
    flowmotion::FlowmotionRun run;
    try {
        run = flowmotion::RunFlowmotion(rec, r.settings.flowmotion, r.threads);
    } catch (const Error& e) {  // the range or the settings: named with the file
        throw Error(r.source + ": " + e.what());
    }
    for (const std::string& note : run.result.notes) notes.push_back(note);
    return run;
}

std::string FlowmotionText(const AnalysisRun& run, const RunRequest& r, Notes&) {
    return flowmotion::FlowmotionFileText(std::get<flowmotion::FlowmotionRun>(run),
                                          r.flowmotionSpectrum);
}

format::ValueSheet FlowmotionValues(const AnalysisRun& run) {
    return flowmotion::FlowmotionSheet(std::get<flowmotion::FlowmotionRun>(run));
}

std::vector<std::string> FlowmotionColumns(const RunSettings&) {
    std::vector<std::string> h;
    for (size_t b = 0; b < flowmotion::kBandCount; ++b)
        h.push_back(std::string(flowmotion::BandName(b)) + "_power");
    for (size_t b = 0; b < flowmotion::kBandCount; ++b)
        h.push_back(std::string(flowmotion::BandName(b)) + "_power_pct");
    h.push_back("artefact_pct");
    return h;
}

std::vector<std::string> FlowmotionCells(const AnalysisRun* run, const RunSettings& s) {
    if (!run) return std::vector<std::string>(FlowmotionColumns(s).size());
    const flowmotion::FlowmotionResult& f = std::get<flowmotion::FlowmotionRun>(*run).result;
    std::vector<std::string> c;
    for (const flowmotion::WaveletBand& band : f.bands) c.push_back(Cell(band.power));
    for (const flowmotion::WaveletBand& band : f.bands) c.push_back(Cell(band.share));
    c.push_back(Cell(100 * f.artifactShare));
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
    r.settings.flowmotion.hampelWindow = Number("--hampel-window", v[0]);
}

void ApplyHampelThreshold(const std::vector<std::string>& v, RunRequest& r) {
    r.settings.flowmotion.hampelThreshold = Number("--hampel-threshold", v[0]);
}

void ApplyWiden(const std::vector<std::string>& v, RunRequest& r) {
    r.settings.flowmotion.widen = WholeNumber("--widen", v[0]);
}

void ApplyVoices(const std::vector<std::string>& v, RunRequest& r) {
    r.settings.flowmotion.voices = WholeNumber("--voices", v[0]);
}

void ApplyFlowmotionBands(const std::vector<std::string>& v, RunRequest& r) {
    std::vector<double> limits;
    std::stringstream list(v[0]);
    for (std::string item; std::getline(list, item, ',');)
        limits.push_back(Number("--bands", item));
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

void ApplyFlowmotionSpectrum(const std::vector<std::string>&, RunRequest& r) {
    r.flowmotionSpectrum = true;
}

constexpr BatchOption kFlowmotionOptions[] = {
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
    {"--bands", "The six band limits L0,...,L5 in Hz", Shape::kText, std::nullopt,
     ApplyFlowmotionBands},
    {"--spectrum", "Also write the time-averaged spectrum", Shape::kFlag, std::nullopt,
     ApplyFlowmotionSpectrum}};

void ApplyDecimals(const std::vector<std::string>& v, RunRequest& r) {
    r.settings.statistics.decimalsBasic = WholeNumber("--decimals", v[0]);
    r.settings.statistics.decimalsExtended = WholeNumber("--decimals", v[1]);
}

void ApplyTTest(const std::vector<std::string>& v, RunRequest& r) {
    r.ttest = std::pair{WholeNumber("--ttest", v[0]) - 1, WholeNumber("--ttest", v[1]) - 1};
}

void ApplyClassInterval(const std::vector<std::string>& v, RunRequest& r) {
    // The catalogue's range, which the window's dialog applies too.
    const auto& entry = config::Setting("hist.class_interval");
    const double w = Number("--class-interval", v[0]);
    if (!(w >= entry.min && w <= entry.max)) {
        throw Error("--class-interval " + format::FormatForMessage(w) +
                    ": the class interval must be " + format::FormatGeneral(entry.min) + "–" +
                    format::FormatGeneral(entry.max) + " PU.");
    }
    r.settings.histogram.classInterval = w;
}

constexpr BatchOption kDecimals{"--decimals", "Decimal places of basic and extended values: B,X",
                                Shape::kPair, std::pair{0.0, 10.0}, ApplyDecimals};
constexpr BatchOption kStatisticsOptions[] = {kDecimals};
constexpr BatchOption kSegmentedOptions[] = {
    kDecimals,
    {"--ttest", "t-test between segments G1,G2 (from 1)", Shape::kPair, std::nullopt, ApplyTTest}};
constexpr BatchOption kHistogramOptions[] = {
    kDecimals,
    {"--class-interval", "Class interval in PU", Shape::kNumber, std::nullopt, ApplyClassInterval}};

bool HasSegments(const model::Recording& rec) {
    return rec.SegmentsAvailable;
}

// ---- FFT and autoregressive spectra ----

// The file kind of the request, or the stored one.
int FileKind(const RunRequest& r, int stored) {
    return r.fileKind != 0 ? r.fileKind : std::clamp(stored, 1, 3);
}

// Throws the refusal of a range too short for the spectrum, naming the file.
void ThrowIfRefused(const std::optional<std::string>& why, const std::string& source) {
    if (why) throw Error(source + ": " + *why);
}

// A note for each enabled band without a spectral line inside its limits.
void NoteUnmeasuredBands(const spectrum::BandTable& table, Notes& notes) {
    for (size_t k = 0; k < table.bands.size(); ++k) {
        const spectrum::BandPower& p = table.bands[k];
        if (!p.band.enabled || p.measured) continue;
        notes.push_back("the " + spectrum::BandName(k) + " band (" +
                        format::FormatFixed(p.band.lowHz, 4) + " to " +
                        format::FormatFixed(p.band.highHz, 4) +
                        " Hz) has no spectral line: the range is too short for it (or the "
                        "sampling too slow); its values are n.c.");
    }
}

// The share of the range bridged across excluded stretches, when there is one.
void NoteBridged(const model::RangeInfo& range, Notes& notes) {
    if (std::string line = model::BridgedLine(range); !line.empty()) notes.push_back(line);
}

AnalysisRun RunFftOf(const model::Recording& rec, const RunRequest& r, Notes& notes) {
    ThrowIfRefused(spectrum::FftRefusal(rec, false), r.source);
    config::FftSettings settings = r.settings.fft;
    // Linear unless asked, as the window opens.
    settings.scaleKind =
        r.logarithmic ? config::ScaleKind::kLogarithmic : config::ScaleKind::kLinear;
    if (r.logarithmic && settings.normalized) {
        notes.push_back(
            "normalized units apply to the linear spectrum; the logarithmic one "
            "is shown in dB without them.");
    }
    spectrum::FftRun run = spectrum::RunFftSpectrum(rec, settings, r.settings.bands);
    NoteUnmeasuredBands(run.bands, notes);
    NoteBridged(run.range, notes);
    return run;
}

AnalysisRun RunArOf(const model::Recording& rec, const RunRequest& r, Notes& notes) {
    ThrowIfRefused(spectrum::ArRefusal(rec, false), r.source);
    spectrum::ArRun run = spectrum::RunArSpectrum(rec, r.settings.ar, r.settings.bands);
    NoteUnmeasuredBands(run.bands, notes);
    NoteBridged(run.range, notes);
    return run;
}

std::string FftText(const AnalysisRun& run, const RunRequest& r, Notes& notes) {
    const auto& fft = std::get<spectrum::FftRun>(run);
    auto text =
        spectrum::FftFileText(fft, r.settings.fftAxes, FileKind(r, r.settings.fftView.saveKind));
    if (!text) throw Error(spectrum::kLogScaleNotice);
    if (fft.logarithmic) notes.push_back(spectrum::kLogScaleNotice);
    return *text;
}

std::string ArText(const AnalysisRun& run, const RunRequest& r, Notes&) {
    return spectrum::ArFileText(std::get<spectrum::ArRun>(run),
                                FileKind(r, r.settings.arView.saveKind));
}

format::ValueSheet FftValues(const AnalysisRun& run) {
    return spectrum::RatioSheet(std::get<spectrum::FftRun>(run).ratios);
}

format::ValueSheet ArValues(const AnalysisRun& run) {
    return spectrum::RatioSheet(std::get<spectrum::ArRun>(run).ratios);
}

constexpr const char* kBandKeys[] = {"ulf", "vlf", "lf", "hf", "vhf"};

// Three columns per enabled band, then the ratios; `suffix` names the spectrum.
std::vector<std::string> SpectrumColumns(const config::BandSettings& bands,
                                         const std::string& suffix) {
    std::vector<std::string> h;
    const auto b = bands.Bands();
    for (size_t k = 0; k < b.size(); ++k) {
        if (!b[k].enabled) continue;
        const std::string key = kBandKeys[k];
        h.push_back(key + "_power_" + suffix);
        h.push_back(key + "_nu_" + suffix);
        h.push_back(key + "_peak_Hz_" + suffix);
    }
    for (const char* name : {"lf_hf_", "lf_share_", "hf_share_", "ccv_lf_pct_", "ccv_hf_pct_"})
        h.push_back(name + suffix);
    return h;
}

template <class Run>
std::vector<std::string> SpectrumCells(const AnalysisRun* analysis,
                                       const config::BandSettings& bands,
                                       const std::string& suffix) {
    if (!analysis) return std::vector<std::string>(SpectrumColumns(bands, suffix).size());
    const Run& run = std::get<Run>(*analysis);
    std::vector<std::string> c;
    const auto b = bands.Bands();
    for (size_t k = 0; k < b.size(); ++k) {
        if (!b[k].enabled) continue;
        const spectrum::BandPower& p = run.bands.bands[k];
        AddCells(c, {p.area, p.areaNu, p.maxFreq});
    }
    const spectrum::SpectrumRatios& r = run.ratios;
    for (const auto& v : {r.lfHf, r.lfShare, r.hfShare, r.ccvLf, r.ccvHf})
        c.push_back(OptionalCell(v));
    return c;
}

std::vector<std::string> FftColumns(const RunSettings& s) {
    return SpectrumColumns(s.bands, "fft");
}
std::vector<std::string> FftCells(const AnalysisRun* run, const RunSettings& s) {
    return SpectrumCells<spectrum::FftRun>(run, s.bands, "fft");
}
std::vector<std::string> ArColumns(const RunSettings& s) {
    return SpectrumColumns(s.bands, "ar");
}
std::vector<std::string> ArCells(const AnalysisRun* run, const RunSettings& s) {
    return SpectrumCells<spectrum::ArRun>(run, s.bands, "ar");
}

void ApplyTable(const std::vector<std::string>&, RunRequest& r) {
    if (r.fileKind != 3) r.fileKind = 2;
}

void ApplyNoHeader(const std::vector<std::string>&, RunRequest& r) {
    r.fileKind = 3;
}

void ApplyLog(const std::vector<std::string>&, RunRequest& r) {
    r.logarithmic = true;
}

void ApplyWindow(const std::vector<std::string>& v, RunRequest& r) {
    for (int i = 0; i < spectrum::kWindowCount; ++i) {
        const auto& w = spectrum::kWindowChoices[size_t(i)];
        if (Key(v[0]) == Key(w.comboText) || Key(v[0]) == Key(w.titleName)) {
            r.settings.fft.window = i;
            return;
        }
    }
    std::string names;
    for (const auto& w : spectrum::kWindowChoices)
        names += std::string(names.empty() ? "" : ", ") + w.titleName;
    throw Error("--window " + v[0] + ": not a window; the windows are " + names + ".");
}

void ApplySpectrumKind(const std::vector<std::string>& v, RunRequest& r) {
    for (const auto kind : {config::SpectrumKind::kAmplitude, config::SpectrumKind::kRms,
                            config::SpectrumKind::kPower}) {
        if (Key(v[0]) == Key(spectrum::SpectrumKindName(kind))) {
            r.settings.fft.spectrumKind = kind;
            return;
        }
    }
    throw Error("--kind " + v[0] + ": the spectrum kinds are amplitude, rms and power.");
}

void ApplyOrder(const std::vector<std::string>& v, RunRequest& r) {
    r.settings.ar.order = WholeNumber("--order", v[0]);
}

constexpr BatchOption kTable{"--table", "Write the band table (file kind 2)", Shape::kFlag,
                             std::nullopt, ApplyTable};
constexpr BatchOption kNoHeader{"--no-header",
                                "Write the band table without its header (file kind 3)",
                                Shape::kFlag, std::nullopt, ApplyNoHeader};
constexpr BatchOption kFftOptions[] = {
    kTable,
    kNoHeader,
    {"--log", "Logarithmic scale (reference fft.log_reference, span fft.log_span)", Shape::kFlag,
     std::nullopt, ApplyLog},
    {"--window", "Window: rectangular, hanning, hamming, flattop, ...", Shape::kText, std::nullopt,
     ApplyWindow},
    {"--kind", "Spectrum: amplitude, rms or power", Shape::kText, std::nullopt, ApplySpectrumKind}};
constexpr BatchOption kArOptions[] = {kTable,
                                      kNoHeader,
                                      {"--order", "Model order 1..100", Shape::kNumber,
                                       std::pair{1.0, double(spectrum::kArMaxOrder)}, ApplyOrder}};

// ---- Occlusion response ----

AnalysisRun RunOcclusionOf(const model::Recording& rec, const RunRequest& r, Notes& notes) {
    double t1 = 0, t2 = 0;
    if (r.occlusion) {
        std::tie(t1, t2) = *r.occlusion;
    } else if (r.findOcclusion) {
        const auto found = occlusion::FindOcclusion(rec, r.settings.response);
        if (!found)
            throw Error(r.source + ": no occlusion and release could be found in the signal.");
        t1 = found->t1;
        t2 = found->t2;
        std::ostringstream note;
        note << "occlusion found from " << t1 << " s to " << t2 << " s (mean flux "
             << format::FormatFixed(found->before, 2) << " PU in the minute before, "
             << format::FormatFixed(found->after, 2) << " PU in the minute after the inflation)";
        notes.push_back(note.str());
    } else if (const model::Event* phase = model::FindPhase(rec.Events, "occlusion")) {
        t1 = phase->start;
        t2 = *phase->end;
        notes.push_back("occlusion times from the phase \"" + phase->label + "\": " +
                        format::FormatMicro(t1) + " s to " + format::FormatMicro(t2) + " s");
    } else {
        throw Error("porh: give --occlusion T1,T2 or --find, or mark an \"occlusion\" phase.");
    }
    return occlusion::RunOcclusionResponse(rec, r.settings.response, r.settings.statistics, t1, t2);
}

std::string OcclusionText(const AnalysisRun& run, const RunRequest&, Notes&) {
    return occlusion::OcclusionFileText(std::get<occlusion::OcclusionRun>(run));
}

format::ValueSheet OcclusionValues(const AnalysisRun& run) {
    return occlusion::OcclusionSheet(std::get<occlusion::OcclusionRun>(run));
}

constexpr const char* kOcclusionColumns[] = {"porh_t1_s",
                                             "porh_t2_s",
                                             "baseline_PU",
                                             "baseline_sd_PU",
                                             "zero_PU",
                                             "occlusion_min_PU",
                                             "peak_PU",
                                             "time_to_peak_s",
                                             "peak_baseline",
                                             "porh_pct",
                                             "peak_zero_PU",
                                             "baseline_zero_PU",
                                             "half_rise_s",
                                             "half_recovery_s",
                                             "hyperaemia_s",
                                             "hyperaemic_area_PU_s",
                                             "occlusion_debt_PU_s",
                                             "repayment"};

std::vector<std::string> OcclusionColumns(const RunSettings&) {
    return {std::begin(kOcclusionColumns), std::end(kOcclusionColumns)};
}

std::vector<std::string> OcclusionCells(const AnalysisRun* run, const RunSettings&) {
    if (!run) return std::vector<std::string>(std::size(kOcclusionColumns));
    const auto& o = std::get<occlusion::OcclusionRun>(*run);
    std::vector<std::string> c = {Cell(o.result.t1), Cell(o.result.t2)};
    for (const occlusion::Measure& m : occlusion::Measures(o.result)) c.push_back(Cell(m.value));
    return c;
}

// A response length: a positive number of seconds.
void SetLength(const char* flag, const std::string& text, double& length) {
    length = Number(flag, text);
    if (!(length > 0)) throw Error("The response lengths must be positive seconds.");
}

void ApplyBaseline(const std::vector<std::string>& v, RunRequest& r) {
    SetLength("--baseline", v[0], r.settings.response.baseline);
}
void ApplyResponse(const std::vector<std::string>& v, RunRequest& r) {
    SetLength("--response", v[0], r.settings.response.response);
}
void ApplySmooth(const std::vector<std::string>& v, RunRequest& r) {
    SetLength("--smooth", v[0], r.settings.response.smooth);
}
void ApplyZero(const std::vector<std::string>& v, RunRequest& r) {
    SetLength("--zero", v[0], r.settings.response.zero);
}

void ApplyOcclusion(const std::vector<std::string>& v, RunRequest& r) {
    r.occlusion = std::pair{Number("--occlusion", v[0]), Number("--occlusion", v[1])};
}

void ApplyFind(const std::vector<std::string>&, RunRequest& r) {
    r.findOcclusion = true;
}

constexpr BatchOption kOcclusionOptions[] = {
    {"--occlusion", "Cuff inflation and release T1,T2 (s)", Shape::kPair, std::nullopt,
     ApplyOcclusion},
    {"--find", "Propose the occlusion from the signal", Shape::kFlag, std::nullopt, ApplyFind},
    {"--baseline", "Baseline length B (s)", Shape::kNumber, std::nullopt, ApplyBaseline},
    {"--response", "Response length R (s)", Shape::kNumber, std::nullopt, ApplyResponse},
    {"--smooth", "Smoothing width W (s)", Shape::kNumber, std::nullopt, ApplySmooth},
    {"--zero", "Biological-zero length Z (s)", Shape::kNumber, std::nullopt, ApplyZero}};

// ---- The settings the study table's cells rest on ----

std::string SegmentCell(const RunSettings&, const model::Recording& rec) {
    return std::to_string(rec.SegmentLength);
}
std::string ClassCell(const RunSettings& s, const model::Recording&) {
    return Cell(s.histogram.classInterval);
}
std::string WindowCell(const RunSettings& s, const model::Recording&) {
    return spectrum::kWindowChoices[size_t(std::clamp(s.fft.window, 0, spectrum::kWindowCount - 1))]
        .titleName;
}
std::string KindCell(const RunSettings& s, const model::Recording&) {
    std::string kind = spectrum::SpectrumKindName(s.fft.spectrumKind);  // "Amplitude", ...
    std::transform(kind.begin(), kind.end(), kind.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return kind;
}
std::string AreaCell(const RunSettings& s, const model::Recording&) {
    return s.fft.areaSource == config::AreaSource::kSmoothed ? "smoothed" : "spectrum";
}
std::string BandsCell(const RunSettings& s, const model::Recording&) {
    return BandLimitsText(s.bands);
}
std::string OrderCell(const RunSettings& s, const model::Recording&) {
    return std::to_string(s.ar.order);
}
std::string BaselineCell(const RunSettings& s, const model::Recording&) {
    return Cell(s.response.baseline);
}
std::string ResponseCell(const RunSettings& s, const model::Recording&) {
    return Cell(s.response.response);
}
std::string SmoothCell(const RunSettings& s, const model::Recording&) {
    return Cell(s.response.smooth);
}
std::string ZeroCell(const RunSettings& s, const model::Recording&) {
    return Cell(s.response.zero);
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
std::string WaveletBandsCell(const RunSettings& s, const model::Recording&) {
    std::string text;
    const auto limits = config::FlowmotionLimits(s.flowmotion);
    for (const double limit : limits) text += (text.empty() ? "" : " ") + Cell(limit);
    return text;
}
std::string LeastR2Cell(const RunSettings& s, const model::Recording&) {
    return s.flowmotion.normalization == config::FlowNormalization::kReperfusion
               ? Cell(s.flowmotion.minR2)
               : std::string();
}

constexpr SettingColumn kSegmentSettings[] = {{"segment_s", SegmentCell}};
constexpr SettingColumn kHistogramSettings[] = {{"hist_class_PU", ClassCell}};
constexpr SettingColumn kFftSettings[] = {{"fft_window", WindowCell},
                                          {"fft_kind", KindCell},
                                          {"fft_area", AreaCell},
                                          {"bands_Hz", BandsCell}};
constexpr SettingColumn kArSettings[] = {{"ar_order", OrderCell}, {"bands_Hz", BandsCell}};
constexpr SettingColumn kOcclusionSettings[] = {{"porh_baseline_s", BaselineCell},
                                                {"porh_response_s", ResponseCell},
                                                {"porh_smooth_s", SmoothCell},
                                                {"porh_zero_s", ZeroCell}};
constexpr SettingColumn kFlowmotionSettings[] = {{"flowmotion_normalization", NormalizationCell},
                                                 {"flowmotion_least_r2", LeastR2Cell},
                                                 {"flowmotion_artefact_filter", ArtefactFilterCell},
                                                 {"flowmotion_voices", VoicesCell},
                                                 {"flowmotion_band_limits_Hz", WaveletBandsCell}};

// ---- The table ----

const AnalysisDescriptor kAnalyses[] = {
    {AnalysisKind::kStatistics,
     "stats",
     "Summary statistics of the analysis range",
     "Statistics",
     "statistics.html",
     {"Statistics1", "&Statistics", "sbStatistics", "Stat", "Statistics"},
     kStatisticsOptions,
     nullptr,
     nullptr,
     RunStatisticsOf,
     StatisticsText,
     StatisticsValues,
     SummaryColumns{StatisticsColumns, StatisticsCells, false, kSegmentSettings}},
    {AnalysisKind::kSegmented,
     "segstats",
     "Statistics of the time segments",
     "Segmented Statistics",
     "statistics.html",
     {"StatGraph1", "Se&gmented Statistics", "sbEBars", "Segm", "Segmented"},
     kSegmentedOptions,
     HasSegments,
     nullptr,
     RunSegmentedOf,
     SegmentedText,
     SegmentedValues,
     std::nullopt},
    {AnalysisKind::kTrend,
     "trend",
     "Least-squares trends of the recording, range and segments",
     "Trend",
     "trend_histogram.html",
     {"Trend1", "&Trend", "SbTrend", "Trend", "Trend"},
     kStatisticsOptions,
     nullptr,
     nullptr,
     RunTrendOf,
     TrendText,
     TrendValues,
     SummaryColumns{TrendColumns, TrendCells, false, kSegmentSettings}},
    {AnalysisKind::kHistogram,
     "histogram",
     "Class counts and distribution statistics",
     "Histogram",
     "trend_histogram.html",
     {"Histogram1", "&Histogram", "sbhistogram", "Hist", "Histogram"},
     kHistogramOptions,
     nullptr,
     nullptr,
     RunHistogramOf,
     HistogramText,
     HistogramValues,
     SummaryColumns{HistogramColumns, HistogramCells, false, kHistogramSettings}},
    {AnalysisKind::kFFT,
     "fft",
     "FFT spectrum of the analysis range",
     "FFT Analysis",
     "spectra.html",
     {"FFT1", "&FFT Spectrum", "sbFFT", "FFT", "FFT"},
     kFftOptions,
     nullptr,
     spectrum::FftRefusal,
     RunFftOf,
     FftText,
     FftValues,
     SummaryColumns{FftColumns, FftCells, false, kFftSettings}},
    {AnalysisKind::kAR,
     "ar",
     "Autoregressive (Burg) spectrum of the analysis range",
     "Autoregressive Spectrum",
     "spectra.html",
     {"AR1", "Auto&regressive Spectrum", "SbAR", "AR", "Autoregressive"},
     kArOptions,
     nullptr,
     spectrum::ArRefusal,
     RunArOf,
     ArText,
     ArValues,
     SummaryColumns{ArColumns, ArCells, false, kArSettings}},
    {AnalysisKind::kPorh,
     "porh",
     "Occlusion response (post-occlusive reactive hyperaemia)",
     "Occlusion Response",
     "occlusion.html",
     {"Porh1", "&Occlusion Response", "sbPORH", "PORH",
      "Occlusion Response (Marker 1 at the inflation, Marker 2 at the release)"},
     kOcclusionOptions,
     nullptr,
     occlusion::MarkerRefusal,
     RunOcclusionOf,
     OcclusionText,
     OcclusionValues,
     SummaryColumns{OcclusionColumns, OcclusionCells, true, kOcclusionSettings}},
    {AnalysisKind::kFlowmotion,
     "flowmotion",
     "Flowmotion: wavelet power of the five physiological bands",
     "Flowmotion (Wavelet)",
     "flowmotion.html",
     {"Flowmotion1", "Flo&wmotion (Wavelet)", "sbWAV", "WAV", "Flowmotion (wavelet)"},
     kFlowmotionOptions,
     nullptr,
     nullptr,
     RunFlowmotionOf,
     FlowmotionText,
     FlowmotionValues,
     SummaryColumns{FlowmotionColumns, FlowmotionCells, false, kFlowmotionSettings}},
};

}  // namespace

std::span<const AnalysisDescriptor> Analyses() {
    return kAnalyses;
}

AnalysisRun RunAnalysis(const AnalysisDescriptor& row, const model::Recording& rec,
                        const RunRequest& request, std::vector<std::string>& notes) {
    if (const auto refusal = model::AllExcludedRefusal(rec)) {
        throw Error((request.source.empty() ? std::string() : request.source + ": ") + *refusal);
    }
    return row.run(rec, request, notes);
}

std::vector<SettingColumn> SettingColumns() {
    std::vector<SettingColumn> columns;
    for (const AnalysisDescriptor& row : kAnalyses) {
        if (!row.summary) continue;
        for (const SettingColumn& c : row.summary->settings) {
            const auto same = [&c](const SettingColumn& o) {
                return std::string_view(o.name) == c.name;
            };
            if (std::none_of(columns.begin(), columns.end(), same)) columns.push_back(c);
        }
    }
    return columns;
}

const AnalysisDescriptor& Analysis(AnalysisKind kind) {
    for (const AnalysisDescriptor& row : kAnalyses) {
        if (row.kind == kind) return row;
    }
    throw std::out_of_range("the time diagram is not an analysis");
}

}  // namespace mirel::analysis

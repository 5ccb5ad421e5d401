#include "core/analysis/fft_row.h"

#include <algorithm>
#include <cctype>

#include "core/spectrum/spectrum_files.h"
#include "core/spectrum/value_sheets.h"

namespace mirel::analysis {

namespace {

using Shape = BatchOption::Shape;

AnalysisRun Run(const model::Recording& rec, const RunRequest& r, Notes& notes) {
    ThrowIfRefused(spectrum::FftRefusal(rec, false), r.source);
    const bool logarithmic = r.options.Get<FftOptions>().logarithmic;
    config::FftSettings settings = r.settings.fft;
    settings.scaleKind = logarithmic ? config::ScaleKind::kLogarithmic : config::ScaleKind::kLinear;
    if (logarithmic && settings.normalized) {
        notes.push_back(
            "normalized units apply to the linear spectrum; the logarithmic one "
            "is shown in dB without them.");
    }
    spectrum::FftRun run = spectrum::RunFftSpectrum(rec, settings, r.settings.bands);
    NoteUnmeasuredBands(run.bands, notes);
    NoteBridged(run.range, notes);
    return run;
}

std::string Text(const AnalysisRun& run, const RunRequest& r, Notes& notes) {
    const auto& fft = std::get<spectrum::FftRun>(run);
    const int kind = r.options.Get<FftOptions>().file.Resolve(r.settings.fftView.saveKind);
    auto text = spectrum::FftFileText(fft, r.settings.fftAxes, kind);
    if (!text) throw Error(spectrum::kLogScaleNotice);
    if (fft.logarithmic) notes.push_back(spectrum::kLogScaleNotice);
    return *text;
}

format::ValueSheet Values(const AnalysisRun& run) {
    return spectrum::RatioSheet(std::get<spectrum::FftRun>(run).ratios);
}

std::vector<std::string> Columns(const RunSettings& s) {
    return SpectrumColumns(s.bands, "fft");
}

std::vector<std::string> Cells(const AnalysisRun* run, const RunSettings& s) {
    return SpectrumCells<spectrum::FftRun>(run, s.bands, "fft");
}

void ApplyLog(const std::vector<std::string>&, RunRequest& r) {
    r.options.Edit<FftOptions>().logarithmic = true;
}

void ApplyWindow(const std::vector<std::string>& v, RunRequest& r) {
    for (int i = 0; i < spectrum::kWindowCount; ++i) {
        const auto& w = spectrum::kWindowChoices[size_t(i)];
        if (OptionKey(v[0]) == OptionKey(w.comboText) ||
            OptionKey(v[0]) == OptionKey(w.titleName)) {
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
        if (OptionKey(v[0]) == OptionKey(spectrum::SpectrumKindName(kind))) {
            r.settings.fft.spectrumKind = kind;
            return;
        }
    }
    throw Error("--kind " + v[0] + ": the spectrum kinds are amplitude, rms and power.");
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

constexpr BatchOption kOptions[] = {
    TableOption<FftOptions>(),
    NoHeaderOption<FftOptions>(),
    {"--log", "Logarithmic scale (reference fft.log_reference, span fft.log_span)", Shape::kFlag,
     std::nullopt, ApplyLog},
    {"--window", "Window: rectangular, hanning, hamming, flattop, ...", Shape::kText, std::nullopt,
     ApplyWindow},
    {"--kind", "Spectrum: amplitude, rms or power", Shape::kText, std::nullopt, ApplySpectrumKind}};
constexpr SettingColumn kSettings[] = {{"fft_window", WindowCell},
                                       {"fft_kind", KindCell},
                                       {"fft_area", AreaCell},
                                       {"bands_Hz", BandsCell}};

}  // namespace

AnalysisDescriptor FftRow() {
    return {AnalysisKind::kFFT,
            "fft",
            "FFT spectrum of the analysis range",
            "FFT Analysis",
            "spectra.html",
            {"FFT1", "&FFT Spectrum", "sbFFT", "FFT", "FFT"},
            kOptions,
            nullptr,
            spectrum::FftRefusal,
            Run,
            Text,
            Values,
            SummaryColumns{Columns, Cells, nullptr, kSettings}};
}

}  // namespace mirel::analysis

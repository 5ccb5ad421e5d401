#include "core/analysis/ar_row.h"

#include "core/spectrum/spectrum_files.h"
#include "core/spectrum/value_sheets.h"

namespace mirel::analysis {

namespace {

AnalysisRun Run(const model::Recording& rec, const RunRequest& r, Notes& notes) {
    ThrowIfRefused(spectrum::ArRefusal(rec, false), r.source);
    spectrum::ArRun run = spectrum::RunArSpectrum(rec, r.settings.ar, r.settings.bands);
    NoteUnmeasuredBands(run.bands, notes);
    NoteBridged(run.range, notes);
    return run;
}

std::string Text(const AnalysisRun& run, const RunRequest& r, Notes&) {
    return spectrum::ArFileText(
        std::get<spectrum::ArRun>(run),
        r.options.Get<ArOptions>().file.Resolve(r.settings.arView.saveKind));
}

format::ValueSheet Values(const AnalysisRun& run) {
    return spectrum::RatioSheet(std::get<spectrum::ArRun>(run).ratios);
}

std::vector<std::string> Columns(const RunSettings& s) {
    return SpectrumColumns(s.bands, "ar");
}

std::vector<std::string> Cells(const AnalysisRun* run, const RunSettings& s) {
    return SpectrumCells<spectrum::ArRun>(run, s.bands, "ar");
}

void ApplyOrder(const std::vector<std::string>& v, RunRequest& r) {
    r.settings.ar.order = OptionWholeNumber("--order", v[0]);
}

std::string OrderCell(const RunSettings& s, const model::Recording&) {
    return std::to_string(s.ar.order);
}

constexpr BatchOption kOptions[] = {TableOption<ArOptions>(),
                                    NoHeaderOption<ArOptions>(),
                                    {"--order", "Model order 1..100", BatchOption::Shape::kNumber,
                                     std::pair{1.0, double(spectrum::kArMaxOrder)}, ApplyOrder}};
constexpr SettingColumn kSettings[] = {{"ar_order", OrderCell}, {"bands_Hz", BandsCell}};

}  // namespace

AnalysisDescriptor ArRow() {
    return {AnalysisKind::kAR,
            "ar",
            "Autoregressive (Burg) spectrum of the analysis range",
            "Autoregressive Spectrum",
            "spectra.html",
            {"AR1", "Auto&regressive Spectrum", "SbAR", "AR", "Autoregressive"},
            kOptions,
            nullptr,
            spectrum::ArRefusal,
            Run,
            Text,
            Values,
            SummaryColumns{Columns, Cells, nullptr, kSettings}};
}

}  // namespace mirel::analysis

#include "core/analysis/histogram_row.h"

#include "core/analysis/row_parts.h"
#include "core/config/settings_catalogue.h"
#include "core/format/number_format.h"
#include "core/statistics/result_files.h"
#include "core/statistics/value_sheets.h"

namespace mirel::analysis {

namespace {

AnalysisRun Run(const model::Recording& rec, const RunRequest& r, Notes&) {
    if (r.rangeMedian) {
        return statistics::RunHistogram(rec, r.settings.histogram, r.settings.statistics,
                                        *r.rangeMedian);
    }
    return statistics::RunHistogram(rec, r.settings.histogram, r.settings.statistics);
}

std::string Text(const AnalysisRun& run, const RunRequest&, Notes&) {
    return statistics::HistogramFileText(std::get<statistics::HistogramRun>(run));
}

format::ValueSheet Values(const AnalysisRun& run) {
    return statistics::HistogramSheet(std::get<statistics::HistogramRun>(run));
}

std::vector<std::string> Columns(const RunSettings&) {
    return {"hist_mode_PU", "hist_skewness", "hist_kurtosis"};
}

std::vector<std::string> Cells(const AnalysisRun* run, const RunSettings&) {
    if (!run) return std::vector<std::string>(3);
    const auto& h = std::get<statistics::HistogramRun>(*run).histogram;
    std::vector<std::string> c;
    AddCells(c, {h.mode, h.skewness, h.kurtosis});
    return c;
}

void ApplyClassInterval(const std::vector<std::string>& v, RunRequest& r) {
    // The catalogue's range, which the window's dialog applies too.
    const auto& entry = config::Setting("hist.class_interval");
    const double w = OptionNumber("--class-interval", v[0]);
    if (!(w >= entry.min && w <= entry.max)) {
        throw Error("--class-interval " + format::FormatForMessage(w) +
                    ": the class interval must be " + format::FormatGeneral(entry.min) + "–" +
                    format::FormatGeneral(entry.max) + " in the recording's unit.");
    }
    r.settings.histogram.classInterval = w;
}

std::string ClassCell(const RunSettings& s, const model::Recording&) {
    return Cell(s.histogram.classInterval);
}

constexpr BatchOption kOptions[] = {
    kDecimalsOption,
    {"--class-interval", "Class interval in the recording's unit", BatchOption::Shape::kNumber,
     std::nullopt, ApplyClassInterval}};
constexpr SettingColumn kSettings[] = {{"hist_class_PU", ClassCell}};

}  // namespace

AnalysisDescriptor HistogramRow() {
    return {AnalysisKind::kHistogram,
            "histogram",
            "Class counts and distribution statistics",
            "Histogram",
            "trend_histogram.html",
            {"Histogram1", "&Histogram", "sbhistogram", "Hist", "Histogram"},
            kOptions,
            nullptr,
            nullptr,
            Run,
            Text,
            Values,
            SummaryColumns{Columns, Cells, nullptr, kSettings}};
}

}  // namespace mirel::analysis

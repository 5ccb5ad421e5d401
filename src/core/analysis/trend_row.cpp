#include "core/analysis/trend_row.h"

#include "core/analysis/row_parts.h"
#include "core/statistics/result_files.h"
#include "core/statistics/value_sheets.h"

namespace mirel::analysis {

namespace {

AnalysisRun Run(const model::Recording& rec, const RunRequest& r, Notes&) {
    return statistics::RunTrend(rec, r.settings.statistics, r.segments);
}

std::string Text(const AnalysisRun& run, const RunRequest&, Notes&) {
    return statistics::TrendFileText(std::get<statistics::TrendRun>(run));
}

format::ValueSheet Values(const AnalysisRun& run) {
    return statistics::TrendSheet(std::get<statistics::TrendRun>(run));
}

std::vector<std::string> Columns(const RunSettings&) {
    return {"trend_a_PU", "trend_b_PU_per_s", "trend_r2"};
}

std::vector<std::string> Cells(const AnalysisRun* run, const RunSettings&) {
    if (!run) return std::vector<std::string>(3);
    const auto& trend = std::get<statistics::TrendRun>(*run);
    // The fit of the range when zoomed, else of the whole recording.
    const statistics::TrendFit& fit = trend.range.zoomed ? trend.trend.range : trend.trend.whole;
    std::vector<std::string> c;
    AddCells(c, {fit.A, fit.B, fit.R2});
    return c;
}

constexpr BatchOption kOptions[] = {kDecimalsOption};

}  // namespace

AnalysisDescriptor TrendRow() {
    return {AnalysisKind::kTrend,
            "trend",
            "Least-squares trends of the recording, range and segments",
            "Trend",
            "trend_histogram.html",
            {"Trend1", "&Trend", "SbTrend", "Trend", "Trend"},
            kOptions,
            nullptr,
            nullptr,
            Run,
            Text,
            Values,
            SummaryColumns{Columns, Cells, nullptr, kSegmentColumns}};
}

}  // namespace mirel::analysis

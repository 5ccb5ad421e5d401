#include "core/analysis/statistics_row.h"

#include "core/analysis/row_parts.h"
#include "core/statistics/result_files.h"
#include "core/statistics/value_sheets.h"

namespace mirel::analysis {

namespace {

AnalysisRun Run(const model::Recording& rec, const RunRequest& r, Notes&) {
    return statistics::RunStatistics(rec, r.settings.statistics, r.segments);
}

std::string Text(const AnalysisRun& run, const RunRequest&, Notes&) {
    return statistics::StatisticsFileText(std::get<statistics::StatisticsRun>(run));
}

format::ValueSheet Values(const AnalysisRun& run) {
    return statistics::StatisticsSheet(std::get<statistics::StatisticsRun>(run));
}

std::vector<std::string> Columns(const RunSettings&) {
    return {"mean_PU", "median_PU", "sd_PU",    "se_PU",    "cv_pct",   "min_PU",
            "max_PU",  "sdsd_PU",   "rmssd_PU", "segments", "sdann_PU", "sdnn_index_PU"};
}

std::vector<std::string> Cells(const AnalysisRun* run, const RunSettings& settings) {
    if (!run) return std::vector<std::string>(Columns(settings).size());
    const statistics::StatResults& s = std::get<statistics::StatisticsRun>(*run).results;
    std::vector<std::string> c;
    AddCells(c, {s.mean, s.median, s.sd, s.se, s.cv, s.minimum, s.maximum, s.sdsd, s.rmssd,
                 s.segmentCount, s.sdann, s.sdnnIndex});
    return c;
}

constexpr BatchOption kOptions[] = {kDecimalsOption};

}  // namespace

AnalysisDescriptor StatisticsRow() {
    return {AnalysisKind::kStatistics,
            "stats",
            "Summary statistics of the analysis range",
            "Statistics",
            "statistics.html",
            {"Statistics1", "&Statistics", "sbStatistics", "Stat", "Statistics"},
            kOptions,
            nullptr,
            nullptr,
            Run,
            Text,
            Values,
            SummaryColumns{Columns, Cells, nullptr, kSegmentColumns}};
}

}  // namespace mirel::analysis

#include "core/analysis/segmented_row.h"

#include "core/analysis/row_parts.h"
#include "core/statistics/result_files.h"
#include "core/statistics/value_sheets.h"

namespace mirel::analysis {

namespace {

AnalysisRun Run(const model::Recording& rec, const RunRequest& r, Notes&) {
    const SegmentedOptions options = r.options.Get<SegmentedOptions>();
    try {
        return statistics::RunSegmentedStatistics(rec, r.settings.statistics, options.ttest);
    } catch (const Error& e) {
        if (!options.ttest) throw;
        throw Error(std::string("--ttest: ") + e.what());
    }
}

std::string Text(const AnalysisRun& run, const RunRequest&, Notes&) {
    return statistics::SegmentedStatisticsFileText(std::get<statistics::SegmentedRun>(run));
}

format::ValueSheet Values(const AnalysisRun& run) {
    const auto& s = std::get<statistics::SegmentedRun>(run);
    return statistics::SegmentedSheet(s, s.ttest);
}

void ApplyTTest(const std::vector<std::string>& v, RunRequest& r) {
    r.options.Edit<SegmentedOptions>().ttest =
        std::pair{OptionWholeNumber("--ttest", v[0]) - 1, OptionWholeNumber("--ttest", v[1]) - 1};
}

bool HasSegments(const model::Recording& rec) {
    return rec.SegmentsAvailable;
}

constexpr BatchOption kOptions[] = {kDecimalsOption,
                                    {"--ttest", "t-test between segments G1,G2 (from 1)",
                                     BatchOption::Shape::kPair, std::nullopt, ApplyTTest}};

}  // namespace

AnalysisDescriptor SegmentedRow() {
    return {AnalysisKind::kSegmented,
            "segstats",
            "Statistics of the time segments",
            "Segmented Statistics",
            "statistics.html",
            {"StatGraph1", "Se&gmented Statistics", "sbEBars", "Segm", "Segmented"},
            kOptions,
            HasSegments,
            nullptr,
            Run,
            Text,
            Values,
            std::nullopt};
}

}  // namespace mirel::analysis

/*
 * Builds one run struct per analysis: it takes the range info from the recording, copies the
 * settings in, and computes the result with the kernel (CalcStatistics, FitTrends or
 * ComputeHistogram). RunSegmentedStatistics checks both requested positions against the segment
 * count before it runs the t-test, so a bad position becomes an Error instead of a NaN t.
 */
#include "core/statistics/runs.h"

#include <string>

#include "core/model/errors.h"

namespace mirel::statistics {

StatisticsRun RunStatistics(const model::Recording& rec, const config::StatisticsSettings& s,
                            TooManySegmentsPolicy policy) {
    StatisticsRun run{model::TakeRangeInfo(rec), s, {}};
    CalcStatistics(rec, run.results, policy);
    return run;
}

TTestState RunTTest(const StatResults& results, int group1, int group2) {
    // shown is set true so the sheets print t; called directly with a position outside the
    // results, SegmentTTest returns NaN.
    return {true, group1, group2, SegmentTTest(results, group1, group2)};
}

SegmentedRun RunSegmentedStatistics(const model::Recording& rec,
                                    const config::StatisticsSettings& s,
                                    std::optional<std::pair<int, int>> groups) {
    SegmentedRun run{model::TakeRangeInfo(rec), s, {}, {}};
    CalcStatistics(rec, run.results);
    if (groups) {
        const int m = int(run.results.segMean.size());
        for (int g : {groups->first, groups->second}) {
            // Positions count from 0 but the message counts from 1: g = 4 with m = 3 reads
            // "Segment 5 does not exist (the range has 3 segments)."
            if (g < 0 || g >= m) {
                throw Error("Segment " + std::to_string(g + 1) + " does not exist (the range has " +
                            std::to_string(m) + " segments).");
            }
        }
        run.ttest = RunTTest(run.results, groups->first, groups->second);
    }
    return run;
}

TrendRun RunTrend(const model::Recording& rec, const config::StatisticsSettings& s,
                  TooManySegmentsPolicy policy) {
    return {model::TakeRangeInfo(rec), s, FitTrends(rec, policy)};
}

HistogramRun RunHistogram(const model::Recording& rec, const config::HistogramSettings& h,
                          const config::StatisticsSettings& s, double median) {
    return {model::TakeRangeInfo(rec), s, ComputeHistogram(rec, h.classInterval, median)};
}

HistogramRun RunHistogram(const model::Recording& rec, const config::HistogramSettings& h,
                          const config::StatisticsSettings& s) {
    return RunHistogram(rec, h, s, CalcMedian(rec));
}

}  // namespace mirel::statistics

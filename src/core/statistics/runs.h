#pragma once
// One run per statistics analysis: the recording's analysis range and the analysis's
// settings in, a result struct out. The window, its result file, its value sheet and the
// batch tool are all made from the same run.

#include <optional>
#include <utility>

#include "core/config/settings.h"
#include "core/model/range_info.h"
#include "core/statistics/histogram.h"
#include "core/statistics/stat_kernel.h"
#include "core/statistics/trend.h"

namespace mirel::statistics {

// t-test between two segments of the Segmented Statistics window.
struct TTestState {
    bool shown = false;
    int group1 = 0, group2 = 0;  // result groups, positions from 0
    double t = 0.0;
};

struct StatisticsRun {
    model::RangeInfo range;
    config::StatisticsSettings settings;
    StatResults results;
};

struct SegmentedRun {
    model::RangeInfo range;
    config::StatisticsSettings settings;
    StatResults results;
    TTestState ttest;
};

struct TrendRun {
    model::RangeInfo range;
    config::StatisticsSettings settings;
    TrendResult trend;
};

struct HistogramRun {
    model::RangeInfo range;
    config::StatisticsSettings settings;
    HistogramResult histogram;
};

StatisticsRun RunStatistics(const model::Recording& rec, const config::StatisticsSettings& s,
                            TooManySegmentsPolicy policy = TooManySegmentsPolicy::kRefuse);

// `groups` (positions from 0) runs the t-test between them; throws mirel::Error naming a
// group the range does not have.
SegmentedRun RunSegmentedStatistics(const model::Recording& rec,
                                    const config::StatisticsSettings& s,
                                    std::optional<std::pair<int, int>> groups = {});
// The t-test between two segment positions of a run.
TTestState RunTTest(const StatResults& results, int group1, int group2);

TrendRun RunTrend(const model::Recording& rec, const config::StatisticsSettings& s,
                  TooManySegmentsPolicy policy = TooManySegmentsPolicy::kRefuse);

// Throws mirel::Error when the class interval calls for more than 4999 classes.
HistogramRun RunHistogram(const model::Recording& rec, const config::HistogramSettings& h,
                          const config::StatisticsSettings& s);
// The same with the median of the range already known (a window keeps it while the user
// changes the class interval).
HistogramRun RunHistogram(const model::Recording& rec, const config::HistogramSettings& h,
                          const config::StatisticsSettings& s, double median);

}  // namespace mirel::statistics

#pragma once
// The result text files of the Statistics, Segmented Statistics, Trend and Histogram
// windows. Lines end with CR LF. Values that cannot be computed are written as "n.c.".

#include <string>

#include "model/recording.h"
#include "statistics/histogram.h"
#include "statistics/stat_kernel.h"
#include "statistics/trend.h"

namespace mirel::statistics {

struct ResultFormat {
    int decimalsBasic = 2;
    int decimalsExtended = 4;
    char decimalSeparator = '.';  // the user's locale, for texts that follow it
};

// The name a window shows for the recording: DisplayName for Moor files, else the file
// name without its folder.
std::string RecordingName(const model::Recording& rec);

std::string StatisticsFileText(const model::Recording& rec, const StatResults& r,
                               const ResultFormat& f);

// t-test state of the Segmented Statistics window.
struct TTestState {
    bool shown = false;
    int group1 = 0, group2 = 0;  // result groups, positions from 0
    double t = 0.0;
};

std::string SegmentedStatisticsFileText(const model::Recording& rec, const StatResults& r,
                                        const TTestState& t, const ResultFormat& f);

std::string TrendFileText(const model::Recording& rec, const TrendResult& trend,
                          const ResultFormat& f);

std::string HistogramFileText(const model::Recording& rec, const HistogramResult& h,
                              const ResultFormat& f);

}  // namespace mirel::statistics

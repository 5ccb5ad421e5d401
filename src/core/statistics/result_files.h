#pragma once
// The result text files of the Statistics, Segmented Statistics, Trend and Histogram
// windows. Lines end with CR LF. Values that cannot be computed are written as "n.c.".

#include <string>

#include "core/statistics/runs.h"

namespace mirel::statistics {

// `decimalSeparator` is the user's locale's, for the texts that follow it.
std::string StatisticsFileText(const StatisticsRun& run, char decimalSeparator = '.');
std::string SegmentedStatisticsFileText(const SegmentedRun& run, char decimalSeparator = '.');
std::string TrendFileText(const TrendRun& run);
std::string HistogramFileText(const HistogramRun& run, char decimalSeparator = '.');

}  // namespace mirel::statistics

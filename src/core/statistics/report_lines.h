#pragma once
// The table lines of the printed Segmented Statistics and Trend reports, made from their
// runs: one line per segment (or segment trend), in the layout of the report.

#include <string>
#include <vector>

#include "core/statistics/runs.h"

namespace mirel::statistics {

// Number (3), midpoint time (3 decimals in 12), mean, SD, SE, 95 % and 99 % confidence
// intervals (extended decimals in 14 each).
std::vector<std::string> SegmentReportLines(const SegmentedRun& run);

// Number (3), from and to seconds as integers (10 each), A, B, R², SEE (extended decimals
// in 16 each).
std::vector<std::string> TrendReportLines(const TrendRun& run);
// The whole-file or range line: from and to (3 decimals in 10), A, B, R², SEE (16 each).
std::string TrendFitReportLine(double from, double to, const TrendFit& fit, int decimals);

}  // namespace mirel::statistics

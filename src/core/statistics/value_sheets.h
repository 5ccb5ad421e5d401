#pragma once
// The value sheets of the statistics windows, made from their runs. Texts that follow the
// user's locale get its decimal separator passed in.

#include "core/format/value_sheet.h"
#include "core/statistics/runs.h"

namespace mirel::statistics {

// Groups of the Statistics sheet.
enum StatisticsGroup { kAllDataLeft, kAllDataRight, kSegmentedData, kFileInfo };

format::ValueSheet StatisticsSheet(const StatisticsRun& run, char decimalSeparator = '.');

// Segment count, SDANN, SDNN index and the t value shown.
format::ValueSheet SegmentedSheet(const SegmentedRun& run, const TTestState& shown);
// The segment at position p (from 0) whose mid-point is at `time` s; empty texts for none.
format::ValueSheet SegmentReadout(const SegmentedRun& run, int p, double time);

// The t-test panel: the segment positions picked so far (-1: not yet, shown as 0), the
// mid-points of their segments and the t value once both are picked.
format::ValueSheet TTestReadout(int group1, double time1, int group2, double time2,
                                const TTestState& t);

// The fits of the whole recording and of the analysis range.
format::ValueSheet TrendSheet(const TrendRun& run);
// The fit of segment j (from 0); empty texts for none.
format::ValueSheet TrendSegmentReadout(const TrendRun& run, int64_t j);

format::ValueSheet HistogramSheet(const HistogramRun& run);
// The class under the value v (PU) of the mouse: its mid-value and its quantity.
format::ValueSheet HistogramReadout(const HistogramRun& run, double v);

}  // namespace mirel::statistics

#pragma once
// The row of the histogram in the table of analyses.

#include "core/analysis/analyses.h"

namespace mirel::analysis {

AnalysisDescriptor HistogramRow();

}  // namespace mirel::analysis

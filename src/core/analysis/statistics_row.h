#pragma once
// The row of the statistics of the analysis range in the table of analyses.

#include "core/analysis/analyses.h"

namespace mirel::analysis {

AnalysisDescriptor StatisticsRow();

}  // namespace mirel::analysis

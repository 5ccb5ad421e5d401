#pragma once
// The row of the least-squares trends in the table of analyses.

#include "core/analysis/analyses.h"

namespace mirel::analysis {

AnalysisDescriptor TrendRow();

}  // namespace mirel::analysis

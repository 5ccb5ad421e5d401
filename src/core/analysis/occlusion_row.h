#pragma once
// The row of the occlusion response in the table of analyses: its options say where the
// occlusion times come from (given, or found in the signal; else an "occlusion" phase).

#include <optional>
#include <utility>

#include "core/analysis/analyses.h"

namespace mirel::analysis {

struct OcclusionOptions {
    std::optional<std::pair<double, double>> times;  // T1, T2 (s)
    bool find = false;                               // propose T1, T2 from the signal
};

AnalysisDescriptor OcclusionRow();

}  // namespace mirel::analysis

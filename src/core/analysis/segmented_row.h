#pragma once
// The row of the segmented statistics in the table of analyses: its option is the t-test's pair of
// segments.

#include <optional>
#include <utility>

#include "core/analysis/analyses.h"

namespace mirel::analysis {

struct SegmentedOptions {
    std::optional<std::pair<int, int>> ttest;  // segments compared, from 0
};

AnalysisDescriptor SegmentedRow();

}  // namespace mirel::analysis

#pragma once
// The row of the protocol response in the table of analyses: its options say whether the
// phases are found in the channels and, for the occlusion template, its times.

#include <optional>
#include <utility>

#include "core/analysis/analyses.h"

namespace mirel::analysis {

struct ProtocolOptions {
    bool findPhases = false;
    std::optional<std::pair<double, double>> occlusion;  // T1, T2 (s)
};

AnalysisDescriptor ProtocolRow();

}  // namespace mirel::analysis

#pragma once
// The row of the coherence between two channels in the table of analyses: its options name
// the second channel.

#include <string>

#include "core/analysis/analyses.h"

namespace mirel::analysis {

struct CoherenceOptions {
    std::string with;  // the second channel; empty: the first other channel
};

AnalysisDescriptor CoherenceRow();

}  // namespace mirel::analysis

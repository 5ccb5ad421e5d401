#pragma once
// The row of the flowmotion (wavelet) analysis in the table of analyses: its option adds
// the time-averaged spectrum to the result file.

#include "core/analysis/analyses.h"

namespace mirel::analysis {

struct FlowmotionOptions {
    bool spectrum = false;  // the time-averaged spectrum too
};

AnalysisDescriptor FlowmotionRow();

}  // namespace mirel::analysis

#pragma once
// The row of the autoregressive (Burg) spectrum in the table of analyses: its option is the file
// kind.

#include "core/analysis/analyses.h"
#include "core/analysis/row_parts.h"

namespace mirel::analysis {

struct ArOptions {
    SpectrumFileOptions file;
};

AnalysisDescriptor ArRow();

}  // namespace mirel::analysis

#pragma once
// The row of the FFT spectrum in the table of analyses: its options are the scale and the file
// kind.

#include "core/analysis/analyses.h"
#include "core/analysis/row_parts.h"

namespace mirel::analysis {

struct FftOptions {
    bool logarithmic = false;  // the logarithmic scale; linear unless asked, as the window opens
    SpectrumFileOptions file;
};

AnalysisDescriptor FftRow();

}  // namespace mirel::analysis

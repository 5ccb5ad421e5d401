#pragma once
// The flowmotion analysis of a recording's analysis range with the stored settings, and
// its result file: the run the window, the result file, the batch tool and the study table
// share.

#include <string>
#include <vector>

#include "core/config/settings.h"
#include "core/flowmotion/flowmotion.h"
#include "core/format/value_sheet.h"
#include "core/model/range_info.h"
#include "core/model/recording.h"

namespace mirel::flowmotion {

struct FlowmotionRun {
    model::RangeInfo range;
    config::FlowmotionSettings settings;
    FlowmotionResult result;
};

// Throws mirel::Error with the user's message when the range cannot be analysed, and
// mirel::Cancelled when the options' progress cancels it.
FlowmotionRun RunFlowmotion(const model::Recording& rec, const config::FlowmotionSettings& settings,
                            const TransformOptions& options = {});

// A power (or another value of the analysis) as the results show it: six significant
// digits, "n.c." when not measured.
std::string PowerText(double v);

// The result file: title and range, the settings, the artefact share, the band table and
// the notes; with `spectrum` also the time-averaged spectrum as frequency / power lines.
std::string FlowmotionFileText(const FlowmotionRun& run, bool spectrum);

// The values the window's panel and the batch tool show: the artefact share and the
// transform's rate (group 0), each
// band's power and share (group 1) and, for the reperfusion normalisation, the model's
// parameters and R² (group 2).
format::ValueSheet FlowmotionSheet(const FlowmotionRun& run);

// The band table: a header row, then per band its name, limits, power, share and pixels.
std::vector<std::vector<std::string>> FlowmotionBandRows(const FlowmotionResult& result);

// "mean", "reperfusion model" or "none", as the result file names the normalisation.
const char* NormalizationName(config::FlowNormalization n);

// The label of the analysed signal's axis for the normalisation, in the signal's unit.
std::string SignalAxisLabel(config::FlowNormalization normalization, const std::string& unit);

}  // namespace mirel::flowmotion

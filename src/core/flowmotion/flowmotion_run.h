#pragma once
// The flowmotion analysis of a recording's analysis range with the stored settings, and
// its result file: the run the window, the result file, the batch tool and the study table
// share.

#include <string>

#include "core/config/settings.h"
#include "core/flowmotion/flowmotion.h"
#include "core/model/range_info.h"
#include "core/model/recording.h"

namespace mirel::flowmotion {

struct FlowmotionRun {
    model::RangeInfo range;
    config::FlowmotionSettings settings;
    FlowmotionResult result;
};

// The analysis settings of the stored ones (the band limits in order, the Hampel filter's).
FlowmotionSettings AnalysisSettings(const config::FlowmotionSettings& stored);

// Throws mirel::Error with the user's message when the range cannot be analysed.
FlowmotionRun RunFlowmotion(const model::Recording& rec,
                            const config::FlowmotionSettings& settings);

// The result file: title and range, the settings, the artefact share, the band table and
// the notes; with `spectrum` also the time-averaged spectrum as frequency / power lines.
std::string FlowmotionFileText(const FlowmotionRun& run, bool spectrum);

}  // namespace mirel::flowmotion

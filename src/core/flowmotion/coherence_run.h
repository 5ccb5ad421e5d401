#pragma once
// The coherence of the analysed channel with another channel of the recording over the
// analysis range: the run the window, the result file, the batch tool and the study table
// share.

#include <string>
#include <vector>

#include "core/config/settings.h"
#include "core/flowmotion/coherence.h"
#include "core/format/value_sheet.h"
#include "core/model/range_info.h"
#include "core/model/recording.h"

namespace mirel::flowmotion {

struct CoherenceRun {
    model::RangeInfo range;
    config::FlowmotionSettings settings;  // voices, band limits and the artefact filter
    config::CoherenceSettings coherence;
    std::string with, withUnit;  // the second channel
    CoherenceResult result;
    double artefactShares[2] = {0, 0};  // samples replaced by the filter, of each signal
    // The two signals as analysed (range, bridged, artefacts replaced), for the strips.
    std::vector<double> first, second;
};

// How a run computes besides its settings.
struct CoherenceRunOptions {
    int threads = 0;
    std::function<bool(double)> progress;
};

// The second channel (a name or number as Recording::FindChannel takes it) is put on the
// analysed channel's grid (linear between its samples, or the mean over each interval), both
// taken over the range with the excluded stretches bridged, and freed of artefacts when the
// flowmotion settings ask it. Throws mirel::Error naming the problem: no such channel, a
// range too short; mirel::Cancelled when the progress cancels.
CoherenceRun RunCoherence(const model::Recording& rec, const std::string& with,
                          const config::FlowmotionSettings& settings,
                          const config::CoherenceSettings& coherence,
                          const CoherenceRunOptions& options = {});

// The result file: title and range, the channels and settings, the band table, then a line
// per frequency (frequency, coherence, threshold, coherence - threshold, phase).
std::string CoherenceFileText(const CoherenceRun& run);

// The band table: a header row, then per band its name, limits, coherence, threshold,
// significance and phase difference.
std::vector<std::vector<std::string>> CoherenceBandRows(const CoherenceResult& result);

// The window's panel: the second channel, the surrogates and, per band, the coherence.
format::ValueSheet CoherenceSheet(const CoherenceRun& run);

}  // namespace mirel::flowmotion

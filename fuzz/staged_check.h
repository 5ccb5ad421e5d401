#pragma once
// What every fuzz target demands of a file that decoded: at least one and at most 1,000,001
// samples and a positive, finite sampling interval. Anything else aborts the run.

#include <cmath>
#include <cstdlib>

#include "core/files/staged_recording.h"
#include "core/model/recording.h"

namespace mirel::fuzz {

inline void CheckStaged(const files::StagedRecording& out) {
    if (out.samples.empty() || out.samples.size() > size_t(model::kMaxSamples) ||
        !(out.samplePeriod > 0.0f) || !std::isfinite(out.samplePeriod)) {
        std::abort();
    }
}

}  // namespace mirel::fuzz

#pragma once
// The Hampel filter of the flowmotion analysis: a sample further than K scaled MADs from the
// median of its neighbourhood is an artefact; it and N samples on either side are replaced
// by linear interpolation between the nearest samples kept.

#include <cstdint>
#include <span>
#include <vector>

#include "core/config/settings.h"

namespace mirel::flowmotion {

struct HampelSettings {
    double windowSeconds = 20.0;  // the neighbourhood: ceil(window / dt / 2) samples each side
    double threshold = 5.0;       // K, in scaled MADs (1.4826 MAD)
    int widen = 2;                // N samples marked on either side of an artefact
};

// The rule of the stored flowmotion settings.
HampelSettings HampelRule(const config::FlowmotionSettings& settings);

struct HampelResult {
    std::vector<uint8_t> replaced;  // 1 where a sample was replaced
    int64_t replacedCount = 0;
    double Share() const {
        return replaced.empty() ? 0.0 : double(replacedCount) / double(replaced.size());
    }
};

// Marks and replaces the artefacts of `y` (sampled every `dt` s) in place.
HampelResult RemoveArtefacts(std::vector<double>& y, double dt, const HampelSettings& settings);

}  // namespace mirel::flowmotion

#pragma once
// Finds movement artefacts for the user to leave out: the stretches the Hampel rule of the
// flowmotion analysis would replace, proposed as excluded stretches.

#include <cstdint>
#include <vector>

#include "core/flowmotion/hampel.h"
#include "core/model/events.h"
#include "core/model/recording.h"

namespace mirel::flowmotion {

// The runs of samples first..last of the working signal that the Hampel rule marks (with
// their neighbours), each as an excluded stretch labelled "artefact" from its first to its
// last sample's time, in order. Samples already excluded take part like any other.
std::vector<model::Event> FindArtefactStretches(const model::Recording& rec, int64_t first,
                                                int64_t last, const HampelSettings& settings = {});

}  // namespace mirel::flowmotion

#pragma once
// Reading the recording at a time on the diagram's axis, placing markers and zooming to
// them. The value index is truncated from t / SamplePeriod while the marker index is
// rounded (half to even), so a click just right of a sample's point reads the next one.

#include "core/model/recording.h"

namespace mirel::timediagram {

// Samples[trunc(t / SamplePeriod)], or 0 beyond the end of the recording (and before it).
double ValueAt(const model::Recording& rec, double t);

// round(t / SamplePeriod), the index a marker or the cursor time read-out takes.
double IndexAt(const model::Recording& rec, double t);

// Places marker 1 or 2 at time t: index, value and time (index * SamplePeriod).
void PlaceMarker(model::Recording& rec, int marker, double t);

// The analysis range as if marker 1 were placed at t1, marker 2 at t2 and Zoom chosen.
void ZoomToTimes(model::Recording& rec, double t1, double t2);

}  // namespace mirel::timediagram

#pragma once
// Reading the recording at a time on the diagram's axis, placing markers and zooming to
// them. The value index is truncated from t / SamplePeriod while the marker index is
// rounded (half to even), so a click just right of a sample's point reads the next one.

#include <optional>
#include <string>
#include <vector>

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

// Makes channel k the analysed one (Recording::SelectChannel). A zoomed view keeps its
// stretch of time on the new channel's grid, clipped to the channel; a view the channel does
// not reach shows the whole channel.
void SelectChannelKeepingView(model::Recording& rec, int32_t k);

// A range a caller asks for, each end named as the caller's messages name it ("--from",
// "start"); an end not given is the recording's.
struct RequestedRange {
    const char* fromName;
    std::optional<double> from;
    const char* toName;
    std::optional<double> to;
};

// Zooms to the requested range, each end clipped to the recording with a note in `notes`
// ("--from -5 s lies outside the recording (0 to 100 s); 0 s is used."). Throws Error for
// an end that is not finite. Returns the refusal of a range of fewer than two samples ("the
// range from 5 to 5.05 s holds fewer than two samples; nothing to analyse."), else nullopt.
std::optional<std::string> ZoomToRequested(model::Recording& rec, const RequestedRange& range,
                                           std::vector<std::string>& notes);

}  // namespace mirel::timediagram

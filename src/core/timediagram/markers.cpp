/*
 * Converts times on the diagram's axis to sample indices and values, writes them into a
 * Recording's marker fields, and builds zooming on top of that. ZoomToTimes places both markers,
 * then sets the view from them and updates the analysis range. SelectChannelKeepingView and
 * ZoomToRequested go through ZoomToTimes, so a zoom from a channel change or from a caller's range
 * takes the same path as one made with the markers.
 */
#include "core/timediagram/markers.h"

#include <algorithm>
#include <cmath>

#include "core/format/number_format.h"
#include "core/model/errors.h"

namespace mirel::timediagram {

double ValueAt(const model::Recording& rec, double t) {
    const double period = rec.SamplePeriod;
    const double position = t / period;
    // !(position >= 0) also rejects NaN. A time exactly at RecordDuration reads 0.
    if (!(position >= 0.0) || position * period >= rec.RecordDuration) return 0.0;
    // With a period of 0.01 s and t = 0.037 s, the position is 3.7 and the index is 3, while
    // IndexAt gives 4.
    const auto index = static_cast<int64_t>(std::trunc(position));
    if (index >= rec.SampleCount) return 0.0;
    return rec.Samples[static_cast<size_t>(index)];
}

double IndexAt(const model::Recording& rec, double t) {
    // Under the default rounding mode, ties go to even: a period of 0.5 s and t = 1.25 s give 2.5,
    // which becomes 2.
    return std::nearbyint(t / double(rec.SamplePeriod));
}

void PlaceMarker(model::Recording& rec, int marker, double t) {
    const double index = IndexAt(rec, t);
    const double value = ValueAt(rec, t);
    // The time comes from the rounded index, so the marker sits on a sample's grid point.
    const double time = index * double(rec.SamplePeriod);
    // Any marker number other than 1 sets marker 2.
    if (marker == 1) {
        rec.Marker1Index = index;
        rec.Marker1Value = value;
        rec.Marker1Time = time;
    } else {
        rec.Marker2Index = index;
        rec.Marker2Value = value;
        rec.Marker2Time = time;
    }
}

void ZoomToTimes(model::Recording& rec, double t1, double t2) {
    PlaceMarker(rec, 1, t1);
    PlaceMarker(rec, 2, t2);
    // Both markers are placed before the view is set from them, and the analysis range is updated
    // last.
    rec.SetViewFromMarkers();
    rec.UpdateAnalysisRange();
}

void SelectChannelKeepingView(model::Recording& rec, int32_t k) {
    const bool zoomed = rec.Zoomed;
    // These are read before SelectChannel, so the earlier stretch can be reapplied afterwards.
    const double from = rec.ViewTmin, to = rec.ViewTmax;
    rec.SelectChannel(k);
    const double period = double(rec.SamplePeriod);
    // With a duration of 10 s and a period of 0.5 s, a view starting at 9.5 s or later is not
    // kept.
    if (!zoomed || from >= rec.RecordDuration - period) return;
    ZoomToTimes(rec, from, std::min(to, rec.RecordDuration));
    if (rec.ViewLast - rec.ViewFirst < 1) {  // less than two samples of this channel
        rec.ResetView();
        rec.UpdateAnalysisRange();
    }
}

std::optional<std::string> ZoomToRequested(model::Recording& rec, const RequestedRange& range,
                                           std::vector<std::string>& notes) {
    const auto clipped = [&](const char* name, const std::optional<double>& given,
                             double otherwise) {
        const double t = given.value_or(otherwise);
        // A NaN or infinite end cannot be clamped to a meaningful time, so it is refused.
        if (!std::isfinite(t)) {
            throw Error(std::string(name) + " " + format::FormatForMessage(t) +
                        ": a finite time in seconds is needed.");
        }
        // For a 100 s recording, -5 becomes 0 and a note is added.
        const double inside = std::clamp(t, 0.0, rec.RecordDuration);
        if (inside != t) {
            notes.push_back(std::string(name) + " " + format::FormatGeneral(t) +
                            " s lies outside the recording (0 to " +
                            format::FormatGeneral(rec.RecordDuration) + " s); " +
                            format::FormatGeneral(inside) + " s is used.");
        }
        return inside;
    };
    // Ends that are not given default to 0 and RecordDuration, which need no clipping and so add
    // no note.
    const double t1 = clipped(range.fromName, range.from, 0.0);
    const double t2 = clipped(range.toName, range.to, rec.RecordDuration);
    ZoomToTimes(rec, t1, t2);
    // The zoom stays applied even when the range is refused.
    if (rec.RangeCount >= 2) return std::nullopt;
    return "the range from " + format::FormatGeneral(t1) + " to " + format::FormatGeneral(t2) +
           " s holds fewer than two samples; nothing to analyse.";
}

}  // namespace mirel::timediagram

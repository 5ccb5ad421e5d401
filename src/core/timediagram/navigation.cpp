/*
 * Computes candidate view spans for zooming and panning, applies a span to a Recording through the
 * marker-based zoom, and keeps a stack of earlier views. ZoomedAround and Panned only return
 * spans; ShowTimes applies one. ViewHistory::Back replays a saved view through ShowTimes or
 * through a reset.
 */
#include "core/timediagram/navigation.h"

#include <algorithm>

#include "core/timediagram/markers.h"

namespace mirel::timediagram {

namespace {

// The span moved back inside 0..duration, keeping its width where it fits.
TimeSpan Inside(const model::Recording& rec, TimeSpan s) {
    const double duration = rec.RecordDuration;
    const double width = std::min(s.to - s.from, duration);
    // For a 10 s recording, -2..3 becomes 0..5 and 8..13 becomes 5..10. Because the width is
    // capped at the duration, at most one of these shifts changes the span.
    if (s.from < 0.0) s = {0.0, width};
    if (s.to > duration) s = {duration - width, duration};
    return s;
}

}  // namespace

TimeSpan ZoomedAround(const model::Recording& rec, double t, double factor) {
    const double from = rec.ViewTmin, to = rec.ViewTmax;
    const double shortest = 4.0 * double(rec.SamplePeriod);
    // Clamping t into the view lets the factor scale both sides. For view 0..10, t = 4 and factor
    // 0.5, the span is 2..7.
    t = std::clamp(t, from, to);
    TimeSpan s{t - (t - from) * factor, t + (to - t) * factor};
    if (s.to - s.from < shortest) {
        const double half = shortest / 2.0;
        // With a period of 0.01 s, the narrowest span is 0.04 s centred on t.
        s = {t - half, t + half};
    }
    return Inside(rec, s);
}

TimeSpan Panned(const model::Recording& rec, double shift) {
    return Inside(rec, {rec.ViewTmin + shift, rec.ViewTmax + shift});
}

void ShowTimes(model::Recording& rec, double from, double to) {
    if (to < from) std::swap(from, to);
    const double tolerance = 0.5 * double(rec.SamplePeriod);
    // Ends within half a sample of the recording's ends count as the whole recording.
    if (from <= tolerance && to >= rec.RecordDuration - tolerance) {
        rec.ResetView();
        rec.UpdateAnalysisRange();
        return;
    }
    ZoomToTimes(rec, from, to);
}

void ViewHistory::Push(const model::Recording& rec) {
    views_.push_back({{rec.ViewTmin, rec.ViewTmax}, rec.Zoomed});
}

bool ViewHistory::Back(model::Recording& rec) {
    if (views_.empty()) return false;
    const View v = views_.back();
    views_.pop_back();
    // An unzoomed view is restored by a reset rather than by its stored span.
    if (v.zoomed) {
        ShowTimes(rec, v.span.from, v.span.to);
    } else {
        rec.ResetView();
        rec.UpdateAnalysisRange();
    }
    return true;
}

}  // namespace mirel::timediagram

#include "core/timediagram/markers.h"

#include <cmath>

namespace mirel::timediagram {

double ValueAt(const model::Recording& rec, double t) {
    const double period = rec.SamplePeriod;
    const double position = t / period;
    if (!(position >= 0.0) || position * period >= rec.RecordDuration) return 0.0;
    const auto index = static_cast<int64_t>(std::trunc(position));
    if (index >= rec.SampleCount) return 0.0;
    return rec.Samples[static_cast<size_t>(index)];
}

double IndexAt(const model::Recording& rec, double t) {
    return std::nearbyint(t / double(rec.SamplePeriod));
}

void PlaceMarker(model::Recording& rec, int marker, double t) {
    const double index = IndexAt(rec, t);
    const double value = ValueAt(rec, t);
    const double time = index * double(rec.SamplePeriod);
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
    rec.SetViewFromMarkers();
    rec.UpdateAnalysisRange();
}

}  // namespace mirel::timediagram

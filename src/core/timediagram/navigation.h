#pragma once
// Moving the time diagram's view: zooming around a time, panning, showing a time span the
// way Zoom does (through the markers, so every analysis sees the same range), and the
// views left behind for "Back".

#include <vector>

#include "core/model/recording.h"

namespace mirel::timediagram {

struct TimeSpan {
    double from = 0.0, to = 0.0;
};

// The view from..to scaled by `factor` (below 1 zooms in) around time t, kept within the
// recording and at least four samples wide.
TimeSpan ZoomedAround(const model::Recording& rec, double t, double factor);
// The view moved by `shift` seconds, kept within the recording.
TimeSpan Panned(const model::Recording& rec, double shift);

// Shows from..to as Zoom shows the stretch between the markers; a span covering the whole
// recording unzooms. The markers are cleared either way.
void ShowTimes(model::Recording& rec, double from, double to);

// The views the user left, newest last.
class ViewHistory {
public:
    // Remembers the view in force (before it changes).
    void Push(const model::Recording& rec);
    // Returns to the last remembered view; false when there is none.
    bool Back(model::Recording& rec);
    void Clear() { views_.clear(); }
    size_t Size() const { return views_.size(); }

private:
    struct View {
        TimeSpan span;
        bool zoomed;
    };
    std::vector<View> views_;
};

}  // namespace mirel::timediagram

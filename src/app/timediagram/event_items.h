#pragma once
// The recording's events on the time diagram: marks as labelled vertical lines, phases as
// tinted bands with their labels, excluded stretches hatched, all behind the signal.

#include <string_view>
#include <vector>

#include "core/model/events.h"

class QCustomPlot;
class QCPAbstractItem;

namespace mirel::app {

class EventItems {
public:
    explicit EventItems(QCustomPlot& chart);
    EventItems(const EventItems&) = delete;
    EventItems& operator=(const EventItems&) = delete;

    // Replaces the drawn events by those of `events` that apply to `channel` (the caller
    // replots).
    void Show(const std::vector<model::Event>& events, std::string_view channel);
    // The items drawn: a line or band per event, and the labels that found a row.
    int Count() const { return int(items_.size()); }

private:
    QCustomPlot& chart_;
    std::vector<QCPAbstractItem*> items_;
};

}  // namespace mirel::app

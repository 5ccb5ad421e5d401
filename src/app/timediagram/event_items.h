#pragma once
// The recording's events on the time diagram: marks as labelled vertical lines, phases as
// tinted bands with their labels, excluded stretches hatched, all behind the signal.

#include <string>
#include <string_view>
#include <vector>

#include "core/model/events.h"

class QCustomPlot;
class QCPAbstractItem;
class QCPAxisRect;

namespace mirel::app {

class EventItems {
public:
    explicit EventItems(QCustomPlot& chart);
    EventItems(const EventItems&) = delete;
    EventItems& operator=(const EventItems&) = delete;

    // A channel's strip under the plot.
    struct Strip {
        QCPAxisRect* rect;
        std::string channel;
    };
    // Replaces the drawn events by those of `events` that apply to `channel` (the plot's),
    // and in each strip by those that apply to its channel, unlabelled (the caller replots).
    void Show(const std::vector<model::Event>& events, std::string_view channel,
              const std::vector<Strip>& strips = {});
    // The items drawn: a line or band per event, and the labels that found a row.
    int Count() const { return int(items_.size()); }

private:
    QCustomPlot& chart_;
    std::vector<QCPAbstractItem*> items_;
};

}  // namespace mirel::app

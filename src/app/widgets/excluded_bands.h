#pragma once
// Excluded stretches hatched on a time axis, behind the graphs: the time diagram and every
// analysis chart of the signal show what the analyses leave out in one look.

#include <vector>

#include "core/model/events.h"

class QCustomPlot;
class QCPAxisRect;
class QCPItemRect;

namespace mirel::app {

// A band from `from` to `to` (s) over the full height of `rect` (the chart's first axis rect
// when null), on the background layer, without pen or brush.
QCPItemRect* AddTimeBand(QCustomPlot& chart, double from, double to, QCPAxisRect* rect = nullptr);
// The same band hatched as an excluded stretch.
QCPItemRect* AddExcludedBand(QCustomPlot& chart, double from, double to,
                             QCPAxisRect* rect = nullptr);

// The bands of a chart's time axis rect, replaced as a whole at every draw.
class ExcludedBands {
public:
    explicit ExcludedBands(QCustomPlot& chart) : chart_(chart) {}
    ExcludedBands(const ExcludedBands&) = delete;
    ExcludedBands& operator=(const ExcludedBands&) = delete;

    // Hatches the excluded stretches among `events` (others are passed over) in `rect` (the
    // chart's first axis rect when null).
    void Show(const std::vector<model::Event>& events, QCPAxisRect* rect = nullptr);

private:
    QCustomPlot& chart_;
    std::vector<QCPItemRect*> bands_;
};

}  // namespace mirel::app

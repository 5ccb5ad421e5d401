#pragma once
// The Histogram chart: class counts as bars and/or a line, the fitted Gauss curve and the
// markers of mean, mean +/- SD, mode and median. The window draws it on screen and the
// report on paper, both from the run and a view.

#include <QList>
#include <QVector>

#include "core/config/settings.h"
#include "core/statistics/runs.h"

class QCustomPlot;
class QCPBars;
class QCPGraph;
class QCPItemText;
class QCPLayerable;
class QCPTextElement;

namespace mirel::app {

// The histogram's line: through the class centres, or as stairs (slot "hist.stairs").
struct StairLine {
    QVector<double> keys, values;
};
StairLine HistogramLine(const statistics::HistogramResult& h, bool stairs);

class HistogramChart {
public:
    // Adds the series to `plot` (which owns them); `title` is its title element.
    HistogramChart(QCustomPlot& plot, QCPTextElement& title);

    void ApplyLook(const config::HistogramLook& look);
    // Axes, title and series of the run with bars `barWidthPercent` of a class wide (and the
    // line as stairs when the look says so); the series the view shows are visible.
    void Draw(const statistics::HistogramRun& run, const config::HistogramView& view,
              int barWidthPercent, bool stairs);
    // The marker bars and their labels, shown and hidden together.
    QList<QCPLayerable*> Markers() const;

    QCPBars* bars = nullptr;
    QCPGraph* line = nullptr;
    QCPGraph* gauss = nullptr;
    QCPBars* markers = nullptr;
    QList<QCPItemText*> markerLabels;

private:
    QCustomPlot& plot_;
    QCPTextElement& title_;
};

}  // namespace mirel::app

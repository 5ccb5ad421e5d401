#pragma once
// The Trend chart: the recording with the least-squares lines of the whole recording, the
// analysis range and every time segment, and the segment lines. The window draws it on
// screen and the report on paper, both from the run and a view.

#include "app/widgets/excluded_bands.h"
#include "core/config/settings.h"
#include "core/model/recording.h"
#include "core/statistics/runs.h"

class QCustomPlot;
class QCPGraph;
class QCPTextElement;

namespace mirel::app {

class EnvelopeGraph;

class TrendChart {
public:
    // Adds the series to `plot` (which owns them); `title` is the plot's title element.
    TrendChart(QCustomPlot& plot, QCPTextElement& title, const model::Recording& rec);

    void ApplyLook(const config::TrendLook& look);
    // Axes, title and series of the run; the series the view shows are visible.
    void Draw(const statistics::TrendRun& run, const config::TrendView& view);

    QCPGraph* source = nullptr;
    QCPGraph* whole = nullptr;
    QCPGraph* zoomed = nullptr;
    QCPGraph* segmented = nullptr;
    QCPGraph* segmentLines = nullptr;

private:
    QCustomPlot& plot_;
    QCPTextElement& title_;
    const model::Recording& rec_;
    ExcludedBands excluded_{plot_};
};

}  // namespace mirel::app

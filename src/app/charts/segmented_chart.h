#pragma once
// The Segmented Statistics chart: the recording with the mean and standard deviation of
// every time segment (mean +/- SD whiskers, mean + SD bars, mean and SD lines), the
// segment lines and the labels of the t-test groups. The window draws it on screen and
// the report on paper, both from the run and a view.

#include <QPointF>
#include <QVector>

#include "app/widgets/excluded_bands.h"
#include "core/config/settings.h"
#include "core/model/recording.h"
#include "core/statistics/runs.h"

class QCustomPlot;
class QCPBars;
class QCPErrorBars;
class QCPGraph;
class QCPItemText;
class QCPTextElement;

namespace mirel::app {

class EnvelopeGraph;

// The middle of every segment of the run at its mean.
QVector<QPointF> SegmentPoints(const statistics::SegmentedRun& run);

class SegmentedChart {
public:
    // Adds the series of the run to `plot` (which owns them); `title` is its title element.
    SegmentedChart(QCustomPlot& plot, QCPTextElement& title, const model::Recording& rec,
                   const statistics::SegmentedRun& run);

    void ApplyLook(const config::SegmentedLook& look);
    // Axes, title and segment lines; the series the view shows are visible, the Y axis fits
    // them when the view says so. `ttest` labels its two groups when it is shown.
    void Draw(const config::SegmentedView& view, const statistics::TTestState* ttest);

    QCPGraph* source = nullptr;
    QCPBars* meanPlusSdBars = nullptr;
    QCPErrorBars* meanPlusSdWhiskers = nullptr;
    QCPGraph* meanCentre = nullptr;
    QCPErrorBars* meanSdWhiskers = nullptr;
    QCPGraph* mean = nullptr;
    QCPGraph* sd = nullptr;
    QCPGraph* segmentLines = nullptr;

private:
    QCustomPlot& plot_;
    QCPTextElement& title_;
    const model::Recording& rec_;
    const statistics::SegmentedRun& run_;
    EnvelopeGraph* sourceSignal_ = nullptr;  // fills `source` for every redraw
    QCPItemText* group1Label_ = nullptr;
    QCPItemText* group2Label_ = nullptr;
    ExcludedBands excluded_{plot_};
};

}  // namespace mirel::app

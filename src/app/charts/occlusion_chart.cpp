/*
 * Draws an occlusion response from a run's result. The constructor creates three translucent phase
 * rectangles, two graphs whose fill forms the area between them, the signal graph, a scatter-only
 * graph of points, and two dashed straight lines. ApplyLook sets only the shared look and the
 * signal pen. Draw refills all of these from the run's result, then sets the axes and the title.
 * The y-axis label depends on whether the range names a channel.
 */
#include "app/charts/occlusion_chart.h"

#include <qcustomplot.h>

#include <algorithm>
#include <cmath>

#include "app/widgets/chart_look.h"
#include "app/widgets/colours.h"
#include "core/format/number_format.h"

namespace mirel::app {

OcclusionChart::OcclusionChart(QCustomPlot& plot, QCPTextElement& title)
    : plot_(plot), title_(title) {
    plot.xAxis->setLabel(QStringLiteral("Time (s)"));
    // There is one shade per entry of phases_, indexed alike. These are baseline, occlusion and
    // response, in the order of the spans in Draw.
    const QColor shades[] = {QColor(120, 170, 230, 45), QColor(120, 120, 120, 45),
                             QColor(230, 120, 100, 40)};
    for (size_t i = 0; i < phases_.size(); ++i) {
        phases_[i] = new QCPItemRect(&plot);
        phases_[i]->setPen(Qt::NoPen);
        phases_[i]->setBrush(shades[i]);
        phases_[i]->setClipToAxisRect(true);
    }
    areaBase_ = plot.addGraph();
    areaTop_ = plot.addGraph();
    areaBase_->setPen(Qt::NoPen);
    areaTop_->setPen(Qt::NoPen);
    areaTop_->setBrush(QColor(230, 80, 60, 90));
    // Both pens are off, so only the brush shows, filling the channel between areaTop_ and
    // areaBase_.
    areaTop_->setChannelFillGraph(areaBase_);
    signal_ = plot.addGraph();
    points_ = plot.addGraph();
    points_->setLineStyle(QCPGraph::lsNone);
    points_->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssCircle, Qt::black, Qt::yellow, 9));
    baselineLine_ = new QCPItemStraightLine(&plot);
    zeroLine_ = new QCPItemStraightLine(&plot);
    baselineLine_->setPen(QPen(QColor(20, 90, 180), 1, Qt::DashLine));
    zeroLine_->setPen(QPen(QColor(90, 90, 90), 1, Qt::DashLine));
}

void OcclusionChart::ApplyLook(const config::TimeDiagramLook& look) {
    ApplyChartLook(plot_, look, &title_);
    signal_->setPen(QPen(ToolkitColour(look.series), look.wideSeriesPen ? 2 : 1));
}

void OcclusionChart::Draw(const occlusion::OcclusionRun& run) {
    const occlusion::PorhResult& r = run.result;
    excluded_.Show(run.range.exclusions.listed);
    // The analysed channel and its unit; a recording of one channel holds a perfusion.
    const std::string unit = model::DisplayUnit(run.range.unit);
    plot_.yAxis->setLabel(QString::fromStdString(
        run.range.channel.empty() ? "Perfusion (" + unit + ")"
                                  : model::ChannelCaption(run.range.channel, unit)));
    QVector<double> t(r.smoothTimes.begin(), r.smoothTimes.end());
    QVector<double> m(r.smoothValues.begin(), r.smoothValues.end());
    signal_->setData(t, m, true);
    // The hyperaemic area: the signal above the baseline from the release to its end.
    QVector<double> at, top, base;
    for (int i = 0; i < t.size(); ++i) {
        // Only samples from t2 through hyperaemiaEnd are kept. The top is clamped to at least the
        // baseline, so dips below it add no fill. Both graphs share the same keys, so the fill
        // pairs point by point.
        if (t[i] < r.t2 || t[i] > r.hyperaemiaEnd) continue;
        at << t[i];
        top << std::max(m[i], r.baseline);
        base << r.baseline;
    }
    areaTop_->setData(at, top, true);
    areaBase_->setData(at, base, true);
    // The spans run from baselineFrom to t1, t1 to t2, and t2 to responseTo. The ±1e9 height makes
    // each rectangle cover any y range, and clipping trims it to the axis rect.
    const double spans[][2] = {{r.baselineFrom, r.t1}, {r.t1, r.t2}, {r.t2, r.responseTo}};
    for (size_t i = 0; i < phases_.size(); ++i) {
        phases_[i]->topLeft->setType(QCPItemPosition::ptPlotCoords);
        phases_[i]->topLeft->setCoords(spans[i][0], 1e9);
        phases_[i]->bottomRight->setCoords(spans[i][1], -1e9);
    }
    // A straight line passes through both points and runs on past them. Two points at x 0 and 1
    // with the same y give a horizontal line at that level across the whole plot.
    baselineLine_->point1->setCoords(0, r.baseline);
    baselineLine_->point2->setCoords(1, r.baseline);
    zeroLine_->point1->setCoords(0, r.biologicalZero);
    zeroLine_->point2->setCoords(1, r.biologicalZero);
    QVector<double> px{r.peakTime}, py{r.peak};
    // The half-recovery point is added only when finite. It stands halfRecovery after the peak,
    // halfway between baseline and peak; for example, baseline 10 and peak 50 give 30.
    if (std::isfinite(r.halfRecovery)) {
        px << r.peakTime + r.halfRecovery;
        py << r.baseline + (r.peak - r.baseline) / 2.0;
    }
    points_->setData(px, py, true);
    plot_.xAxis->setRange(r.baselineFrom, r.responseTo);
    bool found = false;
    const QCPRange y = signal_->getValueRange(found);
    // The y axis runs from zero, or lower if the signal dips below it, to 8% above the highest
    // smoothed value. With an empty signal `found` stays false and the y range is left as it was.
    if (found) plot_.yAxis->setRange(std::min(0.0, y.lower), y.upper * 1.08);
    title_.setText(
        QStringLiteral("Occlusion Response of %1: occlusion %2 to %3 s")
            .arg(QString::fromStdString(model::WithFilter(run.range.name, run.range.filter)),
                 QString::fromStdString(format::FormatFixed(r.t1, 1)),
                 QString::fromStdString(format::FormatFixed(r.t2, 1))));
}

}  // namespace mirel::app

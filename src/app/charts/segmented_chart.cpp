/*
 * Draws segmented statistics over the source signal. The constructor fills every series once from
 * the run: the source graph via an envelope, bars with upward SD whiskers, a mean point graph with
 * symmetric whiskers, and mean and SD lines. Draw sets visibility, the legend, the x and y ranges,
 * the segment boundary lines, which depend on the chosen top, and the two t-test group labels. The
 * chart keeps references to the recording and the run, which must outlive it. SegmentPoints gives
 * the midpoints of the segments that both the constructor and Draw use.
 */
#include "app/charts/segmented_chart.h"

#include <qcustomplot.h>

#include <algorithm>
#include <tuple>

#include "app/widgets/chart_look.h"
#include "app/widgets/charts.h"
#include "app/widgets/colours.h"
#include "app/widgets/envelope_graph.h"
#include "app/widgets/vertical_lines.h"
#include "core/format/number_format.h"
#include "core/timediagram/segment_grid.h"
#include "core/timediagram/value_axis.h"

namespace mirel::app {

namespace {

QCPGraph* Line(QCustomPlot& chart, const QString& name, QCPScatterStyle::ScatterShape shape) {
    QCPGraph* g = chart.addGraph();
    g->setName(name);
    g->setScatterStyle(QCPScatterStyle(shape, 6));
    return g;
}

}  // namespace

QVector<QPointF> SegmentPoints(const statistics::SegmentedRun& run) {
    const statistics::StatResults& r = run.results;
    const double L = run.range.segmentLength;
    QVector<QPointF> points;
    for (size_t p = 0; p < r.segMean.size(); ++p) {
        // Each point stands at the middle of its segment. For example, with L 10 and firstSegment
        // 3, segment 0 lies at 35 and segment 1 at 45.
        points << QPointF(r.firstSegment * L + double(p) * L + L / 2, r.segMean[p]);
    }
    return points;
}

SegmentedChart::SegmentedChart(QCustomPlot& plot, QCPTextElement& title,
                               const model::Recording& rec, const statistics::SegmentedRun& run)
    : plot_(plot), title_(title), rec_(rec), run_(run) {
    PlaceLegendBelow(plot);
    // Every sample of the recording.
    source = plot.addGraph();
    source->setName(QStringLiteral("Source              "));
    source->setAdaptiveSampling(true);
    sourceSignal_ = new EnvelopeGraph(plot, *source, rec);

    const statistics::StatResults& r = run.results;
    const QVector<QPointF> points = SegmentPoints(run);
    QVector<double> mids, means, sds;
    // segSD is indexed like segMean, so it must hold at least as many entries.
    for (int p = 0; p < points.size(); ++p) {
        mids << points[p].x();
        means << r.segMean[size_t(p)];
        sds << r.segSD[size_t(p)];
    }
    const double L = run.range.segmentLength;
    meanPlusSdBars = new QCPBars(plot.xAxis, plot.yAxis);
    meanPlusSdBars->setName(QStringLiteral("Mean+STD     "));
    // Each bar is 20% of a segment wide.
    meanPlusSdBars->setWidth(0.2 * L);
    meanPlusSdBars->setData(mids, means, true);
    meanPlusSdWhiskers = new QCPErrorBars(plot.xAxis, plot.yAxis);
    meanPlusSdWhiskers->removeFromLegend();
    meanPlusSdWhiskers->setDataPlottable(meanPlusSdBars);
    // The minus errors are all zero, so these whiskers rise only from the bar tops by one SD.
    meanPlusSdWhiskers->setData(QVector<double>(sds.size(), 0.0), sds);
    meanCentre = plot.addGraph();
    meanCentre->setLineStyle(QCPGraph::lsNone);
    meanCentre->setName(QStringLiteral("Mean +/- STD "));
    meanCentre->setData(mids, means, true);
    meanSdWhiskers = new QCPErrorBars(plot.xAxis, plot.yAxis);
    meanSdWhiskers->removeFromLegend();
    meanSdWhiskers->setDataPlottable(meanCentre);
    // One error vector makes these whiskers symmetric, ±SD around each mean point.
    meanSdWhiskers->setData(sds);
    meanSdWhiskers->setWhiskerWidth(20);
    mean = Line(plot, QStringLiteral("Mean                 "), QCPScatterStyle::ssCircle);
    mean->setData(mids, means, true);
    sd = Line(plot, QStringLiteral("STD                   "), QCPScatterStyle::ssSquare);
    sd->setData(mids, sds, true);
    segmentLines = plot.addGraph();
    segmentLines->removeFromLegend();
    group1Label_ = new QCPItemText(&plot);
    group1Label_->setText(QStringLiteral("Group 1"));
    group2Label_ = new QCPItemText(&plot);
    group2Label_->setText(QStringLiteral("Group 2"));
    plot.xAxis->setLabel(QStringLiteral("Time (s)"));
    plot.yAxis->setLabel(QStringLiteral("Perfusion (PU)"));
}

void SegmentedChart::ApplyLook(const config::SegmentedLook& look) {
    ApplyChartLook(plot_, look, &title_);
    // The chosen width applies to whiskers and lines; the source pen stays 1 wide.
    const int width = look.wideLines ? 2 : 1;
    source->setPen(QPen(ToolkitColour(look.source), 1));
    meanPlusSdBars->setBrush(ToolkitColour(look.meanPlusSd));
    meanPlusSdBars->setPen(QPen(ToolkitColour(look.meanPlusSd).darker(130)));
    meanPlusSdWhiskers->setPen(QPen(ToolkitColour(look.meanPlusSd), width));
    meanSdWhiskers->setPen(QPen(ToolkitColour(look.meanSd), width));
    meanCentre->setPen(QPen(ToolkitColour(look.meanSd)));
    meanCentre->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssDisc, 4));
    mean->setPen(QPen(ToolkitColour(look.mean), width));
    sd->setPen(QPen(ToolkitColour(look.sd), width));
    segmentLines->setPen(QPen(ToolkitColour(look.segmentLine)));
    plot_.legend->setBrush(ToolkitColour(look.backWall));
}

void SegmentedChart::Draw(const config::SegmentedView& view, const statistics::TTestState* ttest) {
    const model::RangeInfo& range = run_.range;
    excluded_.Show(range.exclusions.listed);
    const auto fixed = [](double v) { return QString::fromStdString(format::FormatFixed(v, 2)); };
    plot_.xAxis->setRange(range.rangeTmin, range.rangeTmax);
    title_.setText(QStringLiteral("Segmented Statistics of %1 from %2 to %3 s")
                       .arg(QString::fromStdString(model::WithFilter(range.name, range.filter)),
                            fixed(range.rangeTmin), fixed(range.rangeTmax)));
    source->setVisible(view.source);
    for (QCPLayerable* item : std::initializer_list<QCPLayerable*>{meanCentre, meanSdWhiskers})
        item->setVisible(view.meanSd);
    for (QCPLayerable* item :
         std::initializer_list<QCPLayerable*>{meanPlusSdBars, meanPlusSdWhiskers})
        item->setVisible(view.meanPlusSd);
    mean->setVisible(view.mean);
    sd->setVisible(view.sd);
    segmentLines->setVisible(view.segmentLines);
    // This runs after the visibility flags are set, so the legend lists only the series being
    // shown.
    ListShownSeriesInLegend(plot_);
    plot_.xAxis->grid()->setVisible(view.grid);
    plot_.yAxis->grid()->setVisible(view.grid);

    const auto values = timediagram::DiagramValueRange(rec_);
    double top = values.upper;
    double bottom = values.lower;
    if (view.yAuto) {
        // Sentinels are reversed, so the first visible extent replaces them. Hidden series, and
        // series without data, are ignored.
        top = -100000;
        bottom = 100000;
        auto extend = [&](QCPAbstractPlottable* p, bool visible) {
            bool found = false;
            const QCPRange extent = p->getValueRange(found);
            if (!visible || !found) return;
            top = std::max(top, extent.upper);
            bottom = std::min(bottom, extent.lower);
        };
        // Fill runs before the source extent is read, so the range matches what will be drawn.
        sourceSignal_->Fill();  // the extent of what the redraw will show
        extend(source, view.source);
        extend(meanPlusSdBars, view.meanPlusSd);
        extend(mean, view.mean);
        extend(sd, view.sd);
        // The whiskers reach the largest mean + SD (and the smallest mean - SD) of a segment.
        if (const auto spread = statistics::SpreadOfSegments(run_.results);
            spread && (view.meanPlusSd || view.meanSd)) {
            top = std::max(top, spread->highest);
            if (view.meanSd) bottom = std::min(bottom, spread->lowest);
        }
        // If nothing visible gave an extent, top stays below bottom, and both become 0 before the
        // automatic range is applied.
        if (top < bottom) top = bottom = 0;
        const auto r = timediagram::AutomaticValueRange(bottom, top);
        bottom = r.lower;
        top = r.upper;
    }
    // A span of zero or less becomes one unit; for example, 0 and 0 give 0 to 1.
    plot_.yAxis->setRange(bottom, top > bottom ? top : bottom + 1);
    // Boundary lines are drawn from 0 up to the chosen top, so they are set only after the range
    // is known.
    segmentLines->data()->set(
        VerticalLines(timediagram::SegmentLinesFromZero(range.recordDuration, range.segmentLength),
                      0, top),
        true);

    const QVector<QPointF> points = SegmentPoints(run_);
    // Labels appear only when a t-test is given and shown, and both group indices fall below the
    // number of segment points.
    const bool labels =
        ttest && ttest->shown && ttest->group1 < points.size() && ttest->group2 < points.size();
    // One label a line below the other, so neighbouring groups never overlap; both
    // inside the plot.
    const double line = (top - bottom) / 20;
    for (auto [label, group, row] : {std::tuple{group1Label_, labels ? ttest->group1 : 0, 1.0},
                                     std::tuple{group2Label_, labels ? ttest->group2 : 0, 2.0}}) {
        label->setVisible(labels);
        label->setClipToAxisRect(true);
        if (labels) label->position->setCoords(points[group].x(), top - row * line);
    }
}

}  // namespace mirel::app

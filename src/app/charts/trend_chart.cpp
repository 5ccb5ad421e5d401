#include "app/charts/trend_chart.h"

#include <qcustomplot.h>

#include "app/widgets/chart_look.h"
#include "app/widgets/charts.h"
#include "app/widgets/colours.h"
#include "app/widgets/envelope_graph.h"
#include "app/widgets/vertical_lines.h"
#include "core/format/number_format.h"
#include "core/timediagram/segment_grid.h"
#include "core/timediagram/value_axis.h"

namespace mirel::app {

TrendChart::TrendChart(QCustomPlot& plot, QCPTextElement& title, const model::Recording& rec)
    : plot_(plot), title_(title), rec_(rec) {
    PlaceLegendBelow(plot);
    source = plot.addGraph();
    source->setName(QStringLiteral("Source                 "));
    new EnvelopeGraph(plot, *source, rec, true);  // a child of the plot
    whole = plot.addGraph();
    whole->setName(QStringLiteral("All Data                "));
    whole->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssSquare, 4));
    zoomed = plot.addGraph();
    zoomed->setName(QStringLiteral("Zoomed Data    "));
    zoomed->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssCircle, 5));
    segmented = plot.addGraph();
    segmented->setName(QStringLiteral("Segm. Data        "));
    segmented->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssDiamond, 5));
    segmentLines = plot.addGraph();
    segmentLines->removeFromLegend();
    plot.yAxis->setLabel(QStringLiteral("Perfusion (PU)"));
    plot.xAxis->setLabel(QStringLiteral("Time (s)"));
}

void TrendChart::ApplyLook(const config::TrendLook& look) {
    ApplyChartLook(plot_, look, &title_);
    const int width = look.wideLines ? 2 : 1;
    source->setPen(QPen(ToolkitColour(look.source)));
    whole->setPen(QPen(ToolkitColour(look.whole), width));
    segmented->setPen(QPen(ToolkitColour(look.segmented), width));
    zoomed->setPen(QPen(ToolkitColour(look.zoomed), width));
    segmentLines->setPen(QPen(ToolkitColour(look.segmentLine)));
    plot_.legend->setBrush(ToolkitColour(look.backWall));
}

void TrendChart::Draw(const statistics::TrendRun& run, const config::TrendView& view) {
    const model::RangeInfo& range = run.range;
    excluded_.Show(range.exclusions.listed);
    const auto fixed = [](double v) { return QString::fromStdString(format::FormatFixed(v, 2)); };
    const auto values = timediagram::DiagramValueRange(rec_);
    plot_.yAxis->setRange(values.lower, values.upper);
    plot_.xAxis->setRange(range.rangeTmin, range.rangeTmax);
    title_.setText(
        QStringLiteral(
            "Trend Analysis of %1 from %2 to %3 s\nCurvefit Equation: Linear  Y = A + B*X")
            .arg(QString::fromStdString(model::WithFilter(range.name, range.filter)),
                 fixed(range.rangeTmin), fixed(range.rangeTmax)));

    const statistics::TrendFit& w = run.trend.whole;
    whole->setData({0.0, range.recordDuration}, {w.A, w.A + w.B * range.recordDuration}, true);
    const statistics::TrendFit& z = run.trend.range;
    const double t1 = range.rangeFirst * double(range.samplePeriod),
                 t2 = range.rangeLast * double(range.samplePeriod);
    zoomed->setData({t1, t2}, {z.A + z.B * t1, z.A + z.B * t2}, true);
    QVector<double> sx, sy;
    const double L = range.segmentLength;
    for (int64_t j = 0; j <= run.trend.M; ++j) {
        const statistics::TrendFit& fit = run.trend.segments[size_t(j)];
        sx << j * L << (j + 1) * L;
        sy << fit.A + fit.B * j * L << fit.A + fit.B * (j + 1) * L;
    }
    segmented->setData(sx, sy, true);
    const double top = rec_.YAxisAuto ? rec_.DataMaxY : rec_.YAxisMax;
    segmentLines->data()->set(
        VerticalLines(timediagram::SegmentLinesFromZero(range.recordDuration, L), 0, top), true);

    source->setVisible(view.source);
    whole->setVisible(view.whole);
    zoomed->setVisible(view.zoomed && range.zoomed);  // there is no zoomed range otherwise
    segmented->setVisible(view.segmented);
    segmentLines->setVisible(view.segmentLines);
    ListShownSeriesInLegend(plot_);
    plot_.xAxis->grid()->setVisible(view.grid);
    plot_.yAxis->grid()->setVisible(view.grid);
}

}  // namespace mirel::app

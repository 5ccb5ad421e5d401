/*
 * Builds a histogram on a QCustomPlot and redraws it for each run. The constructor adds the class
 * bars, a line graph, a Gauss graph, the marker bars and five marker labels once. ApplyLook sets
 * their pens, brushes and colours from a look. Draw fills every series from the run's
 * HistogramResult, sets both axis ranges, places the labels and shows or hides each series as the
 * view asks. HistogramLine builds the line's points for Draw. Draw pairs the labels with its
 * marker values by index, so both lists must keep the same order.
 */
#include "app/charts/histogram_chart.h"

#include <qcustomplot.h>

#include <algorithm>

#include "app/widgets/chart_look.h"
#include "app/widgets/colours.h"
#include "core/format/number_format.h"

namespace mirel::app {

// Heights are h.n times each class count, matching the bars in Draw. For example, with centres 10
// and 20 and an interval of 10, stairs give keys 5, 15, 25 with values 0, n·c0, n·c1, and plain
// gives keys 10, 20 with values n·c0, n·c1. With no classes both vectors stay empty.
StairLine HistogramLine(const statistics::HistogramResult& h, bool stairs) {
    StairLine line;
    const double half = h.classInterval / 2;
    // Inverted stairs rise or fall at a class's left edge, then run across it: each point
    // stands at its class's right edge, after a start at the first class's left edge.
    if (stairs && h.classCount > 0) line.keys << h.centres[0] - half, line.values << 0.0;
    for (int k = 0; k < h.classCount; ++k) {
        line.keys << h.centres[size_t(k)] + (stairs ? half : 0.0);
        line.values << h.n * h.counts[size_t(k)];
    }
    return line;
}

HistogramChart::HistogramChart(QCustomPlot& plot, QCPTextElement& title)
    : plot_(plot), title_(title) {
    plot.xAxis->setLabel(QStringLiteral("Perfusion (PU)"));
    plot.yAxis->setLabel(QStringLiteral("Quantity of Samples"));
    bars = new QCPBars(plot.xAxis, plot.yAxis);
    line = plot.addGraph();
    gauss = plot.addGraph();
    markers = new QCPBars(plot.xAxis, plot.yAxis);
    // This order must match the five marker values built in Draw. ApplyLook finds the Mean label
    // by this text, so renaming it changes its colour.
    for (const char* text : {"-STd. Dev.", "Mode", "Median", "+STd. Dev.", "Mean"}) {
        auto* label = new QCPItemText(&plot);
        label->setText(QString::fromLatin1(text));
        label->setPositionAlignment(Qt::AlignHCenter | Qt::AlignBottom);
        label->setPadding(QMargins(2, 1, 2, 1));
        label->setClipToAxisRect(true);
        markerLabels << label;
    }
}

// Returns the marker bars first, then every label, so Draw can switch them all with one flag.
QList<QCPLayerable*> HistogramChart::Markers() const {
    QList<QCPLayerable*> items{markers};
    for (QCPItemText* label : markerLabels) items << label;
    return items;
}

void HistogramChart::ApplyLook(const config::HistogramLook& look) {
    ApplyChartLook(plot_, look, &title_);
    const QColor barColour = ToolkitColour(look.bar);
    bars->setPen(QPen(barColour.darker(130)));
    // In object mode the gradient runs from the top to the bottom of each bar, from 150% lighter
    // at the top down to the plain bar colour at the foot.
    if (look.barGradient) {
        QLinearGradient g(0, 0, 0, 1);
        g.setCoordinateMode(QGradient::ObjectMode);
        g.setColorAt(0, barColour.lighter(150));
        g.setColorAt(1, barColour);
        bars->setBrush(QBrush(g));
    } else {
        bars->setBrush(QBrush(barColour, BrushPattern(look.barPattern)));
    }
    line->setPen(QPen(ToolkitColour(look.line), look.wideLine ? 2 : 1));
    gauss->setPen(QPen(ToolkitColour(look.gauss), look.wideGauss ? 2 : 1));
    markers->setPen(QPen(Qt::darkGreen));
    markers->setBrush(Qt::darkGreen);
    for (QCPItemText* label : markerLabels) {
        label->setBrush(ToolkitColour(look.markerLabel));
        // The Mean label is black and the other four are dark green; the label is matched by its
        // text.
        label->setColor(label->text() == QLatin1String("Mean") ? Qt::black : Qt::darkGreen);
    }
}

void HistogramChart::Draw(const statistics::HistogramRun& run, const config::HistogramView& view,
                          int barWidthPercent, bool stairs) {
    const statistics::HistogramResult& h = run.histogram;
    const model::RangeInfo& range = run.range;
    const auto fixed = [](double v) { return QString::fromStdString(format::FormatFixed(v, 2)); };
    title_.setText(QStringLiteral("Histogram of %1 from %2 to %3 s")
                       .arg(QString::fromStdString(model::WithFilter(range.name, range.filter)),
                            fixed(range.rangeTmin), fixed(range.rangeEnd)));
    // The range starts half a class below classLower and ends half a class below classUpper. For
    // example, bounds 0 and 100 with an interval of 10 give -5 to 95.
    plot_.xAxis->setRange(h.classLower - h.classInterval / 2, h.classUpper - h.classInterval / 2);

    QVector<double> keys, heights;
    for (int k = 0; k < h.classCount; ++k) {
        keys << h.centres[size_t(k)];
        heights << h.n * h.counts[size_t(k)];
    }
    // Passing true marks the keys as already sorted, so the centres must ascend.
    bars->setData(keys, heights, true);
    // For example, an interval of 10 at 80% gives bars 8 wide.
    bars->setWidth(h.classInterval * barWidthPercent / 100.0);
    const StairLine stairLine = HistogramLine(h, stairs);
    line->setData(stairLine.keys, stairLine.values, true);
    line->setLineStyle(stairs ? QCPGraph::lsStepRight : QCPGraph::lsLine);
    QVector<double> gx, gy;
    for (const auto& [px, py] : h.gauss) gx << px, gy << py;
    gauss->setData(gx, gy, true);
    // The heights are staggered as fractions of h.top (1.0, 1.06, 1.12, 1.0, 1.18), so the labels
    // of values lying close together stand at different heights. The mean stands highest.
    QVector<double> mx{h.mean - h.SD, h.mode, h.median, h.mean + h.SD, h.mean};
    QVector<double> my{1.0 * h.top, 1.06 * h.top, 1.12 * h.top, 1.0 * h.top, 1.18 * h.top};
    markers->setWidth(h.classInterval / 10);
    markers->setData(mx, my);
    // A label centred on a marker near an end of the axis would be cut by the frame: there
    // it stands beside its marker, towards the middle.
    const QCPRange axis = plot_.xAxis->range();
    for (int i = 0; i < markerLabels.size(); ++i) {
        // `at` is the marker's fraction along the x axis. For example, on -5 to 95 a marker at 1
        // gives 0.06, which is below 0.08, so the label is left-aligned and extends to the right
        // of its marker.
        const double at = (mx[i] - axis.lower) / axis.size();
        const Qt::Alignment side = at < 0.08   ? Qt::AlignLeft
                                   : at > 0.92 ? Qt::AlignRight
                                               : Qt::AlignHCenter;
        markerLabels[i]->setPositionAlignment(side | Qt::AlignBottom);
        markerLabels[i]->position->setCoords(mx[i], my[i]);
    }
    // Room above the highest marker for its label, inside the plot.
    plot_.yAxis->setRange(0, 1.32 * std::max(h.top, 1.0));

    bars->setVisible(view.bars);
    line->setVisible(view.line);
    gauss->setVisible(view.gauss);
    for (QCPLayerable* item : Markers()) item->setVisible(view.markers);
    plot_.xAxis->grid()->setVisible(view.grid);
    plot_.yAxis->grid()->setVisible(view.grid);
}

}  // namespace mirel::app

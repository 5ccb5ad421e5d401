#include "app/reports/report_charts.h"

#include <qcustomplot.h>

#include "app/widgets/chart_look.h"
#include "app/widgets/charts.h"
#include "app/widgets/colours.h"
#include "app/widgets/envelope_graph.h"
#include "core/config/settings.h"
#include "core/timediagram/value_axis.h"

namespace mirel::app::reports {

ReportChart NewReportChart() {
    ReportChart chart;
    chart.plot.reset(NewChart(nullptr, QStringLiteral("ReportChart"), chart.title));
    return chart;
}

void PrepareForPage(QCustomPlot& chart, int width, int height) {
    chart.resize(width, height);
    chart.replot();
    chart.replot();
}

std::shared_ptr<QCustomPlot> LogoChart() {
    static constexpr int kBeat[52] = {0,  1,  2,  3, 2,  1,   0,  -1, -2, 0,  6, 16, 28,
                                      35, 30, 17, 4, -6, -10, -8, -5, -3, -1, 0, 1,  2,
                                      4,  6,  8,  9, 10, 10,  9,  8,  6,  4,  3, 2,  1,
                                      1,  0,  0,  1, 1,  2,   2,  1,  1,  0,  0, 0,  0};
    auto chart = std::make_shared<QCustomPlot>();
    QCPGraph* line = chart->addGraph();
    QVector<double> x, y;
    for (int i = 1; i <= 591; ++i) {
        x << i;
        y << (i >= 500 && i <= 551 ? kBeat[i - 500] : 0);
    }
    line->setData(x, y, true);
    line->setPen(QPen(Qt::red, 2));
    chart->xAxis->setRange(1, 591);
    chart->yAxis->setRange(-12, 37);
    chart->axisRect()->setAutoMargins(QCP::msNone);
    chart->axisRect()->setMargins(QMargins(0, 0, 0, 0));
    for (QCPAxis* axis : {chart->xAxis, chart->yAxis}) axis->setVisible(false);
    PrepareForPage(*chart, 591, 40);
    return chart;
}

void TimeDiagramYRange(const model::Recording& rec, double& lo, double& hi) {
    const auto range = timediagram::DiagramValueRange(rec);
    lo = range.lower;
    hi = range.upper;
}

std::shared_ptr<QCustomPlot> TimeDiagramChart(const session::Session& session, double from,
                                              double to, double lo, double hi, bool segmentLines) {
    auto chart = std::make_shared<QCustomPlot>();
    const model::Recording& rec = session.recording;
    const auto look = config::ReadSettings<config::TimeDiagramLook>(session.config);
    ApplyChartLook(*chart, look, nullptr);
    chart->xAxis->setLabel(QStringLiteral("Time (s)"));
    chart->yAxis->setLabel(QStringLiteral("Perfusion (PU)"));
    for (QCPAxis* axis : {chart->xAxis, chart->yAxis}) axis->setTicker(StepDecimalsTicker());
    const bool grid = config::ReadSettings<config::TimeDiagramSettings>(session.config).grid;
    chart->xAxis->grid()->setVisible(grid);
    chart->yAxis->grid()->setVisible(grid);
    QCPGraph* signal = chart->addGraph();
    signal->setPen(QPen(ToolkitColour(look.series), look.wideSeriesPen ? 2 : 1));
    new EnvelopeGraph(*chart, *signal, rec);  // a child of the chart
    if (segmentLines && rec.SegmentLength > 0) {
        const QPen pen(ToolkitColour(look.segmentLine));
        for (double t = 0.0; t <= rec.RecordDuration; t += rec.SegmentLength) {
            auto* line = new QCPItemStraightLine(chart.get());
            line->setPen(pen);
            line->point1->setCoords(t, lo);
            line->point2->setCoords(t, hi);
        }
    }
    chart->xAxis->setRange(from, to > from ? to : from + 1.0);
    chart->yAxis->setRange(lo, hi);
    PrepareForPage(*chart, 760, 300);
    return chart;
}

}  // namespace mirel::app::reports

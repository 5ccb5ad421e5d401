#include "app/widgets/charts.h"

namespace mirel::app {

QCustomPlot* NewChart(QWidget* parent, const QString& objectName, QCPTextElement*& title) {
    auto* chart = new QCustomPlot(parent);
    chart->setObjectName(objectName);
    chart->setMouseTracking(true);
    chart->plotLayout()->insertRow(0);
    title = new QCPTextElement(chart, QString(), QFont(chart->font().family(), 10, QFont::Bold));
    chart->plotLayout()->addElement(0, 0, title);
    return chart;
}

QVector<QCPGraphData> SamplePoints(const model::Recording& rec, bool floatTimes) {
    QVector<QCPGraphData> points(rec.SampleCount);
    const double period = rec.SamplePeriod;
    for (int32_t i = 0; i < rec.SampleCount; ++i) {
        const double t = double(i + 1) * period;
        points[i] = QCPGraphData(floatTimes ? double(float(t)) : t, rec.Samples[size_t(i)]);
    }
    return points;
}

}  // namespace mirel::app

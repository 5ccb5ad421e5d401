#include "timediagram/time_diagram_view.h"

#include <qcustomplot.h>

#include <QHBoxLayout>
#include <QLabel>

#include "config/slots.h"
#include "format/number_format.h"
#include "timediagram/readout_panel.h"
#include "widgets/chart_look.h"
#include "widgets/colours.h"

namespace mirel::app {

namespace {

QString Fixed3(double value) {
    return QString::fromStdString(format::FormatFixed(value, 3));
}

}  // namespace

TimeDiagramView::TimeDiagramView(model::AppState& state, QWidget* parent)
    : QWidget(parent), state_(state) {
    chart_ = new QCustomPlot(this);
    chart_->setObjectName(QStringLiteral("Chart1"));
    chart_->setNoAntialiasingOnDrag(true);
    chart_->setPlottingHints(QCP::phFastPolylines | QCP::phCacheLabels);
    series_ = chart_->addGraph();
    series_->setObjectName(QStringLiteral("Series1"));
    series_->setAdaptiveSampling(true);
    chart_->plotLayout()->insertRow(0);
    title_ = new QCPTextElement(chart_, QString(), QFont(font().family(), 10, QFont::Bold));
    chart_->plotLayout()->addElement(0, 0, title_);
    chart_->xAxis->setLabel(QStringLiteral("Time (s)"));
    chart_->yAxis->setLabel(QStringLiteral("Perfusion (PU)"));
    chart_->yAxis->setNumberFormat(QStringLiteral("f"));
    chart_->yAxis->setNumberPrecision(0);
    connect(chart_, &QCustomPlot::afterReplot, this, &TimeDiagramView::Series1AfterDrawValues);

    readouts_ = new ReadoutPanel(this);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(chart_, 1);
    layout->addWidget(readouts_);
}

void TimeDiagramView::SetTitle(const QString& fileName) {
    title_->setText(QStringLiteral("Data File: ") + fileName);
}

void TimeDiagramView::Narisi() {
    const model::Recording& rec = state_.recording;
    QVector<QCPGraphData> points(rec.SampleCount);
    const double period = rec.SamplePeriod;
    for (int32_t i = 0; i < rec.SampleCount; ++i) {
        points[i] = QCPGraphData(double(i + 1) * period, rec.Samples[i]);
    }
    series_->data()->set(points, true);
    UpdateAxes();
}

void TimeDiagramView::UpdateAxes() {
    const model::Recording& rec = state_.recording;
    chart_->xAxis->setRange(rec.ViewTmin, rec.ViewTmax);
    if (rec.YAxisAuto) {
        const double pad = rec.DataMaxY > rec.DataMinY ? 0.0 : 1.0;
        chart_->yAxis->setTicker(QSharedPointer<QCPAxisTicker>(new QCPAxisTicker));
        chart_->yAxis->setRange(rec.DataMinY - pad, rec.DataMaxY + pad);
    } else {
        auto ticker = QSharedPointer<QCPAxisTickerFixed>(new QCPAxisTickerFixed);
        ticker->setTickStep((rec.YAxisMax - rec.YAxisMin) / 10.0);
        chart_->yAxis->setTicker(ticker);
        chart_->yAxis->setRange(rec.YAxisMin, rec.YAxisMax);
    }
    chart_->replot();
}

void TimeDiagramView::Opcija() {
    namespace slot = config::slot;
    const config::ConfigStore& store = state_.config;
    ApplyChartLook(*chart_, store, kTimeDiagramLook, title_);
    series_->setPen(QPen(ToolkitColour(store.Option(slot::kSeriesColour)),
                         store.Option(slot::kWiderSeriesPen) == 1 ? 2 : 1));
    const bool grid = store.Common(slot::kTimeDiagramGrid) == 1;
    chart_->xAxis->grid()->setVisible(grid);
    chart_->yAxis->grid()->setVisible(grid);
    readouts_->ApplyColours(store, state_.recording.ShowSegments);
    readouts_->TsegLabel->setText(QString::number(state_.recording.SegmentLength));
    UpdateAxes();
}

void TimeDiagramView::Series1AfterDrawValues() {
    model::Recording& rec = state_.recording;
    rec.ClearMarkers();
    readouts_->ClearMarkers();
    readouts_->LTmin->setText(Fixed3(rec.ViewTmin));
    readouts_->LTmax->setText(Fixed3(rec.ViewTmax));
    rec.UpdateAnalysisRange();
}

}  // namespace mirel::app

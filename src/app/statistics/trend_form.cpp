#include "app/statistics/trend_form.h"

#include <qcustomplot.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>
#include <cmath>

#include "app/reports/report_builders.h"
#include "app/widgets/chart_look.h"
#include "app/widgets/charts.h"
#include "app/widgets/colours.h"
#include "app/widgets/envelope_graph.h"
#include "app/widgets/nearest_point.h"
#include "app/widgets/value_panel.h"
#include "app/widgets/vertical_lines.h"
#include "app/widgets/wait_cursor.h"
#include "core/config/settings.h"
#include "core/format/number_format.h"
#include "core/statistics/result_files.h"
#include "core/statistics/value_sheets.h"
#include "core/timediagram/segment_grid.h"

namespace mirel::app {

namespace {

QString Fixed(double v, int decimals) {
    return QString::fromStdString(format::FormatFixed(v, decimals));
}

}  // namespace

TTrendForm::TTrendForm(WindowContext& context, QWidget* parent)
    : TAnalysisForm(AnalysisKind::kTrend, QStringLiteral("Trend"), context, parent) {
    const model::Recording& rec = session_.recording;
    {
        WaitCursor wait;
        run_ = statistics::RunTrend(
            rec, config::ReadSettings<config::StatisticsSettings>(session_.config));
    }
    chart_ = NewChart(this, QStringLiteral("ChartTrend"), title_);
    PlaceLegendBelow(*chart_);
    source_ = chart_->addGraph();
    source_->setName(QStringLiteral("Source                 "));
    sourceSignal_ = new EnvelopeGraph(*chart_, *source_, rec, true);
    whole_ = chart_->addGraph();
    whole_->setName(QStringLiteral("All Data                "));
    whole_->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssSquare, 4));
    zoomed_ = chart_->addGraph();
    zoomed_->setName(QStringLiteral("Zoomed Data    "));
    zoomed_->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssCircle, 5));
    segmented_ = chart_->addGraph();
    segmented_->setName(QStringLiteral("Segm. Data        "));
    segmented_->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssDiamond, 5));
    segmentLines_ = chart_->addGraph();
    segmentLines_->removeFromLegend();
    mark_ = std::make_unique<NearestPointMark>(*chart_);
    connect(chart_, &QCustomPlot::mouseMove, this, &TTrendForm::Chart1MouseMove);

    values_ = new ValuePanel(
        statistics::TrendSheet(run_).Append(statistics::TrendSegmentReadout(run_, -1)), {}, this);
    SetPage(chart_, values_);

    QMenu* show = AddMenu(QStringLiteral("Show"));
    AddToggles(
        show,
        {{"sbCel", "Whole", "Trend of Whole File", "&Trend (Whole File)", &showWhole, {whole_}},
         {"sbZoomed",
          "Zoomed",
          "Trend of Zoomed File",
          "T&rend (Zoomed File)",
          &showZoomed,
          {zoomed_}},
         {"sbSeg", "Segm.", "Trend of Segments", "&Segmented Trend", &showSegmented, {segmented_}},
         {"sbTimeD", "Source", "Time Diagram", "Time &Diagram", &showSource, {source_}},
         {"sbShowSeg",
          "Lines",
          "Show Time Segments",
          "Time Seg&ments",
          &showSegments,
          {segmentLines_}}},
        [this] { DrawTrend(); });
    AddGridToggle(show, QStringLiteral("&Grid"), &showGrid, *chart_, [this] {
        config::UpdateSettings<config::TrendView>(session_.config,
                                                  [this](auto& v) { v.grid = showGrid; });
        DrawTrend();
    });
    connect(AddTool(QStringLiteral("sbValues"), QStringLiteral("Measure"),
                    QStringLiteral("Measurement"), true),
            &QAction::triggered, this, &TTrendForm::sbValuesClick);
    ReadOptions();
    DrawTrend();
}

TTrendForm::~TTrendForm() = default;

QString TTrendForm::Value(const QString& label) const {
    return values_->Text(label);
}

QVector<QPointF> TTrendForm::MeasurementPoints() const {
    QVector<QPointF> points;
    const double L = session_.recording.SegmentLength;
    for (int64_t j = 0; j <= run_.trend.M; ++j) {
        const statistics::TrendFit& fit = run_.trend.segments[size_t(j)];
        const double x = j * L + L / 2;
        points << QPointF(x, fit.A + fit.B * x);
    }
    return points;
}

void TTrendForm::ReadOptions() {
    TAnalysisForm::ReadOptions();
    const model::Recording& rec = session_.recording;
    chart_->yAxis->setRange(rec.YAxisAuto ? rec.DataMinY : rec.YAxisMin,
                            rec.YAxisAuto ? rec.DataMaxY : rec.YAxisMax);
    chart_->yAxis->setLabel(QStringLiteral("Perfusion (PU)"));
    chart_->xAxis->setRange(rec.RangeTmin, rec.RangeTmax);
    chart_->xAxis->setLabel(QStringLiteral("Time (s)"));
    title_->setText(
        QStringLiteral(
            "Trend Analysis of %1 from %2 to %3 s\nCurvefit Equation: Linear  Y = A + B*X")
            .arg(QString::fromStdString(model::TitleName(rec)), Fixed(rec.RangeTmin, 2),
                 Fixed(rec.RangeTmax, 2)));
    const auto view = config::ReadSettings<config::TrendView>(session_.config);
    if (!measurement_) {
        showSource = view.source;
        showSegmented = view.segmented;
    }
    showWhole = view.whole;
    showSegments = view.segmentLines;
    showGrid = view.grid;
    showZoomed = view.zoomed;
    const auto look = config::ReadSettings<config::TrendLook>(session_.config);
    ApplyChartLook(*chart_, look, title_);
    const int width = look.wideLines ? 2 : 1;
    source_->setPen(QPen(ToolkitColour(look.source)));
    whole_->setPen(QPen(ToolkitColour(look.whole), width));
    segmented_->setPen(QPen(ToolkitColour(look.segmented), width));
    zoomed_->setPen(QPen(ToolkitColour(look.zoomed), width));
    segmentLines_->setPen(QPen(ToolkitColour(look.segmentLine)));
    mark_->SetColour(ToolkitColour(look.cursor));
    chart_->legend->setBrush(ToolkitColour(look.backWall));
    EnableToggle(&showZoomed, rec.Zoomed);
    values_->SetGroupVisible(1, rec.Zoomed);  // the fit of the zoomed range
}

void TTrendForm::DrawTrend() {
    const model::Recording& rec = session_.recording;
    config::UpdateSettings<config::TrendView>(session_.config, [this](auto& v) {
        v.whole = showWhole;
        v.zoomed = showZoomed;
        if (!measurement_) {
            v.segmented = showSegmented;
            v.source = showSource;
        }
        v.segmentLines = showSegments;
    });
    values_->Show(statistics::TrendSheet(run_));

    const statistics::TrendFit& w = run_.trend.whole;
    whole_->setData({0.0, rec.RecordDuration}, {w.A, w.A + w.B * rec.RecordDuration}, true);
    const statistics::TrendFit& z = run_.trend.range;
    const double t1 = rec.RangeFirst * double(rec.SamplePeriod),
                 t2 = rec.RangeLast * double(rec.SamplePeriod);
    zoomed_->setData({t1, t2}, {z.A + z.B * t1, z.A + z.B * t2}, true);
    QVector<double> sx, sy;
    const double L = rec.SegmentLength;
    for (int64_t j = 0; j <= run_.trend.M; ++j) {
        const statistics::TrendFit& fit = run_.trend.segments[size_t(j)];
        sx << j * L << (j + 1) * L;
        sy << fit.A + fit.B * j * L << fit.A + fit.B * (j + 1) * L;
    }
    segmented_->setData(sx, sy, true);
    const double top = rec.YAxisAuto ? rec.DataMaxY : rec.YAxisMax;
    segmentLines_->data()->set(
        VerticalLines(timediagram::SegmentLinesFromZero(rec.RecordDuration, rec.SegmentLength), 0,
                      top),
        true);
    ShowToggles();
    zoomed_->setVisible(showZoomed && rec.Zoomed);  // there is no zoomed range otherwise
    if (!measurement_) nearest_ = -1;
    chart_->replot();
}

void TTrendForm::Chart1MouseMove(QMouseEvent* event) {
    if (!measurement_) return;
    const QPoint mouse = event->position().toPoint();
    const QVector<QPointF> points = MeasurementPoints();
    nearest_ = NearestPoint(*chart_, points, mouse);
    if (nearest_ < 0) {
        mark_->Hide();
        return;
    }
    values_->Show(statistics::TrendSegmentReadout(run_, nearest_));
    mark_->Show(nearest_, points[nearest_], mouse);
}

void TTrendForm::sbValuesClick(bool on) {
    measurement_ = on;
    EnableFileTools(!on);
    EnableToggles(!on);
    if (on) {
        sourceAside_ = showSource;
        segmentedAside_ = showSegmented;
        showSource = false;
        showSegmented = true;
    } else {
        showSource = sourceAside_;
        showSegmented = segmentedAside_;
        EnableToggle(&showZoomed, session_.recording.Zoomed);
        mark_->Hide();
    }
    DrawTrend();
}

QString TTrendForm::ResultFilter() const {
    return QStringLiteral("Trend Analysis files (*.txt)|*.txt");
}

std::string TTrendForm::ResultText() const {
    return statistics::TrendFileText(run_);
}

reports::Report TTrendForm::BuildReport() const {
    return reports::TrendReport(run_, chart_);
}

}  // namespace mirel::app

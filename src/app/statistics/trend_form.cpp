#include "app/statistics/trend_form.h"

#include <qcustomplot.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>
#include <cmath>

#include "app/charts/trend_chart.h"
#include "app/reports/report_builders.h"
#include "app/widgets/charts.h"
#include "app/widgets/colours.h"
#include "app/widgets/nearest_point.h"
#include "app/widgets/value_panel.h"
#include "app/widgets/wait_cursor.h"
#include "core/config/settings.h"
#include "core/statistics/result_files.h"
#include "core/statistics/value_sheets.h"

namespace mirel::app {

TTrendForm::TTrendForm(WindowContext& context, QWidget* parent)
    : TAnalysisForm(AnalysisKind::kTrend, QStringLiteral("Trend"), context, parent) {
    const model::Recording& rec = session_.recording;
    {
        WaitCursor wait;
        run_ = statistics::RunTrend(
            rec, config::ReadSettings<config::StatisticsSettings>(session_.config));
    }
    chart_ = NewChart(this, QStringLiteral("ChartTrend"), title_);
    plot_ = std::make_unique<TrendChart>(*chart_, *title_, rec);
    mark_ = std::make_unique<NearestPointMark>(*chart_);
    connect(chart_, &QCustomPlot::mouseMove, this, &TTrendForm::Chart1MouseMove);

    values_ = new ValuePanel(
        statistics::TrendSheet(run_).Append(statistics::TrendSegmentReadout(run_, -1)), {}, this);
    SetPage(chart_, values_);

    QMenu* show = AddMenu(QStringLiteral("Show"));
    AddToggles(
        show,
        {{"sbCel",
          "Whole",
          "Trend of Whole File",
          "&Trend (Whole File)",
          &showWhole,
          {plot_->whole}},
         {"sbZoomed",
          "Zoomed",
          "Trend of Zoomed File",
          "T&rend (Zoomed File)",
          &showZoomed,
          {plot_->zoomed}},
         {"sbSeg",
          "Segm.",
          "Trend of Segments",
          "&Segmented Trend",
          &showSegmented,
          {plot_->segmented}},
         {"sbTimeD", "Source", "Time Diagram", "Time &Diagram", &showSource, {plot_->source}},
         {"sbShowSeg",
          "Lines",
          "Show Time Segments",
          "Time Seg&ments",
          &showSegments,
          {plot_->segmentLines}}},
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
    plot_->ApplyLook(look);
    mark_->SetColour(ToolkitColour(look.cursor));
    EnableToggle(&showZoomed, session_.recording.Zoomed);
    values_->SetGroupVisible(1, session_.recording.Zoomed);  // the fit of the zoomed range
}

config::TrendView TTrendForm::View() const {
    config::TrendView view;
    view.whole = showWhole;
    view.zoomed = showZoomed;
    view.segmented = showSegmented;
    view.source = showSource;
    view.segmentLines = showSegments;
    view.grid = showGrid;
    return view;
}

void TTrendForm::DrawTrend() {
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
    ShowToggles();
    plot_->Draw(run_, View());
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
    return reports::TrendReport(session_, run_, View());
}

}  // namespace mirel::app

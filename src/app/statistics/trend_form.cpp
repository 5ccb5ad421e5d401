/*
 * Builds the Trend window. The trend fits are computed once, a chart draws them, and one value
 * panel shows the trend sheet plus a read-out of one segment. DrawTrend is the redraw path for
 * every toggle and for the measurement mode. Because it stores the view first, ReadOptions must
 * load view_ before the first draw. In measurement mode the source series is hidden and the
 * segmented trend is shown. The user's own flags for these are set aside in sourceAside_ and
 * segmentedAside_, restored when the mode ends, and kept out of the settings by StoreView.
 */
#include "app/statistics/trend_form.h"
#include "app/statistics/stat_toggles.h"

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
        // The wait cursor's scope covers only the computation.
        WaitCursor wait;
        run_ = statistics::RunTrend(
            rec, config::ReadSettings<config::StatisticsSettings>(session_.config));
    }
    chart_ = NewChart(this, QStringLiteral("ChartTrend"), title_);
    // The chart gets only the recording here; run_ is handed to it on each Draw.
    plot_ = std::make_unique<TrendChart>(*chart_, *title_, rec);
    mark_ = std::make_unique<NearestPointMark>(*chart_);
    connect(chart_, &QCustomPlot::mouseMove, this, &TTrendForm::Chart1MouseMove);

    values_ = new ValuePanel(
        statistics::TrendSheet(run_).Append(statistics::TrendSegmentReadout(run_, -1)), {}, this);
    SetPage(chart_, values_);

    QMenu* show = AddMenu(QStringLiteral("Show"));
    // Each entry pairs a view_ flag with the chart series it controls; every flip redraws through
    // DrawTrend.
    AddToggles(show,
               {{"sbCel",
                 "Whole",
                 "Trend of Whole File",
                 "&Trend (Whole File)",
                 &view_.whole,
                 {plot_->whole}},
                {"sbZoomed",
                 "Zoomed",
                 "Trend of Zoomed File",
                 "T&rend (Zoomed File)",
                 &view_.zoomed,
                 {plot_->zoomed}},
                {"sbSeg",
                 "Segm.",
                 "Trend of Segments",
                 "&Segmented Trend",
                 &view_.segmented,
                 {plot_->segmented}},
                SourceToggle("sbTimeD", "Time &Diagram", &view_.source, plot_->source),
                SegmentLinesToggle("Time Seg&ments", &view_.segmentLines, plot_->segmentLines)},
               [this] { DrawTrend(); });
    AddGridToggle(show, QStringLiteral("&Grid"), &view_.grid, *chart_, [this] { DrawTrend(); });
    // The checkable action's new state turns the measurement mode on or off.
    connect(AddTool(QStringLiteral("sbValues"), QStringLiteral("Measure"),
                    QStringLiteral("Measurement"), true),
            &QAction::triggered, this, &TTrendForm::sbValuesClick);
    // ReadOptions must come first, since DrawTrend begins by storing view_.
    ReadOptions();
    DrawTrend();
}

TTrendForm::~TTrendForm() = default;

QString TTrendForm::Value(const QString& label) const {
    return values_->Text(label);
}

QVector<QPointF> TTrendForm::MeasurementPoints() const {
    // There is one point per segment, j = 0 to M inclusive (M + 1 points), placed at the segment's
    // middle and on that segment's fitted line. For example, L = 60 and j = 2 give x = 150 and y =
    // A + B * 150. The index of a point is the segment number passed to TrendSegmentReadout.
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
    // While measuring, the source and segment series stay as the mode set them.
    const config::TrendView shown = view_;
    view_ = config::ReadSettings<config::TrendView>(session_.config);
    if (measurement_) {
        view_.source = shown.source;
        view_.segmented = shown.segmented;
    }
    const auto look = config::ReadSettings<config::TrendLook>(session_.config);
    plot_->ApplyLook(look);
    mark_->SetColour(ToolkitColour(look.cursor));
    // The zoomed toggle is usable only for a zoomed recording.
    EnableToggle(&view_.zoomed, session_.recording.Zoomed);
    values_->SetGroupVisible(1, session_.recording.Zoomed);  // the fit of the zoomed range
}

void TTrendForm::StoreView() {
    // The mode's own source and segment flags are not the user's choice: not stored.
    config::TrendView stored = view_;
    if (measurement_) {
        // For example, during measurement view_.segmented is forced on, but the settings keep the
        // user's choice.
        const auto kept = config::ReadSettings<config::TrendView>(session_.config);
        stored.source = kept.source;
        stored.segmented = kept.segmented;
    }
    config::WriteSettings(session_.config, stored);
}

void TTrendForm::DrawTrend() {
    // The view is stored before anything is drawn. Outside measurement, nearest_ is reset to -1
    // because no segment is picked.
    StoreView();
    values_->Show(statistics::TrendSheet(run_));
    ShowExclusions(run_.range, false);
    ShowToggles();
    plot_->Draw(run_, view_);
    if (!measurement_) nearest_ = -1;
    chart_->replot();
}

void TTrendForm::Chart1MouseMove(QMouseEvent* event) {
    // Only measurement mode tracks the mouse; a negative index hides the mark and leaves the last
    // read-out in place.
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
    // Turning the mode on saves the user's two flags and forces the source off and the segmented
    // trend on. Turning it off restores both flags, then sets the zoomed toggle again by whether
    // the recording is zoomed, after the toggles have been re-enabled.
    if (on) {
        sourceAside_ = view_.source;
        segmentedAside_ = view_.segmented;
        view_.source = false;
        view_.segmented = true;
    } else {
        view_.source = sourceAside_;
        view_.segmented = segmentedAside_;
        EnableToggle(&view_.zoomed, session_.recording.Zoomed);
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
    return reports::TrendReport(session_, run_, view_);
}

}  // namespace mirel::app

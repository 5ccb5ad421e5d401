/*
 * Builds the Segmented Statistics window. The constructor computes the segmented statistics once
 * into run_, then wires a chart, a value panel and a t-test panel (hidden at first) to that one
 * result. DrawChart is the common redraw path: it stores the view, draws the chart and refreshes
 * the sheet, and every toggle and mode switch ends in it. Two modes, measurement and t-test, share
 * nearest_, the index of the segment point nearest to the mouse. Chart1MouseMove sets it and
 * Chart1MouseDown reads it to pick the two t-test groups. While a mode is on, the source series is
 * hidden, and the user's own flag is set aside in sourceAside_ and kept out of the stored
 * settings.
 */
#include "app/statistics/seg_stat_form.h"
#include "app/statistics/stat_toggles.h"

#include <qcustomplot.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QVBoxLayout>
#include <cmath>

#include "app/charts/segmented_chart.h"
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

TSegStatForm::TSegStatForm(WindowContext& context, QWidget* parent)
    : TAnalysisForm(AnalysisKind::kSegmented, QStringLiteral("Segmented Statistics"), context,
                    parent) {
    {
        // The wait cursor's scope covers only the computation, not the building of the widgets
        // below.
        WaitCursor wait;
        run_ = statistics::RunSegmentedStatistics(
            session_.recording, config::ReadSettings<config::StatisticsSettings>(session_.config));
    }
    chart_ = NewChart(this, QStringLiteral("ChartEBars"), title_);
    plot_ = std::make_unique<SegmentedChart>(*chart_, *title_, session_.recording, run_);
    mark_ = std::make_unique<NearestPointMark>(*chart_);
    connect(chart_, &QCustomPlot::mouseMove, this, &TSegStatForm::Chart1MouseMove);
    connect(chart_, &QCustomPlot::mousePress, this, &TSegStatForm::Chart1MouseDown);

    // Panel.
    auto* panel = new QWidget(this);
    auto* panelLayout = new QVBoxLayout(panel);
    // The panel starts with the sheet plus the read-out for index -1 at time 0, the same -1 that
    // nearest_ holds when no segment is picked, so the read-out rows exist before the mouse first
    // picks one.
    values_ = new ValuePanel(statistics::SegmentedSheet(run_, memory_.ttest)
                                 .Append(statistics::SegmentReadout(run_, -1, 0)),
                             {}, panel);
    panelLayout->addWidget(values_);
    ttestPanel_ = new QGroupBox(QStringLiteral("t-test"), panel);
    auto* ttest = new QVBoxLayout(ttestPanel_);
    // Both groups are -1 with a default test state; sbtTestClick shows this same empty read-out
    // each time the t-test mode is switched.
    ttestValues_ = new ValuePanel(statistics::TTestReadout(-1, 0, -1, 0, {}), {}, ttestPanel_);
    ttest->addWidget(ttestValues_);
    ttest->addWidget(
        new QLabel(QStringLiteral("Select the group \nto test by \nclicking the \n"
                                  "nearest point \nwith the left (1) \nand then with  \n"
                                  "the right (2) \nmouse button!"),
                   ttestPanel_));
    // Shown and hidden only by sbtTestClick.
    ttestPanel_->hide();
    panelLayout->addWidget(ttestPanel_);
    yAutoBox_ = new QCheckBox(QStringLiteral("Y Auto Scale"), panel);
    yAutoBox_->setObjectName(QStringLiteral("CheckSGAuto"));
    // The flag is stored first, so ReadOptions, which reloads view_ from the settings, reads back
    // the value just clicked before the redraw.
    connect(yAutoBox_, &QCheckBox::clicked, this, [this](bool on) {
        view_.yAuto = on;
        StoreView();
        ReadOptions();
        DrawChart();
    });
    panelLayout->addWidget(yAutoBox_);
    panelLayout->addStretch(1);

    SetPage(chart_, panel);

    // Toggles: tool buttons and Show menu items.
    QMenu* show = AddMenu(QStringLiteral("Show"));
    // Each entry pairs a view_ flag with the chart series it controls; after any flip the callback
    // redraws through DrawChart, which also stores the flags.
    AddToggles(show,
               {{"sbError",
                 "Mean \u00b1 SD",
                 "mean +/- std",
                 "&Mean +/- STD",
                 &view_.meanSd,
                 {plot_->meanCentre, plot_->meanSdWhiskers}},
                {"sbErrorBar",
                 "Mean + SD",
                 "mean + std",
                 "M&ean +STD",
                 &view_.meanPlusSd,
                 {plot_->meanPlusSdBars, plot_->meanPlusSdWhiskers}},
                {"sbLine", "Mean", "mean", "Me&an", &view_.mean, {plot_->mean}},
                {"sbSTD", "SD", "std", "Standard &Deviation", &view_.sd, {plot_->sd}},
                SourceToggle("sbTimeDiagram", "&Time Diagram", &view_.source, plot_->source),
                SegmentLinesToggle("Time &Segments", &view_.segmentLines, plot_->segmentLines)},
               [this] { DrawChart(); });
    AddGridToggle(show, QStringLiteral("&Grid"), &view_.grid, *chart_, [this] { DrawChart(); });
    measureButton_ = AddTool(QStringLiteral("sbValues"), QStringLiteral("Measure"),
                             QStringLiteral("Measurement"), true);
    // The action is checkable, so triggered passes its new checked state as the mode's on/off.
    connect(measureButton_, &QAction::triggered, this, &TSegStatForm::sbValuesClick);
    ttestButton_ = AddTool(QStringLiteral("sbtTest"), QStringLiteral("t-test"),
                           QStringLiteral("t-test"), true);
    connect(ttestButton_, &QAction::triggered, this, &TSegStatForm::sbtTestClick);

    // ReadOptions must run before DrawChart: DrawChart starts with StoreView, so drawing first
    // would write the default view_ over the user's saved settings.
    ReadOptions();
    DrawChart();
}

TSegStatForm::~TSegStatForm() = default;

// Indices into these points are the segment numbers used by the read-out and the t-test, and each
// point's x is passed on as that segment's time.
QVector<QPointF> TSegStatForm::SegmentPoints() const {
    return app::SegmentPoints(run_);
}

// The t-test panel is searched only when the main panel has no text for the label.
QString TSegStatForm::Value(const QString& label) const {
    const QString text = values_->Text(label);
    return text.isEmpty() ? ttestValues_->Text(label) : text;
}

void TSegStatForm::ReadOptions() {
    TAnalysisForm::ReadOptions();
    // While measuring or testing, the source series stays as the mode set it.
    const bool source = view_.source;
    view_ = config::ReadSettings<config::SegmentedView>(session_.config);
    if (measurement_ || ttestMode_) view_.source = source;
    // setChecked does not emit clicked, so this does not re-enter the check box handler.
    yAutoBox_->setChecked(view_.yAuto);
    const auto look = config::ReadSettings<config::SegmentedLook>(session_.config);
    plot_->ApplyLook(look);
    mark_->SetColour(ToolkitColour(look.cursor));
}

void TSegStatForm::StoreView() {
    // The modes' own source flag is not the user's choice: not stored.
    config::SegmentedView stored = view_;
    if (measurement_ || ttestMode_)
        stored.source = config::ReadSettings<config::SegmentedView>(session_.config).source;
    config::WriteSettings(session_.config, stored);
}

void TSegStatForm::DrawChart() {
    StoreView();
    // Outside both modes no segment is picked; with nearest_ at -1, Chart1MouseDown ignores
    // clicks.
    if (!measurement_ && !ttestMode_) nearest_ = -1;

    ShowToggles();
    const statistics::TTestState& t = memory_.ttest;
    // During the t-test mode the chart is drawn without the stored test; otherwise it shows the
    // one kept in memory_.
    plot_->Draw(view_, ttestMode_ ? nullptr : &t);
    values_->Show(statistics::SegmentedSheet(run_, t));
    ShowExclusions(run_.range, false);
    chart_->replot();
}

void TSegStatForm::Chart1MouseMove(QMouseEvent* event) {
    // A negative nearest_ means no point is near enough: the mark hides and the read-out keeps its
    // last values.
    if (!measurement_ && !ttestMode_) return;
    const QPoint mouse = event->position().toPoint();
    const QVector<QPointF> points = SegmentPoints();
    nearest_ = NearestPoint(*chart_, points, mouse);
    if (nearest_ < 0) {
        mark_->Hide();
        return;
    }
    values_->Show(statistics::SegmentReadout(run_, nearest_, points[nearest_].x()));
    mark_->Show(nearest_, points[nearest_], mouse);
}

void TSegStatForm::Chart1MouseDown(QMouseEvent* event) {
    // Left button sets group 1, right button sets group 2, and other buttons are ignored. Until
    // both groups are set, the stored test is only marked as not shown; once both are set,
    // RunTTest replaces the whole test state in memory_.
    if (!ttestMode_ || nearest_ < 0) return;
    const QVector<QPointF> points = SegmentPoints();
    const bool left = event->button() == Qt::LeftButton;
    if (!left && event->button() != Qt::RightButton) return;
    (left ? group1_ : group2_) = nearest_;
    statistics::TTestState& t = memory_.ttest;
    if (group1_ < 0 || group2_ < 0) {
        t.shown = false;
    } else {
        t = statistics::RunTTest(run_.results, group1_, group2_);
    }
    // An unset group (-1) is shown at time 0, as in the empty read-out.
    auto time = [&points](int g) { return g < 0 ? 0.0 : points[g].x(); };
    ttestValues_->Show(statistics::TTestReadout(group1_, time(group1_), group2_, time(group2_), t));
}

void TSegStatForm::Mode(bool measurement, bool on) {
    (measurement ? measurement_ : ttestMode_) = on;
    const bool any = measurement_ || ttestMode_;
    (measurement ? ttestButton_ : measureButton_)->setEnabled(!on);
    EnableFileTools(!any);
    EnableToggles(!any);
    if (on) {
        // The user's source flag is saved here and restored when the mode ends.
        sourceAside_ = view_.source;
        view_.source = false;
    } else {
        view_.source = sourceAside_;
        mark_->Hide();
    }
    DrawChart();
}

void TSegStatForm::sbValuesClick(bool on) {
    Mode(true, on);
}

void TSegStatForm::sbtTestClick(bool on) {
    // Both groups are cleared each time. The stored test is hidden while the mode is on and marked
    // shown again when it is switched off.
    group1_ = group2_ = -1;
    memory_.ttest.shown = !on;
    ttestPanel_->setVisible(on);
    ttestValues_->Show(statistics::TTestReadout(-1, 0, -1, 0, {}));
    Mode(false, on);
}

QString TSegStatForm::ResultFilter() const {
    return QStringLiteral("Segmented Statistics files (*.txt)|*.txt");
}

std::string TSegStatForm::ResultText() const {
    // The copy lets this const method attach the t-test; the decimal separator is the first
    // character of the locale's decimal point.
    statistics::SegmentedRun run = run_;
    run.ttest = memory_.ttest;  // the t-test shown, which may come from an earlier window
    return statistics::SegmentedStatisticsFileText(run, QLocale().decimalPoint().at(0).toLatin1());
}

reports::Report TSegStatForm::BuildReport() const {
    return reports::SegmentedReport(session_, run_, view_, memory_.ttest);
}

}  // namespace mirel::app

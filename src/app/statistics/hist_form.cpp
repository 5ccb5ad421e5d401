/*
 * Builds and runs the histogram window. The constructor creates the chart, the plot wrapper, the
 * cursor line, the class table, the value panel and the bar width spin box, and wires the Graph
 * menu and tools. It then calls ReadOptions, ComputeHistogram and DrawHistogram in that order.
 * ComputeHistogram stores the analysis in run_, which the read-outs, the table, the result file
 * and the report all read. DrawHistogram only writes the view settings, sets visibility and
 * replots. SetBarWidth1Click repeats the class interval dialog until an interval is accepted or
 * the dialog is cancelled.
 */
#include "app/statistics/hist_form.h"

#include <qcustomplot.h>

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cmath>

#include "app/charts/histogram_chart.h"
#include "app/reports/report_builders.h"
#include "app/statistics/stat_dialogs.h"
#include "app/widgets/chart_look.h"
#include "app/widgets/charts.h"
#include "app/widgets/colours.h"
#include "app/widgets/cursor_line.h"
#include "app/widgets/numeric_edit.h"
#include "app/widgets/user_prompts.h"
#include "app/widgets/value_panel.h"
#include "app/widgets/wait_cursor.h"
#include "core/config/settings.h"
#include "core/format/number_format.h"
#include "core/model/channels.h"
#include "core/statistics/result_files.h"
#include "core/statistics/value_sheets.h"

namespace mirel::app {

namespace {

// Formats `v` with a fixed number of decimals through the core number formatter.
QString Fixed(double v, int decimals) {
    return QString::fromStdString(format::FormatFixed(v, decimals));
}

}  // namespace

THistForm::THistForm(WindowContext& context, QWidget* parent)
    : TAnalysisForm(AnalysisKind::kHistogram, QStringLiteral("Histogram"), context, parent) {
    barDialog_ = new TBarDlgForm(prompts_, this);
    // The median is computed once and passed to every RunHistogram call.
    median_ = statistics::CalcMedian(session_.recording);  // the range does not change
    chart_ = NewChart(this, QStringLiteral("Chart"), title_);
    plot_ = std::make_unique<HistogramChart>(*chart_, *title_);
    cursor_ = std::make_unique<CursorLine>(*chart_, QStringLiteral("cursor"));
    // Mouse movement over the chart drives the cursor line and the read-out.
    connect(chart_, &QCustomPlot::mouseMove, this, &THistForm::ChartMouseMove);

    table_ = new QTableWidget(this);
    table_->setColumnCount(2);
    table_->horizontalHeader()->hide();
    table_->verticalHeader()->hide();
    table_->setMaximumWidth(220);

    auto* panel = new QWidget(this);
    auto* panelLayout = new QVBoxLayout(panel);
    // The read-out rows for position 0 are appended now, so the fields exist before the first
    // mouse move.
    values_ = new ValuePanel(
        statistics::HistogramSheet(run_).Append(statistics::HistogramReadout(run_, 0)), {}, panel);
    panelLayout->addWidget(values_);
    auto* form = new QFormLayout;
    panelLayout->addLayout(form);
    panelLayout->addStretch(1);
    spin_ = new QSpinBox(panel);
    // With a step of 25, the arrows move through 25, 50, 75 and 100 percent.
    spin_->setRange(25, 100);
    spin_->setSingleStep(25);
    spin_->setToolTip(QStringLiteral("Smooth Index"));
    form->addRow(QStringLiteral("% Bar Width"), spin_);
    // Each change is stored, and the bars are resized without recomputing. For example, an
    // interval of 2 at 75 % gives bars 1.5 wide.
    connect(spin_, &QSpinBox::valueChanged, this, [this](int v) {
        config::UpdateSettings<config::HistogramSettings>(session_.config,
                                                          [v](auto& h) { h.barWidthPercent = v; });
        plot_->bars->setWidth(Result().classInterval * v / 100.0);
        chart_->replot();
    });

    SetPage(chart_, panel, table_);

    // Tools and the Graph menu.
    QMenu* graph = AddMenu(QStringLiteral("&Graph"));
    // Picking bars and/or line sets both view flags and redraws.
    showChoice_ =
        std::make_unique<BarLineChoice>(graph, QString(), [this](size_t, bool bars, bool line) {
            view_.bars = bars;
            view_.line = line;
            DrawHistogram();
        });
    // Each toggle flips its flag and its chart items, then redraws. "Table" flips
    // memory_.histogramTableShown, which DrawHistogram reads.
    AddToggles(graph,
               {{"sbBarPlot", "Bars", "Bar Plot", nullptr, &view_.bars, {plot_->bars}},
                {"sbLinePlot", "Line", "Line Plot", nullptr, &view_.line, {plot_->line}},
                {"sbGaussPlot", "Gauss", "Gauss Fit", "G&auss Fit", &view_.gauss, {plot_->gauss}},
                {"sbStatPlot", "Stat.", "Show Statistics", "Show Statistics", &view_.markers,
                 plot_->Markers()},
                {"sbTable", "Table", "Show Table", "Show Table", &memory_.histogramTableShown, {}}},
               [this] { DrawHistogram(); });
    AddGridToggle(graph, QStringLiteral("Grid"), &view_.grid, *chart_, [this] { DrawHistogram(); });
    for (QAction* interval : {graph->addAction(QStringLiteral("Set Class Interval")),
                              AddTool(QStringLiteral("sbTseg"), QStringLiteral("Interval"),
                                      QStringLiteral("Set Class Interval"))}) {
        connect(interval, &QAction::triggered, this, &THistForm::SetBarWidth1Click);
    }

    // ReadOptions must come first: it loads view_, the look and the spin value that
    // ComputeHistogram and DrawHistogram use.
    ReadOptions();
    ComputeHistogram();
    DrawHistogram();
}

QString THistForm::Value(const QString& label) const {
    return values_->Text(label);
}

THistForm::~THistForm() = default;

void THistForm::ReadOptions() {
    TAnalysisForm::ReadOptions();
    view_ = config::ReadSettings<config::HistogramView>(session_.config);
    const auto look = config::ReadSettings<config::HistogramLook>(session_.config);
    plot_->ApplyLook(look);
    cursor_->SetPen(QPen(ToolkitColour(look.cursor), 1));
    double lo = 0, hi = 0;
    // The X axis spans the class range of the whole recording.
    statistics::ClassRange(session_.recording, lo, hi);
    chart_->xAxis->setRange(lo, hi);
    // Signals are blocked so that setting the stored value does not fire the handler, which would
    // write it back and resize the bars.
    spin_->blockSignals(true);
    spin_->setValue(
        config::ReadSettings<config::HistogramSettings>(session_.config).barWidthPercent);
    spin_->blockSignals(false);
}

void THistForm::ComputeHistogram() {
    // Shows the wait cursor until the function returns.
    WaitCursor wait;
    const model::Recording& rec = session_.recording;
    const auto settings = config::ReadSettings<config::HistogramSettings>(session_.config);
    const auto decimals = config::ReadSettings<config::StatisticsSettings>(session_.config);
    // On an Error the user is warned, and run_ is reset to the range information with empty
    // results. The configured class interval is kept, so the window still shows an empty
    // histogram.
    try {
        run_ = statistics::RunHistogram(rec, settings, decimals, median_);
    } catch (const Error& e) {
        prompts_.Beep();
        prompts_.Message(this, MessageKind::Error, QString::fromStdString(e.what()));
        run_ = {model::TakeRangeInfo(rec), decimals, {}};
        run_.histogram.classInterval = settings.classInterval;
    }
    const auto& h = run_.histogram;
    const int N = h.classCount;
    values_->Show(statistics::HistogramSheet(run_));
    ShowExclusions(run_.range, false);
    plot_->Draw(run_, view_, settings.barWidthPercent,
                config::ReadSettings<config::HistogramLook>(session_.config).stairs);

    // The class table: lower edge (0 when negative) and raw count.
    table_->setRowCount(N + 2);
    const QLocale locale;
    // Uses up to 15 significant digits in the user's locale.
    auto general = [&locale](double v) { return locale.toString(v, 'g', 15); };
    table_->setItem(
        0, 0,
        new QTableWidgetItem(QStringLiteral("   ") +
                             QString::fromStdString(model::DisplayUnit(run_.range.unit))));
    table_->setItem(0, 1, new QTableWidgetItem(QStringLiteral("Quantity")));
    for (int k = 1; k <= N; ++k) {
        // Row k shows class k-1, since row 0 is the header.
        table_->setItem(k, 0, new QTableWidgetItem(general(statistics::ClassLowerEdge(h, k - 1))));
        table_->setItem(k, 1, new QTableWidgetItem(general(h.rawCounts[size_t(k - 1)])));
    }
    table_->setItem(N + 1, 0, new QTableWidgetItem(QStringLiteral("No. of Bars=")));
    table_->setItem(N + 1, 1, new QTableWidgetItem(QString::number(N)));
}

void THistForm::DrawHistogram() {
    // Bars and line follow the option set and the stored line flag; they are not written.
    config::HistogramView stored = view_;
    const auto kept = config::ReadSettings<config::HistogramView>(session_.config);
    stored.bars = kept.bars;
    stored.line = kept.line;
    stored.reserved = 0;
    config::WriteSettings(session_.config, stored);
    ShowToggles();
    table_->setVisible(memory_.histogramTableShown);
    showChoice_->Check(view_.bars, view_.line);
    chart_->replot();
}

void THistForm::SetBarWidth1Click() {
    // Each pass presets the dialog with the stored interval. Cancel leaves the loop. An interval
    // needing too many classes reopens the dialog after the message. An accepted one is stored,
    // recomputed and drawn.
    for (;;) {
        barDialog_->BarEdit->SetValue(
            config::ReadSettings<config::HistogramSettings>(session_.config).classInterval);
        if (prompts_.Exec(*barDialog_) != QDialog::Accepted) break;
        const double w = barDialog_->BarEdit->Value();
        double lo = 0, hi = 0;
        statistics::ClassRange(session_.recording, lo, hi);
        if (statistics::ClassesNeeded(lo, hi, w, session_.recording.YAxisAuto) >
            statistics::kMaxClasses) {
            prompts_.Beep();
            prompts_.Message(this, MessageKind::Error,
                             QStringLiteral("A class interval of %1 PU would need more than %2 "
                                            "classes.")
                                 .arg(Fixed(w, 4))
                                 .arg(statistics::kMaxClasses));
            continue;
        }
        config::UpdateSettings<config::HistogramSettings>(session_.config,
                                                          [w](auto& h) { h.classInterval = w; });
        ComputeHistogram();
        DrawHistogram();
        break;
    }
    // Replots after Cancel as well.
    chart_->replot();
}

void THistForm::ChartMouseMove(QMouseEvent* event) {
    if (!chart_->axisRect()->rect().contains(event->position().toPoint())) {
        cursor_->Hide();
        return;
    }
    const double v = chart_->xAxis->pixelToCoord(event->position().x());
    cursor_->MoveTo(v);
    // The cursor line always moves, but the read-out updates only while the class interval is
    // positive.
    if (Result().classInterval > 0) values_->Show(statistics::HistogramReadout(run_, v));
}

QString THistForm::ResultFilter() const {
    return QStringLiteral("Histogram Analysis files (*.txt)|*.txt");
}

std::string THistForm::ResultText() const {
    // The result file uses the first character of the locale's decimal point, as a Latin-1 char.
    return statistics::HistogramFileText(run_, QLocale().decimalPoint().at(0).toLatin1());
}

reports::Report THistForm::BuildReport() const {
    // The report is built from the session, the last run and the current view flags.
    return reports::HistogramReport(session_, run_, view_);
}

}  // namespace mirel::app

/*
 * A window that runs the wavelet flowmotion analysis on the session's recording and shows the
 * result as a chart, a value panel, a results grid and a cursor readout. The constructor computes
 * a run from the stored settings and draws it. The settings action runs the dialog, recomputes,
 * and writes the settings only once a run succeeds. Compute drives an application-modal progress
 * dialog whose Cancel reaches RunFlowmotion through the progress callback. Draw refreshes every
 * view from run_, the one result the window holds, which the report and file exports also read.
 */
#include "app/flowmotion/flowmotion_form.h"

#include <qcustomplot.h>

#include <QApplication>
#include <QGroupBox>
#include <QMenu>
#include <QProgressDialog>
#include <QStatusBar>
#include <QStringList>
#include <QVBoxLayout>
#include <cmath>

#include "app/charts/flowmotion_chart.h"
#include "app/flowmotion/flowmotion_dialog.h"
#include "app/reports/report_builders.h"
#include "app/spectrum/results_grid.h"
#include "app/widgets/charts.h"
#include "app/widgets/user_prompts.h"
#include "app/widgets/value_panel.h"
#include "app/widgets/wait_cursor.h"
#include "core/format/number_format.h"

namespace mirel::app {

TFlowmotionForm::TFlowmotionForm(WindowContext& context, QWidget* parent)
    : TAnalysisForm(AnalysisKind::kFlowmotion, QStringLiteral("Flowmotion (Wavelet)"), context,
                    parent) {
    dialog_ = new TFlowmotionDlgForm(prompts_, this);
    chart_ = NewChart(this, QStringLiteral("ChartFlowmotion"), title_);
    chart_->setMinimumSize(480, 420);
    plot_ = std::make_unique<FlowmotionChart>(*chart_, *title_);
    connect(chart_, &QCustomPlot::mouseMove, this, &TFlowmotionForm::ChartMouseMove);
    grid_ = AddResultsDock(*this, resultsDock_);

    auto* panel = new QWidget(this);
    auto* layout = new QVBoxLayout(panel);
    ValuePanel::Style style;
    style.units = true;
    style.valueWidth = 80;
    style.groups = {0, 2};
    // A sample run that has a reperfusion model lays the panel out with every row, including group
    // 2, which Draw hides for a run without a model.
    flowmotion::FlowmotionRun sample;
    sample.result.model = flowmotion::ReperfusionFit{};
    values_ = new ValuePanel(flowmotion::FlowmotionSheet(sample), style, panel);
    layout->addWidget(values_);
    auto* cursorBox = new QGroupBox(QStringLiteral("Cursor Position"), panel);
    auto* cursorLayout = new QVBoxLayout(cursorBox);
    ValuePanel::Style readoutStyle;
    readoutStyle.units = true;
    readoutStyle.valueWidth = 80;
    readout_ = new ValuePanel(format::ValueSheet()
                                  .Add("time", "Time", "s", "")
                                  .Add("frequency", "Frequency", "Hz", "")
                                  .Add("power", "Power", "", "")
                                  .Add("signal", "Signal", "", ""),
                              readoutStyle, cursorBox);
    cursorLayout->addWidget(readout_);
    layout->addWidget(cursorBox);
    layout->addStretch(1);
    SetPage(chart_, panel);

    QMenu* graph = AddMenu(QStringLiteral("&Graph"));
    // The toggle keeps its state in memory_.flowmotionCourses and redraws, switching the chart
    // between band courses and bars.
    AddToggles(graph,
               {{"sbCourses",
                 "Courses",
                 "Band powers over time (off: bars)",
                 "Band &Courses",
                 &memory_.flowmotionCourses,
                 {}}},
               [this] { Draw(); });
    QMenu* options = findChild<QMenu*>(QStringLiteral("OptionsMenu"));
    // The settings entry goes to the Options menu if the base form built one, else to the Graph
    // menu.
    QMenu* settingsMenu = options ? options : graph;
    for (QAction* a : {settingsMenu->addAction(QStringLiteral("Flowmotion Se&ttings...")),
                       AddTool(QStringLiteral("sbFlowSettings"), QStringLiteral("Settings"),
                               QStringLiteral("Flowmotion Settings"))}) {
        connect(a, &QAction::triggered, this, &TFlowmotionForm::FlowmotionSettingsClick);
    }

    ReadOptions();
    run_ = Compute(config::ReadSettings<config::FlowmotionSettings>(session_.config));
    Draw();
}

flowmotion::FlowmotionRun TFlowmotionForm::Compute(const config::FlowmotionSettings& settings) {
    WaitCursor wait;
    QProgressDialog progress(QStringLiteral("Computing the wavelet transform..."),
                             QStringLiteral("Cancel"), 0, 1000, this);
    progress.setObjectName(QStringLiteral("FlowmotionProgress"));
    // The whole program waits for it: the recording must not change under the transform.
    progress.setWindowModality(Qt::ApplicationModal);
    // A transform that finishes within 500 ms never shows the dialog.
    progress.setMinimumDuration(500);
    // No auto-reset, so reaching 1000 does not hide and reset the dialog while the transform is
    // still finishing.
    progress.setAutoReset(false);
    flowmotion::TransformOptions options;
    // Maps the share done, 0 to 1, onto 0 .. 1000, e.g. 0.25 to 250, and keeps the dialog
    // responsive with processEvents; returning false asks the transform to stop.
    options.progress = [&progress](double share) {
        progress.setValue(int(std::lround(1000 * share)));
        QApplication::processEvents();
        return !progress.wasCanceled();
    };
    return flowmotion::RunFlowmotion(session_.recording, settings, options);
}

TFlowmotionForm::~TFlowmotionForm() = default;

void TFlowmotionForm::ReadOptions() {
    TAnalysisForm::ReadOptions();
    plot_->ApplyLook(config::ReadSettings<config::FftLook>(session_.config));
    chart_->replot();
}

void TFlowmotionForm::Draw() {
    ShowToggles();
    plot_->Draw(run_, memory_.flowmotionCourses);
    values_->Show(flowmotion::FlowmotionSheet(run_));
    values_->SetGroupVisible(2, run_.result.model.has_value());
    grid_->Fill(flowmotion::FlowmotionBandRows(run_.result));
    // What limits the result stays in view with it.
    std::vector<std::string> notes = run_.result.notes;
    ShowExclusions(run_.range, true);
    ShowNotes(notes);
    chart_->replot();
}

void TFlowmotionForm::FlowmotionSettingsClick() {
    auto settings = config::ReadSettings<config::FlowmotionSettings>(session_.config);
    // `before` restores the stored settings after a failed run, while Retry loads what the user
    // typed.
    const auto before = settings;
    while (dialog_->Edit(settings)) {
        try {
            run_ = Compute(settings);
        } catch (const Cancelled&) {  // the window keeps its run and settings
            return;
        } catch (const Error& e) {
            // The range cannot be analysed so: the settings stay as they were.
            settings = before;
            prompts_.Beep();
            if (prompts_.ErrorRetry(this, QString::fromStdString(e.what()))) {
                // Entered re-reads the typed fields, so the reopened dialog shows them instead of
                // the restored settings.
                settings = dialog_->Entered();
                continue;
            }
            return;
        }
        // Settings are stored only after a run has succeeded with them.
        config::WriteSettings(session_.config, settings);
        Draw();
        return;
    }
}

void TFlowmotionForm::ChartMouseMove(QMouseEvent* event) {
    const auto probe = plot_->ProbeAt(event->position());
    if (!probe) return;
    // What the plot under the mouse does not show stays empty.
    const auto shown = [](double v, const std::string& text) {
        // NaN marks a quantity the probe has no value for at that point, and it shows as an empty
        // cell.
        return std::isnan(v) ? std::string() : text;
    };
    readout_->Show(
        format::ValueSheet()
            .Add("time", "Time", "s", shown(probe->time, format::FormatFixed(probe->time, 2)))
            .Add("frequency", "Frequency", "Hz",
                 shown(probe->frequency, format::FormatFixed(probe->frequency, 4)))
            .Add("power", "Power", "", shown(probe->frequency, flowmotion::PowerText(probe->power)))
            .Add("signal", "Signal", "",
                 shown(probe->signal, flowmotion::PowerText(probe->signal))));
}

QString TFlowmotionForm::Value(const QString& caption) const {
    const QString v = values_->Text(caption);
    // A caption is looked up in the result panel first, then in the cursor readout.
    return v.isEmpty() ? readout_->Text(caption) : v;
}

QString TFlowmotionForm::ResultFilter() const {
    return QStringLiteral(
        "Flowmotion files (*.txt)|*.txt|Flowmotion and Spectrum files (*.txt)|*.txt");
}

std::string TFlowmotionForm::ResultText() const {
    return flowmotion::FlowmotionFileText(run_, false);
}

std::optional<std::string> TFlowmotionForm::ResultTextOfKind(int filterIndex) const {
    // Index 2 asks for the combined text (true); every other index gives the plain flowmotion
    // text, as ResultText does.
    return flowmotion::FlowmotionFileText(run_, filterIndex == 2);
}

reports::Report TFlowmotionForm::BuildReport() const {
    return reports::FlowmotionReport(session_, run_, memory_.flowmotionCourses);
}

}  // namespace mirel::app

#include "app/coherence/coherence_form.h"

#include <qcustomplot.h>

#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QLabel>
#include <QProgressDialog>
#include <QVBoxLayout>
#include <cmath>

#include "app/charts/coherence_chart.h"
#include "app/reports/report_builders.h"
#include "app/spectrum/results_grid.h"
#include "app/widgets/charts.h"
#include "app/widgets/user_prompts.h"
#include "app/widgets/value_panel.h"
#include "app/widgets/wait_cursor.h"
#include "core/model/errors.h"

namespace mirel::app {

TCoherenceForm::TCoherenceForm(WindowContext& context, QWidget* parent)
    : TAnalysisForm(AnalysisKind::kCoherence, QStringLiteral("Coherence"), context, parent) {
    chart_ = NewChart(this, QStringLiteral("ChartCoherence"), title_);
    chart_->setMinimumSize(560, 480);
    plot_ = std::make_unique<CoherenceChart>(*chart_, *title_);
    grid_ = AddResultsDock(*this, resultsDock_);
    resultsDock_->setWindowTitle(QStringLiteral("Band Coherence"));

    auto* panel = new QWidget(this);
    auto* layout = new QVBoxLayout(panel);
    layout->addWidget(new QLabel(QStringLiteral("With:"), panel));
    chooser_ = new QComboBox(panel);
    chooser_->setObjectName(QStringLiteral("SecondChooser"));
    const model::Recording& rec = session_.recording;
    for (size_t k = 0; k < rec.Channels.size(); ++k) {
        if (int32_t(k) != rec.AnalysedChannel)
            chooser_->addItem(QString::fromStdString(rec.Channels[k].Name));
    }
    layout->addWidget(chooser_);
    ValuePanel::Style style;
    style.valueWidth = 80;
    flowmotion::CoherenceRun sample;
    values_ = new ValuePanel(flowmotion::CoherenceSheet(sample), style, panel);
    layout->addWidget(values_);
    layout->addStretch(1);
    SetPage(chart_, panel);

    ReadOptions();
    if (const auto refusal = analysis::Analysis(AnalysisKind::kCoherence).refusal(rec, false))
        throw Error(*refusal);
    run_ = Compute(chooser_->itemText(0).toStdString());
    connect(chooser_, &QComboBox::activated, this, &TCoherenceForm::SecondChannelChosen);
    Draw();
}

TCoherenceForm::~TCoherenceForm() = default;

flowmotion::CoherenceRun TCoherenceForm::Compute(const std::string& with) {
    WaitCursor wait;
    QProgressDialog progress(QStringLiteral("Computing the surrogates..."),
                             QStringLiteral("Cancel"), 0, 1000, this);
    progress.setObjectName(QStringLiteral("CoherenceProgress"));
    // The whole program waits for it: the recording must not change under the run.
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setMinimumDuration(500);
    progress.setAutoReset(false);
    flowmotion::CoherenceRunOptions options;
    options.progress = [&progress](double share) {
        progress.setValue(int(std::lround(1000 * share)));
        QApplication::processEvents();
        return !progress.wasCanceled();
    };
    return flowmotion::RunCoherence(
        session_.recording, with, config::ReadSettings<config::FlowmotionSettings>(session_.config),
        config::ReadSettings<config::CoherenceSettings>(session_.config), options);
}

void TCoherenceForm::ReadOptions() {
    TAnalysisForm::ReadOptions();
    plot_->ApplyLook(config::ReadSettings<config::FftLook>(session_.config));
    chart_->replot();
}

void TCoherenceForm::Draw() {
    plot_->Draw(run_);
    values_->Show(flowmotion::CoherenceSheet(run_));
    grid_->Fill(flowmotion::CoherenceBandRows(run_.result));
    chooser_->setCurrentText(QString::fromStdString(run_.with));
    ShowExclusions(run_.range, true);
    std::vector<std::string> notes;
    if (run_.result.unconverged > 0) {
        notes.push_back(std::to_string(run_.result.unconverged) +
                        " surrogates still changed their ranks after 100 iterations.");
    }
    ShowNotes(notes);
    chart_->replot();
}

void TCoherenceForm::SecondChannelChosen(int index) {
    try {
        run_ = Compute(chooser_->itemText(index).toStdString());
    } catch (const Cancelled&) {  // the window keeps its run
    } catch (const Error& e) {
        prompts_.Beep();
        prompts_.Message(this, MessageKind::Error, QString::fromStdString(e.what()));
    }
    Draw();
}

QString TCoherenceForm::Value(const QString& caption) const {
    return values_->Text(caption);
}

QString TCoherenceForm::ResultFilter() const {
    return QStringLiteral("Coherence files (*.txt)|*.txt");
}

std::string TCoherenceForm::ResultText() const {
    return flowmotion::CoherenceFileText(run_);
}

reports::Report TCoherenceForm::BuildReport() const {
    return reports::CoherenceReport(session_, run_);
}

}  // namespace mirel::app

#pragma once
// The Flowmotion (Wavelet) window: the analysed signal, the scalogram with its cone and
// band limits, the time-averaged spectrum and the band powers (bars or courses) in one
// chart; the band table in a dock below it; the artefact share, the reperfusion model and
// the cursor read-out beside it; the settings dialog and the two result files.

#include <memory>

#include "app/analysis/analysis_form.h"
#include "core/flowmotion/flowmotion_run.h"

class QCPTextElement;
class QDockWidget;
class QMouseEvent;

namespace mirel::app {

class FlowmotionChart;
class ResultsGrid;
class TFlowmotionDlgForm;
class ValuePanel;

class TFlowmotionForm : public TAnalysisForm {
    Q_OBJECT
public:
    // Throws mirel::Error with the user's message when the range cannot be analysed.
    TFlowmotionForm(WindowContext& context, QWidget* parent = nullptr);
    ~TFlowmotionForm() override;

    void ReadOptions() override;
    reports::Report BuildReport() const override;
    QCustomPlot* Chart() const override { return chart_; }
    // Options > Flowmotion Settings: the dialog, then the analysis with the entries; a
    // range they cannot analyse goes back to the dialog (Retry) or keeps the old settings.
    void FlowmotionSettingsClick();
    void ChartMouseMove(QMouseEvent* event);

    const flowmotion::FlowmotionRun& Run() const { return run_; }
    ResultsGrid* Grid() const { return grid_; }
    TFlowmotionDlgForm* SettingsDialog() const { return dialog_; }
    // The text of a read-out field, found by its caption.
    QString Value(const QString& caption) const;

protected:
    QString ResultFilter() const override;
    std::string ResultText() const override;
    std::optional<std::string> ResultTextOfKind(int filterIndex) const override;

private:
    void Draw();
    // The analysis of the range with `settings`, its progress shown with Cancel while the
    // transform runs on other threads (mirel::Cancelled when the user cancels).
    flowmotion::FlowmotionRun Compute(const config::FlowmotionSettings& settings);

    flowmotion::FlowmotionRun run_;
    QCustomPlot* chart_ = nullptr;
    QCPTextElement* title_ = nullptr;
    std::unique_ptr<FlowmotionChart> plot_;
    ValuePanel* values_ = nullptr;
    ValuePanel* readout_ = nullptr;
    ResultsGrid* grid_ = nullptr;
    QDockWidget* resultsDock_ = nullptr;
    TFlowmotionDlgForm* dialog_ = nullptr;
};

}  // namespace mirel::app

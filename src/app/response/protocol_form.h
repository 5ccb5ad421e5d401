#pragma once
// The Protocol Response window: the analysed channel with its phases tinted, the baseline,
// plateau and maximum as bands and the peaks and nadirs as labelled dots (ProtocolChart);
// the template chooser and the baseline beside it; the tables of measures in a dock below;
// the settings dialog and the result file.

#include <memory>

#include "app/analysis/analysis_form.h"
#include "core/response/protocol_run.h"

class QCPTextElement;
class QComboBox;
class QDockWidget;

namespace mirel::app {

class ProtocolChart;
class ResultsGrid;
class TProtocolDlgForm;
class ValuePanel;

class TProtocolForm : public TAnalysisForm {
    Q_OBJECT
public:
    // Throws mirel::Error with the user's message when the template finds nothing to measure.
    TProtocolForm(WindowContext& context, QWidget* parent = nullptr);
    ~TProtocolForm() override;

    void ReadOptions() override;
    reports::Report BuildReport() const override;
    QCustomPlot* Chart() const override { return chart_; }
    // Options > Protocol Settings: the dialog, then the run with the entries; a run they
    // cannot make goes back to the dialog (Retry) or keeps the old settings.
    void ProtocolSettingsClick();
    // The chooser's template: the run with it, or back to the previous one when it finds
    // nothing to measure (the message shown).
    void TemplateChosen(int index);

    const response::ProtocolRun& Run() const { return run_; }
    ResultsGrid* Grid() const { return grid_; }
    QComboBox* TemplateChooser() const { return chooser_; }
    TProtocolDlgForm* SettingsDialog() const { return dialog_; }
    QString Value(const QString& caption) const;

protected:
    QString ResultFilter() const override;
    std::string ResultText() const override;

private:
    // Runs with `settings`, stores them and draws the run; throws mirel::Error (the window
    // keeping its run and settings) when the template finds nothing to measure.
    void Measure(const config::ProtocolSettings& settings);
    void Draw();

    response::ProtocolRun run_;
    QCustomPlot* chart_ = nullptr;
    QCPTextElement* title_ = nullptr;
    std::unique_ptr<ProtocolChart> plot_;
    ValuePanel* values_ = nullptr;
    QComboBox* chooser_ = nullptr;
    ResultsGrid* grid_ = nullptr;
    QDockWidget* resultsDock_ = nullptr;
    TProtocolDlgForm* dialog_ = nullptr;
};

}  // namespace mirel::app

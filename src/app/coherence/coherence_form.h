#pragma once
// The Coherence window: the analysed channel and a second one in strips, their wavelet phase
// coherence over frequency with the surrogates' threshold and the band limits, the phase
// difference, the band table in a dock, and a chooser of the second channel. The surrogates
// run with progress and Cancel.

#include <memory>

#include "app/analysis/analysis_form.h"
#include "core/flowmotion/coherence_run.h"

class QCPTextElement;
class QComboBox;
class QDockWidget;

namespace mirel::app {

class CoherenceChart;
class ResultsGrid;
class ValuePanel;

class TCoherenceForm : public TAnalysisForm {
    Q_OBJECT
public:
    // Throws mirel::Error with the user's message when the range cannot be analysed, and
    // mirel::Cancelled when the user cancels the first run.
    TCoherenceForm(WindowContext& context, QWidget* parent = nullptr);
    ~TCoherenceForm() override;

    void ReadOptions() override;
    reports::Report BuildReport() const override;
    QCustomPlot* Chart() const override { return chart_; }
    // The chooser's channel: the run with it; a cancelled or refused run keeps the window's.
    void SecondChannelChosen(int index);

    const flowmotion::CoherenceRun& Run() const { return run_; }
    ResultsGrid* Grid() const { return grid_; }
    QComboBox* SecondChooser() const { return chooser_; }
    QString Value(const QString& caption) const;

protected:
    QString ResultFilter() const override;
    std::string ResultText() const override;

private:
    // The run with `with`, its progress shown with Cancel.
    flowmotion::CoherenceRun Compute(const std::string& with);
    void Draw();

    flowmotion::CoherenceRun run_;
    QCustomPlot* chart_ = nullptr;
    QCPTextElement* title_ = nullptr;
    std::unique_ptr<CoherenceChart> plot_;
    ValuePanel* values_ = nullptr;
    QComboBox* chooser_ = nullptr;
    ResultsGrid* grid_ = nullptr;
    QDockWidget* resultsDock_ = nullptr;
};

}  // namespace mirel::app

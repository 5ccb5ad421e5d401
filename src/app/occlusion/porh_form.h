#pragma once
// The Occlusion Response window: the recording around a cuff occlusion (Marker 1 at the
// inflation, Marker 2 at the release) with its phases shaded, the baseline and the
// biological zero, the peak, the half-recovery point and the hyperaemic area, and the
// PORH measures beside it.

#include <memory>

#include "app/analysis/analysis_form.h"
#include "app/widgets/checked_dialog.h"
#include "core/occlusion/porh.h"

class QCPTextElement;

namespace mirel::app {

class OcclusionChart;
class ValuePanel;

// "Response Settings": the baseline, response, smoothing and biological-zero lengths.
class TResponseDlgForm : public CheckedDialog {
    Q_OBJECT
public:
    TResponseDlgForm(UserPrompts& prompts, QWidget* parent = nullptr);
    NumericEdit* BaselineEdit = nullptr;
    NumericEdit* ResponseEdit = nullptr;
    NumericEdit* SmoothEdit = nullptr;
    NumericEdit* ZeroEdit = nullptr;
};

class TPorhForm : public TAnalysisForm {
    Q_OBJECT
public:
    TPorhForm(WindowContext& context, QWidget* parent = nullptr);
    ~TPorhForm() override;

    void ReadOptions() override;
    reports::Report BuildReport() const override;
    QCustomPlot* Chart() const override { return chart_; }
    // Runs the measures for t1..t2 and draws them; false (with the message shown) when the
    // occlusion cannot be measured.
    bool Measure(double t1, double t2);
    void ResponseSettingsClick();
    void FindOcclusionClick();
    const occlusion::OcclusionRun& Run() const { return run_; }
    QString Value(const QString& caption) const;

protected:
    QString ResultFilter() const override;
    std::string ResultText() const override;

private:
    void Draw();

    occlusion::OcclusionRun run_;
    QCustomPlot* chart_ = nullptr;
    QCPTextElement* title_ = nullptr;
    std::unique_ptr<OcclusionChart> plot_;
    ValuePanel* values_ = nullptr;
    TResponseDlgForm* dialog_ = nullptr;
};

}  // namespace mirel::app

#pragma once
// The Statistics window: the summary statistics of the analysis range and of its time
// segments as a sheet of labelled values, with decimal places and the result file.

#include <vector>

#include "app/analysis/analysis_form.h"
#include "core/format/value_sheet.h"
#include "core/statistics/runs.h"

class QLabel;

namespace mirel::app {

class TStatDlgForm;
class ValuePanel;

class TStatForm : public TAnalysisForm {
    Q_OBJECT
public:
    TStatForm(WindowContext& context, QWidget* parent = nullptr);

    void ReadOptions() override;
    reports::Report BuildReport() const override;
    // Writes every value label.
    void DrawStatistics();
    void DecimalPlaces1Click();
    const statistics::StatisticsRun& Run() const { return run_; }
    // The value shown beside a row label ("Mean", "SDANN", ...).
    QString Value(const QString& row) const;

protected:
    QString ResultFilter() const override;
    std::string ResultText() const override;

private:
    format::ValueSheet Sheet() const;

    statistics::StatisticsRun run_;
    QLabel* title_ = nullptr;
    std::vector<ValuePanel*> panels_;
    TStatDlgForm* decimals_ = nullptr;
};

}  // namespace mirel::app

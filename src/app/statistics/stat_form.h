#pragma once
// The Statistics window: the summary statistics of the analysis range and of its time
// segments as a sheet of labelled values, with decimal places and the result file.

#include <QMap>

#include "app/analysis/analysis_form.h"
#include "core/statistics/runs.h"

class QGroupBox;
class QLabel;

namespace mirel::app {

class TStatDlgForm;

class TStatForm : public TAnalysisForm {
    Q_OBJECT
public:
    TStatForm(WindowContext& context, QWidget* parent = nullptr);

    void Opcija() override;
    // Writes every value label.
    void NarisiStat();
    void DecimalPlaces1Click();
    const statistics::StatisticsRun& Run() const { return run_; }
    // The value shown beside a row label ("Mean", "SDANN", ...).
    QString Value(const QString& row) const;

protected:
    QString ResultFilter() const override;
    std::string ResultText() const override;

private:
    // A row "label value unit" in `column` (0 or 1) of a panel; the unit follows the label.
    void AddRow(QGroupBox* box, int column, const QString& label);

    statistics::StatisticsRun run_;
    QMap<QString, QLabel*> values_;
    QLabel* title_ = nullptr;
    QList<QGroupBox*> panels_;
    TStatDlgForm* decimals_ = nullptr;
};

}  // namespace mirel::app

#pragma once
// The Histogram window: class counts of the analysis range as bars and/or a line, the
// fitted Gauss curve, markers for mean, mean +/- SD, mode and median, a class table and
// the distribution statistics.

#include <QVector>
#include <array>
#include <memory>

#include "app/analysis/analysis_form.h"
#include "app/charts/histogram_chart.h"
#include "app/widgets/bar_line_choice.h"
#include "core/statistics/runs.h"

class QCPTextElement;
class QLabel;
class QSpinBox;
class QTableWidget;

namespace mirel::app {

class CursorLine;
class HistogramChart;
class TBarDlgForm;
class ValuePanel;

class THistForm : public TAnalysisForm {
    Q_OBJECT
public:
    THistForm(WindowContext& context, QWidget* parent = nullptr);
    ~THistForm() override;

    void ReadOptions() override;
    reports::Report BuildReport() const override;
    // Computes the histogram for the current class interval and fills chart, table, labels.
    void ComputeHistogram();
    // Applies the view flags to the series, table, buttons and menu checks.
    void DrawHistogram();
    void SetBarWidth1Click();
    void ChartMouseMove(QMouseEvent* event);

    const statistics::HistogramResult& Result() const { return run_.histogram; }
    QCustomPlot* Chart() const override { return chart_; }
    QString Value(const QString& label) const;
    QTableWidget* Table() const { return table_; }

    // What the window shows (bars and line follow the option set; the others the common
    // slots); its toggles flip these flags.
    const config::HistogramView& View() const { return view_; }

protected:
    QString ResultFilter() const override;
    std::string ResultText() const override;

private:
    config::HistogramView view_;
    statistics::HistogramRun run_;
    double median_ = 0.0;
    QCustomPlot* chart_ = nullptr;
    QCPTextElement* title_ = nullptr;
    std::unique_ptr<HistogramChart> plot_;
    std::unique_ptr<CursorLine> cursor_;
    QTableWidget* table_ = nullptr;
    QSpinBox* spin_ = nullptr;
    ValuePanel* values_ = nullptr;
    std::unique_ptr<BarLineChoice> showChoice_;  // Show: Bar, Line, Both, None
    TBarDlgForm* barDialog_ = nullptr;
};

}  // namespace mirel::app

#pragma once
// The Segmented Statistics window: the mean and standard deviation of every whole time
// segment over the analysis range, a read-out of the segment nearest to the mouse and a
// t-test between two segments chosen with the mouse.

#include <memory>

#include "app/analysis/analysis_form.h"
#include "core/statistics/runs.h"

class QCPTextElement;
class QCheckBox;
class QGroupBox;
class QLabel;
class QMouseEvent;

namespace mirel::app {

class SegmentedChart;
class NearestPointMark;
class ValuePanel;

class TSegStatForm : public TAnalysisForm {
    Q_OBJECT
public:
    TSegStatForm(WindowContext& context, QWidget* parent = nullptr);
    ~TSegStatForm() override;

    void ReadOptions() override;
    reports::Report BuildReport() const override;
    void DrawChart();
    void Chart1MouseMove(QMouseEvent* event);
    void Chart1MouseDown(QMouseEvent* event);
    void sbValuesClick(bool on);
    void sbtTestClick(bool on);

    int NearestIndex() const { return nearest_; }
    QString Value(const QString& label) const;
    QVector<QPointF> SegmentPoints() const;
    QCustomPlot* Chart() const override { return chart_; }

protected:
    QString ResultFilter() const override;
    std::string ResultText() const override;

private:
    void Mode(bool measurement, bool on);
    // Writes the view the user chose.
    void StoreView();

    config::SegmentedView view_;  // what the window shows; its toggles flip these flags
    statistics::SegmentedRun run_;
    QCustomPlot* chart_ = nullptr;
    QCPTextElement* title_ = nullptr;
    std::unique_ptr<SegmentedChart> plot_;
    std::unique_ptr<NearestPointMark> mark_;
    QCheckBox* yAutoBox_ = nullptr;
    QGroupBox* ttestPanel_ = nullptr;
    ValuePanel* values_ = nullptr;
    ValuePanel* ttestValues_ = nullptr;
    QAction* measureButton_ = nullptr;
    QAction* ttestButton_ = nullptr;
    bool measurement_ = false;
    bool ttestMode_ = false;
    bool sourceAside_ = true;
    int nearest_ = -1;
    int group1_ = -1, group2_ = -1;
};

}  // namespace mirel::app

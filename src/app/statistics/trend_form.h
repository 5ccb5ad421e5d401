#pragma once
// The Trend window: least-squares lines through the whole recording, the analysis range
// and every time segment, drawn over the recording, with a read-out of the segment
// nearest to the mouse.

#include <memory>

#include "app/analysis/analysis_form.h"
#include "core/statistics/runs.h"

class QCPTextElement;
class QLabel;
class QMouseEvent;

namespace mirel::app {

class TrendChart;
class NearestPointMark;
class ValuePanel;

class TTrendForm : public TAnalysisForm {
    Q_OBJECT
public:
    TTrendForm(WindowContext& context, QWidget* parent = nullptr);
    ~TTrendForm() override;

    void ReadOptions() override;
    reports::Report BuildReport() const override;
    void DrawTrend();
    void Chart1MouseMove(QMouseEvent* event);
    void sbValuesClick(bool on);

    const statistics::TrendResult& Result() const { return run_.trend; }
    QString Value(const QString& label) const;
    QVector<QPointF> MeasurementPoints() const;
    QCustomPlot* Chart() const override { return chart_; }

protected:
    QString ResultFilter() const override;
    std::string ResultText() const override;

private:
    // Writes the view the user chose.
    void StoreView();

    config::TrendView view_;  // what the window shows; its toggles flip these flags
    statistics::TrendRun run_;
    QCustomPlot* chart_ = nullptr;
    QCPTextElement* title_ = nullptr;
    std::unique_ptr<TrendChart> plot_;
    std::unique_ptr<NearestPointMark> mark_;
    ValuePanel* values_ = nullptr;
    bool measurement_ = false;
    bool sourceAside_ = true, segmentedAside_ = true;
    int nearest_ = -1;
};

}  // namespace mirel::app

#pragma once
// The time diagram: the working signal against time in a chart, with the read-out panel
// on its right. The chart shows the view of the recording; after every redraw the
// markers are cleared and the analysis range is derived from the view.

#include <QWidget>

#include "model/app_state.h"

class QCustomPlot;
class QCPGraph;
class QCPTextElement;

namespace mirel::app {

class ReadoutPanel;

class TimeDiagramView : public QWidget {
    Q_OBJECT
public:
    TimeDiagramView(model::AppState& state, QWidget* parent = nullptr);

    // Refills the series from Samples and redraws (the whole recording, view axes).
    void Narisi();
    // Applies the current option set: chart look, series pen, grid, Y axis, swatches.
    void Opcija();
    // The chart title, "Data File: " and the file name.
    void SetTitle(const QString& fileName);
    // Axes from the recording's view and Y axis settings, then a redraw.
    void UpdateAxes();

    QCustomPlot* Chart() const { return chart_; }
    ReadoutPanel* Readouts() const { return readouts_; }

private:
    // Runs after every redraw of the chart.
    void Series1AfterDrawValues();

    model::AppState& state_;
    QCustomPlot* chart_ = nullptr;
    QCPGraph* series_ = nullptr;
    QCPTextElement* title_ = nullptr;
    ReadoutPanel* readouts_ = nullptr;
};

}  // namespace mirel::app

#pragma once
// A vertical line across a chart's plot (the cursor, a marker) on a buffered layer of its
// own: moving it redraws only that layer, never the series.

#include <QPen>
#include <QString>

class QCustomPlot;
class QCPItemStraightLine;
class QCPLayer;

namespace mirel::app {

class CursorLine {
public:
    // The layer `layerName` is made above the chart's "main" layer when it does not exist.
    CursorLine(QCustomPlot& chart, const QString& layerName);
    void SetPen(const QPen& pen);
    // Shows the line at x (chart coordinates) and redraws its layer.
    void MoveTo(double x);
    void Hide();
    bool Visible() const;

private:
    QCPLayer* layer_ = nullptr;
    QCPItemStraightLine* line_ = nullptr;
};

}  // namespace mirel::app

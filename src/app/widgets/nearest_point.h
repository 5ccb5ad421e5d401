#pragma once
// The nearest-point read-out shared by the Segmented Statistics and Trend windows: the
// chart point nearest to the mouse (pixel distance rounded to a whole number; the smallest
// below 10000 wins, the first on ties) and its mark, a dotted circle of radius 20 pixels
// with a line from the mouse, on a buffered layer of its own.

#include <QColor>
#include <QPoint>
#include <QVector>

class QCustomPlot;
class QCPItemEllipse;
class QCPItemLine;
class QCPLayer;

namespace mirel::app {

// Index of the point nearest to `mouse` among `points` (chart coordinates), or -1.
int NearestPoint(const QCustomPlot& chart, const QVector<QPointF>& points, const QPoint& mouse);

class NearestPointMark {
public:
    explicit NearestPointMark(QCustomPlot& chart);
    void SetColour(const QColor& colour);
    // Marks `point` (chart coordinates) with a line from `mouse`; hides the mark for -1.
    void Show(int index, const QPointF& point, const QPoint& mouse);
    void Hide();

private:
    QCustomPlot& chart_;
    QCPLayer* layer_ = nullptr;
    QCPItemEllipse* circle_ = nullptr;
    QCPItemLine* line_ = nullptr;
};

}  // namespace mirel::app

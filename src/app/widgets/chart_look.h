#pragma once
// Applies the look of an option set to a chart: panel colour and gradient, back wall,
// grid and font colours. Every chart passes the chart look of its own settings.

#include <QBrush>

#include "core/config/settings.h"

class QCustomPlot;
class QCPTextElement;

namespace mirel::app {

// The panel brush: a gradient from `start` to `end` in one of seven directions
// (0 top-bottom, 1 bottom-top, 2 left-right, 3 right-left, 4 from centre, 5 from top
// left, 6 from bottom left).
QBrush PanelBrush(const QColor& start, const QColor& end, int direction);

// The brush style of a stored pattern: 0 solid, 1 none, 2 horizontal, 3 vertical, 4
// diagonal, 5 back diagonal, 6 cross, 7 diagonal cross (solid for other values).
Qt::BrushStyle BrushPattern(int index);

void ApplyChartLook(QCustomPlot& plot, const config::ChartLook& look, QCPTextElement* title);

}  // namespace mirel::app

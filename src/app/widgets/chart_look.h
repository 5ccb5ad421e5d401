#pragma once
// Applies the look of an option set to a chart: panel colour and gradient, back wall,
// grid and font colours. Every chart passes its own slot numbers.

#include <QBrush>

#include "config/config_store.h"

class QCustomPlot;
class QCPTextElement;

namespace mirel::app {

struct ChartLookSlots {
    int panel;  // panel colour, also the gradient's end colour
    int gradientStart;
    int gradientDirection;
    int gradientVisible;
    int backWall;
    int backWallTransparent;
    int grid;
    int axisFont;
    int titleFont;
};

inline constexpr ChartLookSlots kTimeDiagramLook{2, 48, 46, 11, 3, 10, 4, 5, 6};
inline constexpr ChartLookSlots kSegmentedLook{103, 104, 105, 41, 102, 40, 112, 113, 114};
inline constexpr ChartLookSlots kTrendLook{118, 119, 128, 130, 117, 129, 125, 126, 127};
inline constexpr ChartLookSlots kHistogramLook{148, 149, 158, 160, 147, 159, 155, 156, 157};

// The panel brush: a gradient from `start` to `end` in one of seven directions
// (0 top-bottom, 1 bottom-top, 2 left-right, 3 right-left, 4 from centre, 5 from top
// left, 6 from bottom left).
QBrush PanelBrush(const QColor& start, const QColor& end, int direction);

void ApplyChartLook(QCustomPlot& plot, const config::ConfigStore& store, const ChartLookSlots& look,
                    QCPTextElement* title);

}  // namespace mirel::app

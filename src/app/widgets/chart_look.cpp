/*
 * Paints a chart in the colours of a stored chart look: the outer background is a plain colour or
 * a gradient, every axis rect gets a back wall brush, and every axis gets dotted grid lines and
 * font-coloured ticks, labels and base line. PanelBrush and BrushPattern turn stored integer codes
 * into Qt brushes, falling back to a default for codes out of range.
 */
#include "app/widgets/chart_look.h"

#include <qcustomplot.h>

#include <QLinearGradient>
#include <QRadialGradient>

#include "app/widgets/colours.h"

namespace mirel::app {

QBrush PanelBrush(const QColor& start, const QColor& end, int direction) {
    // Direction 4 is radial: in ObjectMode the centre (0.5, 0.5) is the middle of the painted
    // area, and a radius of 0.75 reaches past its corners, which lie about 0.71 from the centre.
    if (direction == 4) {
        QRadialGradient g(0.5, 0.5, 0.75);
        g.setCoordinateMode(QGradient::ObjectMode);
        g.setColorAt(0.0, start);
        g.setColorAt(1.0, end);
        return QBrush(g);
    }
    // Start and end points in the unit square of the panel.
    struct Line {
        qreal x1, y1, x2, y2;
    };
    // Row 4 is never read but keeps each direction code equal to its row index.
    static constexpr Line kLines[] = {
        {0, 0, 0, 1},  // top - bottom
        {0, 1, 0, 0},  // bottom - top
        {0, 0, 1, 0},  // left - right
        {1, 0, 0, 0},  // right - left
        {0, 0, 0, 1},  // (centre, handled above)
        {0, 0, 1, 1},  // from top left
        {0, 1, 1, 0},  // from bottom left
    };
    // A code outside 0–6 falls back to top–bottom.
    const Line& l = kLines[direction >= 0 && direction <= 6 ? direction : 0];
    QLinearGradient g(l.x1, l.y1, l.x2, l.y2);
    g.setCoordinateMode(QGradient::ObjectMode);
    g.setColorAt(0.0, start);
    g.setColorAt(1.0, end);
    return QBrush(g);
}

Qt::BrushStyle BrushPattern(int index) {
    static constexpr Qt::BrushStyle kStyles[] = {
        Qt::SolidPattern, Qt::NoBrush,      Qt::HorPattern,   Qt::VerPattern,
        Qt::FDiagPattern, Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
    // Codes outside 0–7 fall back to a solid fill.
    return kStyles[index >= 0 && index < 8 ? index : 0];
}

void ApplyChartLook(QCustomPlot& plot, const config::ChartLook& look, QCPTextElement* title) {
    const QColor panel = ToolkitColour(look.panel);
    // The gradient runs from gradientStart to the panel colour itself.
    plot.setBackground(look.gradientVisible ? PanelBrush(ToolkitColour(look.gradientStart), panel,
                                                         look.gradientDirection)
                                            : QBrush(panel));
    const QColor grid = ToolkitColour(look.grid);
    const QColor axisFont = ToolkitColour(look.axisFont);
    for (QCPAxisRect* rect : plot.axisRects()) {
        rect->setBackground(look.backWallTransparent ? QBrush(Qt::NoBrush)
                                                     : QBrush(ToolkitColour(look.backWall)));
        for (QCPAxis* axis : rect->axes()) {
            // Pen width 0 is a cosmetic one-pixel pen whatever the zoom or export scale.
            axis->grid()->setPen(QPen(grid, 0, Qt::DotLine));
            axis->setTickLabelColor(axisFont);
            axis->setLabelColor(axisFont);
            axis->setBasePen(QPen(axisFont));
            axis->setTickPen(QPen(axisFont));
            axis->setSubTickPen(QPen(axisFont));
        }
    }
    // Charts without a title element pass null and only skip this step.
    if (title) title->setTextColor(ToolkitColour(look.titleFont));
}

}  // namespace mirel::app

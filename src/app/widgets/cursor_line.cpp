/*
 * A vertical line item drawn on a named buffered layer above "main", so showing, moving or hiding
 * it replots that layer only and leaves the series' layer as it is. Several lines built with the
 * same layer name share one layer.
 */
#include "app/widgets/cursor_line.h"

#include <qcustomplot.h>

namespace mirel::app {

CursorLine::CursorLine(QCustomPlot& chart, const QString& layerName) {
    // The layer is created only once; later lines with the same name reuse it.
    if (!chart.layer(layerName)) {
        chart.addLayer(layerName, chart.layer(QStringLiteral("main")), QCustomPlot::limAbove);
        chart.layer(layerName)->setMode(QCPLayer::lmBuffered);
    }
    layer_ = chart.layer(layerName);
    line_ = new QCPItemStraightLine(&chart);
    line_->setLayer(layer_);
    line_->setClipToAxisRect(true);
    line_->setSelectable(false);
    line_->setVisible(false);
}

void CursorLine::SetPen(const QPen& pen) {
    line_->setPen(pen);
}

void CursorLine::MoveTo(double x) {
    // The straight line is infinite through both points, so any two y values on the same x give a
    // vertical line.
    line_->point1->setCoords(x, 0.0);
    line_->point2->setCoords(x, 1.0);
    line_->setVisible(true);
    layer_->replot();
}

void CursorLine::Hide() {
    // Returning when already hidden avoids a needless layer replot.
    if (!line_->visible()) return;
    line_->setVisible(false);
    layer_->replot();
}

bool CursorLine::Visible() const {
    return line_->visible();
}

}  // namespace mirel::app

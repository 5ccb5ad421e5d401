/*
 * Finds the chart point nearest to the mouse in pixels and marks it. NearestPoint converts each
 * point through the chart's xAxis and yAxis. NearestPointMark owns a circle and a line placed in
 * absolute pixels on a buffered layer just above the chart's current layer, so Show and Hide
 * replot only that layer and not the whole chart. Show takes the point in chart coordinates and
 * the mouse in widget pixels.
 */
#include "app/widgets/nearest_point.h"

#include <qcustomplot.h>

#include <cmath>

namespace mirel::app {

int NearestPoint(const QCustomPlot& chart, const QVector<QPointF>& points, const QPoint& mouse) {
    int best = -1;
    // A point rounded to 10000 pixels or more away is never chosen; with none nearer, -1 is
    // returned.
    long long bestDistance = 10000;
    for (int i = 0; i < points.size(); ++i) {
        const double px = chart.xAxis->coordToPixel(points[i].x());
        const double py = chart.yAxis->coordToPixel(points[i].y());
        // Rounding makes nearly equal distances tie, e.g. 3.4 and 2.6 both give 3, so the earlier
        // point stays.
        const long long d = std::llround(std::hypot(px - mouse.x(), py - mouse.y()));
        if (d < bestDistance) {  // a later point must be strictly nearer
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

NearestPointMark::NearestPointMark(QCustomPlot& chart) : chart_(chart) {
    chart.addLayer(QStringLiteral("nearest"), nullptr, QCustomPlot::limAbove);
    layer_ = chart.layer(QStringLiteral("nearest"));
    layer_->setMode(QCPLayer::lmBuffered);
    circle_ = new QCPItemEllipse(&chart);
    line_ = new QCPItemLine(&chart);
    for (QCPAbstractItem* item :
         {static_cast<QCPAbstractItem*>(circle_), static_cast<QCPAbstractItem*>(line_)}) {
        item->setLayer(layer_);
        item->setVisible(false);
        item->setSelectable(false);
    }
    circle_->topLeft->setType(QCPItemPosition::ptAbsolute);
    circle_->bottomRight->setType(QCPItemPosition::ptAbsolute);
    line_->start->setType(QCPItemPosition::ptAbsolute);
    line_->end->setType(QCPItemPosition::ptAbsolute);
    SetColour(Qt::magenta);
}

void NearestPointMark::SetColour(const QColor& colour) {
    circle_->setPen(QPen(colour, 1, Qt::DotLine));
    circle_->setBrush(Qt::NoBrush);
    line_->setPen(QPen(colour, 1));
}

void NearestPointMark::Show(int index, const QPointF& point, const QPoint& mouse) {
    if (index < 0) {
        Hide();
        return;
    }
    const QPointF centre(chart_.xAxis->coordToPixel(point.x()),
                         chart_.yAxis->coordToPixel(point.y()));
    circle_->topLeft->setCoords(centre - QPointF(20, 20));
    circle_->bottomRight->setCoords(centre + QPointF(20, 20));
    line_->start->setCoords(mouse);
    line_->end->setCoords(centre);
    circle_->setVisible(true);
    line_->setVisible(true);
    layer_->replot();
}

void NearestPointMark::Hide() {
    // An already hidden mark skips the layer replot, so mouse moves away from every point cost
    // nothing.
    if (!circle_->visible()) return;
    circle_->setVisible(false);
    line_->setVisible(false);
    layer_->replot();
}

}  // namespace mirel::app

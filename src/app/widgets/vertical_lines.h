#pragma once
// Vertical lines (segment grids) as the data of one line graph: each line runs from
// `bottom` to `top`, and a NaN point breaks the graph between lines.

#include <vector>

#include <qcustomplot.h>

namespace mirel::app {

QVector<QCPGraphData> VerticalLines(const std::vector<double>& xs, double bottom, double top);

}  // namespace mirel::app

/*
 * Turns each x into three points (bottom, top, NaN), so one line graph draws separate vertical
 * segments instead of joining them.
 */
#include "app/widgets/vertical_lines.h"

#include <limits>

namespace mirel::app {

QVector<QCPGraphData> VerticalLines(const std::vector<double>& xs, double bottom, double top) {
    QVector<QCPGraphData> data;
    data.reserve(qsizetype(xs.size()) * 3);
    for (double x : xs) {
        data << QCPGraphData(x, bottom) << QCPGraphData(x, top)
             << QCPGraphData(x, std::numeric_limits<double>::quiet_NaN());
    }
    return data;
}

}  // namespace mirel::app

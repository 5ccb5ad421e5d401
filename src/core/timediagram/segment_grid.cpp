/*
 * Computes the times of segment lines as whole multiples of a segment length, either from the
 * first one after a range's start or from zero over a whole duration.
 */
#include "core/timediagram/segment_grid.h"

#include <algorithm>
#include <cmath>

namespace mirel::timediagram {

std::vector<double> SegmentLinePositions(double rangeTmin, double rangeTmax, int segmentLength) {
    const double length = std::max(segmentLength, 1);
    // The smallest i >= 1 with i * length > rangeTmin.
    double i = std::max(1.0, std::floor(rangeTmin / length) + 1.0);
    while (i > 1.0 && (i - 1.0) * length > rangeTmin) i -= 1.0;
    while (i * length <= rangeTmin) i += 1.0;
    std::vector<double> lines;
    double t = i * length;
    // The do-while keeps the first line even when it lies beyond rangeTmax. For rangeTmin 25 and
    // length 10, the first line is at 30.
    do {
        lines.push_back(t);
        t += length;
    } while (t <= rangeTmax);
    return lines;
}

std::vector<double> SegmentLinesFromZero(double duration, int segmentLength) {
    const double length = std::max(segmentLength, 1);
    std::vector<double> lines;
    // Each line is k times the length rather than a running sum.
    for (double k = 0; k * length <= duration; k += 1.0) lines.push_back(k * length);
    return lines;
}

}  // namespace mirel::timediagram

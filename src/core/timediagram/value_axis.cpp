/*
 * Chooses the value axis range from the recording's data extent or from the limits the user set.
 */
#include "core/timediagram/value_axis.h"

#include <algorithm>

namespace mirel::timediagram {

ValueRange AutomaticValueRange(double lowest, double highest) {
    // !(highest > lowest) also catches NaN.
    if (!(highest > lowest)) return {lowest - 1.0, lowest + 1.0};
    const double margin = 0.05 * (highest - lowest);
    // For data from 2 to 102 the margin is 5, giving 0 (not -3) to 107.
    const double lower = lowest >= 0 ? std::max(0.0, lowest - margin) : lowest - margin;
    return {lower, highest + margin};
}

ValueRange DiagramValueRange(const model::Recording& rec) {
    if (rec.YAxisAuto) return AutomaticValueRange(rec.DataMinY, rec.DataMaxY);
    if (!(rec.YAxisMax > rec.YAxisMin)) return {rec.YAxisMin - 1.0, rec.YAxisMax + 1.0};
    return {rec.YAxisMin, rec.YAxisMax};
}

}  // namespace mirel::timediagram

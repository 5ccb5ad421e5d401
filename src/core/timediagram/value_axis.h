#pragma once
// The automatic value (Y) axis of the signal charts: the data's extent with a margin, so
// the highest peak does not touch the frame and the axis can label a tick above it.

#include "core/model/recording.h"

namespace mirel::timediagram {

struct ValueRange {
    double lower = 0;
    double upper = 0;
};

// 5 % of the span added above and below; the lower end does not go below zero for data
// that do not. A flat extent gets ±1 around its value.
ValueRange AutomaticValueRange(double lowest, double highest);

// The value axis of the recording's charts: the automatic range of the working signal's
// extent, or the one the user set (±1 around it when it is empty).
ValueRange DiagramValueRange(const model::Recording& rec);

}  // namespace mirel::timediagram

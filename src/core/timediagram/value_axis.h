#pragma once
// The automatic value (Y) axis of the signal charts: the data's extent with a margin, so
// the highest peak does not touch the frame and the axis can label a tick above it.

namespace mirel::timediagram {

struct ValueRange {
    double lower = 0;
    double upper = 0;
};

// 5 % of the span added above and below; the lower end does not go below zero for data
// that do not. A flat extent gets ±1 around its value.
ValueRange AutomaticValueRange(double lowest, double highest);

}  // namespace mirel::timediagram

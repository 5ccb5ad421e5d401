#pragma once
// Positions of the time-segment lines: whole multiples of the segment length, from the
// first one after the range's start up to the range's end (the first line is kept even
// when it lies beyond the end).

#include <vector>

namespace mirel::timediagram {

// A length below 1 s is taken as 1 s.
std::vector<double> SegmentLinePositions(double rangeTmin, double rangeTmax, int segmentLength);

// Lines at 0, L, 2L, ... up to the largest multiple of L not above `duration` (the grid the
// statistics windows draw over the whole recording).
std::vector<double> SegmentLinesFromZero(double duration, int segmentLength);

}  // namespace mirel::timediagram

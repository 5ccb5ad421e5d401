#pragma once
// Two-sided critical values of Student's t at 95 % and 99 % for n - 1 degrees of freedom,
// from tables at 1..40, 42..80 in steps of 2, 90, 100..200 in steps of 20 and infinity.

#include <utility>

namespace mirel::statistics {

// (t95, t99) for a sample of n values; NaN for n < 2 (no degrees of freedom).
std::pair<double, double> StudentT(long long n);

}  // namespace mirel::statistics

#pragma once
// Least-squares lines y = A + B x through the recording (x = (i + 1) dt as a float32, in
// s; y = Samples[i]): the whole recording, the analysis range and every time segment from
// 0 to M = round(RangeTmax - L) div L. Sums are taken in double over centred x, so long
// recordings keep full precision. Undefined values (fewer than 3 points, constant x or y)
// are NaN.

#include <vector>

#include "core/model/recording.h"
#include "core/statistics/stat_kernel.h"

namespace mirel::statistics {

struct TrendFit {
    double A = 0, B = 0, R2 = 0, SEE = 0;
    int64_t count = 0;
};

struct TrendResult {
    TrendFit whole;
    TrendFit range;
    int64_t M = -1;                  // last segment number
    std::vector<TrendFit> segments;  // segments 0..M
};

// The fit of samples first..last.
TrendFit FitSamples(const model::Recording& rec, int64_t first, int64_t last);

// The fits of the whole recording, the range and each segment. A range with more segments
// than samples is refused (mirel::Error), or with kLeaveOut keeps no segment fits (M = -1).
TrendResult FitTrends(const model::Recording& rec,
                      TooManySegmentsPolicy policy = TooManySegmentsPolicy::kRefuse);

}  // namespace mirel::statistics

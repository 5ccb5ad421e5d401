/*
 * Fits least-squares lines through the samples that no excluded stretch covers. FitSamples clamps
 * the index range, makes one pass for the means of x and y, then a second pass for the centred
 * sums, and derives slope, intercept, R² and standard error of estimate from them. FitTrends
 * applies FitSamples to the whole recording, to the analysis range, and to each segment 0..M,
 * whose sample bounds come from SegmentSamples.
 */
#include "core/statistics/trend.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/statistics/stat_kernel.h"

namespace mirel::statistics {

namespace {

constexpr double kNc = std::numeric_limits<double>::quiet_NaN();

// The x of sample i is its end time (i + 1) dt rounded to float32: i = 0 with dt = 0.5 gives 0.5,
// i = 3 gives 2.0.
double X(int64_t i, float dt) {
    return static_cast<float>(double(i + 1) * double(dt));
}

}  // namespace

TrendFit FitSamples(const model::Recording& rec, int64_t first, int64_t last) {
    TrendFit fit;
    first = std::max<int64_t>(first, 0);
    last = std::min<int64_t>(last, rec.SampleCount - 1);
    // The samples no excluded stretch covers.
    const std::vector<model::SampleSpan> spans = model::IncludedSpans(
        rec.Events, double(rec.SamplePeriod), first, last, rec.AnalysedChannelName());
    int64_t n = 0;
    for (const model::SampleSpan& span : spans) n += span.Count();
    fit.count = std::max<int64_t>(n, 0);
    if (n <= 0) {
        fit.A = fit.B = fit.R2 = fit.SEE = kNc;
        return fit;
    }
    const float dt = rec.SamplePeriod;
    const float* y = rec.Samples.data();
    double sx = 0, sy = 0;
    for (const model::SampleSpan& span : spans) {
        for (int64_t i = span.first; i <= span.last; ++i) {
            sx += X(i, dt);
            sy += y[i];
        }
    }
    const double mx = sx / double(n), my = sy / double(n);
    double sxx = 0, sxy = 0, syy = 0;
    for (const model::SampleSpan& span : spans) {
        for (int64_t i = span.first; i <= span.last; ++i) {
            const double dx = X(i, dt) - mx, dy = y[i] - my;
            sxx += dx * dx;
            sxy += dx * dy;
            syy += dy * dy;
        }
    }
    fit.B = sxx > 0 ? sxy / sxx : kNc;
    fit.A = std::isnan(fit.B) ? kNc : my - fit.B * mx;
    fit.R2 = sxx > 0 && syy > 0 ? (sxy * sxy) / (sxx * syy) : kNc;
    if (n >= 3 && sxx > 0) {
        // syy - B sxy is the residual sum of squares; rounding can push it slightly below zero,
        // and the max keeps that out of sqrt.
        const double residual = std::max(0.0, syy - fit.B * sxy);
        fit.SEE = std::sqrt(residual / double(n - 2));
    } else {
        fit.SEE = kNc;
    }
    return fit;
}

TrendResult FitTrends(const model::Recording& rec, TooManySegmentsPolicy policy) {
    TrendResult result;
    result.whole = FitSamples(rec, 0, rec.SampleCount - 1);
    result.range = FitSamples(rec, rec.RangeFirst, rec.RangeLast);
    const int L = std::max(rec.SegmentLength, 1);
    // RangeTmax 1000 s with L 300 gives round(700) div 300 = 2, so segments 0..2; RangeTmax 200
    // gives -100 div 300 = 0, so one segment.
    const auto span = int64_t(std::nearbyint(rec.RangeTmax - L));
    result.M = span / L;  // truncating division: a range shorter than a segment has one
    if (result.M + 1 > std::max<int64_t>(rec.SampleCount, 1)) {
        if (policy == TooManySegmentsPolicy::kRefuse) {
            throw TooManySegments(result.M + 1, rec.SampleCount, L);
        }
        result.M = -1;
    }
    for (int64_t j = 0; j <= result.M; ++j) {
        const auto [first, last] = SegmentSamples(j, L, rec.SamplePeriod, rec.SampleCount);
        // A segment holding no samples gets NaN fits and count 0, so index j of segments stays
        // segment number j.
        result.segments.push_back(last >= first ? FitSamples(rec, first, last)
                                                : TrendFit{kNc, kNc, kNc, kNc, 0});
    }
    return result;
}

}  // namespace mirel::statistics

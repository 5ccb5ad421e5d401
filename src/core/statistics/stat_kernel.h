#pragma once
// The statistics kernel: summary statistics of the analysis range, the whole time segments
// inside it, and the median. Values that cannot be computed (too few samples, a zero
// standard deviation or mean) are NaN and are written as "n.c.".

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/model/errors.h"
#include "core/model/recording.h"

namespace mirel::statistics {

struct StatResults {
    double sampleCount = 0;
    double maximum = 0, minimum = 0, maxMinRatio = 0, range = 0;
    double mean = 0, variance = 0, sd = 0, se = 0, ci95 = 0, ci99 = 0, cv = 0;
    double sdsd = 0, rmssd = 0, median = 0;
    bool segmentsValid = false;
    int32_t firstSegment = 0;  // k0: number of the first whole segment
    double segmentCount = 0;   // m
    int32_t samplesPerSegment = 0;
    double sdann = 0, sdnnIndex = 0;
    // Per segment position p = 0..m-1 (segment number k0 + p).
    std::vector<double> segMean, segSD, segSE, segCI95, segCI99;
    std::vector<int32_t> segCount;  // the samples used (kept)
    // 1 where a segment was skipped: less than half of its samples are kept after the
    // exclusions (its values are then NaN).
    std::vector<uint8_t> segExcluded;
};

// Whole segments of length L inside a range: the first one (k0, smallest k >= 0 with
// k L >= tmin) and their count m = round(tmax - k0 L) div L.
struct SegmentSpan {
    int64_t first = 0;
    int64_t count = 0;
};
SegmentSpan WholeSegments(double tmin, double tmax, int segmentLength);

// Sample q lies in segment j when (q + 1) dt > j L and q dt < (j + 1) L (dt the float32
// sampling interval, products in double). Returns the first and last such q within
// 0..sampleCount-1 (last < first when none).
std::pair<int64_t, int64_t> SegmentSamples(int64_t j, int segmentLength, float samplePeriod,
                                           int64_t sampleCount);

// The error for a range with more segments than samples.
Error TooManySegments(int64_t segments, int64_t samples, int segmentLength);

// What a range with more segments than samples gets: refused (the windows), or its values
// without the segments (the study table, whose other cells stay useful).
enum class TooManySegmentsPolicy { kRefuse, kLeaveOut };

// All statistics of the recording's analysis range, its excluded stretches left out. A range
// shorter than two segments leaves no segments (m = 0); one with more whole segments than samples
// is refused (mirel::Error) or left without segments, so the work never follows a huge duration.
void CalcStatistics(const model::Recording& rec, StatResults& results,
                    TooManySegmentsPolicy policy = TooManySegmentsPolicy::kRefuse);
// The median of the range: the middle value for odd n, the lower middle one for even n.
double CalcMedian(const model::Recording& rec);
// The value at position k (from 0) of `values` in ascending order, found without copying
// or reordering them: two counting passes over the bits of the values (NaN-free input).
float OrderStatistic(std::span<const float> values, size_t k);
// The same over the values of several parts taken together.
float OrderStatistic(std::span<const std::span<const float>> parts, size_t k);

// The smallest mean - SD and the largest mean + SD over the segments whose values are
// known; nullopt when there is none.
struct SegmentSpread {
    double lowest = 0, highest = 0;
};
std::optional<SegmentSpread> SpreadOfSegments(const StatResults& results);

// t between two segment positions (NaN when both standard deviations are 0).
double SegmentTTest(const StatResults& results, int group1, int group2);

}  // namespace mirel::statistics

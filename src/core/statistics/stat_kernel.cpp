#include "core/statistics/stat_kernel.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "core/statistics/student_t.h"

namespace mirel::statistics {

namespace {

constexpr double kNc = std::numeric_limits<double>::quiet_NaN();

double Divide(double a, double b) {
    return b != 0 ? a / b : kNc;
}
double Root(double v) {
    return v >= 0 ? std::sqrt(v) : kNc;
}

}  // namespace

Error TooManySegments(int64_t segments, int64_t samples, int segmentLength) {
    return Error("The range would have " + std::to_string(segments) + " segments of " +
                 std::to_string(segmentLength) + " s but holds only " + std::to_string(samples) +
                 " samples: choose a longer segment length.");
}

SegmentSpan WholeSegments(double tmin, double tmax, int segmentLength) {
    const double length = std::max(segmentLength, 1);
    int64_t k0 = std::max<int64_t>(0, int64_t(std::ceil(tmin / length)) - 1);
    while (double(k0) * length < tmin) ++k0;
    const auto span = int64_t(std::nearbyint(tmax - double(k0) * length));
    const int64_t m = span >= 0 ? span / int64_t(length) : 0;
    return {k0, std::max<int64_t>(m, 0)};
}

std::pair<int64_t, int64_t> SegmentSamples(int64_t j, int segmentLength, float samplePeriod,
                                           int64_t sampleCount) {
    const double dt = samplePeriod;
    const double lo = double(j) * segmentLength;
    const double hi = double(j + 1) * segmentLength;
    // Start a little before the estimate, then move to the first sample past the lower edge.
    int64_t first = std::max<int64_t>(0, int64_t(lo / dt) - 2);
    while (first < sampleCount && !(double(first + 1) * dt > lo)) ++first;
    if (first >= sampleCount || !(double(first) * dt < hi)) return {0, -1};
    int64_t last = first;
    while (last + 1 < sampleCount && double(last + 1) * dt < hi) ++last;
    return {first, last};
}

void CalcStatistics(const model::Recording& rec, StatResults& r, TooManySegmentsPolicy policy) {
    // The samples of the range no excluded stretch covers: one span without exclusions.
    const std::vector<model::SampleSpan> spans = rec.IncludedRange();
    int64_t n = 0;
    for (const model::SampleSpan& span : spans) n += span.Count();
    const float* x = rec.Samples.data();
    r = StatResults{};
    r.sampleCount = double(std::max<int64_t>(n, 0));
    if (n <= 0) {
        r.maximum = r.minimum = r.mean = kNc;
        r.maxMinRatio = r.range = r.variance = r.sd = r.se = r.ci95 = r.ci99 = r.cv = kNc;
        r.sdsd = r.rmssd = r.median = kNc;
        return;
    }

    // Two passes over the kept samples, each accumulator summing in sample order as a pass
    // of its own would: the first for the extremes (from the first sample), the sum and the
    // successive differences, the second for the deviations from their means. A sample's
    // predecessor is the kept sample before it, as if the excluded ones were cut out.
    const int64_t s = spans.front().first;
    double maxV = x[s], minV = x[s], sum = double(x[s]);
    double dSum = 0.0, dSquares = 0.0;
    float previous = x[s];
    for (const model::SampleSpan& span : spans) {
        for (int64_t i = span.first == s ? s + 1 : span.first; i <= span.last; ++i) {
            maxV = std::max<double>(maxV, x[i]);
            minV = std::min<double>(minV, x[i]);
            sum += x[i];
            const double d = double(x[i]) - double(previous);
            dSum += d;
            dSquares += d * d;
            previous = x[i];
        }
    }
    r.maximum = maxV;
    r.minimum = minV;
    r.maxMinRatio = minV != 0 ? maxV / minV : 99999999.0;
    r.range = maxV - minV;
    r.mean = sum / double(n);

    const double dMean = n > 1 ? dSum / double(n - 1) : 0.0;
    double squares = (x[s] - r.mean) * (x[s] - r.mean), dev = 0.0;
    previous = x[s];
    for (const model::SampleSpan& span : spans) {
        for (int64_t i = span.first == s ? s + 1 : span.first; i <= span.last; ++i) {
            squares += (x[i] - r.mean) * (x[i] - r.mean);
            const double d = double(x[i]) - double(previous) - dMean;
            dev += d * d;
            previous = x[i];
        }
    }
    r.variance = n > 1 ? squares / double(n - 1) : kNc;
    r.sd = Root(r.variance);
    r.se = r.sd / std::sqrt(double(n));
    const auto [t95, t99] = StudentT(n);
    r.ci95 = r.se * t95;
    r.ci99 = r.se * t99;
    r.cv = Divide(100.0 * r.sd, r.mean);

    // Successive differences.
    r.rmssd = n > 1 ? std::sqrt(dSquares / double(n - 1)) : kNc;
    r.sdsd = n > 2 ? std::sqrt(dev / double(n - 2)) : kNc;

    // Whole segments of the range.
    const int L = std::max(rec.SegmentLength, 1);
    r.segmentsValid = (rec.RangeTmax - rec.RangeTmin) >= 2.0 * L;
    const SegmentSpan span = WholeSegments(rec.RangeTmin, rec.RangeTmax, L);
    // Segment work follows the samples: more segments than samples leaves some empty.
    if (r.segmentsValid && span.count > n) {
        if (policy == TooManySegmentsPolicy::kRefuse) throw TooManySegments(span.count, n, L);
        r.segmentsValid = false;
        r.segmentCount = r.sdann = r.sdnnIndex = kNc;  // not computed, unlike a short range's
    }
    if (r.segmentsValid) {
        r.firstSegment = int32_t(span.first);
        r.segmentCount = double(span.count);
        for (int64_t j = span.first; j < span.first + span.count; ++j) {
            const auto [first, last] = SegmentSamples(j, L, rec.SamplePeriod, rec.SampleCount);
            // The segment's kept samples; one with less than half of them kept is skipped.
            std::vector<model::SampleSpan> kept;
            int64_t c = 0;
            for (const model::SampleSpan& k : spans) {
                const model::SampleSpan part{std::max(k.first, first), std::min(k.last, last)};
                if (part.Count() > 0) kept.push_back(part), c += part.Count();
            }
            if (2 * c < last - first + 1) {
                r.segExcluded.push_back(1);
                for (auto* v : {&r.segMean, &r.segSD, &r.segSE, &r.segCI95, &r.segCI99})
                    v->push_back(kNc);
                r.segCount.push_back(int32_t(c));
                continue;
            }
            r.segExcluded.push_back(0);
            double segSum = 0.0;
            for (const model::SampleSpan& k : kept) {
                for (int64_t q = k.first; q <= k.last; ++q) segSum += x[q];
            }
            const double mean = c > 0 ? segSum / double(c) : kNc;
            double dev = 0.0;
            for (const model::SampleSpan& k : kept) {
                for (int64_t q = k.first; q <= k.last; ++q) dev += (x[q] - mean) * (x[q] - mean);
            }
            const double sd = c > 1 ? std::sqrt(dev / double(c - 1)) : kNc;
            const double se = c > 0 ? sd / std::sqrt(double(c)) : kNc;
            const auto [s95, s99] = StudentT(c);
            r.segMean.push_back(mean);
            r.segSD.push_back(sd);
            r.segSE.push_back(se);
            r.segCI95.push_back(se * s95);
            r.segCI99.push_back(se * s99);
            r.segCount.push_back(int32_t(std::max<int64_t>(c, 0)));
        }
        // The spread of the segments left after the exclusions.
        int64_t m = 0;
        double meanOfMeans = 0.0, sdSum = 0.0;
        for (size_t p = 0; p < r.segMean.size(); ++p) {
            if (r.segExcluded[p]) continue;
            ++m;
            r.samplesPerSegment = r.segCount[p];
            meanOfMeans += r.segMean[p];
            sdSum += r.segSD[p];
        }
        meanOfMeans /= double(std::max<int64_t>(m, 1));
        double spread = 0.0;
        for (size_t p = 0; p < r.segMean.size(); ++p) {
            if (!r.segExcluded[p])
                spread += (r.segMean[p] - meanOfMeans) * (r.segMean[p] - meanOfMeans);
        }
        r.sdann = m > 1 ? std::sqrt(spread / double(m - 1)) : kNc;
        r.sdnnIndex = m > 0 ? sdSum / double(m) : kNc;
    }
    r.median = CalcMedian(rec);
}

double CalcMedian(const model::Recording& rec) {
    std::vector<std::span<const float>> parts;
    int64_t n = 0;
    for (const model::SampleSpan& span : rec.IncludedRange()) {
        parts.emplace_back(rec.Samples.data() + span.first, size_t(span.Count()));
        n += span.Count();
    }
    if (n <= 0) return kNc;
    // Position (n + 1) div 2 counted from 1: the middle value, or the lower middle one.
    return OrderStatistic(parts, size_t((n + 1) / 2 - 1));
}

namespace {

// A float's bits as an unsigned key in the floats' order (negative values reversed).
uint32_t OrderedKey(float v) {
    const auto bits = std::bit_cast<uint32_t>(v);
    return (bits & 0x80000000u) != 0 ? ~bits : bits | 0x80000000u;
}

float FromOrderedKey(uint32_t key) {
    return std::bit_cast<float>((key & 0x80000000u) != 0 ? key & 0x7fffffffu : ~key);
}

}  // namespace

float OrderStatistic(std::span<const float> values, size_t k) {
    const std::span<const float> one[] = {values};
    return OrderStatistic(one, k);
}

float OrderStatistic(std::span<const std::span<const float>> parts, size_t k) {
    // The upper 16 bits of the k-th key from one count, the lower 16 from a count of the
    // values sharing them: exact, no copy of a long range and no reordering.
    std::vector<uint32_t> counts(size_t(1) << 16);
    for (const auto& values : parts) {
        for (const float v : values) ++counts[OrderedKey(v) >> 16];
    }
    size_t before = 0;
    uint32_t high = 0;
    while (before + counts[high] <= k) before += counts[high++];
    std::fill(counts.begin(), counts.end(), 0u);
    for (const auto& values : parts) {
        for (const float v : values) {
            const uint32_t key = OrderedKey(v);
            if ((key >> 16) == high) ++counts[key & 0xffffu];
        }
    }
    uint32_t low = 0;
    while (before + counts[low] <= k) before += counts[low++];
    return FromOrderedKey((high << 16) | low);
}

std::optional<SegmentSpread> SpreadOfSegments(const StatResults& r) {
    std::optional<SegmentSpread> spread;
    for (size_t p = 0; p < r.segMean.size(); ++p) {
        const double lo = r.segMean[p] - r.segSD[p], hi = r.segMean[p] + r.segSD[p];
        if (!std::isfinite(lo) || !std::isfinite(hi)) continue;
        if (!spread) spread = SegmentSpread{lo, hi};
        spread->lowest = std::min(spread->lowest, lo);
        spread->highest = std::max(spread->highest, hi);
    }
    return spread;
}

double SegmentTTest(const StatResults& r, int g1, int g2) {
    const int m = int(r.segMean.size());
    if (g1 < 0 || g2 < 0 || g1 >= m || g2 >= m) return kNc;
    const double ns = r.samplesPerSegment;
    const double denominator = std::sqrt(r.segSD[size_t(g1)] * r.segSD[size_t(g1)] / ns +
                                         r.segSD[size_t(g2)] * r.segSD[size_t(g2)] / ns);
    return Divide(r.segMean[size_t(g1)] - r.segMean[size_t(g2)], denominator);
}

}  // namespace mirel::statistics

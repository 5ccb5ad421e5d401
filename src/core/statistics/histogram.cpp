#include "core/statistics/histogram.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/format/number_format.h"
#include "core/model/errors.h"

namespace mirel::statistics {

namespace {

constexpr double kNc = std::numeric_limits<double>::quiet_NaN();

// The largest multiple of w not above `limit`: reached by repeated addition from 0 for a
// limit >= 0 (as the classes have always been stepped), by repeated subtraction for a
// negative one.
double StepTo(double limit, double w) {
    if (limit < 0) {
        double v = 0;
        while (v > limit) v -= w;
        return v;
    }
    double v = -w;
    do {
        v += w;
    } while (!(v > limit));
    return v - w;
}

struct Limits {
    double lower, upper;
};

// With the automatic Y scale the classes reach the class holding the maximum, so every
// sample of the range is counted; a manual scale limits them as the user chose.
double ReachMaximum(double upper, double maximum, double w, bool autoScale) {
    while (autoScale && upper - w / 2 <= maximum) upper += w;
    return upper;
}

// The centre of the first class and the stepping limit.
Limits ClassLimits(double minimum, double maximum, double w, bool autoScale) {
    return {StepTo(minimum, w), ReachMaximum(StepTo(maximum, w), maximum, w, autoScale)};
}

// base^exponent the way the Gauss curve computes it: integral exponents by squaring.
double Power(double base, double exponent) {
    if (exponent == 0) return 1.0;
    if (exponent == std::trunc(exponent) && std::abs(exponent) < 2147483648.0) {
        auto e = static_cast<long long>(std::abs(exponent));
        double result = 1.0, b = base;
        while (e > 0) {
            if (e & 1) result *= b;
            b *= b;
            e >>= 1;
        }
        return exponent < 0 ? 1.0 / result : result;
    }
    return std::exp(exponent * std::log(base));
}

}  // namespace

void ClassRange(const model::Recording& rec, double& minimum, double& maximum) {
    minimum = rec.YAxisAuto ? rec.DataMinY : rec.YAxisMin;
    maximum = rec.YAxisAuto ? rec.DataMaxY : rec.YAxisMax;
}

long long ClassesNeeded(double minimum, double maximum, double w, bool autoScale) {
    if (!(w > 0) || !std::isfinite(minimum) || !std::isfinite(maximum)) {
        return std::numeric_limits<long long>::max();
    }
    // Without stepping: the same limits to within rounding.
    const double lower = std::floor(minimum / w) * w;
    const double upper = ReachMaximum(std::floor(maximum / w) * w, maximum, w, autoScale);
    return std::llround((upper - lower) / w);
}

double ClassLowerEdge(const HistogramResult& h, int k) {
    const double c = h.centres[size_t(k)];
    return c == 0 ? 0.0 : c - h.classInterval / 2;
}

HistogramResult ComputeHistogram(const model::Recording& rec, double w, double median) {
    HistogramResult h;
    double minimum = 0, maximum = 0;
    ClassRange(rec, minimum, maximum);
    // Classes are stepped from 0 by repeated addition: the range must lie near enough to 0.
    const bool reachable = std::abs(minimum) / w < 1e8 && std::abs(maximum) / w < 1e8;
    if (!(w > 0) || !reachable || ClassesNeeded(minimum, maximum, w, rec.YAxisAuto) > kMaxClasses) {
        throw Error("A class interval of " + format::FormatFixed(w, 4) + " PU needs more than " +
                    std::to_string(kMaxClasses) + " classes for the range " +
                    format::FormatFixed(minimum, 2) + " to " + format::FormatFixed(maximum, 2) +
                    " PU.");
    }
    h.classInterval = w;
    h.median = median;
    // The samples of the range the excluded stretches leave.
    const std::vector<model::SampleSpan> spans = rec.IncludedRange();
    int64_t n = 0;
    for (const model::SampleSpan& span : spans) n += span.Count();
    h.n = double(n);
    const float* x = rec.Samples.data();

    double sum = 0;
    for (const model::SampleSpan& span : spans) {
        for (int64_t i = span.first; i <= span.last; ++i) sum += x[i];
    }
    h.mean = n > 0 ? sum / double(n) : kNc;
    double m2 = 0, m3 = 0, m4 = 0;
    for (const model::SampleSpan& span : spans) {
        for (int64_t i = span.first; i <= span.last; ++i) {
            const double d = x[i] - h.mean;
            m2 += d * d;
            m3 += d * d * d;
            m4 += d * d * d * d;
        }
    }
    h.SD = n > 1 ? std::sqrt(m2 / double(n - 1)) : kNc;
    h.SE = n > 0 ? h.SD / std::sqrt(double(n)) : kNc;
    h.uncertainty = n > 0 ? 2.0 * h.SD / std::sqrt(double(n)) : kNc;
    h.dispersion = h.mean != 0 ? h.SD / h.mean : kNc;
    const double var = n > 0 ? m2 / double(n) : 0;
    h.skewness = var > 0 ? (m3 / double(n)) / std::sqrt(var * var * var) : kNc;
    h.kurtosis = var > 0 ? (m4 / double(n)) / (var * var) - 3.0 : kNc;

    const Limits limits = ClassLimits(minimum, maximum, w, rec.YAxisAuto);
    h.classLower = limits.lower;
    h.classUpper = limits.upper;
    h.classCount = int(std::nearbyint((h.classUpper - h.classLower) / w));
    if (h.classCount > kMaxClasses) {
        throw Error("The class interval needs more than " + std::to_string(kMaxClasses) +
                    " classes.");
    }
    const int N = std::max(h.classCount, 0);
    h.centres.resize(size_t(N) + 1);
    h.centres[0] = h.classLower;
    for (int k = 1; k <= N; ++k) h.centres[size_t(k)] = h.centres[size_t(k - 1)] + w;

    // One pass: the class an x falls in by division, then the exact rule on it and its
    // neighbours (the edges come from repeated addition and may differ by a rounding).
    h.rawCounts.assign(size_t(N), 0.0);
    const double half = w / 2;
    const double origin = N > 0 ? h.centres[0] - half : 0.0;
    for (const model::SampleSpan& span : spans) {
        for (int64_t i = span.first; i <= span.last && N > 0; ++i) {
            const double v = x[i];
            const auto guess = static_cast<long long>(std::floor((v - origin) / w));
            for (long long k = std::max(guess - 1, 0LL); k <= std::min<long long>(guess + 1, N - 1);
                 ++k) {
                const double c = h.centres[size_t(k)];
                if (v >= c - half && v < c + half) h.rawCounts[size_t(k)] += 1.0;
            }
        }
    }
    double counted = 0;
    for (double c : h.rawCounts) counted += c;
    h.counts = h.rawCounts;
    if (counted > 0) {
        for (double& c : h.counts) c /= counted;
    }

    const double pi = 3.14159265359;
    h.gaussPeak = h.n * w / (std::sqrt(2 * pi) * h.SD);
    const double step = (h.classUpper - h.classLower) / 200.0;
    for (int j = 1; j <= 200; ++j) {
        const double gx = j * step + h.classLower;
        const double gy = h.n * w * (1.0 / (std::sqrt(2 * pi) * h.SD)) *
                          Power(2.7182, -(gx - h.mean) * (gx - h.mean) / (2 * h.SD * h.SD));
        h.gauss.emplace_back(gx, gy);
    }
    double highest = 0;
    int modeClass = -1;
    for (int k = 0; k < N; ++k) {
        highest = std::max(highest, h.n * h.counts[size_t(k)]);
        if (h.counts[size_t(k)] > 0 &&
            (modeClass < 0 || h.counts[size_t(k)] > h.counts[size_t(modeClass)])) {
            modeClass = k;
        }
    }
    h.top = std::isfinite(h.gaussPeak) ? std::max(h.gaussPeak, highest) : highest;
    h.mode = modeClass >= 0 ? h.centres[size_t(modeClass)] : kNc;
    double bars = 0;
    for (int k = 0; k < N; ++k) bars += h.n * h.counts[size_t(k)];
    h.variabilityIndex = h.top > 0 ? bars / h.top : kNc;
    return h;
}

}  // namespace mirel::statistics

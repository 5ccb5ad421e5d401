#include "core/protocol/protocol_signal.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/protocol/smoothing.h"

namespace mirel::protocol {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

}  // namespace

ProtocolSignal::ProtocolSignal(std::span<const float> values, double dt,
                               const std::vector<model::SampleSpan>& included, double smoothSeconds)
    : values_(values),
      dt_(dt),
      included_(values.size(), 0),
      smoothWidth_(std::max<int64_t>(1, std::llround(smoothSeconds / dt))) {
    for (const model::SampleSpan& span : included) {
        const int64_t first = std::max<int64_t>(span.first, 0);
        const int64_t last = std::min<int64_t>(span.last, int64_t(values.size()) - 1);
        if (first <= last) std::fill(included_.begin() + first, included_.begin() + last + 1, 1);
    }
    smoothed_ = MovingMean(values_, smoothWidth_, included_);
    sums_.assign(values.size() + 1, 0.0);
    counts_.assign(values.size() + 1, 0);
    for (size_t k = 0; k < values.size(); ++k) {
        sums_[k + 1] = sums_[k] + (included_[k] ? double(values[k]) : 0.0);
        counts_[k + 1] = counts_[k] + included_[k];
    }
}

model::SampleSpan ProtocolSignal::Samples(double start, double end) const {
    // Sample k lies in [start, end) when start <= (k + 1) dt < end; a small tolerance keeps a
    // time written from a sample's own time on that sample.
    const double tolerance = 1e-9 * dt_;
    const auto first = int64_t(std::ceil((start - tolerance) / dt_)) - 1;
    const auto last = int64_t(std::ceil((end - tolerance) / dt_)) - 2;
    model::SampleSpan span{std::max<int64_t>(first, 0),
                           std::min<int64_t>(last, int64_t(values_.size()) - 1)};
    if (span.last < span.first) span = {0, -1};
    return span;
}

Level ProtocolSignal::LevelOf(double start, double end) const {
    const model::SampleSpan span = Samples(start, end);
    double sum = 0;
    int64_t count = 0;
    for (int64_t k = span.first; k <= span.last; ++k) {
        if (!included_[size_t(k)]) continue;
        sum += values_[size_t(k)];
        ++count;
    }
    if (count == 0) return {kNaN, kNaN, 0};
    const double mean = sum / double(count);
    double squares = 0;
    for (int64_t k = span.first; k <= span.last; ++k) {
        if (!included_[size_t(k)]) continue;
        const double d = values_[size_t(k)] - mean;
        squares += d * d;
    }
    return {mean, count > 1 ? std::sqrt(squares / double(count - 1)) : kNaN, count};
}

template <class Better>
Extreme ProtocolSignal::Extremum(double start, double end, bool raw, Better better) const {
    const model::SampleSpan span = Samples(start, end);
    const int64_t before = (smoothWidth_ - 1) / 2, after = smoothWidth_ - 1 - before;
    // The moving mean at k of the stretch's own included samples.
    const auto mean = [&](int64_t k) {
        if (!included_[size_t(k)]) return kNaN;
        const auto from = size_t(std::max(k - before, span.first));
        const auto to = size_t(std::min(k + after, span.last)) + 1;
        return (sums_[to] - sums_[from]) / double(counts_[to] - counts_[from]);
    };
    Extreme e{kNaN, kNaN};
    for (int64_t k = span.first; k <= span.last; ++k) {
        const double m = raw ? (included_[size_t(k)] ? double(values_[size_t(k)]) : kNaN) : mean(k);
        if (std::isnan(m)) continue;
        if (std::isnan(e.value) || better(m, e.value)) e = {m, double(k + 1) * dt_};
    }
    return e;
}

namespace {

bool Above(double a, double b) {
    return a > b;
}
bool Below(double a, double b) {
    return a < b;
}

}  // namespace

Extreme ProtocolSignal::Maximum(double start, double end) const {
    return Extremum(start, end, false, Above);
}

Extreme ProtocolSignal::Minimum(double start, double end) const {
    return Extremum(start, end, false, Below);
}

Extreme ProtocolSignal::RawMaximum(double start, double end) const {
    return Extremum(start, end, true, Above);
}

Extreme ProtocolSignal::RawMinimum(double start, double end) const {
    return Extremum(start, end, true, Below);
}

double ProtocolSignal::AreaAbove(double level, double start, double end) const {
    const model::SampleSpan span = Samples(start, end);
    double area = 0;
    for (int64_t k = span.first; k <= span.last; ++k) {
        if (included_[size_t(k)]) area += double(values_[size_t(k)]) - level;
    }
    return area * dt_;
}

}  // namespace mirel::protocol

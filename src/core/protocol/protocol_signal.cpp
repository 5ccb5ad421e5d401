/*
 * Answers each measure's query over one stretch of a channel, reading that stretch alone. Samples
 * turns [start, end) in seconds into sample indices. LevelOf and AreaAbove read the included raw
 * samples, and Maximum and Minimum scan a moving mean computed on the stretch only. Thin gathers
 * chart points in one sliding pass. The include mask is built once in the constructor and shared
 * by every query. It stays empty when one span covers the whole channel, which Included reads as
 * every sample included.
 */
#include "core/protocol/protocol_signal.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/model/moving_mean.h"

namespace mirel::protocol {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

bool Above(double a, double b) {
    return a > b;
}
bool Below(double a, double b) {
    return a < b;
}

}  // namespace

ProtocolSignal::ProtocolSignal(std::span<const float> values, double dt,
                               const std::vector<model::SampleSpan>& included, double smoothSeconds)
    : values_(values),
      dt_(dt),
      smoothWidth_(std::max<int64_t>(1, std::llround(smoothSeconds / dt))) {
    const auto n = int64_t(values.size());
    // An empty span list does not count as everything, so it leaves a mask of zeros and no sample
    // included.
    const bool everything =
        included.size() == 1 && included.front().first <= 0 && included.front().last >= n - 1;
    if (everything) return;
    included_.assign(values.size(), 0);
    for (const model::SampleSpan& span : included) {
        // Spans are clamped to the channel, and a span that is empty after clamping marks nothing.
        const int64_t first = std::max<int64_t>(span.first, 0);
        const int64_t last = std::min<int64_t>(span.last, n - 1);
        if (first <= last) std::fill(included_.begin() + first, included_.begin() + last + 1, 1);
    }
}

model::SampleSpan ProtocolSignal::Samples(double start, double end) const {
    // Sample k lies in [start, end) when start <= (k + 1) dt < end; a small tolerance keeps a
    // time written from a sample's own time on that sample.
    const double tolerance = 1e-9 * dt_;
    // With a dt of 0.5 and [1.0, 3.0): first = ceil(2) - 1 = 1, sample 1 at 1.0 s; last = ceil(6)
    // - 2 = 4, sample 4 at 2.5 s. Sample 5, at 3.0 s, is left out.
    const auto first = int64_t(std::ceil((start - tolerance) / dt_)) - 1;
    const auto last = int64_t(std::ceil((end - tolerance) / dt_)) - 2;
    model::SampleSpan span{std::max<int64_t>(first, 0),
                           std::min<int64_t>(last, int64_t(values_.size()) - 1)};
    // An empty stretch, or one wholly outside, becomes {0, -1}, so loops over it run zero times.
    if (span.last < span.first) span = {0, -1};
    return span;
}

Level ProtocolSignal::LevelOf(double start, double end) const {
    const model::SampleSpan span = Samples(start, end);
    double sum = 0;
    int64_t count = 0;
    for (int64_t k = span.first; k <= span.last; ++k) {
        if (!Included(k)) continue;
        sum += values_[size_t(k)];
        ++count;
    }
    if (count == 0) return {kNaN, kNaN, 0};
    const double mean = sum / double(count);
    double squares = 0;
    for (int64_t k = span.first; k <= span.last; ++k) {
        if (!Included(k)) continue;
        const double d = values_[size_t(k)] - mean;
        squares += d * d;
    }
    // The SD divides by count - 1 and is NaN for a single sample.
    return {mean, count > 1 ? std::sqrt(squares / double(count - 1)) : kNaN, count};
}

std::vector<double> ProtocolSignal::MovingMeans(model::SampleSpan span) const {
    if (span.Count() <= 0) return {};
    // Only the stretch is passed, so the window is cut at its ends and never reaches neighbouring
    // samples.
    const std::span<const float> stretch =
        values_.subspan(size_t(span.first), size_t(span.Count()));
    if (included_.empty()) return model::MovingMean(stretch, smoothWidth_);
    return model::MovingMean(
        stretch, smoothWidth_,
        std::span<const uint8_t>(included_).subspan(size_t(span.first), size_t(span.Count())));
}

template <class Better>
Extreme ProtocolSignal::Extremum(double start, double end, Better better) const {
    const model::SampleSpan span = Samples(start, end);
    const std::vector<double> means = MovingMeans(span);
    Extreme e{kNaN, kNaN};
    for (size_t i = 0; i < means.size(); ++i) {
        const double m = means[i];
        // Excluded samples have NaN means and are skipped. The strict comparison keeps the
        // earliest of equal values, timed at (index + 1) dt.
        if (std::isnan(m)) continue;
        if (std::isnan(e.value) || better(m, e.value))
            e = {m, double(span.first + int64_t(i) + 1) * dt_};
    }
    return e;
}

Extreme ProtocolSignal::Maximum(double start, double end) const {
    return Extremum(start, end, Above);
}

Extreme ProtocolSignal::Minimum(double start, double end) const {
    return Extremum(start, end, Below);
}

double ProtocolSignal::AreaAbove(double level, double start, double end) const {
    const model::SampleSpan span = Samples(start, end);
    double area = 0;
    for (int64_t k = span.first; k <= span.last; ++k) {
        // A rectangle sum. Samples below the level subtract, and excluded ones add nothing.
        if (Included(k)) area += double(values_[size_t(k)]) - level;
    }
    return area * dt_;
}

ThinnedStretch ProtocolSignal::Thin(int64_t first, int64_t last, int64_t step) const {
    ThinnedStretch thin;
    if (last < first) return thin;
    // The window is [k - before, k + after], cut to [first, last]. An even width has the extra
    // sample after: width 4 gives before 1 and after 2.
    const int64_t before = (smoothWidth_ - 1) / 2, after = smoothWidth_ - 1 - before;
    // One pass: the moving mean's window slides along (cut at the stretch's ends) while each
    // step's extremes are gathered.
    double sum = 0, low = kNaN, high = kNaN;
    int64_t count = 0;
    // Preloads samples first to first + after - 1; the loop's first pass adds first + after, which
    // completes sample first's window.
    for (int64_t k = first; k < std::min(first + after, last + 1); ++k) {
        if (Included(k)) sum += values_[size_t(k)], ++count;
    }
    for (int64_t k = first; k <= last; ++k) {
        const int64_t entering = k + after, leaving = k - before - 1;
        if (entering <= last && Included(entering)) sum += values_[size_t(entering)], ++count;
        if (leaving >= first && Included(leaving)) sum -= values_[size_t(leaving)], --count;
        // Each step's first sample closes the previous step's extremes, and the push after the
        // loop closes the last one. All four vectors therefore end equally long.
        if ((k - first) % step == 0) {
            if (k > first) {
                thin.lows.push_back(low);
                thin.highs.push_back(high);
            }
            thin.times.push_back(double(k + 1) * dt_);
            // An excluded sample's own mean is NaN, like the masked moving mean.
            thin.means.push_back(Included(k) && count > 0 ? sum / double(count) : kNaN);
            low = high = kNaN;
        }
        if (!Included(k)) continue;
        const double v = values_[size_t(k)];
        if (std::isnan(low) || v < low) low = v;
        if (std::isnan(high) || v > high) high = v;
    }
    thin.lows.push_back(low);
    thin.highs.push_back(high);
    return thin;
}

}  // namespace mirel::protocol

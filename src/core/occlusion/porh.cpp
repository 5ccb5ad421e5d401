#include "core/occlusion/porh.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/format/number_format.h"
#include "core/model/errors.h"
#include "core/protocol/phase_finder.h"

namespace mirel::occlusion {

namespace {

constexpr double kNc = std::numeric_limits<double>::quiet_NaN();
constexpr double kMinBaseline = 10.0;  // s

double Divide(double a, double b) {
    return b != 0.0 ? a / b : kNc;
}

// The signal with prefix sums, for means of any stretch.
class Signal {
public:
    Signal(const model::Recording& rec)
        : x_(rec.Samples.data()),
          n_(std::min<int64_t>(rec.SampleCount, int64_t(rec.Samples.size()))),
          dt_(rec.SamplePeriod),
          prefix_(size_t(n_) + 1, 0.0) {
        for (int64_t i = 0; i < n_; ++i) prefix_[size_t(i) + 1] = prefix_[size_t(i)] + x_[i];
    }
    int64_t Count() const { return n_; }
    double Dt() const { return dt_; }
    double X(int64_t i) const { return x_[i]; }
    double Time(double i) const { return i * dt_; }
    double End() const { return Time(double(n_ - 1)); }
    // Indices of the samples at or after t, and before (or at, with `inclusive`) t.
    int64_t FirstAtOrAfter(double t) const {
        return std::clamp<int64_t>(int64_t(std::ceil(t / dt_ - 1e-9)), 0, n_);
    }
    int64_t LastBefore(double t, bool inclusive) const {
        const double q = t / dt_;
        const int64_t i =
            inclusive ? int64_t(std::floor(q + 1e-9)) : int64_t(std::ceil(q - 1e-9)) - 1;
        return std::clamp<int64_t>(i, -1, n_ - 1);
    }
    double Mean(int64_t first, int64_t last) const {
        if (last < first) return kNc;
        return (prefix_[size_t(last) + 1] - prefix_[size_t(first)]) / double(last - first + 1);
    }
    // The smoothed value of the k samples from j, at time Time(j + (k - 1) / 2).
    double M(int64_t j, int k) const { return Mean(j, j + k - 1); }

private:
    const float* x_;
    int64_t n_;
    double dt_;
    std::vector<double> prefix_;
};

std::string Seconds(double t) {
    return format::FormatGeneral(t) + " s";
}

}  // namespace

OcclusionRun RunOcclusionResponse(const model::Recording& rec, const config::ResponseSettings& s,
                                  const config::StatisticsSettings& decimals, double t1,
                                  double t2) {
    OcclusionRun run{model::TakeRangeInfo(rec), s, decimals, {}, {}};
    PorhResult& r = run.result;
    const Signal x(rec);
    if (x.Count() < 2 || !(x.Dt() > 0)) throw Error("The recording holds no signal to measure.");
    if (!(t1 < t2)) {
        throw Error("The occlusion must start before it ends: inflation at " + Seconds(t1) +
                    ", release at " + Seconds(t2) + ".");
    }
    if (t1 < 0 || t2 > x.End()) {
        throw Error("The occlusion " + Seconds(t1) + " to " + Seconds(t2) +
                    " does not lie within the recording (0 to " + Seconds(x.End()) + ").");
    }
    const int k = std::max(1, int(std::lround(s.smooth / x.Dt())));
    // Times within a thousandth of a sample of one stand for that sample: the markers' times
    // (index times the interval), the ones a result file prints and the ones a user types
    // all measure the same samples.
    const auto snapped = [&x](double t) {
        const double q = t / x.Dt(), sample = std::nearbyint(q);
        return std::fabs(q - sample) < 1e-3 ? x.Time(sample) : t;
    };
    t1 = snapped(t1);
    t2 = snapped(t2);
    r.t1 = t1;
    r.t2 = t2;
    r.smoothCount = k;
    r.baselineFrom = std::max(0.0, t1 - s.baseline);
    r.responseTo = std::min(t2 + s.response, x.End());
    if (t1 - r.baselineFrom < kMinBaseline) {
        throw Error("The baseline before the occlusion is " + Seconds(t1 - r.baselineFrom) +
                    " long; at least " + Seconds(kMinBaseline) + " are needed.");
    }
    if (t2 - t1 < 2 * s.smooth) {
        throw Error("The occlusion (" + Seconds(t2 - t1) +
                    ") is shorter than twice the smoothing width (" + Seconds(2 * s.smooth) + ").");
    }
    if (r.responseTo - t2 < 2 * s.smooth) {
        throw Error("The response after the release (" + Seconds(r.responseTo - t2) +
                    ") is shorter than twice the smoothing width (" + Seconds(2 * s.smooth) + ").");
    }

    // Phases as sample indices.
    const int64_t b0 = x.FirstAtOrAfter(r.baselineFrom), b1 = x.LastBefore(t1, false);
    const int64_t o0 = x.FirstAtOrAfter(t1), o1 = x.LastBefore(t2, false);
    const int64_t p0 = x.FirstAtOrAfter(t2), p1 = x.LastBefore(r.responseTo, true);
    const auto mTime = [&](int64_t j) { return x.Time(double(j) + (k - 1) / 2.0); };

    r.baseline = x.Mean(b0, b1);
    double squares = 0;
    for (int64_t i = b0; i <= b1; ++i) squares += (x.X(i) - r.baseline) * (x.X(i) - r.baseline);
    r.baselineSd = b1 > b0 ? std::sqrt(squares / double(b1 - b0)) : kNc;
    const double zeroLength = std::min(s.zero, (t2 - t1) / 2.0);
    r.biologicalZero = x.Mean(x.FirstAtOrAfter(t2 - zeroLength), o1);

    r.occlusionMinimum = kNc;
    for (int64_t j = o0; j + k - 1 <= o1; ++j) {
        const double m = x.M(j, k);
        if (std::isnan(r.occlusionMinimum) || m < r.occlusionMinimum) r.occlusionMinimum = m;
    }
    int64_t peakJ = -1;
    r.peak = kNc;
    for (int64_t j = p0; j + k - 1 <= p1; ++j) {
        const double m = x.M(j, k);
        if (peakJ < 0 || m > r.peak) {
            r.peak = m;
            peakJ = j;
        }
    }
    r.peakTime = peakJ >= 0 ? mTime(peakJ) : kNc;
    r.timeToPeak = r.peakTime - t2;
    r.ratio = Divide(r.peak, r.baseline);
    r.porhPercent = Divide(100.0 * (r.peak - r.baseline), r.baseline);
    r.peakMinusZero = r.peak - r.biologicalZero;
    r.baselineMinusZero = r.baseline - r.biologicalZero;

    const double half = r.baseline + (r.peak - r.baseline) / 2.0;
    r.halfRise = r.halfRecovery = r.hyperaemiaDuration = kNc;
    for (int64_t j = p0; j + k - 1 <= p1 && peakJ >= 0; ++j) {
        if (x.M(j, k) >= half) {
            r.halfRise = mTime(j) - t2;
            break;
        }
    }
    for (int64_t j = peakJ + 1; peakJ >= 0 && j + k - 1 <= p1; ++j) {
        if (x.M(j, k) <= half) {
            r.halfRecovery = mTime(j) - r.peakTime;
            break;
        }
    }
    r.hyperaemiaEnd = r.responseTo;
    for (int64_t j = peakJ + 1; peakJ >= 0 && j + k - 1 <= p1; ++j) {
        if (x.M(j, k) <= r.baseline) {
            r.hyperaemiaDuration = mTime(j) - t2;
            r.hyperaemiaEnd = mTime(j);
            break;
        }
    }

    // Areas by the trapezoid rule over the samples.
    const auto area = [&](int64_t first, int64_t last, auto height) {
        double sum = 0;
        for (int64_t i = first; i < last; ++i) sum += (height(i) + height(i + 1)) / 2.0 * x.Dt();
        return sum;
    };
    const int64_t hEnd = x.LastBefore(r.hyperaemiaEnd, true);
    r.area = area(p0, hEnd, [&](int64_t i) { return std::max(0.0, x.X(i) - r.baseline); });
    r.debt = area(o0, o1, [&](int64_t i) { return std::max(0.0, r.baseline - x.X(i)); });
    r.repayment = Divide(r.area, r.debt);
    if (std::isnan(r.baseline) || r.baseline == 0.0) r.ratio = r.porhPercent = kNc;
    if (t1 - r.baselineFrom < s.baseline - 1e-9) {
        run.warnings.push_back("The baseline is " + format::FormatFixed(t1 - r.baselineFrom, 1) +
                               " s long, not " + format::FormatFixed(s.baseline, 1) +
                               " s: the recording starts too soon.");
    }
    if (!(r.biologicalZero < r.baseline)) {
        run.warnings.push_back(
            "The flux during the occlusion is not below the baseline: the "
            "markers may not stand at the cuff's inflation and release.");
    }

    // The smoothed signal for the chart, a point per k samples.
    for (int64_t j = b0; j + k - 1 <= p1; j += k) {
        r.smoothTimes.push_back(mTime(j));
        r.smoothValues.push_back(x.M(j, k));
    }
    return run;
}

std::vector<Measure> Measures(const OcclusionRun& run) {
    const PorhResult& r = run.result;
    const std::string u = model::DisplayUnit(run.range.unit);
    return {{"baseline", "Baseline flux", u, r.baseline},
            {"baseline_sd", "Baseline SD", u, r.baselineSd},
            {"zero", "Biological zero", u, r.biologicalZero},
            {"occlusion_min", "Occlusion minimum", u, r.occlusionMinimum},
            {"peak", "Peak flux", u, r.peak},
            {"time_to_peak", "Time to peak", "s", r.timeToPeak},
            {"ratio", "Peak/baseline", "", r.ratio},
            {"porh", "PORH %", "%", r.porhPercent},
            {"peak_zero", "Peak - biological zero", u, r.peakMinusZero},
            {"baseline_zero", "Baseline - biological zero", u, r.baselineMinusZero},
            {"half_rise", "Half-rise time", "s", r.halfRise},
            {"half_recovery", "Half-recovery time", "s", r.halfRecovery},
            {"duration", "Hyperaemia duration", "s", r.hyperaemiaDuration},
            {"area", "Hyperaemic area", u + "*s", r.area},
            {"debt", "Occlusion debt", u + "*s", r.debt},
            {"repayment", "Repayment", "", r.repayment}};
}

std::string OcclusionFileText(const OcclusionRun& run, char separator) {
    const char* eol = "\r\n";
    const int x = run.decimals.decimalsExtended;
    const auto general = [separator](double v) {
        // Times of float intervals: to the microsecond.
        std::string t = format::FormatMicro(v);
        if (separator != '.') std::replace(t.begin(), t.end(), '.', separator);
        return t;
    };
    const PorhResult& r = run.result;
    std::string text = std::string("OCCLUSION RESPONSE") + eol;
    text += "of " + model::WithFilter(run.range.name, run.range.filter) + " from " +
            general(r.baselineFrom) + " to " + general(r.responseTo) + " s" + eol;
    if (!run.range.channel.empty()) text += "  " + model::ChannelLine(run.range) + eol;
    text += std::string("  ") + eol + "  " + eol;
    const std::pair<const char*, double> settings[] = {{"Occlusion from", r.t1},
                                                       {"Occlusion to", r.t2},
                                                       {"Baseline length", run.settings.baseline},
                                                       {"Response length", run.settings.response},
                                                       {"Smoothing width", run.settings.smooth},
                                                       {"Zero length", run.settings.zero}};
    for (const auto& [name, value] : settings)
        text += std::string("  ") + name + " = " + general(value) + " s" + eol;
    text += std::string("  ") + eol;
    for (const Measure& m : Measures(run)) {
        text += std::string("  ") + m.name + " = " + format::FormatFixed(m.value, x) +
                (m.unit.empty() ? std::string() : " " + m.unit) + eol;
    }
    for (const std::string& warning : run.warnings) text += "  Note: " + warning + eol;
    return text;
}

format::ValueSheet OcclusionSheet(const OcclusionRun& run) {
    format::ValueSheet sheet;
    for (const Measure& m : Measures(run))
        sheet.Add(m.key, m.name, m.unit,
                  format::FormatFixed(m.value, run.decimals.decimalsExtended));
    return sheet;
}

namespace {

// Where the step down at sample `step` begins, on 1-s means: the fall is the run of seconds
// below the level before it (by more than twice the spread of the level's 1-s means, at
// least 5 % of the level) that ends at the step. A cuff filling often lifts the flux for a
// few seconds first: when a second of the 10 s before the fall stands above the level by as
// much, the inflation is the start of that rise.
int64_t StepOnset(const Signal& x, int64_t step, int64_t window) {
    const int64_t second = std::max<int64_t>(1, std::llround(1.0 / x.Dt()));
    const auto meanOf = [&](int64_t end) { return x.Mean(end - second, end - 1); };
    // The level: the window before the step without its last 10 s, where the step may begin.
    const int64_t levelEnd = std::max<int64_t>(second, step - 10 * second);
    const int64_t levelStart = std::max<int64_t>(0, levelEnd - window);
    const double level = x.Mean(levelStart, levelEnd - 1);
    double spread = 0.0;
    int64_t blocks = 0;
    for (int64_t end = levelEnd; end - second >= levelStart; end -= second, ++blocks) {
        spread += (meanOf(end) - level) * (meanOf(end) - level);
    }
    const double tolerance = std::max(
        2.0 * std::sqrt(spread / double(std::max<int64_t>(blocks, 1))), 0.05 * std::fabs(level));
    int64_t fall = step;
    while (fall - second >= 0 && meanOf(fall) < level - tolerance) fall -= second;
    // The highest second of the 10 s before the fall, and the start of its rise.
    int64_t peak = -1;
    for (int64_t end = fall; end - second >= 0 && end > fall - 10 * second; end -= second) {
        if (meanOf(end) > level + tolerance && (peak < 0 || meanOf(end) > meanOf(peak))) {
            peak = end;
        }
    }
    if (peak < 0) return fall;
    int64_t rise = peak - second;
    while (rise - second >= 0 && meanOf(rise) > level + tolerance) rise -= second;
    return rise;
}

}  // namespace

std::optional<OcclusionProposal> FindOcclusion(const model::Recording& rec,
                                               const config::ResponseSettings& s) {
    constexpr double kStepWindow = 60.0;     // s of flux compared on either side of T1
    constexpr double kBeforeRelease = 30.0;  // s that T1 lies before the release at least
    constexpr double kDropShare = 0.6;       // the after-mean below this share of the before
    const Signal x(rec);
    if (x.Count() < 16 || !(x.Dt() > 0)) return std::nullopt;
    const int k = std::max(1, int(std::lround(std::max(s.smooth, 5.0) / x.Dt())));
    const int64_t points = x.Count() - k + 1;
    if (points < 8) return std::nullopt;
    int64_t top = 0;
    for (int64_t j = 1; j < points; ++j) {
        if (x.M(j, k) > x.M(top, k)) top = j;
    }
    // The release: the steepest rise over two smoothing widths before the largest value.
    const int64_t span = std::max<int64_t>(1, 2 * k);
    int64_t release = -1;
    double steepest = 0;
    for (int64_t j = std::max<int64_t>(0, top - int64_t(s.response / x.Dt())); j + span <= top;
         ++j) {
        const double rise = x.M(j + span, k) - x.M(j, k);
        if (rise > steepest) {
            steepest = rise;
            release = j;
        }
    }
    if (release < 0) return std::nullopt;
    const int64_t releaseAt = release + (k - 1) / 2;  // the sample the smoothed rise stands at
    // The inflation: the largest step down of the minute means before the release.
    const auto w = std::max<int64_t>(1, std::llround(kStepWindow / x.Dt()));
    const int64_t lastStep = releaseAt - std::llround(kBeforeRelease / x.Dt());
    std::optional<OcclusionProposal> best;
    int64_t step = -1;
    double largest = 0.0;
    for (int64_t j = w; j <= lastStep && j + w <= x.Count(); ++j) {
        const double before = x.Mean(j - w, j - 1), after = x.Mean(j, j + w - 1);
        if (!(after < kDropShare * before) || before - after <= largest) continue;
        largest = before - after;
        step = j;
        best = OcclusionProposal{0.0, x.Time(double(releaseAt)), before, after};
    }
    if (!best) return std::nullopt;
    best->t1 = x.Time(double(StepOnset(x, step, w)));
    return best;
}

std::optional<OcclusionProposal> CuffOcclusion(const model::Recording& rec, std::string& channel) {
    for (size_t k = 0; k < rec.Channels.size(); ++k) {
        const model::Channel& c = rec.Channels[k];
        if (!protocol::IsCuffChannel(c)) continue;
        const std::vector<model::Event> found =
            protocol::FindCuffOcclusions(rec.ChannelSamples(int32_t(k)), double(c.SamplePeriod));
        if (found.empty()) continue;
        channel = c.Name;
        OcclusionProposal proposal;
        proposal.t1 = found.front().start;
        proposal.t2 = found.front().end.value_or(found.front().start);
        return proposal;
    }
    return std::nullopt;
}

std::optional<std::string> MarkerRefusal(const model::Recording& rec, bool) {
    if (rec.Marker2Time > 0 && rec.Marker1Time < rec.Marker2Time) return std::nullopt;
    return "Place Marker 1 at the cuff inflation and Marker 2 at the release (Marker 1 before "
           "Marker 2), then open the Occlusion Response.";
}

}  // namespace mirel::occlusion

#include "core/protocol/phase_finder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "core/format/number_format.h"
#include "core/model/errors.h"
#include "core/model/moving_mean.h"

namespace mirel::protocol {

namespace {

// "42" for a level within 0.25 °C of a whole degree, else one decimal ("42.5").
std::string LevelText(double level) {
    const double whole = std::round(level);
    return std::abs(level - whole) <= 0.25 ? format::FormatFixed(whole, 0)
                                           : format::FormatFixed(level, 1);
}

// The time at which the series m, between samples from and to, first reaches `value` (linear
// between samples); sample i at (i + 1) dt.
double FirstReach(const std::vector<double>& m, int64_t from, int64_t to, double value, double dt) {
    const bool up = m[size_t(to)] >= m[size_t(from)];
    for (int64_t i = from + 1; i <= to; ++i) {
        const double a = m[size_t(i - 1)], b = m[size_t(i)];
        if (up ? b >= value : b <= value) {
            const double f = b != a ? (value - a) / (b - a) : 1.0;
            return (double(i) + std::clamp(f, 0.0, 1.0)) * dt;
        }
    }
    return double(to + 1) * dt;
}

// The runs where `above(i)` holds, as crossing times, at least `shortest` s long.
template <typename Above, typename Level>
std::vector<std::pair<double, double>> Runs(int64_t n, double dt, double shortest, Above above,
                                            Level level, double threshold) {
    std::vector<std::pair<double, double>> runs;
    // The time between samples i - 1 and i where the level crosses the threshold.
    const auto crossing = [&](int64_t i) {
        if (i == 0) return dt;
        const double a = level(i - 1), b = level(i);
        const double f = b != a ? (threshold - a) / (b - a) : 1.0;
        return (double(i) + std::clamp(f, 0.0, 1.0)) * dt;
    };
    for (int64_t i = 0; i < n;) {
        if (!above(i)) {
            ++i;
            continue;
        }
        int64_t j = i;
        while (j < n && above(j)) ++j;
        const double start = crossing(i), end = j < n ? crossing(j) : double(n) * dt;
        if (end - start >= shortest) runs.emplace_back(start, end);
        i = j;
    }
    return runs;
}

}  // namespace

std::vector<model::Event> FindHeatingSteps(std::span<const float> temperature, double dt,
                                           const HeatingFinder& f) {
    std::vector<model::Event> phases;
    const auto n = int64_t(temperature.size());
    if (n < 2 || !(dt > 0)) return phases;
    const std::vector<double> m = model::MovingMean(temperature, std::llround(f.smooth / dt));
    const int64_t hold = std::clamp<int64_t>(std::llround(f.hold / dt), 1, n);
    double level = 0;
    for (int64_t i = 0; i < hold; ++i) level += m[size_t(i)];
    level /= double(hold);
    int64_t position = 0;
    while (position < n) {
        int64_t leaves = position;
        while (leaves < n && std::abs(m[size_t(leaves)] - level) <= f.leave) ++leaves;
        if (leaves >= n) break;
        // Settled: the first window of `hold` samples within ±settle of its mean.
        int64_t settled = -1;
        double next = m[size_t(n - 1)];
        for (int64_t k = leaves; k + hold <= n; ++k) {
            const auto [lo, hi] = std::minmax_element(m.begin() + k, m.begin() + k + hold);
            if (*hi - *lo <= 2.0 * f.settle) {
                settled = k;
                next = 0;
                for (int64_t i = k; i < k + hold; ++i) next += m[size_t(i)];
                next /= double(hold);
                break;
            }
        }
        const int64_t end = settled >= 0 ? settled : n - 1;
        // The line through the step's middle half, where it meets the level left.
        const double step = next - level;
        const double t25 = FirstReach(m, position, end, level + 0.25 * step, dt);
        const double t75 = FirstReach(m, position, end, level + 0.75 * step, dt);
        double start = t75 > t25 ? t25 - 0.25 * (t75 - t25) / 0.5 : t25;
        if (!phases.empty()) start = std::max(start, phases.back().start);
        start = std::max(start, 0.0);
        if (!phases.empty()) phases.back().end = start;
        phases.push_back(
            {start, double(n) * dt, model::EventKind::kPhase,
             std::string(step > 0 ? "heating " : "cooling ") + LevelText(next) + " \u00b0C"});
        if (settled < 0) break;
        level = next;
        position = settled;
    }
    return phases;
}

std::vector<model::Event> FindCuffOcclusions(std::span<const float> pressure, double dt,
                                             const OcclusionFinder& f) {
    std::vector<model::Event> phases;
    const auto n = int64_t(pressure.size());
    if (n == 0 || !(dt > 0)) return phases;
    const double highest = *std::max_element(pressure.begin(), pressure.end());
    const double threshold = f.threshold.value_or(std::max(0.5 * highest, 50.0));
    const auto level = [&](int64_t i) { return double(pressure[size_t(i)]); };
    for (const auto& [start, end] : Runs(
             n, dt, f.shortest, [&](int64_t i) { return level(i) > threshold; }, level,
             threshold)) {
        phases.push_back({start, end, model::EventKind::kPhase, "occlusion"});
    }
    return phases;
}

bool IsCuffChannel(const model::Channel& channel) {
    return channel.Kind == model::ChannelKind::kPressure &&
           model::NameHasWord(channel.Name, {"cuff"});
}

std::optional<double> MilliCoulombsPerUnitSecond(std::string_view unit) {
    if (unit == "A") return 1e3;
    if (unit == "mA") return 1.0;
    if (unit == "uA" || unit == "\u00b5A" || unit == "\u03bcA") return 1e-3;
    if (unit == "nA") return 1e-6;
    return std::nullopt;
}

std::vector<Pulse> FindCurrentPulses(std::span<const float> current, double dt,
                                     std::string_view unit, const PulseFinder& f) {
    const std::optional<double> perUnit = MilliCoulombsPerUnitSecond(unit);
    if (!perUnit) {
        throw Error("the current's unit \"" + std::string(unit) +
                    "\" is none of A, mA, \u00b5A and nA, so its charge is not known.");
    }
    std::vector<Pulse> pulses;
    const auto n = int64_t(current.size());
    if (n == 0 || !(dt > 0)) return pulses;
    double largest = 0;
    for (const float v : current) largest = std::max(largest, std::abs(double(v)));
    const double threshold = f.threshold.value_or(0.1 * largest);
    if (!(largest > 0)) return pulses;
    const auto level = [&](int64_t i) { return std::abs(double(current[size_t(i)])); };
    double cumulative = 0;
    for (const auto& [start, end] : Runs(
             n, dt, f.shortest, [&](int64_t i) { return level(i) > threshold; }, level,
             threshold)) {
        double charge = 0;
        // Sample i stands for the interval ((i + 1) dt - dt/2, (i + 1) dt + dt/2).
        const auto first = std::max<int64_t>(std::llround(start / dt) - 1, 0);
        const auto last = std::min<int64_t>(std::llround(end / dt) - 1, n - 1);
        for (int64_t i = first; i <= last; ++i) charge += double(current[size_t(i)]) * dt;
        charge = std::abs(charge) * *perUnit;
        cumulative += charge;
        pulses.push_back({start, end, charge, cumulative});
    }
    return pulses;
}

model::Event PulsePhase(const Pulse& pulse, int number) {
    const auto mC = [](double v) { return format::FormatGeneral(std::round(v * 1e4) / 1e4); };
    return {pulse.start, pulse.end, model::EventKind::kPhase,
            "pulse " + std::to_string(number) + " (" + mC(pulse.charge) + " mC, " +
                mC(pulse.cumulative) + " mC in all)"};
}

PhaseProposal ProposePhases(const model::Recording& rec) {
    PhaseProposal proposal;
    const auto found = [&](const model::Channel& c, size_t count, const char* what) {
        proposal.sources.push_back("\"" + c.Name + "\": " + std::to_string(count) + " " + what +
                                   (count == 1 ? "" : "s"));
    };
    for (size_t k = 0; k < rec.Channels.size(); ++k) {
        const model::Channel& c = rec.Channels[k];
        const std::span<const float> samples = rec.ChannelSamples(int32_t(k));
        const double dt = double(c.SamplePeriod);
        std::vector<model::Event> phases;
        if (c.Kind == model::ChannelKind::kTemperature) {
            phases = FindHeatingSteps(samples, dt);
            found(c, phases.size(), "heating step");
        } else if (IsCuffChannel(c)) {
            phases = FindCuffOcclusions(samples, dt);
            found(c, phases.size(), "occlusion");
        } else if (MilliCoulombsPerUnitSecond(c.Unit)) {
            const std::vector<Pulse> pulses = FindCurrentPulses(samples, dt, c.Unit);
            for (size_t p = 0; p < pulses.size(); ++p)
                phases.push_back(PulsePhase(pulses[p], int(p + 1)));
            found(c, phases.size(), "pulse");
        }
        proposal.phases.insert(proposal.phases.end(), phases.begin(), phases.end());
    }
    std::stable_sort(
        proposal.phases.begin(), proposal.phases.end(),
        [](const model::Event& a, const model::Event& b) { return a.start < b.start; });
    return proposal;
}

}  // namespace mirel::protocol

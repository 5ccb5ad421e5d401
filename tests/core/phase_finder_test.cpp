// Protocol phases found from a channel: heating steps from a temperature, occlusions from a
// cuff pressure and pulses from an iontophoresis current, on synthetic channels of known
// boundaries (within 2 s) and charges (within 1 %).

#include "core/protocol/phase_finder.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <vector>

#include "core/model/errors.h"

namespace mirel::protocol {
namespace {

// f(t) at (i + 1) dt for `seconds`, with Gaussian noise of `sd`.
std::vector<float> Channel(double seconds, double dt, double sd,
                           const std::function<double(double)>& f) {
    std::mt19937 random(11);
    std::normal_distribution<double> noise(0.0, sd);
    std::vector<float> v(size_t(std::llround(seconds / dt)));
    for (size_t i = 0; i < v.size(); ++i) v[i] = float(f(double(i + 1) * dt) + noise(random));
    return v;
}

// A straight line from (t0, a) to (t1, b), held beyond.
double Ramp(double t, double t0, double t1, double a, double b) {
    return a + (b - a) * std::clamp((t - t0) / (t1 - t0), 0.0, 1.0);
}

TEST(PhaseFinder, HeatingStepsAreNamedAfterTheirLevels) {
    const auto temperature = Channel(3000, 0.1, 0.05, [](double t) {
        return Ramp(t, 300, 360, 33, 42) + Ramp(t, 2100, 2130, 0, 2) + Ramp(t, 2700, 2760, 0, -11);
    });
    const std::vector<model::Event> phases = FindHeatingSteps(temperature, 0.1);
    const struct {
        const char* label;
        double start, end;
    } expected[] = {{"heating 42 \u00b0C", 300, 2100},
                    {"heating 44 \u00b0C", 2100, 2700},
                    {"cooling 33 \u00b0C", 2700, 3000}};
    ASSERT_EQ(phases.size(), std::size(expected));
    for (size_t k = 0; k < phases.size(); ++k) {
        EXPECT_EQ(phases[k].label, expected[k].label);
        EXPECT_EQ(phases[k].kind, model::EventKind::kPhase);
        EXPECT_NEAR(phases[k].start, expected[k].start, 2.0) << phases[k].label;
        EXPECT_NEAR(*phases[k].end, expected[k].end, 2.0) << phases[k].label;
    }
    // A level held throughout has no step.
    EXPECT_TRUE(
        FindHeatingSteps(Channel(600, 0.1, 0.05, [](double) { return 33.0; }), 0.1).empty());
}

TEST(PhaseFinder, OcclusionsAreLongRunsAboveHalfTheCuffsMaximum) {
    const auto cuff = Channel(1500, 0.05, 1.0, [](double t) {
        return Ramp(t, 600, 602, 5, 200) - Ramp(t, 900, 901, 0, 195) +
               (t > 1200 && t < 1210 ? 215.0 : 0.0);  // too short
    });
    const std::vector<model::Event> found = FindCuffOcclusions(cuff, 0.05);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].label, "occlusion");
    EXPECT_NEAR(found[0].start, 601.0, 2.0);
    EXPECT_NEAR(*found[0].end, 900.5, 2.0);
    // A low cuff never reaches the 50 mmHg floor; a threshold given is used.
    const auto low = Channel(600, 0.05, 0.5, [](double t) { return t > 100 && t < 300 ? 40 : 2; });
    EXPECT_TRUE(FindCuffOcclusions(low, 0.05).empty());
    EXPECT_EQ(FindCuffOcclusions(low, 0.05, {30.0, 30.0}).size(), 1u);
}

TEST(PhaseFinder, PulsesCarryTheirChargeAndTheChargeSoFar) {
    // Five pulses of 100 µA for 20 s: 2 mC each.
    const auto current = Channel(1100, 0.1, 0.5, [](double t) {
        for (double s : {100.0, 300.0, 500.0, 700.0, 900.0})
            if (t >= s && t < s + 20) return 100.0;
        return 0.0;
    });
    const std::vector<Pulse> pulses = FindCurrentPulses(current, 0.1, "\u00b5A");
    ASSERT_EQ(pulses.size(), 5u);
    for (size_t k = 0; k < pulses.size(); ++k) {
        EXPECT_NEAR(pulses[k].start, 100.0 + 200.0 * double(k), 2.0);
        EXPECT_NEAR(pulses[k].end, 120.0 + 200.0 * double(k), 2.0);
        EXPECT_NEAR(pulses[k].charge, 2.0, 0.02);
        EXPECT_NEAR(pulses[k].cumulative, 2.0 * double(k + 1), 0.02 * double(k + 1));
    }
    EXPECT_EQ(PulsePhase({100, 120, 2.0, 4.0}, 2).label, "pulse 2 (2 mC, 4 mC in all)");
    EXPECT_THROW(FindCurrentPulses(current, 0.1, "V"), Error);
}

}  // namespace
}  // namespace mirel::protocol

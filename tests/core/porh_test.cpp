#include "core/occlusion/porh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "core/files/loader.h"
#include "core/model/errors.h"
#include "core/session/session.h"
#include "tests/test_recording.h"

namespace mirel::occlusion {
namespace {

// A response at 0.1 s: baseline 20 PU to 200 s, zero 2 PU to 300 s, then
// 20 + 60 * (e^(-t/40) - e^(-t/4)) * c after the release, c scaling its peak to 60 PU.
std::unique_ptr<model::Recording> Synthetic() {
    const double dt = 0.1;
    const double tPeak = std::log(40.0 / 4.0) / (1.0 / 4.0 - 1.0 / 40.0);
    const double c = 1.0 / (std::exp(-tPeak / 40) - std::exp(-tPeak / 4));
    const auto value = [&](int i) {
        const double t = i * dt;
        if (t < 200) return 20.0;
        if (t < 300) return 2.0;
        return 20.0 + 60.0 * c * (std::exp(-(t - 300) / 40) - std::exp(-(t - 300) / 4));
    };
    return test::MakeRecording(6000, float(dt), value, "/data/porh.ldf");  // 600 s
}

config::ResponseSettings Settings(double smooth = 0.1) {
    config::ResponseSettings s;
    s.smooth = smooth;  // one sample: the measures of the exact curve
    return s;
}

TEST(Porh, SyntheticResponseHasItsKnownMeasures) {
    auto rec = Synthetic();
    const auto run = RunOcclusionResponse(*rec, Settings(), {}, 200.0, 300.0);
    const PorhResult& r = run.result;
    EXPECT_NEAR(r.baseline, 20.0, 1e-4);
    EXPECT_NEAR(r.baselineSd, 0.0, 1e-4);
    EXPECT_NEAR(r.biologicalZero, 2.0, 1e-5);
    EXPECT_NEAR(r.occlusionMinimum, 2.0, 1e-5);
    const double tPeak = std::log(10.0) / (1.0 / 4.0 - 1.0 / 40.0);  // 10.23 s
    EXPECT_NEAR(r.peak, 80.0, 0.01);
    EXPECT_NEAR(r.timeToPeak, tPeak, 0.06);
    EXPECT_NEAR(r.ratio, 4.0, 1e-3);
    EXPECT_NEAR(r.porhPercent, 300.0, 0.1);
    EXPECT_NEAR(r.peakMinusZero, 78.0, 0.01);
    EXPECT_NEAR(r.baselineMinusZero, 18.0, 1e-4);
    // The curve never falls back to the baseline within 300 s: no duration, the area runs
    // to the end of the response.
    EXPECT_TRUE(std::isnan(r.hyperaemiaDuration));
    // Debt: 18 PU for 100 s (the trapezoid over the samples of [200, 300)).
    EXPECT_NEAR(r.debt, 18.0 * 99.9, 0.5);
    // Area: the integral of the excess up to the end of the response.
    const double c = 1.0 / (std::exp(-tPeak / 40) - std::exp(-tPeak / 4));
    const double area =
        60 * c * (40 * (1 - std::exp(-299.9 / 40)) - 4 * (1 - std::exp(-299.9 / 4)));
    EXPECT_NEAR(r.area, area, 0.01 * area);
    EXPECT_NEAR(r.repayment, r.area / r.debt, 1e-9);
    // Half times: where the curve first reaches 50 PU, and falls back to it after the peak.
    EXPECT_GT(r.halfRise, 0.0);
    EXPECT_LT(r.halfRise, r.timeToPeak);
    const auto y = [c](double t) { return 20 + 60 * c * (std::exp(-t / 40) - std::exp(-t / 4)); };
    EXPECT_NEAR(y(r.halfRise), 50.0, 1.0);
    EXPECT_NEAR(y(r.timeToPeak + r.halfRecovery), 50.0, 0.5);
}

TEST(Porh, RefusalsNameTheProblem) {
    auto rec = Synthetic();
    const std::tuple<double, double, const char*> cases[] = {
        {300, 200, "must start before it ends"},
        {5, 300, "at least 10 s"},
        {200, 201, "shorter than twice the smoothing width"},
        {200, 599.5, "shorter than twice the smoothing width"},
        {200, 700, "does not lie within the recording"}};
    for (const auto& [t1, t2, text] : cases) {
        try {
            RunOcclusionResponse(*rec, Settings(1.0), {}, t1, t2);
            ADD_FAILURE() << t1 << " " << t2;
        } catch (const Error& e) {
            EXPECT_NE(std::string(e.what()).find(text), std::string::npos) << e.what();
        }
    }
}

TEST(Porh, FileLinesInTheirOrderAndNotComputedValues) {
    auto rec = Synthetic();
    const auto run = RunOcclusionResponse(*rec, Settings(), {}, 200.0, 300.0);
    const std::string text = OcclusionFileText(run);
    EXPECT_EQ(text.rfind("OCCLUSION RESPONSE\r\nof porh.ldf from 80.000003 to 599.900009 s\r\n", 0),
              0u)
        << text;
    size_t at = 0;
    for (const Measure& m : Measures(run)) {
        const size_t found = text.find(std::string("  ") + m.name + " = ", at);
        ASSERT_NE(found, std::string::npos) << m.name;
        at = found;
    }
    EXPECT_NE(text.find("  Hyperaemia duration = n.c. s\r\n"), std::string::npos);
    EXPECT_NE(text.find("  Peak/baseline = 4.0000\r\n"), std::string::npos);
}

TEST(Porh, TheRealOcclusionIsPlausibleAndFound) {
    session::Session s;
    files::LoadRecording(s.recording, s.staging,
                         std::string(MIREL5_FIXTURES) + "/flowmotion_full_0.1s.ldf");
    const auto run = RunOcclusionResponse(s.recording, {}, {}, 2101.1, 2400.3);
    const PorhResult& r = run.result;
    EXPECT_GT(r.baseline, r.biologicalZero);
    EXPECT_LT(r.biologicalZero, 8.0);
    EXPECT_GT(r.peak, 3 * r.baseline);  // a reactive hyperaemia
    EXPECT_GT(r.timeToPeak, 2.0);
    EXPECT_LT(r.timeToPeak, 60.0);
    EXPECT_GT(r.repayment, 0.5);
    // The cuff's drop from about 12 to 6 PU at 2101 s, not where the flux reaches the
    // biological zero 100 s later.
    const auto found = FindOcclusion(s.recording, {});
    ASSERT_TRUE(found);
    EXPECT_NEAR(found->t1, 2101.1, 3.0);
    EXPECT_NEAR(found->t2, 2400.3, 5.0);
    EXPECT_LT(found->after, 0.6 * found->before);
}

// The synthetic response and one whose flux sinks slowly after the inflation: the inflation
// is the step, wherever the zero is reached.
TEST(Porh, TheFinderTakesTheInflationAtTheStep) {
    const auto found = FindOcclusion(*Synthetic(), {});
    ASSERT_TRUE(found);
    EXPECT_NEAR(found->t1, 200.0, 0.2);
    EXPECT_NEAR(found->t2, 300.0, 3.0);
    EXPECT_DOUBLE_EQ(found->before, 20.0);
    EXPECT_DOUBLE_EQ(found->after, 2.0);
    // 30 PU, a step to 15 PU at 400 s, then a slow fall to 3 PU until the release at 600 s.
    auto slow = test::MakeRecording(
        9000, 0.1f,
        [](int i) {
            const double t = i * 0.1;
            if (t < 400) return 30.0;
            if (t < 600) return 3.0 + 12.0 * std::exp(-(t - 400) / 40);
            return 30.0 + 40.0 * std::exp(-(t - 600) / 30) * (1 - std::exp(-(t - 600) / 3));
        },
        "/data/slow.ldf");
    const auto step = FindOcclusion(*slow, {});
    ASSERT_TRUE(step);
    EXPECT_NEAR(step->t1, 400.0, 1.0);
    EXPECT_NEAR(step->t2, 600.0, 3.0);
    // A recording without a drop has no proposal.
    EXPECT_FALSE(
        FindOcclusion(*test::MakeRecording(
                          6000, 0.1f, [](int i) { return 20.0 + (i % 7); }, "/data/flat.ldf"),
                      {}));
}

}  // namespace
}  // namespace mirel::occlusion

// The flowmotion analysis: the wavelet's normalisation on a sinusoid, the Hampel filter on a
// spike and a step, the cone of influence and the refusals.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "core/flowmotion/artefact_search.h"
#include "core/flowmotion/flowmotion.h"
#include "core/flowmotion/hampel.h"
#include "core/flowmotion/wavelet.h"
#include "core/model/errors.h"

namespace mirel::flowmotion {
namespace {

constexpr double kPi = std::numbers::pi;

std::vector<float> Sine(double amplitude, double hz, double seconds, double dt, double offset) {
    std::vector<float> v(size_t(std::lround(seconds / dt)));
    for (size_t i = 0; i < v.size(); ++i)
        v[i] = float(offset + amplitude * std::sin(2 * kPi * hz * double(i) * dt));
    return v;
}

TEST(Flowmotion, ASinusoidPeaksAtItsFrequencyWithItsSquaredAmplitude) {
    const double dt = 0.1, amplitude = 3.0;
    const auto x = Sine(amplitude, 0.1, 600.0, dt, 0.0);
    config::FlowmotionSettings s;
    s.normalization = config::FlowNormalization::kNone;
    s.artefacts = false;
    const FlowmotionResult r = AnalyzeFlowmotion(x, dt, s);
    ASSERT_FALSE(r.spectrum.empty());
    size_t peak = 0;
    for (size_t k = 0; k < r.spectrum.size(); ++k) {
        if (std::isfinite(r.spectrum[k]) &&
            (!std::isfinite(r.spectrum[peak]) || r.spectrum[k] > r.spectrum[peak])) {
            peak = k;
        }
    }
    // Within one voice of 0.1 Hz, at A^2 within 2 %.
    EXPECT_LT(std::abs(std::log2(r.frequencies[peak] / 0.1)), 1.0 / s.voices);
    EXPECT_NEAR(r.spectrum[peak], amplitude * amplitude, 0.02 * amplitude * amplitude);
    // The myogenic band (0.052-0.145 Hz) holds it; the cardiac band almost nothing.
    EXPECT_GT(r.bands[2].power, 100 * r.bands[4].power);
    EXPECT_NEAR(r.bands[0].share + r.bands[1].share + r.bands[2].share + r.bands[3].share +
                    r.bands[4].share,
                100.0, 1e-9);
}

TEST(Flowmotion, TheSpikeIsReplacedAndTheStepIsNot) {
    std::mt19937 random(5);
    std::normal_distribution<double> noise(0.0, 1.0);
    std::vector<double> y(2000);
    for (size_t i = 0; i < y.size(); ++i) y[i] = 100.0 + noise(random) + (i >= 1500 ? 30.0 : 0.0);
    y[700] += 50.0;  // 50 times the noise
    const HampelResult r = RemoveArtefacts(y, 0.1, HampelSettings{});
    EXPECT_EQ(r.replacedCount, 5);  // the spike and two samples on either side
    for (size_t i = 698; i <= 702; ++i) EXPECT_EQ(r.replaced[i], 1) << i;
    EXPECT_NEAR(r.Share(), 5.0 / 2000.0, 1e-15);
    EXPECT_LT(std::abs(y[700] - 100.0), 5.0);  // the line between its neighbours
    for (size_t i = 1480; i < 1520; ++i) EXPECT_EQ(r.replaced[i], 0) << i;  // the step stays
}

// Find Artefacts proposes each marked run as one excluded stretch; excluding the proposals
// leaves out exactly the marked samples, within the range searched.
TEST(Flowmotion, ArtefactStretchesCoverExactlyTheMarkedSamples) {
    std::mt19937 random(7);
    std::normal_distribution<double> noise(0.0, 1.0);
    model::Recording rec;
    rec.SamplePeriod = 0.05f;
    rec.Samples.resize(6000);
    for (float& v : rec.Samples) v = float(100.0 + noise(random));
    rec.Samples[1000] += 60.0f;
    rec.Samples[1003] += 60.0f;  // its widening joins the first spike's: one stretch
    rec.Samples[4000] -= 60.0f;
    const std::vector<model::Event> found = FindArtefactStretches(rec, 500, 5999);
    ASSERT_EQ(found.size(), 2u);
    const double dt = double(rec.SamplePeriod);
    EXPECT_DOUBLE_EQ(found[0].start, 999 * dt);  // sample 998 stands at 999 dt
    EXPECT_DOUBLE_EQ(*found[0].end, 1006 * dt);  // ... and 1005 at 1006 dt
    EXPECT_EQ(found[1].kind, model::EventKind::kExcluded);
    EXPECT_EQ(found[1].label, "artefact");
    const auto kept = model::IncludedSpans(found, dt, 500, 5999);
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_EQ(kept[0].last, 997);
    EXPECT_EQ(kept[1].first, 1006);
    EXPECT_EQ(kept[1].last, 3997);
    EXPECT_EQ(kept[2].first, 4003);
    EXPECT_TRUE(FindArtefactStretches(rec, 2000, 3000).empty());  // outside the spikes
}

// The sliding neighbourhood marks what sorting each neighbourhood afresh marks, ties and
// the shortened neighbourhoods at the ends included.
TEST(Flowmotion, TheSlidingMedianAndMadMarkWhatSortingMarks) {
    std::mt19937 random(9);
    std::uniform_int_distribution<int> level(0, 12);
    std::vector<double> y(3000);
    for (double& v : y) v = 50.0 + level(random) * 0.5;  // many equal values
    for (size_t i : {10u, 1400u, 2995u}) y[i] += 40.0;
    const HampelSettings settings{2.0, 3.0, 0};  // 10 samples each side at 0.1 s
    std::vector<uint8_t> expected(y.size(), 0);
    for (size_t i = 0; i < y.size(); ++i) {
        const size_t lo = i >= 10 ? i - 10 : 0, hi = std::min(y.size() - 1, i + 10);
        std::vector<double> around(y.begin() + long(lo), y.begin() + long(hi) + 1);
        std::sort(around.begin(), around.end());
        const double m = around[(around.size() - 1) / 2];
        for (double& v : around) v = std::abs(v - m);
        std::sort(around.begin(), around.end());
        const double mad = around[(around.size() - 1) / 2];
        expected[i] = std::abs(y[i] - m) > 3.0 * 1.4826 * mad ? 1 : 0;
    }
    std::vector<double> copy = y;
    const HampelResult r = RemoveArtefacts(copy, 0.1, settings);
    EXPECT_EQ(r.replaced, expected);
    EXPECT_EQ(r.replaced[1400], 1);
}

TEST(Flowmotion, ShortRangesAreRefusedOrLeaveTheSlowBandsUnmeasured) {
    config::FlowmotionSettings s;
    EXPECT_THROW(AnalyzeFlowmotion(Sine(1, 1, 3, 0.1, 10), 0.1, s), Error);      // 30 samples
    EXPECT_THROW(AnalyzeFlowmotion(Sine(1, 1, 1.5, 0.01, 10), 0.01, s), Error);  // 1.5 s
    EXPECT_THROW(AnalyzeFlowmotion(Sine(1, 1, 60, 0.1, -5), 0.1, s), Error);     // mean < 0
    // 60 s: the endothelial band (below 0.021 Hz) lies inside the cone everywhere.
    const FlowmotionResult r = AnalyzeFlowmotion(Sine(1, 0.3, 60, 0.1, 10), 0.1, s);
    EXPECT_TRUE(std::isnan(r.bands[0].power));
    EXPECT_EQ(r.bands[0].pixels, 0);
    EXPECT_FALSE(r.notes.empty());
    EXPECT_TRUE(std::isfinite(r.bands[3].power));
}

TEST(Flowmotion, ScalesSpanTheNyquistHalfPowerToTwoDeviations) {
    const auto scales = MorletScales(6000, 10);
    ASSERT_FALSE(scales.empty());
    EXPECT_NEAR(scales.front(), (6 + std::sqrt(2 * std::log(2.0))) / kPi, 1e-12);
    EXPECT_LE(scales.back(), 6000 / (2 * std::sqrt(2.0)));
    EXPECT_GT(scales.back() * std::exp2(0.1), 6000 / (2 * std::sqrt(2.0)));
    EXPECT_NEAR(ScaleFrequency(scales.front(), 0.1), 6 / (2 * kPi * scales.front() * 0.1), 1e-12);
}

}  // namespace
}  // namespace mirel::flowmotion

namespace mirel::flowmotion {
namespace {

// A reperfusion curve sampled at 15 Hz for 300 s, with Gaussian noise.
std::vector<double> Reperfusion(const ReperfusionFit& truth, double noise, double dt) {
    std::mt19937 gen(7);
    std::normal_distribution<double> e(0.0, noise);
    std::vector<double> x(size_t(300.0 / dt));
    for (size_t i = 0; i < x.size(); ++i) x[i] = ReperfusionModel(truth, double(i) * dt) + e(gen);
    return x;
}

TEST(Reperfusion, TheFitRecoversTheCurveUnderNoise) {
    const double dt = 1.0 / 15;
    struct Case {
        ReperfusionFit truth;
        double noise;
    };
    for (const Case& c : {Case{{60, 40, 1.2, 15}, 1.0}, Case{{120, 90, 2.5, 30}, 3.0},
                          Case{{30, 20, 0.8, 8}, 0.2}}) {
        const ReperfusionFit fit = FitReperfusion(Reperfusion(c.truth, c.noise, dt), dt);
        EXPECT_NEAR(fit.a, c.truth.a, 0.03 * c.truth.a);
        EXPECT_NEAR(fit.b, c.truth.b, 0.03 * c.truth.b);
        EXPECT_NEAR(fit.c, c.truth.c, 0.05 * c.truth.c);
        EXPECT_NEAR(fit.d, c.truth.d, 0.05 * c.truth.d);
        EXPECT_GT(fit.r2, 0.9);
    }
}

TEST(Reperfusion, TheNormalisedSignalIsTheResidualOverTheLevel) {
    const double dt = 0.1;
    const std::vector<double> x = Reperfusion({50, 60, 1.5, 20}, 0.5, dt);
    const std::vector<float> samples(x.begin(), x.end());
    config::FlowmotionSettings s;
    s.normalization = config::FlowNormalization::kReperfusion;
    s.artefacts = false;
    const FlowmotionResult r = AnalyzeFlowmotion(samples, dt, s);
    ASSERT_TRUE(r.model.has_value());
    const size_t i = 1234;
    EXPECT_NEAR(r.signal[i], (samples[i] - ReperfusionModel(*r.model, double(i) * dt)) / r.model->d,
                1e-12);
    // A first sample that is not positive bounds nothing; a falling level under zero has no
    // level to divide by.
    std::vector<float> negative = samples;
    negative[0] = -1;
    EXPECT_THROW(AnalyzeFlowmotion(negative, dt, s), Error);
    std::vector<float> sinking(samples.size());
    for (size_t k = 0; k < sinking.size(); ++k)
        sinking[k] = float(ReperfusionModel({60, 50, 1.5, -20}, double(k) * dt));
    EXPECT_THROW(AnalyzeFlowmotion(sinking, dt, s), Error);
}

// A fit that explains little, or ends on a bound, is refused with its numbers.
TEST(Reperfusion, APoorFitOrAParameterOnABoundIsRefused) {
    const double dt = 0.1;
    std::mt19937 gen(3);
    std::normal_distribution<double> e(0.0, 5.0);
    std::vector<float> flat(3000);
    for (float& v : flat) v = float(40.0 + e(gen));  // noise only: R² near 0
    config::FlowmotionSettings s;
    s.normalization = config::FlowNormalization::kReperfusion;
    try {
        AnalyzeFlowmotion(flat, dt, s);
        ADD_FAILURE() << "a fit of noise was used";
    } catch (const Error& error) {
        const std::string text = error.what();
        EXPECT_NE(text.find("R² = "), std::string::npos) << text;
        EXPECT_NE(text.find("Choose the mean normalisation or none."), std::string::npos) << text;
    }
    // With the least R² at its lowest, the same noise passes unless a parameter sits on a
    // bound; the check itself is a table of cases.
    struct Case {
        ReperfusionFit fit;
        double minR2;
        bool usable;
    };
    const Case cases[] = {
        {{50, 60, 1.5, 20, 0.9, 10}, 0.5, true},
        {{50, 60, 1.5, 20, 0.4, 10}, 0.5, false},
        {{50, 60, 1.5, 20, 0.4, 10}, 0.3, true},
        {{50, 600, 1.5, 20, 0.9, 10, 1, true}, 0.5, false},  // b on its upper bound
        {{50, 60, 1.5, -2, 0.9, 10}, 0.5, false},
    };
    for (const Case& c : cases) {
        bool usable = true;
        try {
            RequireUsableFit(c.fit, c.minR2);
        } catch (const Error&) {
            usable = false;
        }
        EXPECT_EQ(usable, c.usable) << c.fit.r2 << " " << c.fit.atBound;
    }
}

// One huge sample is an artefact: it neither sets the mean that normalises the signal nor
// changes the band powers more than the replaced samples themselves do.
TEST(Flowmotion, OneHugeSampleLeavesTheBandsAsTheyWere) {
    const double dt = 0.1;
    std::vector<float> x = Sine(3.0, 0.1, 1200.0, dt, 50.0);
    config::FlowmotionSettings s;
    const FlowmotionResult clean = AnalyzeFlowmotion(x, dt, s);
    for (const float huge : {1e30f, 1e5f}) {
        std::vector<float> spiked = x;
        spiked[6000] = huge;
        const FlowmotionResult r = AnalyzeFlowmotion(spiked, dt, s);
        EXPECT_GT(r.artefactShare, 0.0);
        for (size_t b = 0; b < kBandCount; ++b) {
            EXPECT_NEAR(r.bands[b].power, clean.bands[b].power, 0.02 * clean.bands[b].power + 1e-9)
                << huge << " " << BandName(b);
            EXPECT_TRUE(std::isfinite(r.bands[b].share)) << huge;
        }
    }
}

}  // namespace
}  // namespace mirel::flowmotion

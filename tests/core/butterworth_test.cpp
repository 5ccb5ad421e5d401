#include "core/timediagram/butterworth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <vector>

#include "core/timediagram/segment_grid.h"
#include "core/timediagram/value_axis.h"

namespace mirel::timediagram {
namespace {

constexpr double kT = 0.1;  // 10 Hz sampling

std::vector<float> Sine(double hz, size_t n) {
    std::vector<float> s(n);
    for (size_t i = 0; i < n; ++i)
        s[i] = float(std::sin(2 * std::numbers::pi * hz * double(i) * kT));
    return s;
}

// Amplitude of the settled output (second half) of a unit sine through the filter.
double MeasuredGain(const FilterDesign& d, double hz) {
    const size_t n = 40000;
    const auto in = Sine(hz, n);
    std::vector<float> out(n);
    RunFilter(d, in, 0.0, out);
    double sum = 0;
    for (size_t i = n / 2; i < n; ++i) sum += double(out[i]) * out[i];
    return std::sqrt(2.0 * sum / double(n / 2));
}

double Tan(double hz) {
    return std::tan(std::numbers::pi * hz * kT);
}

TEST(Butterworth, LowAndHighPassFollowTheEighthOrderMagnitude) {
    const double fc = 1.0;
    const auto low = DesignLowPass(fc, kT);
    const auto high = DesignHighPass(fc, kT);
    for (double f : {0.2, 0.6, 0.9, 1.0, 1.1, 1.5, 2.5}) {
        const double lowExpected = 1.0 / std::sqrt(1.0 + std::pow(Tan(f) / Tan(fc), 16));
        const double highExpected = 1.0 / std::sqrt(1.0 + std::pow(Tan(fc) / Tan(f), 16));
        EXPECT_NEAR(MeasuredGain(low, f), lowExpected, 0.01) << f;
        EXPECT_NEAR(MeasuredGain(high, f), highExpected, 0.01) << f;
    }
    EXPECT_NEAR(MeasuredGain(low, fc), std::sqrt(0.5), 0.01);
}

TEST(Butterworth, BandPassFollowsTheBandTransformedMagnitude) {
    const double fl = 0.5, fh = 1.5;
    const auto band = DesignBandPass(fl, fh, kT);
    const double b = Tan(fh) - Tan(fl);
    for (double f : {0.2, 0.45, 0.5, 0.9, 1.5, 1.7, 3.0}) {
        const double omega = (Tan(f) * Tan(f) - Tan(fl) * Tan(fh)) / (b * Tan(f));
        const double expected = 1.0 / std::sqrt(1.0 + std::pow(omega, 16));
        EXPECT_NEAR(MeasuredGain(band, f), expected, 0.01) << f;
    }
}

class WorkingSignal : public ::testing::Test {
protected:
    void SetUp() override {
        rec_ = std::make_unique<model::Recording>();
        rec_->BeginLoad();
        rec_->SampleCount = 5000;
        rec_->SamplePeriod = float(kT);
    }
    void Fill(const std::vector<float>& v) {
        rec_->Samples.assign(v.begin(), v.end());
        rec_->SampleCount = int32_t(v.size());
        rec_->CompleteLoad();
    }
    std::unique_ptr<model::Recording> rec_;
};

TEST_F(WorkingSignal, LowPassStepSettlesAtTheInputLevel) {
    Fill(std::vector<float>(5000, 100.0f));
    rec_->FilterOn = true;
    rec_->FilterType = model::FilterKind::kLowPass;
    rec_->LowPassHz = 1.0;
    UpdateWorkingSignal(*rec_);
    EXPECT_LT(rec_->Samples[0], 1.0f);  // the start-up transient from a zero state
    EXPECT_NEAR(rec_->Samples[4999], 100.0f, 1e-4);
}

TEST_F(WorkingSignal, HighPassOfAConstantGivesZeros) {
    Fill(std::vector<float>(5000, 42.5f));
    rec_->FilterOn = true;
    rec_->FilterType = model::FilterKind::kHighPass;
    rec_->HighPassHz = 0.01;
    UpdateWorkingSignal(*rec_);
    for (int i = 0; i < 5000; ++i) ASSERT_EQ(rec_->Samples[size_t(i)], 0.0f) << i;
}

TEST_F(WorkingSignal, OffRestoresTheRawSignalBitForBit) {
    std::vector<float> v(5000);
    for (size_t i = 0; i < v.size(); ++i) v[i] = float(std::sin(0.37 * double(i)) * 50 + 120.123);
    Fill(v);
    for (const auto type : {model::FilterKind::kLowPass, model::FilterKind::kBandPass,
                            model::FilterKind::kHighPass}) {
        rec_->FilterType = type;
        rec_->FilterOn = true;
        UpdateWorkingSignal(*rec_);
        EXPECT_NE(std::memcmp(rec_->Samples.data(), v.data(), 5000 * 4), 0);
        EXPECT_EQ(std::memcmp(rec_->Raw().data(), v.data(), 5000 * 4), 0);
        rec_->FilterOn = false;
        UpdateWorkingSignal(*rec_);
        EXPECT_EQ(std::memcmp(rec_->Samples.data(), v.data(), 5000 * 4), 0);
        EXPECT_EQ(rec_->Raw().data(), rec_->Samples.data());  // no copy while unfiltered
    }
}

TEST(Butterworth, FrequenciesAtOrAboveNyquistAreRefused) {
    EXPECT_FALSE(FilterProblem(FilterKind::kLowPass, 0.99, 0, 0.5));
    const auto problem = FilterProblem(FilterKind::kLowPass, 1.0, 0, 0.5);
    ASSERT_TRUE(problem);
    EXPECT_NE(problem->find("Nyquist frequency of this recording (1 Hz)"), std::string::npos);
    EXPECT_TRUE(FilterProblem(FilterKind::kBandPass, 0.1, 1.2, 0.5));
    EXPECT_FALSE(FilterProblem(FilterKind::kBandPass, 0.1, 1.2, 0.1));
    // Cut-offs that would give NaN samples.
    const std::tuple<FilterKind, double, double, const char*> bad[] = {
        {FilterKind::kLowPass, 0, 0, "not a positive number"},
        {FilterKind::kHighPass, -0.5, 0, "not a positive number"},
        {FilterKind::kLowPass, std::nan(""), 0, "not a positive number"},
        {FilterKind::kBandPass, 0.3, 0.2, "below its high frequency"},
        {FilterKind::kBandPass, 0.2, 0.2, "below its high frequency"},
        {FilterKind::kBandPass, 0.1, 0, "not a positive number"},
    };
    for (const auto& [kind, f1, f2, reason] : bad) {
        const auto why = FilterProblem(kind, f1, f2, 0.1);
        ASSERT_TRUE(why) << f1 << " " << f2;
        EXPECT_NE(why->find(reason), std::string::npos) << *why;
    }
}

TEST(SegmentGrid, LinesAtWholeMultiples) {
    EXPECT_EQ(SegmentLinePositions(25, 62, 10), (std::vector<double>{30, 40, 50, 60}));
    EXPECT_EQ(SegmentLinePositions(0, 5, 10), std::vector<double>{10});
    EXPECT_EQ(SegmentLinePositions(30, 50, 10), (std::vector<double>{40, 50}));
    EXPECT_EQ(SegmentLinePositions(0, 2.5, 0), (std::vector<double>{1, 2}));  // length 0 -> 1
    EXPECT_EQ(SegmentLinePositions(200.000002980232, 400, 100), (std::vector<double>{300, 400}));
    EXPECT_EQ(SegmentLinesFromZero(25, 10), (std::vector<double>{0, 10, 20}));
    EXPECT_EQ(SegmentLinesFromZero(20, 10), (std::vector<double>{0, 10, 20}));
}

}  // namespace
}  // namespace mirel::timediagram

TEST(ValueAxis, TheAutomaticRangeLeavesAMarginAndKeepsPositiveDataAboveZero) {
    struct Case {
        double lo, hi, lower, upper;
    } cases[] = {{10, 110, 5, 115},   // 5 % each side
                 {1, 101, 0, 106},    // not below zero for positive data
                 {-50, 50, -55, 55},  // negative data keep their margin
                 {7, 7, 6, 8}};       // flat: ±1
    for (const Case& c : cases) {
        const auto r = mirel::timediagram::AutomaticValueRange(c.lo, c.hi);
        EXPECT_DOUBLE_EQ(r.lower, c.lower) << c.lo << ".." << c.hi;
        EXPECT_DOUBLE_EQ(r.upper, c.upper) << c.lo << ".." << c.hi;
    }
}

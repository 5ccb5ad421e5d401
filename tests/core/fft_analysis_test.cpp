/*
 * Tests TFFTAnalysis reading a TSpectrumPoint, and the lean BlockSpectrum against it. The fixture
 * binds the analysis to its point in SetUp. Each test fills the point with Fill, then runs
 * AnalyzeData or a setter that recomputes, and reads ResultSpectrum through R(). The cases cover
 * amplitude, RMS and power readings, phases, zero padding, Parseval, DC removal, logarithmic
 * scaling, averaging, peak measures, plan lengths and complex blocks.
 */
#include "core/spectral/fft_analysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <random>
#include <vector>

#include "core/spectral/block_spectrum.h"
#include "core/spectral/spectral_errors.h"

namespace mirel::spectral {
namespace {

constexpr double kPi = std::numbers::pi;

// A 1024-sample point of 10 s (0.1 Hz lines) holding `f(t)`.
template <typename F>
void Fill(TSpectrumPoint& p, F f, int n = 1024, double duration = 10.0) {
    // The loop below writes n entries of Signal.Re, so the length is set before it. Sample i
    // stands at i·duration/n, so with the defaults sample 512 is at 5 s.
    p.SetLength(n);
    p.SetSampleTime(duration);
    for (int i = 0; i < n; ++i) p.Signal.Re[size_t(i)] = f(i * duration / n);
}

struct FftTest : ::testing::Test {
    TSpectrumPoint point;
    TFFTAnalysis fft;
    // Binding the point before each test lets every test simply refill `point` and analyse.
    void SetUp() override { fft.SetMPoint(&point); }
    const TSpectrum& R() const { return fft.ResultSpectrum(); }
};

TEST_F(FftTest, EveryAutoSetterAnalysesOnceWithoutRecursing) {
    Fill(point, [](double t) { return 3.0 * std::sin(2 * kPi * 1.0 * t); });
    fft.AutoCalculate = true;
    const std::pair<const char*, std::function<void()>> setters[] = {
        {"SetWindow", [&] { fft.SetWindow(wtHanning); }},
        {"SetSpectrumType", [&] { fft.SetSpectrumType(stPower); }},
        {"SetDCDump", [&] { fft.SetDCDump(true); }},
        {"SetLogType", [&] { fft.SetLogType(ltAbsolute); }},
        {"SetScaleFactor", [&] { fft.SetScaleFactor(2.0); }},
        {"SetLogSpan", [&] { fft.SetLogSpan(ls90); }},
        {"SetZeroPadding", [&] { fft.SetZeroPadding(2); }},
        {"SetIntegration", [&] { fft.SetIntegration(inNone); }},
        {"SetSidelobeAtt", [&] { fft.SetSidelobeAtt(60); }},
        {"ResetAveraging", [&] { fft.ResetAveraging(); }},
    };
    // With AutoCalculate on, each setter must leave a result with lines; `name` identifies the
    // setter that failed.
    for (const auto& [name, set] : setters) {
        set();  // used to recurse AnalyzeData -> SetWindow -> AnalyzeData until the stack ended
        EXPECT_GT(R().Length, 0) << name;
    }
}

TEST_F(FftTest, SineOnALineReadsItsAmplitudeRmsAndPower) {
    Fill(point, [](double t) { return 3.0 * std::sin(2 * kPi * 1.0 * t + 0.4); });
    fft.AnalyzeData();
    ASSERT_EQ(R().Length, 512);
    EXPECT_DOUBLE_EQ(R().Resolution, 0.1);
    EXPECT_NEAR(R().Data1[10], 3.0, 1e-9);
    EXPECT_NEAR(R().Data1[11], 0.0, 1e-9);
    fft.SetSpectrumType(stRMS);
    fft.AnalyzeData();
    EXPECT_NEAR(R().Data1[10], 2.1213, 1e-4);
    fft.SetSpectrumType(stPower);
    fft.AnalyzeData();
    EXPECT_NEAR(R().Data1[10], 9.0, 1e-5);
    fft.SetSpectrumType(stAmplt);
    // The Hanning window must still read the line's amplitude as 3, so its gain is compensated.
    fft.SetWindow(wtHanning);
    fft.AnalyzeData();
    EXPECT_NEAR(R().Data1[10], 3.0, 1e-9);
}

// The added ramp t gives the phases content; switching Phases off must leave Data1 identical to
// the bit and only zero Data2.
TEST_F(FftTest, MagnitudesOnlyLeaveTheMagnitudesAsTheyWere) {
    Fill(point, [](double t) { return 3.0 * std::sin(2 * kPi * 1.0 * t + 0.4) + t; });
    fft.SetWindow(wtHanning);
    for (const TSpectrumType type : {stAmplt, stRMS, stPower}) {
        fft.SetSpectrumType(type);
        fft.Phases = true;
        fft.AnalyzeData();
        const std::vector<double> withPhases = R().Data1;
        EXPECT_NE(R().Data2[10], 0.0);
        fft.Phases = false;
        fft.AnalyzeData();
        EXPECT_EQ(R().Data1, withPhases) << type;
        EXPECT_EQ(R().Data2[10], 0.0) << type;
    }
}

// Padding by 4 gives 4·1024 = 4096 work samples and 2048 lines. The resolution becomes 0.1/4 =
// 0.025 Hz, while the top frequency stays at 51.2 Hz (1024/10 s halved).
TEST_F(FftTest, ZeroPaddingGivesFourTimesTheLinesOverTheSameRange) {
    Fill(point, [](double t) { return std::sin(2 * kPi * 2.0 * t); });
    fft.SetZeroPadding(3);  // rounded up to 4
    EXPECT_EQ(fft.ZeroPadding(), 4);
    fft.AnalyzeData();
    EXPECT_EQ(R().Length, 2048);
    EXPECT_DOUBLE_EQ(R().Resolution, 0.025);
    EXPECT_DOUBLE_EQ(R().MaxFrequency, 51.2);
    EXPECT_EQ(fft.WorkSignal().Length, 4096);
    // Time-reversed at the end of the block, less the mean.
    EXPECT_NEAR(fft.WorkSignal().Re[4095], point.Signal.Re[0] - point.Signal.MeanRe, 1e-15);
    // The data fill the last 1024 work samples reversed, Re[4095−i] = Re[i] − mean, so sample 1023
    // lands at 4095 − 1023 = 3072 and the front stays zero.
    EXPECT_NEAR(fft.WorkSignal().Re[3072], point.Signal.Re[1023] - point.Signal.MeanRe, 1e-15);
    EXPECT_EQ(fft.WorkSignal().Re[0], 0.0);
    EXPECT_NEAR(R().Data1[80], 1.0, 1e-9);  // 2 Hz
}

TEST_F(FftTest, ParsevalForTheRectangularWindow) {
    std::mt19937 gen(7);
    std::normal_distribution<double> noise(0, 1);
    Fill(point, [&](double) { return noise(gen); });
    // Zero mean and no content at the Nyquist frequency, which has no line of its own.
    point.Signal.ComputeMean();
    point.Signal.RemoveMean();
    double nyquist = 0;
    // Projects the signal onto the alternating sequence ±1; the next line removes that component.
    for (int i = 0; i < 1024; ++i) nyquist += point.Signal.Re[size_t(i)] * (i % 2 ? -1 : 1);
    for (int i = 0; i < 1024; ++i) point.Signal.Re[size_t(i)] -= nyquist / 1024 * (i % 2 ? -1 : 1);
    double meanSquare = 0;
    for (int i = 0; i < 1024; ++i)
        meanSquare += point.Signal.Re[size_t(i)] * point.Signal.Re[size_t(i)];
    meanSquare /= 1024;
    fft.AnalyzeData();
    double sum = 0;
    for (int k = 0; k < R().Length; ++k) sum += R().Data1[size_t(k)] * R().Data1[size_t(k)];
    // Each amplitude line A carries a mean square of A²/2, so half the sum of squares must equal
    // the signal's mean square.
    EXPECT_NEAR(sum / 2, meanSquare, 1e-9 * meanSquare);
}

TEST_F(FftTest, DcRemoval) {
    Fill(point, [](double) { return 5.0; });
    fft.AnalyzeData();
    EXPECT_NEAR(R().Data1[0], 0.0, 1e-12);
    fft.SetDCDump(false);
    fft.AnalyzeData();
    EXPECT_NEAR(R().Data1[0], 10.0, 1e-9);  // 2c
}

TEST_F(FftTest, LogarithmicPowerWithFloorAndExactReturnToLinear) {
    std::mt19937 gen(3);
    std::normal_distribution<double> noise(0, 1);
    Fill(point, [&](double t) { return std::sin(2 * kPi * t) + 1e-5 * noise(gen); });
    fft.SetSpectrumType(stPower);
    fft.AnalyzeData();
    const std::vector<double> linear = R().Data1;
    fft.SetLogSpan(ls60);
    // The setter rescales the current result without a new AnalyzeData. The relative scale puts
    // the peak at 0 dB, and the noise lines reach the −60 dB floor.
    fft.SetLogarithmic(true);
    EXPECT_NEAR(R().MaxValue, 0.0, 1e-12);
    EXPECT_GE(R().MinValue, -60.0);
    EXPECT_EQ(R().MinValue, -60.0);
    fft.SetLogarithmic(false);
    // Switching back must restore the linear values exactly, not recomputed ones.
    EXPECT_EQ(R().Data1, linear);
}

TEST_F(FftTest, FiniteAveragingStopsAfterAveragesAndSettersRestartIt) {
    double amplitude = 1.0;
    auto load = [&] { Fill(point, [&](double t) { return amplitude * std::sin(2 * kPi * t); }); };
    load();
    fft.SetAveraging(avFiniteLinear);
    fft.Averages = 4;
    // Four analyses with amplitudes 1 to 4 fill the finite average; a fifth, with amplitude 100,
    // must not change it.
    for (int i = 1; i <= 4; ++i) {
        amplitude = i;
        load();
        fft.AnalyzeData();
    }
    EXPECT_EQ(fft.Averaged(), 4u);
    EXPECT_NEAR(R().Data1[10], 2.5, 1e-9);  // mean of 1, 2, 3, 4
    amplitude = 100;
    load();
    fft.AnalyzeData();
    EXPECT_NEAR(R().Data1[10], 2.5, 1e-9);
    // Changing the spectrum type restarts the averaging. The next analysis then reads only the
    // amplitude-100 block as RMS, 100/√2.
    fft.SetSpectrumType(stRMS);
    EXPECT_EQ(fft.Averaged(), 0u);
    fft.AnalyzeData();
    EXPECT_NEAR(R().Data1[10], 100 * 0.707106781, 1e-6);
}

TEST_F(FftTest, RunningStandardDeviationOfTheAverage) {
    fft.SetAveraging(avInfiniteLinear);
    fft.StandardDeviation = true;
    for (double a : {1.0, 3.0, 5.0}) {
        Fill(point, [&](double t) { return a * std::sin(2 * kPi * t); });
        fft.AnalyzeData();
    }
    EXPECT_NEAR(R().Data1[10], 3.0, 1e-9);
    fft.SetGetStandardDeviation(true);
    // The deviations of 1, 3 and 5 from 3 are −2, 0 and 2; their squares sum to 8, 8/(3−1) = 4,
    // and √4 = 2.
    EXPECT_NEAR(R().Data1[10], 2.0, 1e-9);  // the sample standard deviation of 1, 3, 5
}

TEST_F(FftTest, LargestPeaksAndPeakMeasures) {
    Fill(point, [](double t) {
        return 4 * std::sin(2 * kPi * t) + 0.4 * std::sin(2 * kPi * 2 * t) +
               0.3 * std::sin(2 * kPi * 3 * t);
    });
    fft.PeakTrace = ptLargest;
    fft.SetLargestPeaks(3);
    fft.THD = true;
    fft.SFDR = true;
    fft.AnalyzeData();
    const TMarkList& marks = fft.ResultSpectrum().Marks[0];
    ASSERT_EQ(marks.Count(), 3);
    // The result is 100·√(0.16 + 0.09)/4 = 100·0.5/4 = 12.5 %.
    EXPECT_NEAR(R().THD, 100 * std::sqrt(0.4 * 0.4 + 0.3 * 0.3) / 4, 1e-6);
    // The strongest spur is 0.4 against 4, so 20·log10(10) = 20 dB.
    EXPECT_NEAR(R().SFDR, 20 * std::log10(4 / 0.4), 1e-6);
    EXPECT_EQ(R().PeakWidth, 6);
}

TEST_F(FftTest, TransformPlanIsKeptPerLength) {
    Fill(point, [](double t) { return std::sin(t); });
    EXPECT_EQ(fft.FftLength(), 0);
    // Before any analysis no plan exists, so reading a line throws.
    EXPECT_THROW(fft.Amplt(1.0), ENotInitialized);
    fft.AnalyzeData();
    EXPECT_EQ(fft.FftLength(), 1024);
    fft.SetZeroPadding(2);
    fft.AnalyzeData();
    // The plan length follows the padded block, 2·1024.
    EXPECT_EQ(fft.FftLength(), 2048);
    fft.Interpolation = itQuadratic;
    EXPECT_THROW(fft.PeakApproximate(1.0), EInvalidParameter);
}

TEST_F(FftTest, ComplexBlockGivesAllLines) {
    // In a complex block every one of the 64 lines is kept, with none folded onto another; the
    // search below finds the largest.
    point.SetComplex(true);
    point.SetLength(64);
    point.SetSampleTime(1.0);
    for (int i = 0; i < 64; ++i) {
        point.Signal.Re[size_t(i)] = std::cos(2 * kPi * 5 * i / 64.0);
        point.Signal.Im[size_t(i)] = std::sin(2 * kPi * 5 * i / 64.0);
    }
    fft.SetDCDump(false);
    fft.AnalyzeData();
    ASSERT_EQ(R().Length, 64);
    // A rotating phasor of amplitude 1 on line 5 (time reversal moves it to line -5 = 59).
    int best = 0;
    for (int k = 0; k < 64; ++k) {
        if (R().Data1[size_t(k)] > R().Data1[size_t(best)]) best = k;
    }
    EXPECT_EQ(best, 59);
    EXPECT_NEAR(R().Data1[59], 1.0, 1e-9);
}

}  // namespace
}  // namespace mirel::spectral

namespace mirel::spectral {
namespace {

// The lean block spectrum gives the analysis's numbers to the bit, for every window, kind
// and scale: the study table and the window may take either.
TEST(BlockSpectrum, EqualsTheAnalysisOfTheSameBlock) {
    std::mt19937 random(3);
    std::normal_distribution<float> noise(0.0f, 2.0f);
    std::vector<float> block(2048);
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = 40.0f + 5.0f * float(std::sin(0.07 * double(i))) + noise(random);
    // This is 2048 samples at 0.1 s each.
    const double duration = 204.8;
    for (int window = wtRectangular; window <= wtExponent; ++window) {
        for (TSpectrumType type : {stAmplt, stRMS, stPower}) {
            for (bool logarithmic : {false, true}) {
                SCOPED_TRACE(testing::Message()
                             << "window " << window << " type " << type << " log " << logarithmic);
                TSpectrumPoint point;
                point.Active = true;
                TFFTAnalysis fft;
                fft.SetMPoint(&point);
                // With AutoCalculate off, only the explicit AnalyzeData below computes, after
                // every setting is in place.
                fft.AutoCalculate = false;
                point.SetLength(int32_t(block.size()));
                point.SetSampleTime(duration);
                for (size_t i = 0; i < block.size(); ++i)
                    point.Signal.Re[i] = double(block[i]) * 10.0;
                fft.SetSpectrumType(type);
                fft.SetDCDump(true);
                fft.SetLogSpan(ls90);
                fft.SetLogType(ltRelative);
                fft.SetLogarithmic(logarithmic);
                fft.SetWindow(TTimeWindow(window));
                fft.AnalyzeData();

                BlockSpectrumOptions options;
                options.window = TTimeWindow(window);
                options.type = type;
                options.scale = 10.0;
                options.logarithmic = logarithmic;
                options.logSpan = ls90;
                TSpectrum lean;
                BlockSpectrum(block, duration, options, lean);
                const TSpectrum& r = fft.ResultSpectrum();
                ASSERT_EQ(lean.Length, r.Length);
                EXPECT_EQ(lean.MaxFrequency, r.MaxFrequency);
                EXPECT_EQ(lean.MaxValue, r.MaxValue);
                // The lines are compared for exact equality over the first Length entries only.
                EXPECT_TRUE(
                    std::equal(r.Data1.begin(), r.Data1.begin() + r.Length, lean.Data1.begin()));
            }
        }
    }
}

}  // namespace
}  // namespace mirel::spectral

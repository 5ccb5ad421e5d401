#include "core/spectral/time_analysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "core/spectral/spectral_errors.h"

namespace mirel::spectral {
namespace {

TEST(Correlation, HandCheckedSequences) {
    const std::vector<double> x{1, 2, 3};
    EXPECT_EQ(AutoCorrelation(x, 3, ctNormal), (std::vector<double>{14, 8, 3}));
    EXPECT_EQ(AutoCorrelation(x, 3, ctBiased), (std::vector<double>{14.0 / 3, 8.0 / 3, 1.0}));
    EXPECT_EQ(AutoCorrelation(x, 3, ctUnbiased), (std::vector<double>{14.0 / 3, 4.0, 3.0}));
    const std::vector<double> a{1, 2}, b{1, 0, -1, 2};
    // r[lag] = sum a[k] b[k + lag]
    EXPECT_EQ(CrossCorrelation(a, b, 0, 3), (std::vector<double>{1, -2, 3, 2}));
}

TEST(Correlation, AComplexSignalIsCorrelatedAsComplexPairs) {
    // x[k] = e^{i w k}: r[m] = (n - m) e^{i w m}.
    const int n = 16;
    const double w = 0.7;
    std::vector<double> re(n), im(n);
    for (int k = 0; k < n; ++k) re[size_t(k)] = std::cos(w * k), im[size_t(k)] = std::sin(w * k);
    const auto r = AutoCorrelation(re, im, 4, ctNormal);
    for (int m = 0; m < 4; ++m) {
        EXPECT_NEAR(r[size_t(m)].real(), (n - m) * std::cos(w * m), 1e-12) << m;
        EXPECT_NEAR(r[size_t(m)].imag(), (n - m) * std::sin(w * m), 1e-12) << m;
    }
}

struct TimeTest : ::testing::Test {
    TSpectrumPoint point, second;
    TTimeAnalysis analysis;
    void SetUp() override {
        for (TSpectrumPoint* p : {&point, &second}) {
            p->SetLength(64);
            p->SetSampleTime(6.4);
            for (int i = 0; i < 64; ++i) p->Signal.Re[size_t(i)] = std::sin(0.3 * i) + 0.1 * i;
        }
        analysis.SetMPoint(&point);
    }
};

TEST_F(TimeTest, CorrelationLengths) {
    analysis.Transform = ttAutoCorr;
    analysis.SetCorrTaps1(100);
    analysis.AnalyzeData();
    EXPECT_EQ(analysis.ResultData().Length, 64);
    analysis.Transform = ttCrossCorr;
    try {
        analysis.AnalyzeData();
        FAIL();
    } catch (const EMPointIsNil& e) {
        EXPECT_STREQ(e.what(), "SPoint = nil, no channel is attached!");
    }
    analysis.SetSPoint(&second);
    analysis.SetCorrTaps1(10);
    analysis.SetCorrTaps2(3);
    analysis.AnalyzeData();
    EXPECT_EQ(analysis.ResultData().Length, 8);
}

TEST_F(TimeTest, ComplexPointsKeepTheirImaginaryPart) {
    TSpectrumPoint complex;
    complex.SetComplex(true);
    complex.SetLength(64);
    complex.SetSampleTime(6.4);
    for (int i = 0; i < 64; ++i) {
        complex.Signal.Re[size_t(i)] = point.Signal.Re[size_t(i)];
        complex.Signal.Im[size_t(i)] = std::cos(0.9 * i);
    }
    TTimeAnalysis both;
    both.SetMPoint(&complex);
    both.Transform = ttAutoCorr;
    both.SetCorrTaps1(8);
    both.AnalyzeData();
    analysis.Transform = ttAutoCorr;
    analysis.SetCorrTaps1(8);
    analysis.AnalyzeData();
    ASSERT_TRUE(both.ResultData().Complex);
    // r[0] = sum |x|^2 takes in the imaginary part.
    double im2 = 0;
    for (int i = 0; i < 64; ++i) im2 += std::cos(0.9 * i) * std::cos(0.9 * i);
    EXPECT_NEAR(both.ResultData().Re[0], analysis.ResultData().Re[0] + im2, 1e-9);
    EXPECT_NEAR(both.ResultData().Im[0], 0.0, 1e-9);

    both.Transform = ttCepstrum;
    analysis.Transform = ttCepstrum;
    both.AnalyzeData();
    analysis.AnalyzeData();
    double difference = 0;
    for (int i = 0; i < analysis.ResultData().Length; ++i) {
        difference +=
            std::abs(both.ResultData().Re[size_t(i)] - analysis.ResultData().Re[size_t(i)]);
    }
    EXPECT_GT(difference, 1e-3);  // the cepstrum sees the imaginary part too
}

TEST_F(TimeTest, DctThenInverseDctReturnsTheInput) {
    Dct dct;
    std::vector<double> in(64), mid(64), out(64);
    for (int i = 0; i < 64; ++i) in[size_t(i)] = point.Signal.Re[size_t(i)];
    dct.Forward(in, mid);
    dct.Inverse(mid, out);
    for (int i = 0; i < 64; ++i) EXPECT_NEAR(out[size_t(i)], in[size_t(i)], 1e-12);
    // Orthonormal: the energy is kept.
    double e1 = 0, e2 = 0;
    for (int i = 0; i < 64; ++i)
        e1 += in[size_t(i)] * in[size_t(i)], e2 += mid[size_t(i)] * mid[size_t(i)];
    EXPECT_NEAR(e1, e2, 1e-9);
    analysis.Transform = ttDct;
    analysis.AnalyzeData();
    EXPECT_EQ(analysis.ResultData().Re[0], 0.0);
    EXPECT_NEAR(analysis.ResultData().Re[1], mid[1], 1e-12);
}

TEST_F(TimeTest, ExtremaAndZeroCrossing) {
    for (int i = 0; i < 64; ++i)
        point.Signal.Re[size_t(i)] = std::sin(2 * std::numbers::pi * i / 32.0);
    analysis.AnalyzeData();  // windowed copy (rectangular)
    double t = 0.3;          // on the rising flank of the first peak (index 8 at 0.8 s)
    analysis.Maximum(t);
    EXPECT_NEAR(t, 0.8, 1e-12);
    t = 2.0;
    analysis.Minimum(t);
    EXPECT_NEAR(t, 2.4, 1e-12);
    t = 1.3;  // falling, above zero: forwards to the crossing at 1.6 s
    double value = 0;
    analysis.ZeroCrossing(t, value);
    EXPECT_NEAR(t, 1.6, 1e-9);
    EXPECT_EQ(value, 0.0);
    analysis.Transform = ttCepstrum;
    analysis.AnalyzeData();
    EXPECT_EQ(analysis.ResultData().Length, 32);
}

struct GeneratorTest : ::testing::Test {
    TSpectrumPoint point;
    TSignal generator;
    void SetUp() override { generator.SetMPoint(&point); }
    std::vector<double> Values() const {
        return {point.Signal.Re.begin(), point.Signal.Re.begin() + point.Length()};
    }
};

TEST_F(GeneratorTest, SquareDeltaAndRepeatedBlocks) {
    point.SetLength(8);
    point.SetSampleTime(1.0);
    generator.SignalType = stSquare;
    generator.SA1 = 2;
    generator.ProcessData();
    EXPECT_EQ(Values(), (std::vector<double>{2, 2, 2, 2, -2, -2, -2, -2}));
    point.SetLength(1024);
    generator.SignalType = stDelta;
    generator.SA1 = 1;
    generator.ProcessData();
    EXPECT_EQ(point.Signal.Re[0], 512.0);
    EXPECT_EQ(point.Signal.Re[1], 0.0);
    generator.SignalType = stGaussNoise;
    generator.DC2 = 1;
    generator.Dirty = true;
    generator.ProcessData();
    const auto first = Values();
    generator.ProcessData();
    EXPECT_EQ(Values(), first);  // without RealTime every call gives the same block
    generator.DC2 = 0;
    generator.Dirty = true;
    generator.ProcessData();
    EXPECT_TRUE(generator.ParameterError());
}

TEST_F(GeneratorTest, RealTimeContinuesThePhase) {
    point.SetLength(16);
    point.SetSampleTime(1.6);
    generator.SF1 = 0.7;
    generator.ProcessData();
    const auto a = Values();
    generator.ProcessData();
    EXPECT_EQ(Values(), a);
    generator.SetRealTime(true);
    generator.ProcessData();
    generator.ProcessData();  // the second block of a running signal
    for (int i = 0; i < 16; ++i) {
        const double x = 2 * std::numbers::pi * (i + 16) * 1.6 / 16;
        EXPECT_NEAR(point.Signal.Re[size_t(i)], std::sin(0.7 * x), 1e-12);
    }
    point.Signal.SampleTime = 0;
    EXPECT_THROW(generator.ProcessData(), EEntryInvalid);
}

}  // namespace
}  // namespace mirel::spectral

/*
 * Checks the spectral containers and helpers one behaviour at a time. Lengths round up to powers
 * of two, and the sampling values follow from the sample time. It also covers reversed tail
 * copies, mark list sorting and index guards, the phase convention, decibel conversion with a
 * floor, window tables and their corrections, and Kaiser settings. The last test shows that an
 * analysis forgets a point that is destroyed before it, and that a point outlives its analysis
 * without trouble.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "core/spectral/fft_analysis.h"
#include "core/spectral/measuring_point.h"
#include "core/spectral/spectral_errors.h"
#include "core/spectral/time_window.h"

namespace mirel::spectral {
namespace {

TEST(SpectrumPoint, LengthIsAPowerOfTwoAndTheSpectrumHalfOfIt) {
    // Each pair is (asked, expected): the asked length rounds up to the next power of two, so 1000
    // gives 1024 and 1025 gives 2048, while exact powers and 1 stay as they are.
    const std::pair<int, int> cases[] = {{1000, 1024}, {1024, 1024}, {3, 4}, {1, 1}, {1025, 2048}};
    for (auto [asked, length] : cases) {
        TSpectrumPoint p;
        p.SetLength(asked);
        EXPECT_EQ(p.Length(), length) << asked;
        EXPECT_EQ(p.Signal.Length, length);
        // The spectrum holds half the signal length but never less than one line, so a length of 1
        // still gives 1.
        EXPECT_EQ(p.Spectrum.Length, std::max(1, length / 2));
        // The real buffer is expected to hold four values past the length.
        EXPECT_EQ(p.Signal.Re.size(), size_t(length) + 4);
    }
    TSpectrumPoint p;
    p.SetLength(1000);
    // A length of 0 is not applied: the earlier 1024 stays.
    p.SetLength(0);
    EXPECT_EQ(p.Length(), 1024);
    // Worked case: 10 s over 1024 samples gives 102.4 Hz and 10/1024 = 0.009765625 s per sample.
    // The resolution is 1/10 = 0.1 Hz and the top frequency is half the rate, 51.2 Hz.
    p.SetSampleTime(10);
    EXPECT_DOUBLE_EQ(p.Signal.SampleRate, 102.4);
    EXPECT_DOUBLE_EQ(p.Signal.SampleInterval, 0.009765625);
    EXPECT_DOUBLE_EQ(p.Spectrum.Resolution, 0.1);
    EXPECT_DOUBLE_EQ(p.Spectrum.MaxFrequency, 51.2);
    EXPECT_DOUBLE_EQ(p.Spectrum.SampleRate, 102.4);
}

TEST(TimeSignal, LengthChangesKeepTheIntervalAndNegativeLengthsRaise) {
    TTimeSignal s;
    s.SetLength(1024);
    s.SetSampleTime(10);
    // Halving the length keeps the sample interval, so the duration halves: 512 * 10/1024 = 5 s.
    s.SetLength(512);
    EXPECT_DOUBLE_EQ(s.SampleTime, 5.0);
    EXPECT_DOUBLE_EQ(s.SampleInterval, 10.0 / 1024);
    // A negative sample time is ignored and the 5 s duration stays.
    s.SetSampleTime(-1);
    EXPECT_DOUBLE_EQ(s.SampleTime, 5.0);
    try {
        s.SetLength(-3);
        FAIL();
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "Invalid memory size: -3");
    }
}

TEST(TimeSignal, CopyReversedToEndFillsTheTail) {
    TTimeSignal src, dst;
    src.SetLength(4);
    dst.SetLength(8);
    for (int i = 0; i < 4; ++i) src.Re[size_t(i)] = i + 1;
    for (int i = 0; i < 8; ++i) dst.Re[size_t(i)] = -1;
    // The four source values are written reversed into the last four slots of the eight; the first
    // four keep their -1.
    dst.CopyReversedToEnd(&src);
    EXPECT_EQ(std::vector<double>(dst.Re.begin(), dst.Re.begin() + 8),
              (std::vector<double>{-1, -1, -1, -1, 4, 3, 2, 1}));
}

TEST(MarkList, SortOrdersAndIndexChecks) {
    // The list starts out sorting on column 1, and SetSortOrder(0) switches it to column 0.
    TMarkList list(1);
    list.Add({3, 5, 0, 10, 0, 0});
    list.Add({1, 9, 0, 30, 0, 0});
    list.Add({2, 1, 0, 20, 0, 0});
    list.Sort();
    EXPECT_EQ(list[2][1], 9.0);  // the largest amplitude last
    list.SetSortOrder(0);
    list.Sort();
    EXPECT_EQ(list[0][0], 1.0);
    Mark m{7, 7, 7, 7, 7, 7};
    // Index 5 is past the three marks, so Get leaves m untouched; likewise Delete(9) removes
    // nothing.
    list.Get(5, m);
    EXPECT_EQ(m[0], 7.0);
    list.Delete(9);
    EXPECT_EQ(list.Count(), 3);
}

TEST(Spectrum, PhaseConvention) {
    // The phase is read from the (re, im) pair of a line: (0, 1) is 0 degrees, (1, 0) is 90, (0,
    // -1) is 180, (-1, 0) is 270 and (1, 1) lies halfway at 45.
    EXPECT_DOUBLE_EQ(LinePhase(1, 0, 0, 0.1, 102.4), 90.0);  // a cosine
    EXPECT_DOUBLE_EQ(LinePhase(0, 1, 0, 0.1, 102.4), 0.0);
    EXPECT_DOUBLE_EQ(LinePhase(-1, 0, 0, 0.1, 102.4), 270.0);
    EXPECT_DOUBLE_EQ(LinePhase(0, -1, 0, 0.1, 102.4), 180.0);
    EXPECT_NEAR(LinePhase(1, 1, 0, 0.1, 102.4), 45.0, 1e-12);
}

TEST(Spectrum, LogarithmicRelativeToTheMaximumWithAFloor) {
    TSpectrum s;
    s.SetLength(4);
    s.Data1 = {10.0, 1.0, 0.001, 0.0, 0, 0, 0, 0};
    s.ComputeMinMax();
    // Values become dB relative to the maximum 10: 1 gives 20*log10(0.1) = -20. The value 0.001
    // would give -80 and is clipped to the 60 dB floor.
    s.ToLogarithmic(true, 60, 10);
    EXPECT_DOUBLE_EQ(s.Data1[0], 0.0);
    EXPECT_DOUBLE_EQ(s.Data1[1], -20.0);
    EXPECT_DOUBLE_EQ(s.Data1[2], -60.0);  // below a thousandth: the floor
    EXPECT_DOUBLE_EQ(s.Data1[3], -60.0);  // exactly zero: the floor
}

TEST(Windows, SmallTablesAndCornerValues) {
    std::vector<double> w;
    // These are the periodic Hanning values 0.5 - 0.5*cos(2*pi*j/8), for example j = 1 gives 0.5 -
    // 0.5*0.7071 = 0.1464, with the peak 1 at j = 4.
    BuildWindow(wtHanning, 8, 40, w);
    const double hanning[] = {0, 0.1464, 0.5, 0.8536, 1, 0.8536, 0.5, 0.1464};
    for (int j = 0; j < 8; ++j) EXPECT_NEAR(w[size_t(j)], hanning[j], 1e-4) << j;
    BuildWindow(wtBartlet, 8, 40, w);
    // The triangle rises in steps of 1/4 to 1 at the centre j = 4 and falls back, starting from 0.
    EXPECT_EQ(w, (std::vector<double>{0, 0.25, 0.5, 0.75, 1, 0.75, 0.5, 0.25}));
    // The tapered window is flat at 1 from index 100 through 899 and tapers over 100 samples at
    // each end; the returned correction is about 1.24.
    const double taperCorrection = BuildWindow(wtCosineTappered, 1000, 40, w);
    EXPECT_NEAR(w[99], 0.0937, 1e-4);
    EXPECT_EQ(w[100], 1.0);
    EXPECT_EQ(w[899], 1.0);
    EXPECT_NEAR(w[900], 0.0955, 1e-4);
    EXPECT_NEAR(taperCorrection, 1.24, 0.01);
    // The exponential window falls from 1 at the first sample to 0.01 at the last.
    BuildWindow(wtExponent, 1024, 40, w);
    EXPECT_DOUBLE_EQ(w[0], 1.0);
    EXPECT_NEAR(w[1023], 0.01, 1e-15);
    EXPECT_EQ(FixedWindowCorrection(wtExponent), 2.55832615);
    BuildWindow(wtChebyshev, 64, 40, w);
    EXPECT_DOUBLE_EQ(w[31], 1.0);  // the centre, index m = 31
    EXPECT_EQ(w[63], 0.0);         // even length: the last value is 0
    // Lengths too short for the window raise EFloatingPointErr: 4 for Chebyshev and 1 for Kaiser.
    EXPECT_THROW(BuildWindow(wtChebyshev, 4, 40, w), EFloatingPointErr);
    EXPECT_THROW(BuildWindow(wtKaiser, 1, 40, w), EFloatingPointErr);
}

TEST(Windows, KaiserBetaFromTheSidelobeAttenuation) {
    EXPECT_NEAR(KaiserBeta(40), 5.4816, 1e-4);
    EXPECT_NEAR(KaiserBeta(80), 10.734, 1e-3);
    TFFTAnalysis a;
    // The attenuation is clamped to 13..300 dB, and at the lower limit 13 the Kaiser beta is 0.
    a.SetSidelobeAtt(5);
    EXPECT_EQ(a.SidelobeAtt(), 13.0);
    EXPECT_EQ(a.KaiserBeta(), 0.0);
    a.SetSidelobeAtt(500);
    EXPECT_EQ(a.SidelobeAtt(), 300.0);
    EXPECT_NEAR(BesselI0(1.0), 1.2660658777520082, 1e-15);
}

TEST(Analysis, DestroyedPointIsForgotten) {
    TFFTAnalysis a;
    {
        TSpectrumPoint p;
        // The analysis keeps only a pointer to the point; leaving the block destroys the point,
        // which must clear that pointer.
        a.SetMPoint(&p);
        EXPECT_EQ(a.MPoint(), &p);
    }
    EXPECT_EQ(a.MPoint(), nullptr);
    try {
        // With no point, AnalyzeData raises EMPointIsNil instead of running.
        a.AnalyzeData();
        FAIL();
    } catch (const EMPointIsNil& e) {
        EXPECT_STREQ(e.what(), "MPoint = nil");
    }
    // Here the order is reversed: the analysis is destroyed while the point still lives.
    auto b = std::make_unique<TFFTAnalysis>();
    TSpectrumPoint p;
    b->SetMPoint(&p);
    b.reset();  // the analysis goes first: the point must not keep it
}

}  // namespace
}  // namespace mirel::spectral

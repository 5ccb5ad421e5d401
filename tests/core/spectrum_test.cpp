/*
 * Runs the FFT and autoregressive spectrum code on synthetic recordings and checks the numbers,
 * texts and files it produces. The FFT path turns a recording and settings into an FftRun: block
 * length, lines, resolution, band areas, smoothing, normalized units and ratios. The AR path fits
 * a Burg model and evaluates it on a fixed frequency grid to produce an ArRun. Band tables, ratio
 * lines, limit checks, cursor readouts and result files are all formatted from these runs. Golden
 * files pin the exact output and are rewritten when MIREL5_UPDATE_GOLDEN is set.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <numbers>
#include <random>

#include "core/config/band_limits.h"
#include "core/format/number_format.h"
#include "core/model/errors.h"
#include "core/spectrum/ar_spectrum.h"
#include "core/spectrum/bands.h"
#include "core/spectrum/fft_spectrum.h"
#include "core/spectrum/spectrum_files.h"
#include "core/spectrum/value_sheets.h"
#include "core/timediagram/markers.h"
#include "tests/core/temp_dir.h"
#include "tests/test_recording.h"

namespace mirel::spectrum {
namespace {

constexpr double kPi = std::numbers::pi;

// Wraps the shared recording builder with a fixed file path; its name appears upper-cased in chart
// titles.
template <class F>
std::unique_ptr<model::Recording> Make(int n, float period, F value) {
    return test::MakeRecording(n, period, value, "/data/rec01.ldf");
}

config::BandSettings Bands() {
    return test::StandardBands();
}

TEST(FftSpectrum, SineOnALineReadsTenTimesItsAmplitude) {
    // 2048 samples give a block of 1024; line 40 lies at 40 / (1024 * 0.1) Hz.
    auto rec = Make(2048, 0.1f, [](int i) { return 100.0 + std::sin(2 * kPi * 40 * i / 1024.0); });
    config::FftSettings s;
    s.window = 0;  // rectangular
    using config::SpectrumKind;
    // A unit sine reads 10 as amplitude, 10/sqrt(2) = 7.071 as RMS and 10^2 = 100 as power.
    const std::pair<SpectrumKind, double> kinds[] = {{SpectrumKind::kAmplitude, 10.0},
                                                     {SpectrumKind::kRms, 7.0710678},
                                                     {SpectrumKind::kPower, 100.0}};
    for (const auto& [kind, expected] : kinds) {
        s.spectrumKind = kind;
        const FftRun run = RunFftSpectrum(*rec, s, Bands());
        EXPECT_EQ(run.analysedCount, 1024);
        EXPECT_EQ(run.lineCount, 512);
        EXPECT_NEAR(run.spectrum[40], expected, 1e-4 * expected) << static_cast<int>(kind);
        EXPECT_NEAR(run.spectrum[41], 0.0, 1e-3) << static_cast<int>(kind);
    }
}

TEST(FftSpectrum, BlockLengths) {
    // Each tuple is (sample count, FFT block, AR block). The AR block is the largest power of two
    // not above the count, while the FFT block is smaller for 1024 and 65.
    const std::tuple<int32_t, int32_t, int32_t> cases[] = {
        {1000, 512, 512}, {1024, 512, 1024}, {65, 32, 64}, {1, 0, 1}, {0, 0, 0}};
    for (const auto& [count, fft, ar] : cases) {
        EXPECT_EQ(FftBlockLength(count), fft) << count;
        EXPECT_EQ(ArBlockLength(count), ar) << count;
    }
    auto rec = Make(2, 0.5f, [](int) { return 1.0; });
    // Two samples are too few for an FFT run, and the run raises Error.
    EXPECT_THROW(RunFftSpectrum(*rec, {}, Bands()), Error);
}

TEST(FftSpectrum, FootAndTitleOfTheDocumentedCase) {
    // 0.5 s and N = 512: 256 lines of 0.00390625 Hz up to 1 Hz.
    auto rec = Make(1024, 0.5f, [](int i) { return 50.0 + (i % 7); });
    config::FftSettings s;
    // Window 1 is the Hanning window, as the foot text shows.
    s.window = 1;
    const FftRun run = RunFftSpectrum(*rec, s, Bands());
    EXPECT_EQ(run.lineCount, 256);
    EXPECT_DOUBLE_EQ(run.resolution, 0.00390625);
    EXPECT_DOUBLE_EQ(run.maxFrequency, 1.0);
    EXPECT_EQ(FftChartFoot(run), "( 512 data points, Hanning Window, res.=0.004 Hz/line)");
    EXPECT_EQ(FftChartTitle(run), "PU Amplitude Spectrum of REC01.LDF from 0.00 to 256.00 s");
    EXPECT_EQ(FftLeftAxisTitle(run), "Amplitude Spectral Density (PU/sqrt(Hz))");
}

TEST(FftSpectrum, BandTakesTheFirstLinePastItsUpperLimit) {
    // 1024 samples of 0.09765625 s: df = 0.01 Hz.
    std::mt19937 gen(5);
    std::normal_distribution<double> noise(0, 1);
    // Only the first 1024 of the 2048 samples enter the block, and 1024 * 0.09765625 = 100 s gives
    // df = 0.01 Hz.
    auto rec = Make(2048, 0.09765625f, [&](int) { return 100.0 + noise(gen); });
    const FftRun run = RunFftSpectrum(*rec, {}, Bands());
    ASSERT_DOUBLE_EQ(run.resolution, 0.01);
    const BandPower& lf = run.bands.LF();
    EXPECT_EQ(lf.first, 4);
    // The band ends on the first line past its upper limit, not the last line inside it.
    EXPECT_EQ(lf.last, 16);  // 0.16 Hz
    double area = 0.0;
    for (int i = 5; i <= 16; ++i) area += (run.Value(i - 1) + run.Value(i)) / 2 * 0.01;
    EXPECT_NEAR(lf.area, area, 1e-12 * area);
}

TEST(FftSpectrum, SmoothedCurveAndSmoothedSource) {
    std::mt19937 gen(9);
    std::normal_distribution<double> noise(0, 1);
    auto rec = Make(4096, 0.25f, [&](int) { return 80.0 + noise(gen); });
    config::FftSettings s;
    config::BandSettings bands = Bands();
    // An enabled band from 0 Hz shows where the smoothed areas begin.
    bands.ulfEnabled = true, bands.ulfLow = 0.0, bands.ulfHigh = 0.4;
    for (const int index : {10, 150}) {  // direct sums and the long-window path
        // The smoothed curve exists only from line S to lineCount-1-S, so S lines at each end are
        // left out.
        s.smoothIndex = index;
        s.areaSource = config::AreaSource::kSmoothed;
        const FftRun run = RunFftSpectrum(*rec, s, bands);
        EXPECT_EQ(run.smoothFirst, index);
        EXPECT_EQ(run.smoothLast, run.lineCount - 1 - index);
        EXPECT_EQ(run.bands.bands[0].first, index);  // a band from 0 Hz starts at line S
        for (const int32_t i : {run.smoothFirst, run.lineCount / 2, run.smoothLast}) {
            double sum = 0.0;
            for (int j = i - index; j <= i + index; ++j)
                sum += run.spectrum[size_t(j)] * (index - std::abs(i - j)) / index;
            EXPECT_NEAR(run.SmoothedValue(i), sum / index, 1e-9 * sum) << index << " " << i;
        }
    }
}

TEST(FftSpectrum, NormalizedAreasOfBandsCoveringEverythingSumToAboutHundred) {
    std::mt19937 gen(2);
    std::normal_distribution<double> noise(0, 1);
    auto rec = Make(4096, 0.5f, [&](int) { return 60.0 + noise(gen); });
    config::BandSettings b = test::NoBands();
    // VLF 0.1..0.5 and LF 0.5..1.0 together cover everything from the normalization limit 0.1 Hz
    // up to the 1 Hz Nyquist frequency. The normalized areas should therefore add up to about 100.
    b.vlfEnabled = true, b.vlfLow = 0.1, b.vlfHigh = 0.5;
    b.lfEnabled = true, b.lfLow = 0.5, b.lfHigh = 1.0;
    b.nuLowLimit = 0.1;
    for (const bool normalized : {false, true}) {
        config::FftSettings s;
        s.normalized = normalized;
        const FftRun run = RunFftSpectrum(*rec, s, b);
        EXPECT_NEAR(run.bands.sumNu, 100.0, 1.5) << normalized;
        // The absolute sum equals the normalized sum times totalPower, whether or not the spectrum
        // itself is normalized.
        EXPECT_NEAR(run.bands.sumAbs, run.bands.sumNu * run.totalPower, 1e-9 * run.bands.sumAbs);
        // The automatic axis of normalized units holds every value.
        if (normalized) {
            for (std::ptrdiff_t i = 0; i < run.lineCount; ++i) {
                ASSERT_LE(run.Value(i), run.specMax) << i;
                ASSERT_GE(run.Value(i), run.specMin) << i;
            }
        }
    }
    // On the logarithmic scale normalized units do not apply: the values stay in dB.
    config::FftSettings log;
    log.normalized = true;
    log.scaleKind = config::ScaleKind::kLogarithmic;
    const FftRun run = RunFftSpectrum(*rec, log, b);
    // The run reports the setting it actually used, and normalized units are switched off here.
    // The values are dB at or below the 0 dB maximum, and Value returns them unchanged.
    EXPECT_FALSE(run.settings.normalized);
    EXPECT_LE(*std::max_element(run.spectrum.begin(), run.spectrum.end()), 0.0);
    EXPECT_EQ(run.Value(1), run.spectrum[1]);
}

// A band with no spectral line inside its limits is not measured: n.c. in every listing and
// left out of the sums, not the values of the first line past it.
TEST(FftSpectrum, BandsFinerThanTheResolutionAreNotComputed) {
    auto rec = Make(410, 0.1f, [](int i) { return 50 + 10 * std::sin(i * 0.3); });
    // 410 samples at 0.1 s give a block of 256, so the resolution is 1/(256*0.1) = 0.039 Hz.
    const FftRun run = RunFftSpectrum(*rec, {}, Bands());  // 0.039 Hz per line
    EXPECT_TRUE(run.bands.bands[1].measured);              // 0.003 to 0.04 Hz holds 0.039
    config::BandSettings narrow = Bands();
    narrow.ulfEnabled = true, narrow.ulfLow = 0.009, narrow.ulfHigh = 0.021;
    const FftRun shortRun = RunFftSpectrum(*rec, {}, narrow);
    const BandPower& none = shortRun.bands.bands[0];
    EXPECT_FALSE(none.measured);
    EXPECT_EQ(format::FormatFixed(none.maxFreq, 3), "n.c.");
    EXPECT_EQ(format::FormatFixed(none.areaNu, 3), "n.c.");
    EXPECT_GT(none.first, none.last);  // no area drawn
    double sum = 0.0;
    for (const BandPower& p : shortRun.bands.bands) {
        if (p.band.enabled && p.measured) sum += p.area;
    }
    // The absolute sum adds only bands that are both enabled and measured.
    EXPECT_DOUBLE_EQ(shortRun.bands.sumAbs, sum);
    const std::string rows = BandRows(shortRun.bands, "\n");
    // The row keeps the band limits and prints n.c. in all four value columns.
    EXPECT_EQ(rows.substr(0, rows.find('\n')),
              "0.009  0.021           n.c.           n.c.           n.c.           n.c.");
}

TEST(FftSpectrum, AFlatRangeHasNoNormalizedValues) {
    // A constant signal has zero total power, so normalized values, normalized band areas and the
    // LF/HF ratio are all left uncomputed.
    auto rec = Make(512, 0.5f, [](int) { return 42.0; });
    config::FftSettings s;
    s.normalized = true;
    const FftRun run = RunFftSpectrum(*rec, s, Bands());
    EXPECT_EQ(run.totalPower, 0.0);
    EXPECT_EQ(format::FormatFixed(run.Value(3), 7), "n.c.");
    EXPECT_EQ(format::FormatFixed(run.bands.LF().areaNu, 3), "n.c.");
    EXPECT_FALSE(run.ratios.lfHf);
}

TEST(SpectrumBands, RatiosShownAsThePartsSay) {
    struct Case {
        double lf, hf, mean;
        bool linear;
        bool lfHf, ccvLf, ccvHf;
    };
    const Case cases[] = {
        {0.0, 2.0, 50.0, true, false, false, false},  // LF = 0: all blank
        {4.0, 0.0, 50.0, true, false, true, false},   // HF = 0: CCVLF only
        {4.0, 1.0, 50.0, true, true, true, true},
        {4.0, 1.0, 50.0, false, true, false, false},  // logarithmic: no CCV
    };
    for (const Case& c : cases) {
        // The arguments are LF, HF, mean and whether the scale is linear. The CCV values need a
        // linear scale, a nonzero mean and a nonzero band.
        const SpectrumRatios r = ComputeRatios(c.lf, c.hf, c.mean, c.linear);
        EXPECT_EQ(r.lfHf.has_value(), c.lfHf);
        EXPECT_EQ(r.ccvLf.has_value(), c.ccvLf);
        EXPECT_EQ(r.ccvHf.has_value(), c.ccvHf);
        EXPECT_EQ(r.printed.has_value(), c.hf != 0.0);  // a report prints them when HF != 0
    }
    // Even when the optional LF/HF is blank, the printed set still holds zeros for LF and a share
    // of 1 for HF.
    const auto printed = ComputeRatios(0.0, 2.0, 50.0, true).printed;
    ASSERT_TRUE(printed);
    EXPECT_EQ(printed->lfHf, 0.0);
    EXPECT_EQ(printed->lfShare, 0.0);
    EXPECT_EQ(printed->hfShare, 1.0);
    const SpectrumRatios r = ComputeRatios(4.0, 1.0, 50.0, true);
    // 4/1 = 4 and 4/(4+1) = 0.8.
    EXPECT_DOUBLE_EQ(*r.lfHf, 4.0);
    EXPECT_DOUBLE_EQ(*r.lfShare, 0.8);
    EXPECT_DOUBLE_EQ(*r.ccvLf, 4.0);  // sqrt(4) * 100 / 50
    // A zero mean blanks only the CCV lines; the ratios print with four decimals, CCVHF before
    // CCVLF.
    EXPECT_EQ(RatioLines(ComputeRatios(4.0, 1.0, 0.0, true), "\n"),
              "LF/HF      = 4.0000\nLF/(LF+HF) = 0.8000\nHF/(LF+HF) = 0.2000\n"
              "CCVHF      = n.c. %\nCCVLF      = n.c. %\n");
}

TEST(SpectrumBands, BandRowOfTheDocumentedCase) {
    BandTable t;
    // Only band 2 is set; bands left at their defaults add no row.
    t.bands[2].band = {0.04, 0.15, true};
    t.bands[2].maxFreq = 0.1;
    t.bands[2].area = 12.3456;
    t.bands[2].areaNu = 45.6789;
    t.sumAbs = 30.0;
    // The columns are low and high limits, peak frequency, area to two decimals, normalized area
    // to three, and the share of the absolute sum: 12.3456/30*100 = 41.15.
    EXPECT_EQ(BandRows(t, "\n"),
              "0.040  0.150          0.100          12.35         45.679"
              "          41.15\n");
    t.sumAbs = 0.0;
    // A zero absolute sum prints no rows at all.
    EXPECT_EQ(BandRows(t, "\n"), "");
}

TEST(Burg, RecoversTheCoefficientsOfAnAr2Process) {
    std::mt19937 gen(11);
    std::normal_distribution<double> noise(0, 1);
    std::vector<double> x(1 << 14);
    // An AR(2) process driven by unit normal noise: Burg's fit should return the coefficients 0.75
    // and -0.5 and a residual mean square near the noise variance 1.
    for (size_t t = 2; t < x.size(); ++t) x[t] = 0.75 * x[t - 1] - 0.5 * x[t - 2] + noise(gen);
    std::vector<double> d;
    const double xms = memcof(x, 2, d);
    ASSERT_EQ(d.size(), 2u);
    EXPECT_NEAR(d[0], 0.75, 0.02);
    EXPECT_NEAR(d[1], -0.5, 0.02);
    EXPECT_NEAR(xms, 1.0, 0.05);
    // The density of the fitted model at phi: xms / |1 - d1 e^(i w) - d2 e^(2 i w)|^2.
    const double w = 2 * kPi * 0.1;
    const std::complex<double> z = 1.0 - d[0] * std::polar(1.0, w) - d[1] * std::polar(1.0, 2 * w);
    EXPECT_NEAR(evlmem(0.1, d, xms), xms / std::norm(z), 1e-12);
}

TEST(ArSpectrum, GridPointsStandForTheirOwnFrequency) {
    const std::pair<float, int32_t> grids[] = {
        {0.1f, 25000}, {0.2f, 12500}, {0.5f, 5000}, {0.01f, 25000}, {3000.0f, 0}};
    for (const auto& [dt, k] : grids) EXPECT_EQ(ArGridCount(dt), k) << dt;
    // A 0.5 Hz sine sampled every 0.2 s peaks at grid point 2500 (0.5 Hz).
    std::mt19937 gen(4);
    std::normal_distribution<double> noise(0, 0.1);
    auto rec = Make(4096, 0.2f,
                    [&](int i) { return 50 + std::sin(2 * kPi * 0.5 * i * 0.2) + noise(gen); });
    config::ArSettings s;
    s.order = 20;
    const ArRun run = RunArSpectrum(*rec, s, Bands());
    EXPECT_EQ(run.gridCount, 12500);
    const auto peak = std::max_element(run.density.begin() + 1, run.density.end());
    // A 0.5 Hz sine sits at 0.5/0.0002 = grid point 2500; point 0 is skipped when searching for
    // the peak.
    EXPECT_NEAR(double(peak - run.density.begin()), 2500.0, 5.0);
    // The rotated angles of the grid give the densities of angles computed one by one.
    for (int32_t i = 1; i <= run.gridCount; ++i) {
        // The model is evaluated at the frequency times the sample interval, that is, in cycles
        // per sample.
        const double direct = evlmem(ArRun::Frequency(i) * 0.2f, run.coefficients, run.residual);
        ASSERT_NEAR(run.density[size_t(i)], direct, 1e-10 * direct) << i;  // to 10 digits
    }
}

TEST(ArSpectrum, BandEdgesAndRefusals) {
    std::mt19937 gen(8);
    std::normal_distribution<double> noise(0, 1);
    auto rec = Make(1000, 0.1f, [&](int) { return 70.0 + noise(gen); });
    config::BandSettings b = test::NoBands();
    b.vlfEnabled = true, b.vlfLow = 0.01, b.vlfHigh = 0.05;
    b.ulfEnabled = true, b.ulfLow = 0.0, b.ulfHigh = 0.003;
    const ArRun run = RunArSpectrum(*rec, {}, b);
    // 1000 samples are cut to a modelled block of 512.
    EXPECT_EQ(run.modelledCount, 512);
    EXPECT_EQ(run.bands.bands[1].first, 50);
    // 0.05/0.0002 = 250 would sit on the limit, but the band ends on the next point, 251.
    EXPECT_EQ(run.bands.bands[1].last, 251);  // 0.0502 Hz
    EXPECT_EQ(run.bands.bands[0].first, 1);   // a band from 0 Hz starts at the first point
    // Limits on grid frequencies whose products i * 0.0002 miss them: 0.052 and 0.145 are
    // grid points 260 and 725, used by both bands they separate.
    config::BandSettings limits = Bands();
    limits.vlfHigh = limits.lfLow = 0.052;
    limits.lfHigh = limits.hfLow = 0.145;
    const ArRun factory = RunArSpectrum(*rec, {}, limits);
    // Each shared limit is used by both neighbouring bands: the lower band runs one point past it
    // and the upper band starts on it.
    EXPECT_EQ(factory.bands.bands[1].last, 261);  // VLF up to 0.0522 Hz
    EXPECT_EQ(factory.bands.bands[2].first, 260);
    EXPECT_EQ(factory.bands.bands[2].last, 726);  // LF up to 0.1452 Hz
    EXPECT_EQ(factory.bands.bands[3].first, 725);
    config::ArSettings tooHigh;
    tooHigh.order = 100;
    auto shortRec = Make(100, 0.1f, [](int i) { return double(i % 5); });
    // 100 samples give a block of 64, which cannot fit a model of order 100.
    EXPECT_THROW(RunArSpectrum(*shortRec, tooHigh, b), Error);  // N = 64 <= m
}

TEST(SpectrumBands, LimitsDialogChecks) {
    config::BandSettings before = Bands();
    const config::BandSettings none = test::NoBands();
    // BandLimitsProblem returns the first message that applies, or nullopt when the new limits
    // pass; no enabled band fails first.
    EXPECT_EQ(BandLimitsProblem(none, before), "Invalid ENABLED entry!");
    config::BandSettings b = Bands();
    b.vlfLow = 0.003, b.vlfHigh = 0.04, b.lfLow = 0.03, b.lfHigh = 0.15;
    // The VLF upper limit 0.04 lies above the LF lower limit 0.03, so the bands overlap.
    EXPECT_EQ(BandLimitsProblem(b, before), "Invalid LF SCALE entry!   (F2min > F1max)");
    b = Bands();
    b.hfLow = 0.5;  // above its upper limit 0.4
    EXPECT_EQ(BandLimitsProblem(b, before), "Invalid HF SCALE entry!   (max<min)");
    // A disabled band is not checked; the next band is compared with its old upper limit.
    b = Bands();
    b.lfEnabled = false, b.lfLow = 0.9, b.lfHigh = 0.1;
    b.hfLow = 0.12;
    EXPECT_EQ(BandLimitsProblem(b, before), "Invalid HF SCALE entry!   (F3min > F2max)");
    b.hfLow = 0.15;
    EXPECT_EQ(BandLimitsProblem(b, before), std::nullopt);
    b.vhfEnabled = true, b.vhfLow = 1.0, b.vhfHigh = 6.0;
    // VHF limits must lie within 0..5 Hz.
    EXPECT_EQ(BandLimitsProblem(b, before), "Invalid VHF SCALE entry!   (0 to 5 Hz)");
    b.vhfHigh = 2.0, b.nuLowLimit = 1.5;
    // The normalization low limit must lie within 0..1 Hz.
    EXPECT_EQ(BandLimitsProblem(b, before), "Invalid NU Low Limit entry!   (0 to 1 Hz)");
}

TEST(SpectrumReadouts, CursorLinesAndGridPoints) {
    auto rec = Make(1024, 0.5f, [](int i) { return 50.0 + (i % 7); });
    config::FftSettings s;
    s.smoothIndex = 10;
    const FftRun fft = RunFftSpectrum(*rec, s, Bands());
    const double f = fft.Frequency(20) + fft.resolution / 2;
    auto at = [](const format::ValueSheet& sheet, const char* key) {
        return sheet.Find(key)->text;
    };
    EXPECT_EQ(at(FftCursorReadout(fft, f, true), "density"), format::FormatFixed(fft.Value(20), 6));
    EXPECT_EQ(at(FftCursorReadout(fft, f, true), "smoothed"),
              format::FormatFixed(fft.SmoothedValue(20), 6));
    // With the flag false the density reads zero, and so do a line inside the smoothing margin (5
    // < S = 10) and a frequency above the 1 Hz maximum.
    EXPECT_EQ(at(FftCursorReadout(fft, f, false), "density"), "0.000000");
    EXPECT_EQ(at(FftCursorReadout(fft, fft.Frequency(5), true), "smoothed"), "0.000000");
    EXPECT_EQ(at(FftCursorReadout(fft, 2.0, true), "density"), "0.000000");

    const ArRun ar = RunArSpectrum(*rec, {}, Bands());
    // 0.01003 Hz lies at 50.15 steps of 0.0002 Hz and reads grid point 50; 0.0001 Hz lies below
    // the first point and reads zero.
    EXPECT_EQ(at(ArCursorReadout(ar, 0.01003), "density"), format::FormatFixed(ar.Value(50), 6));
    EXPECT_EQ(at(ArCursorReadout(ar, 0.0001), "density"), "0.000000");
    EXPECT_EQ(at(ArCursorReadout(ar, 0.01003), "frequency"), "0.010");
    // With LF = 0 the LF/HF entry of the ratio sheet is empty.
    EXPECT_EQ(at(RatioSheet(ComputeRatios(0, 1, 1, true)), "lf_hf"), "");
}

// Golden result files: 256 samples at 2 s (FFT: 128 samples, 64 lines; AR: 1250 points).
class SpectrumGoldenFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // Two sines at 0.02 and 0.2 Hz under a repeating pattern; at 2 s sampling the Nyquist
        // frequency is 0.25 Hz.
        rec_ = Make(256, 2.0f, [](int i) {
            return 100.0 + 8.0 * std::sin(2 * kPi * 0.02 * i * 2.0) +
                   3.0 * std::sin(2 * kPi * 0.2 * i * 2.0) + ((i * 37) % 11) * 0.3;
        });
    }
    // Setting MIREL5_UPDATE_GOLDEN rewrites the file before the comparison, so that run compares
    // the text with itself.
    void Check(const std::string& name, const std::string& text) {
        const std::string path = std::string(MIREL5_FIXTURES) + "/golden/" + name;
        if (std::getenv("MIREL5_UPDATE_GOLDEN")) test::WriteBytes(path, text);
        EXPECT_EQ(text, test::ReadBytes(path)) << "golden file " << name;
    }
    std::unique_ptr<model::Recording> rec_;
};

TEST_F(SpectrumGoldenFiles, FftAndArFilesOfEachKind) {
    config::BandSettings b = Bands();
    // The HF band is kept below the 0.25 Hz Nyquist frequency.
    b.hfHigh = 0.24;
    config::FftSettings fft;
    fft.spectrumKind = config::SpectrumKind::kPower;
    config::FftAxes axes;
    // 0..400 s selects 200 samples, and the FFT uses a block of 128 of them.
    timediagram::ZoomToTimes(*rec_, 0.0, 400.0);
    const FftRun run = RunFftSpectrum(*rec_, fft, b);
    // The last argument chooses the layout: density, table, or table without header.
    Check("fft_density.txt", *FftFileText(run, axes, 1));
    Check("fft_table.txt", *FftFileText(run, axes, 2));
    Check("fft_table_no_header.txt", *FftFileText(run, axes, 3));
    fft.scaleKind = config::ScaleKind::kLogarithmic;
    // No file text is produced on the logarithmic scale.
    EXPECT_FALSE(FftFileText(RunFftSpectrum(*rec_, fft, b), axes, 2));

    // The view is reset so that the AR model sees all 256 samples; its grid is 0.25/0.0002 = 1250
    // points.
    rec_->ResetView();
    rec_->UpdateAnalysisRange();
    config::ArSettings ar;
    ar.order = 8;
    const ArRun arRun = RunArSpectrum(*rec_, ar, b);
    Check("ar_density.txt", ArFileText(arRun, 1));
    Check("ar_table.txt", ArFileText(arRun, 2));
    Check("ar_table_no_header.txt", ArFileText(arRun, 3));
}

}  // namespace
}  // namespace mirel::spectrum

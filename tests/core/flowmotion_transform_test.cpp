// The flowmotion transform's economies: the band scales alone, the thinned series and the
// short inverse transforms keep the band powers; progress and Cancel.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <map>
#include <mutex>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "core/files/loader.h"
#include "core/flowmotion/decimation.h"
#include "core/flowmotion/flowmotion.h"
#include "core/flowmotion/flowmotion_run.h"
#include "core/model/errors.h"
#include "core/session/session.h"
#include "core/spectral/fft_plans.h"

namespace mirel::flowmotion {
namespace {

constexpr double kPi = std::numbers::pi;

struct Series {
    std::string name;
    std::vector<float> samples;
    double dt = 0.1;
};

// Three synthetic series (tones and a drift; noise with a spike; a chirp at 50 Hz) and two
// real recordings, at 10 and 100 Hz.
std::vector<Series> SeriesToCompare() {
    std::vector<Series> all;
    Series tones{"tones", std::vector<float>(12000), 0.1};
    for (size_t i = 0; i < tones.samples.size(); ++i) {
        const double t = double(i) * tones.dt;
        tones.samples[i] =
            float(20 + 3 * std::sin(2 * kPi * 0.1 * t) + 0.5 * std::sin(2 * kPi * 1.1 * t) +
                  0.8 * std::sin(2 * kPi * 0.03 * t));
    }
    all.push_back(tones);
    Series noise{"noise", std::vector<float>(30000), 0.05};
    std::mt19937 random(3);
    std::normal_distribution<double> normal(0.0, 1.0);
    double v = 0;
    for (float& x : noise.samples) x = float(50 + (v = 0.95 * v + normal(random)));
    noise.samples[12345] += 400;
    all.push_back(noise);
    Series chirp{"chirp", std::vector<float>(40000), 0.02};
    for (size_t i = 0; i < chirp.samples.size(); ++i) {
        const double t = double(i) * chirp.dt;
        chirp.samples[i] = float(30 + 2 * std::sin(2 * kPi * (0.01 + 0.001 * t) * t));
    }
    all.push_back(chirp);
    for (const char* file : {"flowmotion_full_0.1s.ldf", "labchart_ir2_0.01s.ldf"}) {
        session::Session s;
        files::LoadRecording(s.recording, s.staging, std::string(MIREL5_FIXTURES) + "/" + file);
        const model::Recording& rec = s.recording;
        all.push_back({file,
                       {rec.Samples.begin(), rec.Samples.begin() + rec.SampleCount},
                       double(rec.SamplePeriod)});
    }
    return all;
}

// a = b to `tolerance` of b.
void ExpectClose(double a, double b, const std::string& what, double tolerance = 1e-10) {
    if (std::isnan(b)) {
        EXPECT_TRUE(std::isnan(a)) << what;
    } else {
        EXPECT_NEAR(a, b, tolerance * std::abs(b)) << what;
    }
}

TEST(FlowmotionTransform, TheBandScalesAloneGiveEveryNumberOfTheWholeTransform) {
    config::FlowmotionSettings s;
    s.normalization = config::FlowNormalization::kNone;
    for (const Series& series : SeriesToCompare()) {
        SCOPED_TRACE(series.name);
        TransformOptions bandsOnly;
        bandsOnly.allScales = false;
        const FlowmotionResult whole = AnalyzeFlowmotion(series.samples, series.dt, s);
        const FlowmotionResult part = AnalyzeFlowmotion(series.samples, series.dt, s, bandsOnly);
        ASSERT_LT(part.scales.size(), whole.scales.size());
        EXPECT_EQ(part.gridScales, whole.gridScales);
        for (size_t b = 0; b < kBandCount; ++b) {
            ExpectClose(part.bands[b].power, whole.bands[b].power, BandName(b));
            EXPECT_EQ(part.bands[b].pixels, whole.bands[b].pixels);
            // The bands alone mirror the range only as far as their widest wavelet reaches
            // (16 scales), where the analytic wavelet's cut at 0 Hz still leaves a trace of
            // 1e-9 in a column's power near the ends (no run shows these cells).
            for (size_t c = 0; c < whole.courses[b].size(); ++c)
                ExpectClose(part.courses[b][c], whole.courses[b][c], "course", 1e-8);
        }
        // The scales transformed in both: the same spectrum and picture cells.
        size_t k = 0;
        while (whole.frequencies[k] != part.frequencies[0]) ++k;
        for (size_t j = 0; j < part.scales.size(); ++j, ++k) {
            ExpectClose(part.spectrum[j], whole.spectrum[k], "spectrum");
            for (int32_t c = 0; c < part.columns; c += 17) {
                // The picture holds single-precision values: to one or two of their steps.
                ExpectClose(part.scalogram[j * size_t(part.columns) + size_t(c)],
                            whole.scalogram[k * size_t(whole.columns) + size_t(c)], "picture",
                            3e-7);
            }
        }
    }
}

// Band powers of the real recordings from the transform of every sample at full length,
// before the transform was thinned and shortened (no normalisation; NaN: n.c.).
TEST(FlowmotionTransform, RealRecordingsKeepTheirBandPowersWithinHalfAPercent) {
    constexpr double nc = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* file;
        int decimation;
        double powers[kBandCount];
    } cases[] = {
        {"flowmotion_full_0.1s.ldf",
         1,
         {10.1607859, 2.27281598, 0.629506061, 0.242070981, 0.713485936}},
        {"labchart_bp_0.1s.ldf", 1, {nc, nc, 33075.7434, 4186.57377, 9707.35751}},
        {"labchart_ir2_0.01s.ldf", 15, {nc, 19.8027306, 45.3053422, 40.2585844, 790.294988}},
    };
    config::FlowmotionSettings settings;
    settings.normalization = config::FlowNormalization::kNone;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        session::Session s;
        files::LoadRecording(s.recording, s.staging, std::string(MIREL5_FIXTURES) + "/" + c.file);
        const FlowmotionRun run = RunFlowmotion(s.recording, settings);
        EXPECT_EQ(run.result.decimation, c.decimation);
        for (size_t b = 0; b < kBandCount; ++b) {
            if (std::isnan(c.powers[b])) {
                EXPECT_TRUE(std::isnan(run.result.bands[b].power)) << BandName(b);
            } else {
                EXPECT_NEAR(run.result.bands[b].power, c.powers[b], 0.005 * c.powers[b])
                    << BandName(b);
            }
        }
        const std::string text = FlowmotionFileText(run, false);
        EXPECT_EQ(text.find("Transform rate = 6.66667 Hz (every 15th sample") != std::string::npos,
                  c.decimation == 15)
            << text;
    }
}

TEST(FlowmotionTransform, TheAntiAliasFilterKeepsTheBandsAndStopsWhatWouldFoldIntoThem) {
    constexpr double dt = 0.01, top = 1.6;
    const int q = DecimationFactor(dt, top);
    EXPECT_EQ(q, 15);
    EXPECT_EQ(DecimationFactor(0.1, top), 1);
    EXPECT_EQ(DecimationFactor(0.05, top), 3);
    // The largest difference between a thinned tone and the tone itself, ends included.
    const auto errorAfter = [&](double hz) {
        std::vector<double> y(60000);
        for (size_t i = 0; i < y.size(); ++i) y[i] = std::sin(2 * kPi * hz * double(i) * dt);
        // The thinned range itself: its extension without mirror.
        std::vector<double> out((y.size() + size_t(q) - 1) / size_t(q));
        DecimatedExtension(y, q, dt, top)(out, 0);
        EXPECT_EQ(out.size(), (y.size() + q - 1) / q);
        double worst = 0;
        for (size_t j = 100; j + 100 < out.size(); ++j) {
            const double expected = hz < 3.0 ? std::sin(2 * kPi * hz * double(j * q) * dt) : 0.0;
            worst = std::max(worst, std::abs(out[j] - expected));
        }
        return worst;
    };
    for (const double hz : {0.01, 0.1, 1.0, 1.6, 2.4}) EXPECT_LT(errorAfter(hz), 2e-4) << hz;
    // 4.3, 8 and 25 Hz would fold onto 2.4, 1.3 and 1.7 Hz at 6.67 Hz.
    for (const double hz : {4.3, 8.0, 25.0}) EXPECT_LT(errorAfter(hz), 2e-4) << hz;
}

// The transform's definition at every sample: one FFT of the range between its whole mirror
// images (zero-padded), per scale the wavelet's lines and one inverse FFT of that length.
std::vector<std::complex<double>> WholeTransform(const std::vector<double>& y, double s,
                                                 int64_t& offset) {
    const auto n = int32_t(y.size());
    const int32_t m = spectral::FastFftLength(3 * n);
    spectral::RealFftBuffers forward(m);
    std::span<double> in = forward.In();
    std::fill(in.begin(), in.end(), 0.0);
    for (int32_t k = 0; k < 3 * n; ++k) in[size_t(k)] = y[size_t(MirroredIndex(k - n, n))];
    forward.Run();
    spectral::ComplexFftBuffers inverse(m, true);
    std::span<std::complex<double>> lines = inverse.In();
    std::fill(lines.begin(), lines.end(), std::complex<double>());
    const auto spectrum = forward.Out();
    for (size_t j = 1; j < spectrum.size(); ++j) {
        const double d = s * 2 * kPi * double(j) / m - kOmega0;
        lines[j] = spectrum[j] * (2 * std::exp(-0.5 * d * d) / m);
    }
    inverse.Run();
    offset = n;
    return {inverse.Out().begin(), inverse.Out().end()};
}

// Long ranges run their small scales on blocks and their large ones thinned; each scale's
// stretches join up and hold the coefficients of the transform at full length.
TEST(FlowmotionTransform, BlocksAndTheThinnedSeriesGiveTheCoefficientsOfTheWholeTransform) {
    std::vector<double> y(300000);
    std::mt19937 random(5);
    std::normal_distribution<double> normal(0.0, 0.2);
    for (size_t i = 0; i < y.size(); ++i) {
        const auto t = double(i);
        y[i] = std::sin(2 * kPi * t / 50) + 0.5 * std::sin(2 * kPi * t / 3000) +
               0.3 * std::sin(2 * kPi * t / 17 + 1) + normal(random);
    }
    // Scales on blocks (below 256, steps 1 to 8) and thinned (steps 16 and more, and one with
    // the finer step of a short stretch outside the cone); all above 4.8 samples, below
    // which the Nyquist frequency cuts the wavelet and so gives weight to every sample.
    const std::vector<double> scales = {5.0, 7.0, 40.0, 200.0, 300.0, 1000.0, 5000.0};
    std::vector<int32_t> steps;
    for (const double s : scales) steps.push_back(CoefficientStep(s));
    steps[5] = 4;
    std::map<size_t, std::vector<ScaleCoefficients>> stretches;
    std::map<size_t, std::vector<std::vector<std::complex<double>>>> copies;
    std::mutex mutex;
    MorletTransform(y.size(), MirroredExtension(y), scales, steps, 2,
                    [&](int worker, size_t k, const ScaleCoefficients& w) {
                        EXPECT_TRUE(worker == 0 || worker == 1);
                        const std::lock_guard lock(mutex);
                        copies[k].emplace_back(w.values.begin(), w.values.end());
                        stretches[k].push_back(w);
                    });
    ASSERT_EQ(stretches.size(), scales.size());
    for (size_t k = 0; k < scales.size(); ++k) {
        SCOPED_TRACE(scales[k]);
        int64_t offset = 0;
        const std::vector<std::complex<double>> whole = WholeTransform(y, scales[k], offset);
        double peak = 0;
        for (const auto& v : whole) peak = std::max(peak, std::abs(v));
        // The stretches in order of position: each starts where the one before ended.
        std::vector<size_t> order(stretches[k].size());
        for (size_t j = 0; j < order.size(); ++j) order[j] = j;
        std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
            return stretches[k][a].first < stretches[k][b].first;
        });
        int64_t next = stretches[k][order.front()].first;
        EXPECT_LE(next, -steps[k]);
        double worst = 0;
        for (const size_t j : order) {
            const ScaleCoefficients& w = stretches[k][j];
            EXPECT_EQ(w.first, next);
            EXPECT_EQ(w.step, steps[k]);
            for (size_t i = 0; i < copies[k][j].size(); ++i) {
                const int64_t p = w.first + int64_t(i) * w.step;
                worst =
                    std::max(worst, std::abs(copies[k][j][i] - whole[size_t(p + offset)]) / peak);
            }
            next = w.first + int64_t(copies[k][j].size() - 1) * w.step;
        }
        EXPECT_GE(next, int64_t(y.size()) - 1 + steps[k]);
        // The transform mirrors 16 scales beyond either end: the analytic cut at 0 Hz
        // leaves a trace of 1e-8 there.
        EXPECT_LT(worst, 1e-7);
    }
}

TEST(FlowmotionTransform, ProgressIsReportedAndCancelStopsTheRun) {
    std::vector<float> x(200000);
    for (size_t i = 0; i < x.size(); ++i) x[i] = float(10 + std::sin(0.01 * double(i)));
    config::FlowmotionSettings s;
    TransformOptions options;
    std::vector<double> shares;
    options.progress = [&](double share) {
        shares.push_back(share);
        return true;
    };
    AnalyzeFlowmotion(x, 0.1, s, options);
    ASSERT_FALSE(shares.empty());
    EXPECT_TRUE(std::is_sorted(shares.begin(), shares.end()));
    EXPECT_GE(shares.front(), 0.0);
    EXPECT_LE(shares.back(), 1.0);
    options.progress = [](double) { return false; };
    EXPECT_THROW(AnalyzeFlowmotion(x, 0.1, s, options), Cancelled);
}

}  // namespace
}  // namespace mirel::flowmotion

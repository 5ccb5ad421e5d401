// Excluded stretches in the analyses: the statistics leave their samples out exactly as a
// recording without them would, segments mostly excluded are skipped, and the spectra
// analyse the series bridged by straight lines across them.

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "core/spectrum/fft_spectrum.h"
#include "core/statistics/histogram.h"
#include "core/statistics/result_files.h"
#include "core/statistics/runs.h"
#include "core/statistics/stat_kernel.h"
#include "tests/test_recording.h"

namespace mirel {
namespace {

using model::Event;
using model::EventKind;

std::vector<float> Noise(size_t n) {
    std::mt19937 gen(3);
    std::normal_distribution<float> e(20.0f, 4.0f);
    std::vector<float> v(n);
    for (float& x : v) x = e(gen);
    return v;
}

// dt 0.1 s: sample k at (k + 1) / 10 s. Stretches 10-20 s (samples 99..199), 55.05-55.35 s
// (samples 550..552) and one from before the start.
const std::vector<Event> kExcluded = {{10.0, 20.0, EventKind::kExcluded, "moved"},
                                      {55.05, 55.35, EventKind::kExcluded, ""},
                                      {-1.0, 0.25, EventKind::kExcluded, ""}};

// The samples of `v` no stretch of kExcluded covers, cut out and joined.
std::vector<float> WithoutExcluded(const std::vector<float>& v) {
    std::vector<float> kept;
    for (size_t k = 0; k < v.size(); ++k) {
        const double t = double(k + 1) * 0.1;
        bool out = false;
        for (const Event& e : kExcluded) out = out || (t >= e.start - 1e-9 && t <= *e.end + 1e-9);
        if (!out) kept.push_back(v[k]);
    }
    return kept;
}

TEST(Exclusion, StatisticsEqualThoseOfTheRecordingWithoutTheSamples) {
    const std::vector<float> v = Noise(1200);
    auto rec = test::MakeRecording(v, 0.1f, "/data/cut.ldf", 30);
    rec->Events = kExcluded;
    const std::vector<float> kept = WithoutExcluded(v);
    ASSERT_EQ(kept.size(), 1200u - 101u - 3u - 2u);
    auto cut = test::MakeRecording(kept, 0.1f, "/data/kept.ldf", 30);
    statistics::StatResults a, b;
    statistics::CalcStatistics(*rec, a);
    statistics::CalcStatistics(*cut, b);
    EXPECT_EQ(a.sampleCount, b.sampleCount);
    for (const auto member : {&statistics::StatResults::mean, &statistics::StatResults::sd,
                              &statistics::StatResults::minimum, &statistics::StatResults::maximum,
                              &statistics::StatResults::rmssd, &statistics::StatResults::sdsd,
                              &statistics::StatResults::median}) {
        EXPECT_NEAR(a.*member, b.*member, 1e-9 * std::abs(b.*member));
    }
    // Segments of 30 s: the first (0-30 s) keeps 197 of 300 samples and stays; a stretch
    // over more than half of one skips it.
    ASSERT_EQ(a.segExcluded.size(), 4u);
    EXPECT_EQ(a.segExcluded[0], 0);
    EXPECT_EQ(a.segCount[0], 300 - 101 - 2);
    rec->Events.push_back({61.0, 80.0, EventKind::kExcluded, ""});
    statistics::CalcStatistics(*rec, a);
    EXPECT_EQ(a.segExcluded[2], 1);
    EXPECT_TRUE(std::isnan(a.segMean[2]));
    EXPECT_FALSE(std::isnan(a.sdann));

    // The histogram and the trend count the same samples.
    rec->Events = kExcluded;
    const auto h = statistics::ComputeHistogram(*rec, 1.0, b.median);
    EXPECT_EQ(h.n, double(kept.size()));
    EXPECT_NEAR(h.mean, b.mean, 1e-9 * b.mean);

    // The result file states what was left out.
    const std::string text =
        statistics::StatisticsFileText(statistics::RunStatistics(*rec, {}), '.');
    EXPECT_NE(text.find("Excluded: 3 stretches, 10.6 s (8.8 %)"), std::string::npos) << text;
    EXPECT_NE(text.find("  excluded 10-20 s moved"), std::string::npos);
}

TEST(Exclusion, SpectraAnalyseTheBridgedSeries) {
    std::vector<float> v = Noise(2048);
    auto rec = test::MakeRecording(v, 0.1f, "/data/bridge.ldf");
    rec->Events = {{30.05, 40.05, EventKind::kExcluded, ""}};  // samples 300..399
    // The series bridged by hand: a straight line from sample 299 to sample 400.
    std::vector<float> bridged = v;
    for (int k = 300; k <= 399; ++k) {
        const double w = double(k - 299) / 101.0;
        bridged[size_t(k)] = float(v[299] + (v[400] - v[299]) * w);
    }
    auto even = test::MakeRecording(bridged, 0.1f, "/data/bridged.ldf");
    const config::FftSettings s;
    const config::BandSettings bands;
    const auto a = spectrum::RunFftSpectrum(*rec, s, bands);
    const auto b = spectrum::RunFftSpectrum(*even, s, bands);
    ASSERT_EQ(a.spectrum.size(), b.spectrum.size());
    for (size_t i = 0; i < a.spectrum.size(); ++i)
        EXPECT_NEAR(a.spectrum[i], b.spectrum[i], 1e-6 * (1 + std::abs(b.spectrum[i])));
    EXPECT_EQ(a.range.exclusions.samples, 100);
    const auto series = model::RangeSeries(*rec);
    EXPECT_EQ(series.bridged, 100);
    EXPECT_NE(series.samples.data(), rec->Samples.data());
    EXPECT_EQ(model::RangeSeries(*even).samples.data(), even->Samples.data());  // no copy
}

}  // namespace
}  // namespace mirel

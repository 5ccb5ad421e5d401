/*
 * Checks the statistics code on small hand-made recordings and fixed random data: Student t
 * lookup, whole-segment spans, the summary kernel, order statistics, trend fits, segment spread
 * and histograms. CalcStatistics fills a StatResults from the analysed range of a recording,
 * including per-segment means when at least two whole segments fit. FitTrends and the histogram
 * builder read the same recording, and a filtered signal is used after UpdateWorkingSignal has
 * run. The Run* and *FileText pairs produce report text, which is compared with golden files.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <random>

#include "core/model/errors.h"
#include "core/statistics/histogram.h"
#include "core/statistics/result_files.h"
#include "core/statistics/stat_kernel.h"
#include "core/statistics/student_t.h"
#include "core/statistics/trend.h"
#include "core/timediagram/butterworth.h"
#include "core/timediagram/markers.h"
#include "tests/core/temp_dir.h"
#include "tests/test_recording.h"

namespace mirel::statistics {
namespace {

// Segments default to 10 s.
std::unique_ptr<model::Recording> Make(const std::vector<float>& v, float period,
                                       int segmentLength = 10) {
    return test::MakeRecording(v, period, "/data/fixture.ldf", segmentLength);
}

TEST(StudentT, TableBoundaries) {
    // Each tuple is (sample count, t95, t99). The table steps between 42 and 43, 90 and 91, 120
    // and 121, and 201 and 202; from 202 on it uses the normal values 1.96 and 2.5758.
    const std::tuple<long long, double, double> cases[] = {
        {2, 12.706, 63.657}, {41, 2.021, 2.704}, {42, 2.021, 2.704},  {43, 2.018, 2.698},
        {81, 1.99, 2.639},   {90, 1.99, 2.639},  {91, 1.987, 2.632},  {101, 1.984, 2.626},
        {120, 1.984, 2.626}, {121, 1.98, 2.617}, {201, 1.972, 2.601}, {202, 1.96, 2.5758},
        {300, 1.96, 2.5758},
    };
    for (auto [n, t95, t99] : cases) {
        EXPECT_EQ(StudentT(n).first, t95) << n;
        EXPECT_EQ(StudentT(n).second, t99) << n;
    }
    // A single sample has no t value.
    EXPECT_TRUE(std::isnan(StudentT(1).first));
}

TEST(Segments, FirstCountAndMembership) {
    // From 5 to 95 s, whole 10 s segments start at 10 s (index 1); eight of them fit, ending at 90
    // s.
    const SegmentSpan span = WholeSegments(5, 95, 10);
    EXPECT_EQ(span.first, 1);
    EXPECT_EQ(span.count, 8);
    EXPECT_EQ(WholeSegments(0, 20, 10).count, 2);
    EXPECT_EQ(WholeSegments(100.000001490116, 400.000005960464, 60).first, 2);
    // dt = 0.1 s, L = 10 s: segment 0 holds samples 0..99; with the float interval
    // (0.100000001) sample 99 ends just after 10 s and belongs to segment 1 as well.
    EXPECT_EQ(SegmentSamples(0, 10, 0.1f, 1000), (std::pair<int64_t, int64_t>{0, 99}));
    EXPECT_EQ(SegmentSamples(1, 10, 0.1f, 1000), (std::pair<int64_t, int64_t>{99, 199}));
    // At 0.5 s, segment 1 covers 10..20 s, which is samples 20..39.
    EXPECT_EQ(SegmentSamples(1, 10, 0.5f, 1000), (std::pair<int64_t, int64_t>{20, 39}));
    // Segment 5 starts at 50 s, past the 20 s of 40 samples, so it has no last sample.
    EXPECT_EQ(SegmentSamples(5, 10, 0.5f, 40).second, -1);  // beyond the recording
}

TEST(Kernel, SummaryValuesOnAHandCheckedRange) {
    auto rec = Make({1, 2, 3, 4, 5}, 1.0f);
    StatResults r;
    CalcStatistics(*rec, r);
    EXPECT_EQ(r.sampleCount, 5);
    EXPECT_EQ(r.maximum, 5);
    EXPECT_EQ(r.minimum, 1);
    EXPECT_EQ(r.maxMinRatio, 5);
    EXPECT_EQ(r.mean, 3);
    // Squared deviations 4+1+0+1+4 = 10 over n-1 = 4 give 2.5; the 95% interval uses t = 2.776 for
    // five samples.
    EXPECT_DOUBLE_EQ(r.variance, 2.5);
    EXPECT_DOUBLE_EQ(r.se, std::sqrt(2.5) / std::sqrt(5.0));
    EXPECT_DOUBLE_EQ(r.ci95, r.se * 2.776);
    // Every successive difference is 1, so RMSSD is 1 and their spread SDSD is 0.
    EXPECT_DOUBLE_EQ(r.rmssd, 1.0);
    EXPECT_DOUBLE_EQ(r.sdsd, 0.0);
    EXPECT_EQ(r.median, 3);  // the middle of five
    // A 5 s range holds no two whole 10 s segments.
    EXPECT_FALSE(r.segmentsValid);
    EXPECT_EQ(r.segmentCount, 0);
}

TEST(Kernel, ExtremesStartFromTheFirstSampleAndMedianTakesTheLowerMiddle) {
    auto negative = Make({-4, -2, -3, -1}, 1.0f);
    StatResults r;
    CalcStatistics(*negative, r);
    EXPECT_EQ(r.maximum, -1);  // not 0
    EXPECT_EQ(r.minimum, -4);
    EXPECT_EQ(r.median, -3);  // 1..4 sorted: the lower of the two middle values
    auto withZero = Make({0, 2, 7}, 1.0f);
    CalcStatistics(*withZero, r);
    // A zero minimum gives the fixed ratio 99999999 instead of a division by zero.
    EXPECT_EQ(r.maxMinRatio, 99999999.0);
}

TEST(Kernel, OrderStatisticsMatchASortedCopy) {
    std::mt19937 random(7);
    std::normal_distribution<float> noise(0.0f, 50.0f);
    std::vector<std::vector<float>> cases = {
        {5.0f}, {2.0f, -1.0f}, {3.0f, 3.0f, 3.0f, 3.0f}, {-0.5f, 0.0f, 1e-30f, -1e-30f, 1e30f}};
    std::vector<float> wide(10001);
    for (float& v : wide) v = noise(random);
    cases.push_back(wide);
    std::vector<float> steps(5000);  // many equal values sharing the upper key bits
    for (size_t i = 0; i < steps.size(); ++i) steps[i] = 100.0f + float(i % 7) * 0.001f;
    cases.push_back(steps);
    for (const auto& values : cases) {
        std::vector<float> sorted = values;
        std::sort(sorted.begin(), sorted.end());
        // The smallest, middle and largest order statistics must match a full sort, including
        // signed tiny values, huge values and long runs of equal values.
        for (size_t k : {size_t(0), values.size() / 2, values.size() - 1}) {
            EXPECT_EQ(OrderStatistic(values, k), sorted[k]) << values.size() << " k=" << k;
        }
    }
}

TEST(Kernel, UndefinedValuesAreNotComputed) {
    auto two = Make({5, 5}, 1.0f);
    StatResults r;
    CalcStatistics(*two, r);
    EXPECT_TRUE(std::isnan(r.sdsd));  // n - 2 = 0
    // The undefined SDSD prints as n.c. in the report.
    const std::string text = StatisticsFileText(RunStatistics(*two, {}));
    EXPECT_NE(text.find("  SDSD             =               n.c. PU"), std::string::npos) << text;
    auto zeroMean = Make({-1, 1, 0}, 1.0f);
    CalcStatistics(*zeroMean, r);
    // A zero mean leaves the coefficient of variation undefined.
    EXPECT_TRUE(std::isnan(r.cv));
}

TEST(Kernel, SegmentsOfTheRange) {
    std::vector<float> v(40);
    // Each 10-sample segment alternates between a multiple of 10 and one more, so the means are
    // 0.5, 10.5, 20.5 and 30.5.
    for (int i = 0; i < 40; ++i) v[size_t(i)] = float(i / 10 * 10 + i % 2);  // 0/1, 10/11, ...
    auto rec = Make(v, 0.5f, 5);  // 20 s, segments of 5 s = 10 samples
    StatResults r;
    CalcStatistics(*rec, r);
    ASSERT_TRUE(r.segmentsValid);
    EXPECT_EQ(r.firstSegment, 0);
    ASSERT_EQ(r.segmentCount, 4);
    EXPECT_DOUBLE_EQ(r.segMean[0], 0.5);
    EXPECT_DOUBLE_EQ(r.segMean[3], 30.5);
    EXPECT_EQ(r.samplesPerSegment, 10);
    // SDANN is the SD of the segment means around 15.5: deviations of 15, 5, 5 and 15 give
    // sqrt(500/3).
    EXPECT_NEAR(r.sdann, std::sqrt((15.0 * 15 + 5 * 5 + 5 * 5 + 15 * 15) / 3), 1e-12);
    // Comparing segment 1 with itself gives t = 0.
    EXPECT_DOUBLE_EQ(SegmentTTest(r, 1, 1), 0.0);
    // A range a little shorter than two segments has none.
    timediagram::ZoomToTimes(*rec, 2, 11.5);
    CalcStatistics(*rec, r);
    EXPECT_FALSE(r.segmentsValid);
    EXPECT_TRUE(r.segMean.empty());
}

TEST(Trend, ExactLineAndEverySegment) {
    std::vector<float> v(200);
    // The values lie on 2 + 0.5*t with t = (i + 1) * 0.5 s, so the whole recording, the range and
    // every segment fit it exactly.
    for (int i = 0; i < 200; ++i) v[size_t(i)] = 2.0f + 0.5f * float((i + 1) * 0.5);
    auto rec = Make(v, 0.5f, 10);  // 100 s
    const TrendResult t = FitTrends(*rec);
    for (const TrendFit& fit : {t.whole, t.range, t.segments[0], t.segments[9]}) {
        EXPECT_NEAR(fit.A, 2.0, 1e-9);
        EXPECT_NEAR(fit.B, 0.5, 1e-11);
        EXPECT_NEAR(fit.R2, 1.0, 1e-12);
        EXPECT_NEAR(fit.SEE, 0.0, 1e-6);
    }
    // Ten segments give M = 9.
    EXPECT_EQ(t.M, 9);
    EXPECT_EQ(t.segments.size(), 10u);
}

TEST(Trend, ARangeShorterThanOneSegmentHasOneSegmentRow) {
    std::vector<float> v(40);
    for (int i = 0; i < 40; ++i) v[size_t(i)] = float(i);
    auto rec = Make(v, 0.5f, 60);  // 20 s, segments of 60 s: round(20 - 60) div 60 = 0
    const TrendResult t = FitTrends(*rec);
    EXPECT_EQ(t.M, 0);
    ASSERT_EQ(t.segments.size(), 1u);
    EXPECT_NEAR(t.segments[0].B, 2.0, 1e-9);  // fitted over the samples it holds
    // The single row covers segment 1 from 0 to 60 s.
    EXPECT_NE(TrendFileText(RunTrend(*rec, {})).find("\r\n  1      0        60"),
              std::string::npos);
}

TEST(Kernel, SegmentWorkFollowsTheSamplesNotTheDuration) {
    // Ten samples an hour apart: 36000 s of one-second segments would be mostly empty.
    auto rec = Make(std::vector<float>(10, 1.0f), 3600.0f, 1);
    StatResults r;
    EXPECT_THROW(CalcStatistics(*rec, r), Error);
    EXPECT_THROW(FitTrends(*rec), Error);
    rec->SegmentLength = 7200;  // two samples per segment: fine
    EXPECT_NO_THROW(CalcStatistics(*rec, r));
    EXPECT_EQ(r.segmentCount, 5);
}

TEST(Kernel, SpreadOfSegmentsPairsEachMeanWithItsOwnDeviation) {
    StatResults r;
    // The NaN mean is skipped. Mean+SD gives 15 and 20.1, so the highest is 20.1; mean-SD gives 5
    // and 19.9, so the lowest is 5.
    r.segMean = {10, 20, std::nan("")};
    r.segSD = {5, 0.1, 1};
    const auto spread = SpreadOfSegments(r);
    ASSERT_TRUE(spread);
    EXPECT_DOUBLE_EQ(spread->highest, 20.1);  // not max(mean) + max(SD) = 25
    EXPECT_DOUBLE_EQ(spread->lowest, 5);
    // With no segments there is no spread.
    EXPECT_FALSE(SpreadOfSegments(StatResults{}));
}

TEST(Trend, LongRecordingKeepsItsSlope) {
    std::vector<float> v(1000001);
    // The samples rise by 0.001 per second over 10000 s, and the fitted slope must survive float
    // samples of a million points.
    for (size_t i = 0; i < v.size(); ++i) v[i] = 100.0f + 0.001f * float(i) * 0.01f;
    auto rec = Make(v, 0.01f, 60);
    const TrendFit fit = FitSamples(*rec, 0, rec->SampleCount - 1);
    EXPECT_NEAR(fit.B, 0.001, 1e-6);
    EXPECT_NEAR(fit.A, 100.0, 1e-3);
}

TEST(Histogram, EdgesModeAndGauss) {
    // Class range 0..4.7 (automatic Y axis), w = 1: the classes run to the one holding 4.7,
    // centred 0..5 with edges -0.5..5.5, so every sample is counted.
    auto rec = Make({0.5f, 1.5f, 1.0f, 2.49f, 2.5f, 3.6f, 4.7f, 0.0f}, 1.0f);
    const HistogramResult h = ComputeHistogram(*rec, 1.0, 1.5);
    EXPECT_EQ(h.classLower, 0);
    EXPECT_EQ(h.classUpper, 6);
    ASSERT_EQ(h.classCount, 6);
    // 0.5 on a lower edge goes to class 1; 2.5 on an upper edge to class 3.
    EXPECT_EQ(h.rawCounts, (std::vector<double>{1, 2, 2, 1, 1, 1}));
    EXPECT_EQ(h.mode, 1.0);                    // the first of the two highest
    EXPECT_DOUBLE_EQ(h.counts[1] * h.n, 2.0);  // whole counts: nothing falls outside
    // The Gauss peak is n*w/(sqrt(2*pi)*SD) with n = 8 and w = 1.
    EXPECT_NEAR(h.gaussPeak, 8 * 1.0 / (std::sqrt(2 * 3.14159265359) * h.SD), 1e-12);
    auto ties = Make({1, 1, 2, 2, 3}, 1.0f);
    EXPECT_EQ(ComputeHistogram(*ties, 1.0, 2).mode, 1.0);  // the first of the highest classes
}

TEST(Histogram, ClassLimitsForNegativeAndManualRanges) {
    struct Case {
        std::vector<float> samples;
        double w;
        bool autoScale;
        double yMin, yMax;  // the manual scale
        double lower, upper;
        std::vector<double> counts;
    };
    const Case cases[] = {
        // All negative: the limits step down from 0, and every sample is counted.
        {{-7.2f, -5.1f, -3.0f}, 1, true, 0, 0, -8, -2, {0, 1, 0, 1, 0, 1}},
        {{-3, 5}, 1, true, 0, 0, -3, 6, {1, 0, 0, 0, 0, 0, 0, 0, 1}},
        {{-0.75f, 0.2f, 0.9f}, 0.5, true, 0, 0, -1, 1.5, {0, 1, 1, 0, 1}},
        // A manual scale limits the classes as chosen: 9 lies beyond them.
        {{1, 2, 9}, 1, false, 0, 5, 0, 5, {0, 1, 1, 0, 0}},
    };
    for (const Case& c : cases) {
        auto rec = Make(c.samples, 1.0f);
        rec->YAxisAuto = c.autoScale;
        rec->YAxisMin = c.yMin;
        rec->YAxisMax = c.yMax;
        const HistogramResult h = ComputeHistogram(*rec, c.w, 0);
        EXPECT_EQ(h.classLower, c.lower) << c.samples.front();
        EXPECT_EQ(h.classUpper, c.upper) << c.samples.front();
        EXPECT_EQ(h.rawCounts, c.counts) << c.samples.front();
    }
}

TEST(Histogram, OnlyTheClassCentredOnZeroIsWrittenFromZero) {
    auto rec = Make({-1.2f, -0.1f, 0.3f, 1.1f}, 1.0f);
    config::HistogramSettings settings;
    const std::string text = HistogramFileText(RunHistogram(*rec, settings, {}));
    // Rows give lower edge, upper edge and count, ending in CRLF. The class centred on 0 alone is
    // written from 0, not from -0.5.
    EXPECT_NE(text.find("   -1.5         -0.5         1\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("   0         0.5         2\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("   0.5         1.5         1\r\n"), std::string::npos) << text;
}

TEST(Histogram, AFilteredSignalIsCountedWhole) {
    // A high-pass signal is centred on 0, far below the load-time extent of the samples.
    std::vector<float> v(2000);
    for (size_t i = 0; i < v.size(); ++i) v[i] = 300.0f + 20.0f * float(std::sin(double(i) / 3));
    auto rec = Make(v, 0.1f);
    rec->FilterOn = true;
    rec->FilterType = model::FilterKind::kHighPass;
    rec->HighPassHz = 0.5;
    // Recomputing the working signal moves DataMinY and DataMaxY to the filtered extent, which the
    // class range must follow.
    timediagram::UpdateWorkingSignal(*rec);
    EXPECT_LT(rec->DataMinY, -10);
    EXPECT_LT(rec->DataMaxY, 50);
    const HistogramResult h = ComputeHistogram(*rec, 1.0, 0);
    double counted = 0;
    for (double c : h.rawCounts) counted += c;
    EXPECT_EQ(counted, h.n);
    EXPECT_FALSE(std::isnan(h.mode));
}

TEST(Histogram, TooManyClassesAreRefused) {
    auto rec = Make({0, 10000}, 1.0f);
    // 0..10000 at width 1 needs too many classes, while width 3 fits.
    EXPECT_THROW(ComputeHistogram(*rec, 1.0, 0), Error);
    EXPECT_NO_THROW(ComputeHistogram(*rec, 3.0, 0));
    // A manual scale of 0 .. 4999 PU gives exactly the 4999 classes allowed.
    rec->YAxisAuto = false;
    rec->YAxisMin = 0;
    rec->YAxisMax = 4999;
    EXPECT_EQ(ComputeHistogram(*rec, 1.0, 0).classCount, 4999);
    EXPECT_EQ(ClassesNeeded(0, 4999, 1.0, false), 4999);
    // The flag adds one class, so 0..4999 needs 5000, one above the allowed 4999.
    EXPECT_EQ(ClassesNeeded(0, 4999, 1.0, true), 5000);
}

// Golden result files of a small fixture (40 samples at 0.5 s, zoomed to 2.5 .. 17.5 s).
class GoldenFiles : public ::testing::Test {
protected:
    void SetUp() override {
        std::vector<float> v(40);
        for (int i = 0; i < 40; ++i)
            v[size_t(i)] = 100.0f + float((i * 37) % 11) - 0.25f * float(i);
        rec_ = Make(v, 0.5f, 5);
        // The zoom leaves 15 s, which is three whole 5 s segments.
        timediagram::ZoomToTimes(*rec_, 2.5, 17.5);
    }
    // Compares with the golden file; MIREL5_UPDATE_GOLDEN=1 rewrites it (then review the diff).
    void Check(const std::string& name, const std::string& text) {
        const std::string path = std::string(MIREL5_FIXTURES) + "/golden/" + name;
        if (std::getenv("MIREL5_UPDATE_GOLDEN")) test::WriteBytes(path, text);
        EXPECT_EQ(text, test::ReadBytes(path)) << "golden file " << name;
    }
    std::unique_ptr<model::Recording> rec_;
};

TEST_F(GoldenFiles, AllFourWindows) {
    const config::StatisticsSettings decimals;  // 2 and 4
    Check("statistics.txt", StatisticsFileText(RunStatistics(*rec_, decimals)));
    Check("segmented.txt",
          SegmentedStatisticsFileText(RunSegmentedStatistics(*rec_, decimals, std::pair{0, 1})));
    Check("trend.txt", TrendFileText(RunTrend(*rec_, decimals)));
    config::HistogramSettings histogram;
    histogram.classInterval = 2.0;
    Check("histogram.txt", HistogramFileText(RunHistogram(*rec_, histogram, decimals)));
}

}  // namespace
}  // namespace mirel::statistics

// EDF+ export: every channel and the events written, then read back by the program's own
// EDF reader; the record length every channel's interval fits; header numbers that bound
// the values they state.

#include "core/files/edf_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/files/loader.h"
#include "core/files/recording_writer.h"
#include "core/timediagram/markers.h"
#include "tests/core/temp_dir.h"

namespace mirel::files {
namespace {

// The largest difference between two channels' samples.
double LargestDifference(const std::vector<float>& a, std::span<const float> b) {
    EXPECT_EQ(a.size(), b.size());
    double largest = 0.0;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        largest = std::max(largest, std::abs(double(a[i]) - double(b[i])));
    return largest;
}

TEST(EdfExport, EveryChannelAndEventComesBackWithinItsQuantisationStep) {
    test::TempDir dir;
    model::Recording rec, back;
    StagedRecording staging;
    LoadOptions every;
    every.allChannels = true;
    LoadRecording(rec, staging, std::string(MIREL5_FIXTURES) + "/import/two_signals.edf", {},
                  every);
    rec.Events = {{1.5, std::nullopt, model::EventKind::kMark, "ACh"},
                  {2.0, 6.25, model::EventKind::kPhase, "heating 42 \u00b0C"},
                  {7.0, 8.0, model::EventKind::kExcluded, "movement"}};
    const std::vector<float> flux = rec.Samples;
    const std::vector<float> pressure = rec.Channels[1].Samples;
    EXPECT_TRUE(SaveRecording(rec, dir / "out.edf", SaveFormat::kEdfPlus).empty());

    LoadRecording(back, staging, dir / "out.edf", {}, every);
    ASSERT_EQ(back.Channels.size(), 2u);
    EXPECT_EQ(back.ChannelNames(), rec.ChannelNames());
    EXPECT_EQ(back.Channels[1].Unit, "mmHg");
    EXPECT_FLOAT_EQ(back.SamplePeriod, 0.1f);
    EXPECT_FLOAT_EQ(back.Channels[1].SamplePeriod, 0.05f);
    const auto step = [](const std::vector<float>& v) {
        const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
        return (double(*hi) - double(*lo)) / 65535.0;
    };
    EXPECT_LE(LargestDifference(flux, back.Raw()), step(flux) * 0.51 + 1e-6);
    EXPECT_LE(LargestDifference(pressure, back.ChannelSamples(1)), step(pressure) * 0.51 + 1e-5);
    ASSERT_EQ(back.Events.size(), 3u);
    EXPECT_EQ(back.Events[0], rec.Events[0]);
    EXPECT_EQ(back.Events[1], rec.Events[1]);
    EXPECT_EQ(back.Events[2].label, "excluded: movement");
    EXPECT_EQ(back.Events[2].end, 8.0);

    // A zoomed range starts the file at its first sample; the events move with it.
    timediagram::ZoomToTimes(rec, 2.0, 6.0);
    SaveRecording(rec, dir / "zoomed.edf", SaveFormat::kEdfPlus);
    LoadRecording(back, staging, dir / "zoomed.edf", {}, every);
    EXPECT_EQ(back.SampleCount, 41);
    EXPECT_EQ(back.Channels[1].SampleCount, 82);
    ASSERT_EQ(back.Events.size(), 1u);
    EXPECT_NEAR(back.Events[0].start, 0.1, 1e-6);
    EXPECT_NEAR(*back.Events[0].end, 4.1, 1e-5);  // clipped to the range
}

TEST(EdfExport, RecordLengthFitsEveryInterval) {
    const struct {
        std::vector<double> periods;
        double seconds;
        std::optional<double> record;
    } cases[] = {
        {{0.1, 0.05}, 10.0, 1.0},
        {{0.1}, 2.5, 2.5},      // the first of at least 1 s that divides the length
        {{0.1}, 0.7, 0.7},      // shorter than 1 s: the nearest below that divides
        {{0.01}, 100.07, 1.0},  // 10,007 samples, a prime: 1 s, the last record completed
        {{0.003, 0.007}, 2.1, 1.05},
        {{0.7, 1.1}, 77.0, 7.7},
        {{0.1, 1.0 / 3.0 + 1e-4}, 10.0, std::nullopt},  // no common multiple up to 60 s
    };
    for (const auto& c : cases) {
        const auto record = EdfRecordLength(c.periods, c.seconds);
        ASSERT_EQ(record.has_value(), c.record.has_value()) << c.seconds;
        if (c.record) {
            EXPECT_NEAR(*record, *c.record, 1e-9) << c.seconds;
        }
    }
}

TEST(EdfExport, HeaderNumbersBoundTheValues) {
    const struct {
        double value;
        bool up;
        const char* text;
    } cases[] = {{0.1, false, "0.1"},
                 {0.1000000015, true, "0.100001"},
                 {123.4567891, true, "123.4568"},
                 {-0.000001234, false, "-0.00001"},
                 {-98765.4321, false, "-98765.5"},
                 {12345678.0, true, "12345678"},
                 {0.0, true, "0"}};
    for (const auto& c : cases) EXPECT_EQ(EdfNumberField(c.value, c.up), c.text) << c.value;
    EXPECT_THROW(EdfNumberField(1e9, true), Error);
}

}  // namespace
}  // namespace mirel::files

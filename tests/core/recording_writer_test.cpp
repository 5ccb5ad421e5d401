#include "core/files/recording_writer.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "core/files/ldf_writer.h"
#include "core/files/loader.h"
#include "core/format/number_format.h"
#include "core/timediagram/markers.h"
#include "tests/core/temp_dir.h"

namespace mirel::files {
namespace {

// What a table reader gets back for a value written with three decimals.
float ThreeDecimals(float v) {
    return std::stof(format::FormatFixed(v, 3));
}

class SaveTest : public ::testing::Test {
protected:
    // n samples with varied values at `period`, loaded from an .ldf file.
    void Load(int n, float period) {
        std::vector<float> samples(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            samples[size_t(i)] = 100.0f + float(i % 37) * 1.2345f - i * 0.001f;
        WriteLdf(dir_ / "src.ldf", 2.5f, period, samples);
        LoadRecording(rec_, staging_, dir_ / "src.ldf");
    }
    void Reload(const std::string& name) { LoadRecording(back_, backStaging_, dir_ / name); }

    test::TempDir dir_;
    model::Recording rec_, back_;
    StagedRecording staging_, backStaging_;
};

TEST(TimeDecimals, FewestThatWriteTheIntervalExactly) {
    EXPECT_EQ(TimeDecimals(0.1f), 1);
    EXPECT_EQ(TimeDecimals(0.5f), 1);
    EXPECT_EQ(TimeDecimals(1.0f), 1);
    EXPECT_EQ(TimeDecimals(0.25f), 2);
    EXPECT_EQ(TimeDecimals(0.01f), 2);
    EXPECT_EQ(TimeDecimals(0.03125f), 5);
    EXPECT_EQ(TimeDecimals(1.0f / 3.0f), 6);
}

TEST(SaveTarget, TheFormatsExtensionReplacesTheOtherFormatsOne) {
    EXPECT_EQ(SaveTarget("/d/a", SaveFormat::kLaserDoppler), "/d/a.ldf");
    EXPECT_EQ(SaveTarget("/d/a.LDF", SaveFormat::kLaserDoppler), "/d/a.LDF");
    EXPECT_EQ(SaveTarget("/d/a.PRN", SaveFormat::kTextTable), "/d/a.PRN");
    EXPECT_EQ(SaveTarget("/d/x.prn", SaveFormat::kLaserDoppler), "/d/x.ldf");
    EXPECT_EQ(SaveTarget("/d/copy.ldf", SaveFormat::kTextTable), "/d/copy.prn");
    EXPECT_EQ(SaveTarget("/d/run.v2", SaveFormat::kTextTable), "/d/run.v2.prn");
}

TEST_F(SaveTest, LdfRoundTripIsBitForBit) {
    Load(1000, 0.1f);
    SaveRecording(rec_, dir_ / "out.ldf", SaveFormat::kLaserDoppler);
    EXPECT_EQ(std::filesystem::file_size(dir_ / "out.ldf"), 4u * (1000 + 2));
    Reload("out.ldf");
    EXPECT_EQ(back_.LdfHeaderValue, 2.5f);
    EXPECT_EQ(back_.SamplePeriod, rec_.SamplePeriod);
    ASSERT_EQ(back_.SampleCount, 1000);
    EXPECT_TRUE(
        std::equal(back_.Samples.begin(), back_.Samples.begin() + 1000, rec_.Samples.begin()));
}

TEST_F(SaveTest, ZoomedAndFilteredRangesSaveWhatIsAnalysed) {
    Load(1000, 0.25f);
    timediagram::ZoomToTimes(rec_, 50.0, 100.0);  // indices 199 .. 399
    for (int i = 0; i < rec_.SampleCount; ++i) rec_.Samples[size_t(i)] = -rec_.Samples[size_t(i)];
    rec_.FilterOn = true;  // the working signal stands for the filtered one
    SaveRecording(rec_, dir_ / "zoom.ldf", SaveFormat::kLaserDoppler);
    SaveRecording(rec_, dir_ / "zoom.prn", SaveFormat::kTextTable);
    Reload("zoom.ldf");
    ASSERT_EQ(back_.SampleCount, rec_.RangeCount);
    EXPECT_EQ(back_.Samples[0], rec_.Samples[size_t(rec_.RangeFirst)]);
    EXPECT_EQ(back_.Samples[size_t(back_.SampleCount - 1)], rec_.Samples[size_t(rec_.RangeLast)]);
    const std::string table = test::ReadBytes(dir_ / "zoom.prn");
    EXPECT_EQ(table.substr(0, table.find("\r\n")),
              "49.75 " + format::FormatFixed(rec_.Samples[199], 3));
    Reload("zoom.prn");
    EXPECT_EQ(back_.SamplePeriod, 0.25f);
    ASSERT_EQ(back_.SampleCount, rec_.RangeCount);
    for (int i = 0; i < back_.SampleCount; ++i) {
        EXPECT_EQ(back_.Samples[size_t(i)],
                  ThreeDecimals(rec_.Samples[size_t(rec_.RangeFirst + i)]));
    }
}

TEST_F(SaveTest, TableRoundTripKeepsIntervalAndThreeDecimals) {
    for (float period : {0.1f, 0.01f, 0.03125f, 0.5f, 0.2f}) {
        Load(5000, period);
        SaveRecording(rec_, dir_ / "t.prn", SaveFormat::kTextTable);
        Reload("t.prn");
        EXPECT_EQ(back_.SamplePeriod, period) << period;
        EXPECT_EQ(back_.SampleCount, 5000);
        EXPECT_EQ(back_.Samples[4999], ThreeDecimals(rec_.Samples[4999]));
    }
}

TEST_F(SaveTest, TableLineFormat) {
    Load(3, 0.1f);
    rec_.Samples[0] = 12.34567f;
    EXPECT_EQ(TableText(rec_).substr(0, 14), "0.0 12.346\r\n0.");
}

TEST_F(SaveTest, UnusableNamesAreReported) {
    Load(3, 0.1f);
    std::filesystem::create_directory(dir_ / "folder.ldf");
    EXPECT_THROW(SaveRecording(rec_, dir_ / "folder.ldf", SaveFormat::kLaserDoppler), FileError);
    EXPECT_THROW(SaveRecording(rec_, dir_ / "no" / "x.ldf", SaveFormat::kLaserDoppler), FileError);
}

TEST_F(SaveTest, NothingIsWrittenThatCouldNotBeReadBack) {
    Load(10, 0.1f);
    rec_.RangeFirst = 5;
    rec_.RangeLast = 4;  // an empty range
    for (auto format : {SaveFormat::kLaserDoppler, SaveFormat::kTextTable}) {
        EXPECT_THROW(SaveRecording(rec_, dir_ / "empty.out", format), FileError);
    }
    rec_.RangeFirst = 0;
    rec_.RangeLast = 9;
    rec_.Samples[3] = std::numeric_limits<float>::quiet_NaN();
    try {
        SaveRecording(rec_, dir_ / "nan.ldf", SaveFormat::kLaserDoppler);
        FAIL();
    } catch (const FileError& e) {
        EXPECT_NE(std::string(e.what()).find("sample 4 "), std::string::npos) << e.what();
    }
    EXPECT_FALSE(std::filesystem::exists(dir_ / "empty.out"));
    EXPECT_FALSE(std::filesystem::exists(dir_ / "nan.ldf"));
}

}  // namespace
}  // namespace mirel::files

/*
 * Tests the decoders for the LDF, plain binary, MRL and TSR formats. Each test builds bytes with
 * the little-endian helpers, wraps them in a MemorySource and decodes into a StagedRecording.
 * Failures are checked only by a substring of the error text returned by ErrorOf, so rewording a
 * message can break these tests. HugeSource reports a size while supplying no bytes, which lets
 * the sample-count limit be tested without allocating gigabytes.
 */
#include "core/files/binary_readers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numeric>

#include "core/model/recording.h"
#include "tests/core/binary_bytes.h"
#include "tests/core/decode_helpers.h"

namespace mirel::files {
namespace {

using test::FloatBytes;
using test::Int16Bytes;

using test::ErrorOf;

MemorySource Source(const std::string& bytes) {
    return test::SourceOf(bytes);
}

// Claims a size without holding the bytes: the count checks come before any read.
class HugeSource final : public ByteSource {
public:
    explicit HugeSource(uint64_t size) : size_(size) {}
    uint64_t Size() const override { return size_; }
    // Reads nothing, so any sample the decoder took from this source would show up in the test as
    // a missing or failed read.
    size_t Read(std::byte*, size_t) override { return 0; }
    void Rewind() override {}

private:
    uint64_t size_;
};

// Five floats are read as a header value, the sample period and three samples. Because the period
// comes from the file, no default period is recorded.
TEST(LdfReader, ReadsHeaderIntervalAndSamples) {
    const std::string bytes = FloatBytes({2.5f, 0.1f, 10.0f, -3.25f, 7.0f});
    auto in = Source(bytes);
    StagedRecording out;
    DecodeLdf(in, out, {});
    EXPECT_EQ(out.ldfHeaderValue, 2.5f);
    EXPECT_EQ(out.samplePeriod, 0.1f);
    EXPECT_EQ(out.samples, (std::vector<float>{10.0f, -3.25f, 7.0f}));
    EXPECT_FALSE(out.defaultSamplePeriod);
}

// Two header floats, one sample and two stray bytes: the stray bytes are too few for a four-byte
// sample and are dropped without an error.
TEST(LdfReader, TrailingPartialRecordIsIgnored) {
    const std::string bytes = FloatBytes({1.0f, 0.5f, 4.0f}) + "xy";
    auto in = Source(bytes);
    StagedRecording out;
    DecodeLdf(in, out, {});
    EXPECT_EQ(out.samples, std::vector<float>{4.0f});
}

TEST(LdfReader, RefusesUnusableFiles) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::pair<std::string, const char*> cases[] = {
        {"", "too short"},
        {"abc", "too short"},
        {FloatBytes({1.0f, 0.1f}), "no samples"},
        {FloatBytes({1.0f, 0.0f, 3.0f}), "not a positive number"},
        {FloatBytes({1.0f, -0.1f, 3.0f}), "not a positive number"},
        {FloatBytes({1.0f, nan, 3.0f}), "(NaN s) is not a positive number"},
        {FloatBytes({1.0f, 0.1f, 3.0f, nan}), "sample 2 is not a number"},
    };
    // A fresh StagedRecording and source are made for each case, so one failed decode cannot leave
    // state behind for the next case.
    for (const auto& [bytes, reason] : cases) {
        StagedRecording out;
        auto in = Source(bytes);
        EXPECT_NE(ErrorOf([&] { DecodeLdf(in, out, {}); }).find(reason), std::string::npos)
            << reason;
    }
}

TEST(LdfReader, RefusesMoreSamplesThanARecordingHolds) {
    StagedRecording out;
    // One sample more than 32-bit indices reach: refused before anything is read.
    HugeSource over(4ull * (uint64_t(model::kMaxSamples) + 1 + 2));
    EXPECT_NE(ErrorOf([&] {
                  DecodeLdf(over, out, {});
              }).find("2,147,483,648 samples, more than the 2,147,483,647"),
              std::string::npos);
    // The refusal comes from the size alone, so nothing is staged.
    EXPECT_TRUE(out.samples.empty());
}

TEST(LdfReader, ReportsProgressUpToTheCount) {
    const std::string bytes = FloatBytes({1.0f, 0.1f, 1.0f, 2.0f});
    auto in = Source(bytes);
    StagedRecording out;
    int64_t last = -1, total = -1;
    // The callback receives samples done and samples in all: two samples give 2 and 2, not byte
    // counts.
    DecodeLdf(in, out, [&](int64_t done, int64_t all) { last = done, total = all; });
    EXPECT_EQ(last, 2);
    EXPECT_EQ(total, 2);
}

TEST(BinaryDataReader, AveragesGroupsAndScales) {
    const std::string bytes = Int16Bytes({1, 2, 3, 4, 5, 6, 7});  // one value left over
    auto in = Source(bytes);
    StagedRecording out;
    // With a group of 3 and a factor of 2, the values 1,2,3 give 2·6/3 = 4 and 4,5,6 give 2·15/3 =
    // 10. The value 7 is too few for a group and is dropped. The period becomes 0.01·3.
    DecodeBinaryData(in, {0.01f, 3.0f, 2.0f, 0.5}, out, {});
    ASSERT_EQ(out.samples.size(), 2u);
    EXPECT_FLOAT_EQ(out.samples[0], 2.0f * 6 / 3);
    EXPECT_FLOAT_EQ(out.samples[1], 2.0f * 15 / 3);
    EXPECT_EQ(out.samplePeriod, 0.01f * 3.0f);
    EXPECT_DOUBLE_EQ(*out.defaultSamplePeriod, double(0.01f * 3.0f));
}

TEST(BinaryDataReader, NonWholeAveragingGroupsHalfToEvenButDividesByTheParameter) {
    const std::string bytes = Int16Bytes({10, 20, 30, 40, -5});
    auto in = Source(bytes);
    StagedRecording out;
    // 2.5 rounds half to even, so 2 values make a sample, but each sum is divided by 2.5:
    // (10+20)/2.5 = 12 and (30+40)/2.5 = 28. The value -5 is dropped, and the period is 0.01·2.5 =
    // 0.025.
    DecodeBinaryData(in, {0.01f, 2.5f, 1.0f, 0.5}, out, {});
    ASSERT_EQ(out.samples.size(), 2u);  // round(2.5) = 2
    EXPECT_FLOAT_EQ(out.samples[0], 30.0f / 2.5f);
    EXPECT_FLOAT_EQ(out.samples[1], 70.0f / 2.5f);
    EXPECT_FLOAT_EQ(out.samplePeriod, 0.025f);
}

// Three refusals: a group size of 0.4, a group of 4 when only 3 values exist, and a base period of
// 0.
TEST(BinaryDataReader, RefusesAveragingBelowOneAndShortFiles) {
    const std::string bytes = Int16Bytes({1, 2, 3});
    StagedRecording out;
    auto a = Source(bytes);
    EXPECT_NE(ErrorOf([&] {
                  DecodeBinaryData(a, {0.01f, 0.4f, 1.0f, 0.5}, out, {});
              }).find("below 1"),
              std::string::npos);
    auto b = Source(bytes);
    EXPECT_NE(ErrorOf([&] {
                  DecodeBinaryData(b, {0.01f, 4.0f, 1.0f, 0.5}, out, {});
              }).find("one sample needs 4 values"),
              std::string::npos);
    auto c = Source(bytes);
    EXPECT_NE(ErrorOf([&] {
                  DecodeBinaryData(c, {0.0f, 1.0f, 1.0f, 0.5}, out, {});
              }).find("not a positive number"),
              std::string::npos);
}

TEST(MrlReader, SeventeenValuesGiveOneSampleOfTheMeanOverTen) {
    std::vector<int16_t> values(17);
    // Builds the values 100 to 116. The first sixteen have a mean of 107.5, and that mean divided
    // by ten is the only sample; the seventeenth value is left over.
    std::iota(values.begin(), values.end(), int16_t(100));
    const std::string bytes = Int16Bytes(values);
    ASSERT_EQ(bytes.size(), 34u);
    auto in = Source(bytes);
    StagedRecording out;
    DecodeMrl(in, out, {});
    ASSERT_EQ(out.samples.size(), 1u);
    EXPECT_FLOAT_EQ(out.samples[0], 107.5f / 10.0f);
    EXPECT_EQ(out.samplePeriod, 0.5f);
}

TEST(TsrReader, ResamplesToTheDefaultPeriod) {
    std::vector<int16_t> values(40, 0);
    for (int i = 0; i < 40; ++i) values[i] = int16_t(i * 10);
    const std::string bytes = Int16Bytes(values);
    {
        auto in = Source(bytes);
        StagedRecording out;
        // A target of 0.5 s at 0.03125 s per value is 16 values. Values 0 to 150 have a mean of
        // 75, so the first sample is 7.5, and 40 values make 2 whole samples.
        DecodeTsr(in, {0.01f, 10.0f, 1.0f, 0.5}, out, {});  // 16 values per sample
        ASSERT_EQ(out.samples.size(), 2u);
        EXPECT_FLOAT_EQ(out.samples[0], 75.0f / 10.0f);
        EXPECT_EQ(out.samplePeriod, 0.5f);
    }
    {
        auto in = Source(bytes);
        StagedRecording out;
        // Three values make each sample, so 40 values give 13 samples. The second sample averages
        // 30, 40 and 50 to 40, then divides by ten.
        DecodeTsr(in, {0.01f, 10.0f, 1.0f, 0.1}, out, {});  // 0.1 / 0.03125 = 3.2 -> 3
        ASSERT_EQ(out.samples.size(), 13u);
        EXPECT_FLOAT_EQ(out.samples[1], 40.0f / 10.0f);
        EXPECT_EQ(out.samplePeriod, 0.1f);
    }
}

TEST(TsrReader, GroupLimits) {
    StagedRecording out;
    // Fifteen values fall one short of the 16 a 0.5 s sample needs; twenty-five values give one
    // sample and leave nine over.
    const std::string fifteen = Int16Bytes(std::vector<int16_t>(15, 1));
    const std::string twentyFive = Int16Bytes(std::vector<int16_t>(25, 1));
    auto a = Source(fifteen);
    EXPECT_NE(ErrorOf([&] {
                  DecodeTsr(a, {0.01f, 10.0f, 1.0f, 0.5}, out, {});
              }).find("one sample needs 16 values"),
              std::string::npos);
    auto b = Source(twentyFive);
    DecodeTsr(b, {0.01f, 10.0f, 1.0f, 0.5}, out, {});
    EXPECT_EQ(out.samples.size(), 1u);
    // Exactly 1/64 s rounds to no value per sample: the message names the true limit.
    for (double period : {0.015, 0.015625}) {
        auto c = Source(twentyFive);
        const std::string error = ErrorOf([&] {
            DecodeTsr(c, {0.01f, 10.0f, 1.0f, period}, out, {});
        });
        EXPECT_NE(error.find("must be longer than 1/64 s"), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace mirel::files

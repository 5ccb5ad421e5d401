#include <gtest/gtest.h>

#include <functional>

#include "core/files/moor_reader.h"
#include "core/files/perisoft_reader.h"
#include "core/files/table_reader.h"
#include "core/files/text_fields.h"
#include "core/files/text_lines.h"
#include "tests/core/decode_helpers.h"

namespace mirel::files {
namespace {

// Keeps the text alive for the source that reads it.
struct Text {
    explicit Text(std::string t) : text(std::move(t)) {}
    std::string text;
    MemorySource Source() const { return test::SourceOf(text); }
};

using test::ErrorOf;

std::string Join(std::initializer_list<std::string> lines, const char* end = "\r\n") {
    std::string out;
    for (const auto& l : lines) out += l + end;
    return out;
}

TEST(TextFields, WordsFieldsDigitsAndNumbers) {
    EXPECT_TRUE(ContainsWholeWord("moorLAB Data File", "Data"));
    EXPECT_TRUE(ContainsWholeWord("Data", "Data"));
    EXPECT_FALSE(ContainsWholeWord("DataFile", "Data"));
    EXPECT_FALSE(ContainsWholeWord("data file", "Data"));
    EXPECT_FALSE(ContainsWholeWord("x\tData", "Data"));  // only the blank separates
    EXPECT_EQ(TabField("a\t  b   c \td", 2), "b c");
    EXPECT_EQ(TabField("a\tb", 3), "");
    EXPECT_EQ(TabFieldCount("a\tb\t\t"), 4);
    EXPECT_EQ(DigitsOf("Rate: 40 Hz"), 40);
    EXPECT_EQ(DigitsOf("Rate: 40.0 Hz"), 400);
    EXPECT_EQ(DigitsOf("Rate: ? Hz"), -1);
    double v = 0;
    EXPECT_TRUE(ParseNumber(" -12.5 ", v));
    EXPECT_EQ(v, -12.5);
    EXPECT_TRUE(ParseNumber("+3e2", v));
    EXPECT_EQ(v, 300.0);
    EXPECT_FALSE(ParseNumber("12,5", v));
    EXPECT_FALSE(ParseNumber("", v));
    EXPECT_FALSE(ParseNumber("nan", v));
}

TEST(TextLines, CrLfLfAndCrAllEndLines) {
    Text t("a\r\nb\nc\rd");
    auto in = t.Source();
    LineReader reader(in);
    std::string line;
    std::vector<std::string> lines;
    while (reader.Next(line)) lines.push_back(line);
    EXPECT_EQ(lines, (std::vector<std::string>{"a", "b", "c", "d"}));
    Text z(
        std::string("a\r\nb\x1a"
                    "c\r\n"));
    auto zin = z.Source();
    LineReader stopAtCtrlZ(zin, true);
    lines.clear();
    while (stopAtCtrlZ.Next(line)) lines.push_back(line);
    EXPECT_EQ(lines, (std::vector<std::string>{"a", "b"}));
}

std::string MoorFile(const std::string& rate, int fields, int dataLines, const char* end = "\r\n") {
    std::string header = "Time\tFlags\tx\ty";
    for (int f = 5; f <= fields; ++f) header += "\tCh " + std::to_string(f - 4);
    std::string text = Join({"moorVMS Data export", rate, "Trace"}, end) + header + end;
    for (int i = 0; i < dataLines; ++i) {
        text += "t\t0\t.\t.";
        for (int f = 5; f <= fields; ++f) text += "\t" + std::to_string(i * 10 + f - 4);
        text += end;
    }
    return text;
}

TEST(MoorReader, AveragesLinesPerTenthOfASecond) {
    for (const char* end : {"\r\n", "\n"}) {
        Text t(MoorFile("Rate: 40 Hz", 6, 9, end));  // 4 lines per sample, 1 line left over
        auto in = t.Source();
        StagedRecording out;
        std::string name;
        DecodeMoor(in, 1, out, name, {});
        EXPECT_EQ(name, "Ch 2");
        ASSERT_EQ(out.samples.size(), 2u);
        EXPECT_FLOAT_EQ(out.samples[0], (2 + 12 + 22 + 32) / 4.0f);
        EXPECT_EQ(out.samplePeriod, 0.1f);
    }
}

TEST(MoorReader, TwentyFiveHertzGroupsTwoLinesButDividesByTwoAndAHalf) {
    Text t(MoorFile("Rate: 25 Hz", 5, 5));
    auto in = t.Source();
    StagedRecording out;
    std::string name;
    DecodeMoor(in, 0, out, name, {});
    ASSERT_EQ(out.samples.size(), 2u);  // the fifth line does not complete a group
    EXPECT_FLOAT_EQ(out.samples[0], (1 + 11) / 2.5f);
    EXPECT_FLOAT_EQ(out.samples[1], (21 + 31) / 2.5f);
}

TEST(MoorReader, SixFieldHeaderTakesColumnsOneAndTwoOnly) {
    Text t(MoorFile("Rate: 40 Hz", 6, 8));
    StagedRecording out;
    std::string name;
    for (int column : {0, 1}) {
        auto in = t.Source();
        EXPECT_NO_THROW(DecodeMoor(in, column, out, name, {}));
    }
    auto in = t.Source();
    EXPECT_THROW(DecodeMoor(in, 2, out, name, {}), EmptyChannelError);
}

TEST(MoorReader, DataEndsAtBlankLineCtrlZOrTextAndCutGroupsAreDropped) {
    std::string text = MoorFile("Rate: 40 Hz", 5, 6);  // 1 complete group + 2 lines
    const std::string ends[] = {"\r\n" + MoorFile("Rate: 40 Hz", 5, 4), std::string("\x1a"),
                                "t\t0\t.\t.\tabc\r\nTotal\t4\r\n"};
    for (const auto& end : ends) {
        Text t(text + end);
        auto in = t.Source();
        StagedRecording out;
        std::string name;
        DecodeMoor(in, 0, out, name, {});
        EXPECT_EQ(out.samples.size(), 1u);
    }
}

// The data end at the first cell without a number; lines with numbers after it are not read
// but counted in a note. A number no sample can hold is refused, naming the line.
TEST(MoorReader, TheEndIsNotedAndNonFiniteNumbersAreRefused) {
    const std::string text = MoorFile("Rate: 40 Hz", 5, 6);  // data on lines 5 to 10
    struct Case {
        std::string tail, reason, note;
    };
    const Case cases[] = {
        {"t\t0\t.\t.\t--\r\nt\t0\t.\t.\t\r\nt\t0\t.\t.\t5\r\nt\t0\t.\t.\t6\r\n", "",
         "The data end at line 11, which holds \"--\" in the column; 2 lines with numbers after "
         "it are not read."},
        {"\r\nt\t0\t.\t.\t5\r\n", "",
         "The data end at line 11, which holds no number in the column; 1 line with numbers "
         "after it is not read."},
        {"t\t0\t.\t.\tabc\r\n", "", ""},
        {"t\t0\t.\t.\tnan\r\nt\t0\t.\t.\t5\r\n",
         "line 11 holds \"nan\" where a number belongs: samples must be finite.", ""},
        {"t\t0\t.\t.\t-inf\r\n",
         "line 11 holds \"-inf\" where a number belongs: samples must be finite.", ""},
        {"t\t0\t.\t.\t1e999\r\n",
         "line 11 holds \"1e999\" where a number belongs: samples must be finite.", ""},
        {"t\t0\t.\t.\t1e300\r\n", "line 11 holds a number too large for a recording.", ""},
    };
    for (const Case& c : cases) {
        Text t(text + c.tail);
        auto in = t.Source();
        StagedRecording out;
        std::string name;
        EXPECT_EQ(ErrorOf([&] { DecodeMoor(in, 0, out, name, {}); }), c.reason) << c.tail;
        if (!c.reason.empty()) continue;
        EXPECT_EQ(out.samples.size(), 1u) << c.tail;
        EXPECT_EQ(out.notes.empty() ? std::string() : out.notes.front(), c.note) << c.tail;
    }
}

TEST(MoorReader, HeaderAndPreview) {
    Text t(MoorFile("Rate: 40 Hz", 6, 7));
    auto in = t.Source();
    const MoorHeader h = ReadMoorHeader(in);
    EXPECT_EQ(h.headerLines.size(), 3u);
    EXPECT_EQ(h.headerLines.back(), "Trace");
    ASSERT_EQ(h.preview.size(), 5u);
    EXPECT_EQ(h.preview[0], "1\t2");
}

TEST(MoorReader, RefusesFilesThatEndTooEarlyOrAreNotMoor) {
    const std::pair<std::string, const char*> cases[] = {
        {Join({"Some Export", "Rate: 40", "Trace"}), kNotMoorMessage},
        {Join({"x Data"}), "ends before its \"Rate:\" line"},
        {Join({"x Data", "Rate: 40"}), "ends before its \"Trace\" line"},
        {Join({"x Data", "Trace"}), "no \"Rate:\" line"},
        {Join({"x Data", "Rate: 40", "Trace"}), "column header"},
        {Join({"x Data", "Rate: 40", "Trace", "a\tb\tc\td\te"}), "no complete sample"},
        {Join({"x Data", "Rate: 4 Hz", "Trace", "a\tb\tc\td\te"}), "(4 Hz) is too low"},
        {Join({"x Data", "Rate: 5 Hz", "Trace", "a\tb\tc\td\te"}), "must be at least 6 Hz"},
        {Join({"x Data", "Rate: 99999999999999999999 Hz", "Trace"}), "no usable sampling rate"},
        {Join({"x Data", "Rate: 40 Hz", "Trace", "a\tb\tc\td\te", "0,1\t1,5\t2,5\t3,5\t4,5"}),
         "line 5 writes its numbers with a decimal comma"},
        {"", "empty"},
    };
    for (const auto& [text, reason] : cases) {
        Text t(text);
        StagedRecording out;
        std::string name;
        auto a = t.Source();
        std::string error = ErrorOf([&] {
            ReadMoorHeader(a);
            auto b = t.Source();
            DecodeMoor(b, 0, out, name, {});
        });
        EXPECT_NE(error.find(reason), std::string::npos) << reason << " / " << error;
    }
}

std::string PeriSoftFile(const std::string& freq, const std::string& channels, int dataLines,
                         int numbersPerLine = 4) {
    std::string text = Join({"PeriSoft", "v5", "x", freq});
    for (int i = 5; i <= 13; ++i) text += "h\r\n";
    text += channels + "\r\nunits\r\n";
    for (int i = 0; i < dataLines; ++i) {
        for (int c = 0; c < numbersPerLine; ++c) text += std::to_string(100 * c + i) + "\t";
        text += "\r\n";
    }
    return text;
}

TEST(PeriSoftReader, ResamplesTheChosenChannel) {
    Text t(PeriSoftFile("Freq= 40", "1 2 3 4", 45));
    auto in = t.Source();
    const PeriSoftHeader h = ReadPeriSoftHeader(in);
    EXPECT_EQ(h.frequency, 40.0);
    EXPECT_EQ(h.channels, 4);
    EXPECT_EQ(h.lines.size(), 25u);
    StagedRecording out;
    DecodePeriSoft(in, 1, 0.5, out, {});  // 20 lines per sample
    ASSERT_EQ(out.samples.size(), 2u);
    EXPECT_FLOAT_EQ(out.samples[0], 109.5f);
    EXPECT_FLOAT_EQ(out.samples[1], 129.5f);
    EXPECT_EQ(out.samplePeriod, 0.5f);
}

TEST(PeriSoftReader, TrailingTextAndAFirstLineWithData) {
    // A "Mark" column after the channels is no fault, and "Data" on the first line does not
    // make a PeriSoft export a Moor file.
    std::string text = PeriSoftFile("Freq= 40", "1 2", 40, 2);
    text.replace(0, 8, "PeriSoft Data export");
    for (size_t at = text.find("\t\r\n"); at != std::string::npos;
         at = text.find("\t\r\n", at + 8)) {
        text.replace(at, 3, "\tMark\r\n");
    }
    Text t(text);
    auto in = t.Source();
    EXPECT_FALSE(LooksLikeMoorFile(in));
    StagedRecording out;
    DecodePeriSoft(in, 1, 0.5, out, {});
    EXPECT_EQ(out.samples.size(), 2u);
    Text moor(Join({"moorLAB Data File", "Date: x", "Rate: 40 Hz", "Time PU"}));
    auto m = moor.Source();
    EXPECT_TRUE(LooksLikeMoorFile(m));
}

TEST(PeriSoftReader, RefusalsAndLimits) {
    StagedRecording out;
    {
        Text t(PeriSoftFile("Freq= 40", "1 2 3 4", 25));
        auto in = t.Source();
        EXPECT_THROW(DecodePeriSoft(in, 4, 0.5, out, {}), EmptyChannelError);  // channel "5"
    }
    const std::pair<std::string, const char*> cases[] = {
        {PeriSoftFile("Frq= 40", "1 2", 25), kNotPeriSoftMessage},
        {PeriSoftFile("Freq= x", "1 2", 25), "not a positive number"},
        {PeriSoftFile("Freq= 40", "1 2 3 4 5 6 7 8 9", 25, 9), "more than 8 channels"},
        {PeriSoftFile("Freq= 40", "1 2 3 4", 10), "ends before its first complete sample"},
        {PeriSoftFile("Freq= 40", "1 2 3 4", 25, 3), "line 16 does not hold 4 numbers"},
        {PeriSoftFile("Freq= 1", "1 2 3 4", 25), "longer than the interval"},
        {Join({"a", "b"}), kNotPeriSoftMessage},
        {"", "the file is empty"},
        {PeriSoftFile("Freq= 40", "", 25, 0), "line 14 names no channels"},
    };
    for (const auto& [text, reason] : cases) {
        Text t(text);
        auto in = t.Source();
        const double period = std::string(reason) == "longer than the interval" ? 0.1 : 0.5;
        const std::string error = ErrorOf([&] { DecodePeriSoft(in, 0, period, out, {}); });
        EXPECT_NE(error.find(reason), std::string::npos) << reason << " / " << error;
    }
}

TEST(TableReader, IntervalFromTheLastTwoTimes) {
    struct Case {
        std::string text;
        float period;
        size_t count;
    };
    const Case cases[] = {
        {Join({"0.0 1.5", "0.1 2.5", "0.2 3.5"}, "\n"), 0.1f, 3},
        {Join({"9.97 1", "10.000 1", "10.031 2"}), 0.03125f, 3},
        {Join({"10.00 1", "10.03 2"}), 0.03f, 2},  // 0.03 is outside the 1/32 s window
        {Join({"9.96 1", "10.00 1", "10.04 2"}), 0.04f, 3},
        {Join({"0.25 7"}), 0.25f, 1},
        {Join({"0.0\t1", "0.5\t2", "", ""}), 0.5f, 2},
        // Text after the time and the value, a byte order mark, Ctrl-Z ending the data.
        {Join({"0.0 1 x", "0.5 2 Mark", "1.0 3"}), 0.5f, 3},
        {"\xEF\xBB\xBF" + Join({"0.0 1", "0.5 2"}), 0.5f, 2},
        {Join({"0.0 1", "0.5 2"}) + "\x1A", 0.5f, 2},
    };
    for (const auto& c : cases) {
        Text t(c.text);
        auto in = t.Source();
        StagedRecording out;
        DecodeTable(in, out, {});
        EXPECT_FLOAT_EQ(out.samplePeriod, c.period) << c.text;
        EXPECT_EQ(out.samples.size(), c.count) << c.text;
    }
}

TEST(TableReader, Refusals) {
    const std::pair<std::string, const char*> cases[] = {
        {Join({"10.0 1", "10.0 2"}), "not positive"},
        {Join({"10.0 1", "9.0 2"}), "not positive"},
        {Join({"0 1"}), "cannot serve"},
        {Join({"0.0 1", "0.1"}), "line 2 does not hold"},
        {Join({"0.0 1", "", "0.2 3"}), "line 2 does not hold"},
        {Join({"0.0 x"}), "line 1 does not hold"},
        {Join({"x 0.0 1"}), "line 1 does not hold"},
        {Join({"0.0 1", "0.5 1e39"}), "line 2 holds a number too large"},
        {Join({"0.0 1", "1e39 2"}), "which is too long for a recording"},
        {"", "no samples"},
        {"0.0 1\r\n0.5 " + std::string(kMaxLineLength, '1'), "line 2 is longer than 1 MiB"},
    };
    for (const auto& [text, reason] : cases) {
        Text t(text);
        auto in = t.Source();
        StagedRecording out;
        const std::string error = ErrorOf([&] { DecodeTable(in, out, {}); });
        EXPECT_NE(error.find(reason), std::string::npos) << reason << " / " << error;
    }
}

}  // namespace
}  // namespace mirel::files

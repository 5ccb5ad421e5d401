// The imports of other tools' files: biosignal (EDF, BDF, GDF), MATLAB (v5, v7.3), LabChart
// text and CSV tables, their channel choice, time base and refusals.

#include <gtest/gtest.h>
#include <matio.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "core/files/channel_import.h"
#include "core/files/csv_reader.h"
#include "core/files/decoder_process.h"
#include "core/files/labchart_reader.h"
#include "core/files/loader.h"
#include "core/files/time_base.h"
#include "decoder/edf_annotations.h"
#include "tests/core/decode_helpers.h"
#include "tests/core/temp_dir.h"

namespace mirel::files {
namespace {

using test::ErrorOf;
using test::SourceOf;

std::string Fixture(const std::string& name) {
    return std::string(MIREL5_FIXTURES) + "/import/" + name;
}

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

std::string Joined(const std::vector<std::string>& notes) {
    std::string all;
    for (const auto& n : notes) all += n + "\n";
    return all;
}

// The message a load of `file` fails with ("" when it loads).
std::string LoadError(const std::string& file, const LoadOptions& options = {}) {
    model::Recording rec;
    StagedRecording staging;
    try {
        LoadRecording(rec, staging, file, {}, options);
    } catch (const FileError& e) {
        return e.reason();
    }
    return "";
}

LoadOptions Channel(int channel) {
    LoadOptions options;
    options.channels.channel = channel;
    return options;
}

class ImportTest : public ::testing::Test {
protected:
    void Load(const std::string& file, const LoadOptions& options = {}) {
        LoadRecording(rec_, staging_, file, {}, options);
    }

    model::Recording rec_;
    StagedRecording staging_;
};

TEST_F(ImportTest, BiosignalFilesListTheirSignalsAndLoadEachAtItsOwnRate) {
    for (const char* name : {"two_signals.edf", "two_signals.bdf", "two_signals.gdf"}) {
        SCOPED_TRACE(name);
        const ImportCatalogue catalogue = ReadImportCatalogue(Fixture(name), kBiosignal);
        ASSERT_EQ(catalogue.channels.size(), 2u);
        EXPECT_EQ(catalogue.channels[0].name, "Perfusion");
        EXPECT_EQ(catalogue.channels[1].name, "Pressure");
        EXPECT_EQ(catalogue.channels[1].unit, "mmHg");
        // The library does not know "PU": the EDF and BDF headers give it as written.
        EXPECT_EQ(catalogue.channels[0].unit, std::string(name).ends_with("gdf") ? "" : "PU");
        EXPECT_DOUBLE_EQ(catalogue.channels[0].rate, 10.0);
        EXPECT_DOUBLE_EQ(catalogue.channels[1].rate, 20.0);
        EXPECT_EQ(catalogue.channels[0].samples, 100);
        EXPECT_EQ(catalogue.channels[1].samples, 200);
        EXPECT_FALSE(catalogue.timeBaseNeeded);

        Load(Fixture(name));  // the first signal by default
        ASSERT_EQ(rec_.SampleCount, 100);
        EXPECT_FLOAT_EQ(rec_.SamplePeriod, 0.1f);
        for (int i : {0, 1, 57, 99}) EXPECT_FLOAT_EQ(rec_.Samples[size_t(i)], 100.0f + i / 8.0f);
        EXPECT_EQ(rec_.DisplayName, std::string(name) + " (ch.=Perfusion)");
        EXPECT_EQ(rec_.Unit, "PU");
        EXPECT_TRUE(staging_.notes.empty()) << Joined(staging_.notes);

        Load(Fixture(name), Channel(1));
        ASSERT_EQ(rec_.SampleCount, 200);
        EXPECT_FLOAT_EQ(rec_.SamplePeriod, 0.05f);
        for (int i : {0, 19, 20, 199}) EXPECT_FLOAT_EQ(rec_.Samples[size_t(i)], 80.0f + i % 20);
        EXPECT_TRUE(Contains(Joined(staging_.notes), "\"Pressure\" is in mmHg"));
        EXPECT_EQ(rec_.Unit, "mmHg");  // the channel's unit, which results name
    }
}

// EDF+ annotations written by an independent writer (the fixture script, from the format's
// definition) come through as a phase and a mark, counted from the first sample.
TEST_F(ImportTest, EdfPlusAnnotationsBecomeEvents) {
    Load(Fixture("annotated.edf"));
    ASSERT_EQ(rec_.SampleCount, 100);
    const std::vector<model::Event> expected{
        {2.5, 5.5, model::EventKind::kPhase, "Occlusion"},
        {7.0, std::nullopt, model::EventKind::kMark, "Heating on"}};
    EXPECT_EQ(rec_.Events, expected);
    EXPECT_TRUE(staging_.notes.empty()) << Joined(staging_.notes);
    Load(Fixture("two_signals.gdf"));
    EXPECT_TRUE(rec_.Events.empty());
}

// An EDF(+) file of one 16-bit signal "Perfusion" (digital = physical x 10) and, with
// `annotations`, an annotation signal of 30 samples whose record r holds annotations(r)
// after its time-keeping list.
std::string EdfFile(int64_t records, int perRecord,
                    const std::function<std::string(int64_t)>& annotations = {}) {
    const auto field = [](const std::string& text, size_t width) {
        return text + std::string(width - text.size(), ' ');
    };
    const bool plus = bool(annotations);
    const int ns = plus ? 2 : 1;
    std::string h = field("0", 8) + field("X X X X", 80) + field("Startdate X X X X", 80) +
                    field("01.01.26", 8) + field("00.00.00", 8) +
                    field(std::to_string(256 * (ns + 1)), 8) + field(plus ? "EDF+C" : "", 44) +
                    field(std::to_string(records), 8) + field("1", 8) +
                    field(std::to_string(ns), 4);
    const auto both = [&](const std::string& a, const std::string& b, size_t width) {
        return field(a, width) + (plus ? field(b, width) : "");
    };
    h += both("Perfusion", "EDF Annotations", 16) + both("", "", 80) + both("PU", "", 8) +
         both("-3276.8", "-1", 8) + both("3276.7", "1", 8) + both("-32768", "-32768", 8) +
         both("32767", "32767", 8) + both("", "", 80) + both(std::to_string(perRecord), "30", 8) +
         both("", "", 32);
    std::string data;
    for (int64_t r = 0; r < records; ++r) {
        for (int i = 0; i < perRecord; ++i) {
            const auto digital = uint16_t(int16_t((r * perRecord + i) % 1000));
            data += char(digital & 0xFF);
            data += char(digital >> 8);
        }
        if (plus) {
            std::string tal =
                "+" + std::to_string(r) + std::string("\x14\x14\0", 3) + annotations(r);
            tal.resize(60, '\0');
            data += tal;
        }
    }
    return h + data;
}

// Files of many records: the data records are read by the format's layout (the library's
// reader failed beyond some tens of thousands of samples).
TEST_F(ImportTest, EdfFilesOfManyRecordsLoad) {
    test::TempDir dir;
    const std::pair<int64_t, int> shapes[] = {{65535, 1}, {70000, 20}};
    for (const auto& [records, perRecord] : shapes) {
        const auto file = dir / ("many" + std::to_string(perRecord) + ".edf");
        test::WriteBytes(file, EdfFile(records, perRecord));
        Load(file.string());
        ASSERT_EQ(rec_.SampleCount, records * perRecord);
        for (const int64_t i : {int64_t(0), int64_t(999), records * perRecord - 1})
            EXPECT_NEAR(rec_.Samples[size_t(i)], double(i % 1000) / 10.0, 1e-4) << i;
    }
}

// Annotations are read as the format writes them: onsets and durations that are no time
// are left out with a note naming them, times outside the recording are clipped with a
// note, labels lose their control characters, an unterminated list ends its record.
TEST(EdfAnnotations, TimesAreCheckedAndLabelsCleaned) {
    struct Case {
        std::string bytes;
        std::vector<model::Event> events;
        std::string note;
    };
    const std::string end("\x14\0", 2);
    const Case cases[] = {
        {"+2.5\x15"
         "3\x14Occlusion" +
             end,
         {{2.5, 5.5, model::EventKind::kPhase, "Occlusion"}},
         ""},
        {"-5\x15"
         "10\x14"
         "early" +
             end,
         {{-5, 5, model::EventKind::kPhase, "early"}},
         ""},
        {"+3\x15-5\x14negative" + end, {}, "its duration \"-5\" is no length"},
        {"+1e300\x14huge" + end, {}, "its onset \"+1e300\" is no time"},
        {"7\x14unsigned" + end, {}, "its onset \"7\" is no time"},
        {"+4\x14open \x01"
         "bytes",
         {},
         "an annotation without its end"},
        {"+1\x14"
         "a\x14"
         "b" +
             end,
         {{1, std::nullopt, model::EventKind::kMark, "a"},
          {1, std::nullopt, model::EventKind::kMark, "b"}},
         ""},
    };
    for (const Case& c : cases) {
        EdfAnnotations out;
        std::optional<double> first = 0.0;
        ParseAnnotationRecord(std::string("+0\x14\x14\0", 5) + c.bytes, 1, first, out);
        EXPECT_EQ(out.events, c.events) << c.bytes;
        if (c.note.empty()) {
            EXPECT_TRUE(out.notes.empty()) << Joined(out.notes);
        } else {
            ASSERT_FALSE(out.notes.empty()) << c.bytes;
            EXPECT_TRUE(Contains(out.notes.front(), c.note)) << out.notes.front();
        }
    }
    // Through the loader: the early phase is clipped with a note naming it, and a label's
    // control character becomes a blank.
    test::TempDir dir;
    const auto file = dir / "notes.edf";
    test::WriteBytes(file, EdfFile(10, 10, [&](int64_t r) {
                         return r == 1 ? "-5\x15"
                                         "10\x14"
                                         "early" +
                                             end
                                : r == 3 ? "+3\x14tab\there" + end
                                         : std::string();
                     }));
    model::Recording rec;
    StagedRecording staging;
    LoadRecording(rec, staging, file, {}, {});
    const std::vector<model::Event> expected{
        {0, 5, model::EventKind::kPhase, "early"},
        {3, std::nullopt, model::EventKind::kMark, "tab here"}};
    EXPECT_EQ(rec.Events, expected);
    EXPECT_TRUE(Contains(Joined(staging.notes),
                         "Events: 1 event reaches beyond the recording (0 to 10 s) and was "
                         "clipped to it: \"early\" (-5 to 5 s)."))
        << Joined(staging.notes);
}

TEST(BiosignalFiles, DamagedFilesAreRefusedWithTheReason) {
    test::TempDir dir;
    const std::string edf = test::ReadBytes(Fixture("two_signals.edf"));
    // 768 header bytes, then records of 60 bytes: cut inside the third record.
    test::WriteBytes(dir / "cut.edf", edf.substr(0, 768 + 2 * 60 + 10));
    EXPECT_EQ(LoadError((dir / "cut.edf").string()),
              "the data end after record 2 of the 10 the header announces.");
    std::string miscounted = edf;
    miscounted.replace(252, 4, "3   ");  // three signals in a header sized for two
    test::WriteBytes(dir / "miscounted.edf", miscounted);
    EXPECT_TRUE(Contains(LoadError((dir / "miscounted.edf").string()), "header is damaged"));
    std::string disguised = edf;
    disguised.replace(256 + 2 * 16, 19, "ALPHA-TRACE-MEDICAL");  // in a transducer field
    test::WriteBytes(dir / "disguised.edf", disguised);
    EXPECT_TRUE(Contains(LoadError((dir / "disguised.edf").string()), "another format"));
    test::WriteBytes(dir / "noise.edf", std::string(600, 'x'));
    EXPECT_EQ(LoadError((dir / "noise.edf").string()), "it is not an EDF, BDF or GDF file.");
    EXPECT_TRUE(Contains(LoadError(Fixture("two_signals.edf"), Channel(2)), "no channel 3"));
    std::string infinite = edf;
    infinite.replace(256 + 2 * 104 + 6 * 8, 8, "inf     ");  // the first digital maximum
    test::WriteBytes(dir / "infinite.edf", infinite);
    EXPECT_TRUE(Contains(LoadError((dir / "infinite.edf").string()), "ranges or sample count"));
}

// An EDF file of one 10-s record with the given samples per record of each signal (zeros).
std::string OneRecordEdf(const std::vector<int>& perRecord) {
    const auto field = [](const std::string& text, size_t width) {
        return text + std::string(width - text.size(), ' ');
    };
    const size_t ns = perRecord.size();
    std::string head = field("0", 8) + field("X", 80) + field("X", 80) + field("13.12.26", 8) +
                       field("10.00.00", 8) + field(std::to_string(256 * (ns + 1)), 8) +
                       field("", 44) + field("1", 8) + field("10", 8) +
                       field(std::to_string(ns), 4);
    const std::pair<size_t, std::string> columns[] = {
        {16, "Flux"}, {80, ""},    {8, "PU"}, {8, "-100"}, {8, "100"},
        {8, "-1000"}, {8, "1000"}, {80, ""},  {8, ""},     {32, ""}};
    size_t samples = 0;
    for (const auto& [width, text] : columns) {
        for (size_t k = 0; k < ns; ++k) {
            head += field(width == 8 && text.empty() ? std::to_string(perRecord[k]) : text, width);
        }
    }
    for (const int n : perRecord) samples += size_t(n);
    return head + std::string(2 * samples, '\0');
}

// A record of a million samples is read in bounded pieces; signals whose samples per record
// have a huge least common multiple are refused with that reason, not "not enough memory".
TEST(BiosignalFiles, RecordSizesAreBounded) {
    test::TempDir dir;
    test::WriteBytes(dir / "long.edf", OneRecordEdf({1000000}));
    model::Recording rec;
    StagedRecording staging;
    LoadRecording(rec, staging, dir / "long.edf");
    EXPECT_EQ(rec.SampleCount, 1000000);
    test::WriteBytes(dir / "primes.edf", OneRecordEdf({997, 991, 983}));
    EXPECT_EQ(LoadError((dir / "primes.edf").string()),
              "the signals' samples per record have a least common multiple of 971,230,541, "
              "more than a record the program can read.");
}

TEST_F(ImportTest, MatlabFilesOfBothVersionsGiveTheSameRecording) {
    for (const char* name : {"signals_v5.mat", "signals_v73.mat"}) {
        SCOPED_TRACE(name);
        const ImportCatalogue catalogue = ReadImportCatalogue(Fixture(name), kMatlab);
        std::vector<std::string> names;
        for (const auto& c : catalogue.channels) names.push_back(c.name);
        std::sort(names.begin(), names.end());  // v7.3 lists them alphabetically
        EXPECT_EQ(names, (std::vector<std::string>{"X", "pressure", "t"}));  // no text, no scalar
        ASSERT_TRUE(catalogue.timeBaseNeeded && catalogue.proposedTime && catalogue.proposedRate);
        EXPECT_EQ(catalogue.channels[size_t(*catalogue.proposedTime)].name, "t");
        EXPECT_EQ(*catalogue.proposedRate, 10.0);
        EXPECT_EQ(catalogue.proposedRateName, "Fs");
        const int x = ResolveChannel(catalogue, "X", "channel");

        // On the time vector: two missing samples bridged on a uniform 0.1 s grid.
        LoadOptions options = Channel(x);
        Load(Fixture(name), options);
        ASSERT_EQ(rec_.SampleCount, 12);
        EXPECT_FLOAT_EQ(rec_.SamplePeriod, 0.1f);
        for (int i = 0; i < 12; ++i) EXPECT_NEAR(rec_.Samples[size_t(i)], 5.0 + i, 1e-5) << i;
        EXPECT_TRUE(Contains(Joined(staging_.notes), "resampled at 0.1 s, 2 gaps bridged"));
        EXPECT_EQ(DescribeImportTimes(Fixture(name), kMatlab, *catalogue.proposedTime),
                  "The time steps are not uniform: resampled at 0.1 s, 2 gaps bridged.");

        // On a rate instead: the values as they are.
        options.channels.channel = ResolveChannel(catalogue, "pressure", "channel");
        options.channels.rate = 4.0;
        Load(Fixture(name), options);
        ASSERT_EQ(rec_.SampleCount, 10);
        EXPECT_FLOAT_EQ(rec_.SamplePeriod, 0.25f);
        EXPECT_FLOAT_EQ(rec_.Samples[9], 89.0f);
    }
}

TEST(MatlabFiles, DamagedFilesAreRefused) {
    test::TempDir dir;
    test::WriteBytes(dir / "noise.mat", std::string(300, 'x'));
    EXPECT_TRUE(
        Contains(LoadError((dir / "noise.mat").string()), "cannot be read as a MATLAB file"));
    const std::string v73 = test::ReadBytes(Fixture("signals_v73.mat"));
    test::WriteBytes(dir / "cut73.mat", v73.substr(0, v73.size() / 2));
    EXPECT_FALSE(LoadError((dir / "cut73.mat").string()).empty());
}

// Repeated names: an empty "fs" before a scalar "fs", a vector "flux" of 4 values before one
// of 9. Each name is its first variable, in the list and in the load.
TEST(MatlabFiles, ARepeatedNameIsItsFirstVariable) {
    test::TempDir dir;
    const std::string path = (dir / "rates.mat").string();
    mat_t* mat = Mat_CreateVer(path.c_str(), nullptr, MAT_FT_MAT5);
    ASSERT_NE(mat, nullptr);
    double values[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9}, rate = 10;
    size_t empty[2] = {1, 0}, scalar[2] = {1, 1}, four[2] = {4, 1}, nine[2] = {9, 1};
    for (auto [name, dims, data] :
         {std::tuple{"fs", empty, &rate}, std::tuple{"fs", scalar, &rate},
          std::tuple{"flux", four, values}, std::tuple{"flux", nine, values}}) {
        matvar_t* var = Mat_VarCreate(name, MAT_C_DOUBLE, MAT_T_DOUBLE, 2, dims, data, 0);
        Mat_VarWrite(mat, var, MAT_COMPRESSION_NONE);
        Mat_VarFree(var);
    }
    Mat_Close(mat);

    const ImportCatalogue catalogue = ReadImportCatalogue(path, kMatlab);
    ASSERT_EQ(catalogue.channels.size(), 1u);
    EXPECT_EQ(catalogue.channels[0].name, "flux");
    EXPECT_EQ(catalogue.channels[0].samples, 4);
    EXPECT_FALSE(catalogue.proposedRate);  // the rate is asked for instead
    StagedRecording staging;
    model::Recording rec;
    LoadOptions options;
    options.channels.rate = 2.0;
    LoadRecording(rec, staging, path, {}, options);
    EXPECT_EQ(rec.SampleCount, 4);

    // The same file with the first vector claiming 300 million values it does not hold.
    std::string bytes = test::ReadBytes(path);
    const std::string dims("\x05\0\0\0\x08\0\0\0\x04\0\0\0\x01\0\0\0", 16);
    const size_t at = bytes.find(dims);
    ASSERT_NE(at, std::string::npos);
    bytes.replace(at + 8, 4, std::string("\x00\xa3\xe1\x11", 4));  // 300,000,000
    test::WriteBytes(dir / "claims.mat", bytes);
    EXPECT_EQ(LoadError((dir / "claims.mat").string()),
              "the variable \"flux\" claims 300,000,000 values, more than the file can hold.");
}

TEST_F(ImportTest, LabChartExportReadsTheFirstBlockAndFillsMissingCells) {
    const std::string file = Fixture("two_channels_labchart.txt");
    EXPECT_EQ(EffectiveFormat(file, std::nullopt), kLabChart);
    const ImportCatalogue catalogue = ReadImportCatalogue(file, kLabChart);
    ASSERT_EQ(catalogue.channels.size(), 2u);
    EXPECT_EQ(catalogue.channels[0].name, "Flux");
    EXPECT_EQ(catalogue.channels[0].unit, "pu");
    EXPECT_EQ(catalogue.channels[1].unit, "mmHg");
    EXPECT_DOUBLE_EQ(catalogue.channels[1].rate, 10.0);
    EXPECT_EQ(catalogue.blocks, (std::vector<int64_t>{6, 1}));

    Load(file);
    EXPECT_EQ(rec_.Samples, (std::vector<float>{10.5f, 11.5f, 12.5f, 13.5f, 14.5f, 15.5f}));
    EXPECT_FLOAT_EQ(rec_.SamplePeriod, 0.1f);
    EXPECT_EQ(rec_.DisplayName, "two_channels_labchart.txt (ch.=Flux)");
    const std::string notes = Joined(staging_.notes);
    EXPECT_TRUE(Contains(notes,
                         "more than one block; the recording is its block 1 (6 samples, "
                         "lines 10 to 15)"))
        << notes;
    EXPECT_TRUE(Contains(notes, "1 cell without a number was filled in")) << notes;
    EXPECT_FALSE(Contains(notes, "perfusion units")) << notes;  // "pu" is one
    // The comment on the first data line is a mark at its sample.
    EXPECT_EQ(rec_.Events,
              (std::vector<model::Event>{{0.0, std::nullopt, model::EventKind::kMark, "cuff on"}}));

    LoadOptions pressure;
    pressure.channels.channel = ResolveChannel(catalogue, "pressure", "channel");  // any case
    Load(file, pressure);
    EXPECT_EQ(rec_.Samples, (std::vector<float>{80, 81, 82, 83, 84, 85}));
    EXPECT_TRUE(Contains(Joined(staging_.notes), "\"Pressure\" is in mmHg"));

    // Another block on request; one the file does not have is refused.
    LoadOptions second;
    second.channels.block = 1;
    Load(file, second);
    EXPECT_EQ(rec_.Samples, (std::vector<float>{99}));
    EXPECT_TRUE(Contains(Joined(staging_.notes), "its block 2 (1 sample, lines 19 to 19)"));
    second.channels.block = 2;
    EXPECT_EQ(LoadError(file, second), "the file has no block 3; it holds 2.");
}

TEST(LabChartText, RefusalsNameTheProblem) {
    const std::string header = "Interval=\t1 ms\nChannelTitle=\tA\n";
    struct Case {
        std::string text, message;
    } cases[] = {
        {"Interval=\t0.1 s\n0\t1\n", "the header has no \"ChannelTitle=\" line"},
        {"Interval=\tsoon\nChannelTitle=\tA\n0\t1\n", "no usable sampling interval"},
        {header + "0\t1\n0.001\tabc\n",
         "line 4: the cell \"abc\" of the channel \"A\" is not a number"},
        {header, "no data lines"},
        {header + "0\tNaN\n", "holds no numbers"},
        // Raw bytes of the file are not echoed into the message.
        {header + "0\t1\n0.001\ta\x1b[2J\xff\n",
         "line 4: the cell \"a?[2J?\" of the channel \"A\" is not a number"},
    };
    for (const auto& c : cases) {
        auto in = SourceOf(c.text);
        StagedRecording out;
        const std::string error = ErrorOf([&] { DecodeLabChart(in, {}, out, {}); });
        EXPECT_TRUE(Contains(error, c.message)) << c.text << " gave: " << error;
    }
    // Without "Interval=" the file is still taken for LabChart, and refused with the reason.
    test::TempDir dir;
    test::WriteBytes(dir / "nointerval.txt", "ChannelTitle=\tA\n0\t1\n");
    EXPECT_EQ(EffectiveFormat(dir / "nointerval.txt", std::nullopt), kLabChart);
    EXPECT_TRUE(Contains(LoadError((dir / "nointerval.txt").string()), "no \"Interval=\" line"));
    const std::string text = header + "0\t2\n0.001\t4\n";
    auto in = SourceOf(text);
    StagedRecording out;
    DecodeLabChart(in, {}, out, {});
    EXPECT_FLOAT_EQ(out.samplePeriod, 0.001f);  // the interval's unit is read
}

TEST_F(ImportTest, CsvWithDecimalCommaProposesItsTimeColumn) {
    const std::string file = Fixture("decimal_comma.csv");
    const ImportCatalogue catalogue = ReadImportCatalogue(file, kCsvTable);
    ASSERT_EQ(catalogue.channels.size(), 3u);
    EXPECT_EQ(catalogue.channels[1].name, "Flux (PU)");
    EXPECT_EQ(catalogue.channels[1].unit, "PU");
    EXPECT_EQ(catalogue.proposedTime, 0);

    Load(file);  // the time column proposed, the first other column read
    EXPECT_EQ(rec_.Samples, (std::vector<float>{12.5f, 13.0f, 13.5f, 14.0f}));
    EXPECT_FLOAT_EQ(rec_.SamplePeriod, 0.5f);
    EXPECT_EQ(rec_.DisplayName, "decimal_comma.csv (ch.=Flux (PU))");

    LoadOptions temperature;
    temperature.channels.channel = ResolveChannel(catalogue, "3", "channel");
    temperature.channels.rate = 2.0;
    Load(file, temperature);
    EXPECT_FLOAT_EQ(rec_.Samples[3], 31.5f);
    EXPECT_TRUE(Contains(Joined(staging_.notes), "is in degC"));
}

TEST(CsvTables, LayoutsAndRefusals) {
    auto read = [](const std::string& text, ChannelSelection selection) {
        auto in = SourceOf(text);
        const ImportCatalogue catalogue = ReadCsvCatalogue(in);
        StagedRecording out;
        DecodeCsv(in, CompleteSelection(catalogue, selection), out, {});
        return out;
    };
    // Quoted names holding the separator, a comment line, times in ms, a TAB-separated table.
    StagedRecording out = read("# probe 1\n\"t [ms]\",\"flux, raw\"\n0,1.5\n20,2.5\n40,3.5\n", {});
    EXPECT_EQ(out.samples, (std::vector<float>{1.5f, 2.5f, 3.5f}));
    EXPECT_FLOAT_EQ(out.samplePeriod, 0.02f);
    EXPECT_EQ(out.channelName, "flux, raw");
    out = read("time\tflux\n0\t1,25\n0,1\t2\n", {});
    EXPECT_EQ(out.samples, (std::vector<float>{1.25f, 2.0f}));
    // Without a header the columns are numbered and a time base must be chosen.
    ChannelSelection second;
    second.channel = 1;
    second.rate = 100.0;
    out = read("0,7\n1,8\n", second);
    EXPECT_EQ(out.samples, (std::vector<float>{7.0f, 8.0f}));
    EXPECT_FLOAT_EQ(out.samplePeriod, 0.01f);
    EXPECT_TRUE(Contains(ErrorOf([&] { read("0,7\n1,8\n", {}); }),
                         "names no time column and no sampling rate"));

    struct Case {
        std::string text, message;
    } cases[] = {
        {"time,flux\n0,1\n0.1,x\n",
         "line 3: the value \"x\" in the column \"flux\" is not a number"},
        {"time,flux\n0,1\n0,2\n", "the times do not increase at time 2"},
        {"time,flux\n0,1\n,2\n", "line 3 has no time in the column \"time\""},
        {"time,flux\n", "no data rows"},
        {"time,flux\n0,0,1,5\n",
         "line 2 has 4 cells where the first row has 2; a table "
         "separated by \",\" writes its numbers with a decimal point"},
        {"", "holds no rows"},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(Contains(ErrorOf([&] { read(c.text, {}); }), c.message)) << c.text;
    }
}

TEST(ChannelChoice, NamesNumbersAndDefaults) {
    ImportCatalogue catalogue;
    catalogue.channels = {{"time", "s", 0, 0}, {"Flux", "PU", 0, 0}, {"2", "", 0, 0}};
    catalogue.timeBaseNeeded = true;
    catalogue.proposedTime = 0;
    EXPECT_EQ(ResolveChannel(catalogue, "flux", "channel"), 1);
    EXPECT_EQ(ResolveChannel(catalogue, "2", "channel"), 2);  // a name before a number
    EXPECT_EQ(ResolveChannel(catalogue, "1", "channel"), 0);
    EXPECT_TRUE(Contains(ErrorOf([&] { ResolveChannel(catalogue, "4", "time column"); }),
                         "no time column \"4\"; its channels are 1 \"time\", 2 \"Flux\", 3 \"2\""));
    const ChannelSelection chosen = CompleteSelection(catalogue, {});
    EXPECT_EQ(chosen.timeColumn, 0);
    EXPECT_EQ(chosen.channel, 1);  // the first one that is not the time
    ChannelSelection self;
    self.channel = 0;
    EXPECT_TRUE(Contains(ErrorOf([&] { CompleteSelection(catalogue, self); }),
                         "cannot be its own time column"));
}

TEST(TimeBase, StepsGapsAndMissingValues) {
    const TimeSteps jitter = ExamineTimes({0.0, 0.1, 0.2000001, 0.3});
    EXPECT_TRUE(jitter.uniform);
    EXPECT_DOUBLE_EQ(jitter.step, 0.1);
    const TimeSteps gap = ExamineTimes({0.0, 1.0, 2.0, 5.0, 6.0});
    EXPECT_FALSE(gap.uniform);
    EXPECT_EQ(gap.gaps, 1);
    EXPECT_EQ(ResampleUniform({0.0, 1.0, 2.0, 5.0, 6.0}, {0, 1, 2, 5, 12}, gap.step),
              (std::vector<float>{0, 1, 2, 3, 4, 5, 12}));
    EXPECT_TRUE(Contains(ErrorOf([] {
                             ExamineTimes({0.0, 1.0, 2.0, 3.0, 1e6});
                         }),
                         "gaps much longer"));
    EXPECT_TRUE(Contains(ErrorOf([] { ExamineTimes({0.0, std::nan("")}); }), "time 2 is not"));

    const float nan = std::nanf("");
    std::vector<float> values{nan, 2, nan, nan, 8, nan};
    EXPECT_EQ(BridgeMissing(values), 4);
    EXPECT_EQ(values, (std::vector<float>{2, 2, 4, 6, 8, 8}));
}

TEST(Units, PerfusionUnitsNeedNoNote) {
    for (const char* unit : {"", "PU", "pu", "p.u.", "AU", "Perfusion Units"}) {
        EXPECT_TRUE(IsPerfusionUnit(unit)) << unit;
    }
    for (const char* unit : {"mV", "V", "mmHg", "ml/min"})
        EXPECT_FALSE(IsPerfusionUnit(unit)) << unit;
}

// A file known to crash the biosignal library in its parser of GDF tag headers: the decoder
// process dies, the program reads a message and keeps its recording.
TEST_F(ImportTest, ALibraryCrashIsAMessageAndTheRecordingStays) {
    Load(Fixture("two_signals.edf"));
    try {
        Load(Fixture("damaged_tags.gdf"));
        FAIL() << "the damaged file loaded";
    } catch (const FileError& e) {
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MIREL5_TEST_SANITIZED
#endif
#endif
#ifdef MIREL5_TEST_SANITIZED
        // The sanitizer finds the library's bad access first and aborts the decoder.
        EXPECT_EQ(e.reason(), "the file is damaged: the decoder stopped with signal 6 (Aborted).");
#else
        EXPECT_EQ(e.reason(),
                  "the file is damaged: the decoder stopped with signal 11 (Segmentation fault).");
#endif
    }
    EXPECT_EQ(rec_.SampleCount, 100);
    EXPECT_EQ(rec_.DisplayName, "two_signals.edf (ch.=Perfusion)");
}

// Decoders that stall, answer nonsense or cannot be started are stopped with a message.
TEST(DecoderProcess, StallsBrokenAnswersAndMissingDecodersAreMessages) {
    test::TempDir dir;
    const auto script = [&](const std::string& name, const std::string& body) {
        const auto path = dir / name;
        test::WriteBytes(path, "#!/bin/sh\n" + body + "\n");
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
        return path;
    };
    const std::string file = Fixture("two_signals.edf");
    const auto failure = [&](const std::filesystem::path& executable) {
        DecoderLimits limits;
        limits.executable = executable;
        limits.stallSeconds = 0.2;
        StagedRecording out;
        try {
            DecodeApart(DecoderLibrary::kBiosig, file, {}, out, {}, limits);
        } catch (const DecodeError& e) {
            return std::string(e.what());
        }
        return std::string();
    };
    // A crash is the file's; a decoder killed, stopped or stalled from outside is not.
    const std::pair<const char*, const char*> ends[] = {
        {"exec sleep 30",
         "the decoder made no progress for 0.2 s and was ended: the file may be damaged, or "
         "the machine too busy; open it again to retry."},
        {"printf 'hello'", "the decoder's answer is damaged (an unknown message)."},
        {"exit 3", "the file is damaged: the decoder stopped with exit status 3."},
        {"kill -SEGV $$",
         "the file is damaged: the decoder stopped with signal 11 "
         "(Segmentation fault)."},
        {"kill -KILL $$",
         "the decoder was killed by signal 9 (Killed); this is not the file's fault: open it "
         "again."},
        {"kill -TERM $$",
         "the decoder was killed by signal 15 (Terminated); this is not the file's fault: open "
         "it again."},
        {"kill -STOP $$",
         "the decoder was stopped by signal 19 (Stopped (signal)) and was ended; this is not the "
         "file's fault: open it again."},
    };
    int n = 0;
    for (const auto& [body, message] : ends) {
        EXPECT_EQ(failure(script("decoder" + std::to_string(++n), body)), message) << body;
    }
    EXPECT_TRUE(Contains(failure(dir / "missing"), "cannot be started"));
    // A count beyond what the program takes back is refused before it allocates.
    EXPECT_EQ(failure(script("claims", "printf 'fd\\377\\377\\377\\377'")),
              "the decoder's answer is damaged (a count out of range).");
}

// One decoder process answers the catalogue, the time descriptions and the samples of one
// load; one that crashed is started again for the next question.
TEST(DecoderProcess, ASessionStartsOneDecoderPerLoad) {
    test::TempDir dir;
    const auto starts = dir / "starts";
    const auto wrapper = dir / "counting-decoder";
    test::WriteBytes(wrapper, "#!/bin/sh\necho started >> '" + starts.string() + "'\nexec '" +
                                  DecoderExecutable().string() + "' \"$@\"\n");
    std::filesystem::permissions(wrapper, std::filesystem::perms::owner_all);
    DecoderLimits limits;
    limits.executable = wrapper;
    {
        DecoderSession session(DecoderLibrary::kMatlab, Fixture("signals_v5.mat"), limits);
        EXPECT_EQ(session.Catalogue().channels.size(), 3u);
        EXPECT_TRUE(Contains(session.DescribeTimes(0), "not uniform"));
        EXPECT_THROW(session.DescribeTimes(7), DecodeError);  // answered: no new decoder
        StagedRecording out;
        ChannelSelection pressure;
        pressure.channel = 2;
        pressure.timeColumn = 0;
        session.Decode(pressure, out);
        EXPECT_EQ(out.samples.size(), 12u);
        EXPECT_EQ(out.channelName, "pressure");
        EXPECT_EQ(session.Starts(), 1);
    }
    EXPECT_EQ(test::ReadBytes(starts), "started\n");

    const auto crashing = dir / "crashing-decoder";
    test::WriteBytes(crashing, "#!/bin/sh\nkill -SEGV $$\n");
    std::filesystem::permissions(crashing, std::filesystem::perms::owner_all);
    limits.executable = crashing;
    DecoderSession broken(DecoderLibrary::kMatlab, Fixture("signals_v5.mat"), limits);
    EXPECT_THROW(broken.Catalogue(), DecodeError);
    EXPECT_THROW(broken.Catalogue(), DecodeError);
    EXPECT_EQ(broken.Starts(), 2);
}

// Pipes, folders and missing files are refused before any reader or library opens them: a
// pipe would block the open for ever.
TEST(Imports, OnlyRegularFilesAreOpened) {
    test::TempDir dir;
    for (const char* name : {"pipe.edf", "pipe.gdf", "pipe.mat", "pipe.csv", "pipe.txt"}) {
        const auto path = dir / name;
        ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
        const int format = EffectiveFormat(path, std::nullopt);
        EXPECT_TRUE(Contains(LoadError(path.string()), "not a regular file")) << name;
        if (IsChannelImport(format)) {
            try {
                ReadImportCatalogue(path, format);
                ADD_FAILURE() << name;
            } catch (const FileError& e) {
                EXPECT_TRUE(Contains(e.reason(), "not a regular file")) << name;
            }
        }
    }
    std::filesystem::create_directory(dir / "folder.mat");
    EXPECT_EQ(LoadError((dir / "folder.mat").string()), "this is a folder.");
}

TEST_F(ImportTest, FailedImportKeepsTheLoadedRecording) {
    Load(Fixture("two_signals.edf"));
    test::TempDir dir;
    test::WriteBytes(dir / "bad.csv", "time,flux\n0,1\n0.1,oops\n");
    EXPECT_THROW(Load((dir / "bad.csv").string()), FileError);
    EXPECT_EQ(rec_.SampleCount, 100);
    EXPECT_EQ(rec_.DisplayName, "two_signals.edf (ch.=Perfusion)");
}

// A real LabChart recording, exported as LabChart writes its text files, reads back with
// the values and interval of its .ldf conversion.
TEST_F(ImportTest, RealLabChartRecordingRoundTrips) {
    const std::string ldf = std::string(MIREL5_FIXTURES) + "/labchart_bp_0.1s.ldf";
    Load(ldf);
    const std::vector<float> original = rec_.Samples;
    const float interval = rec_.SamplePeriod;
    test::TempDir dir;
    std::string text =
        "Interval=\t0.1 s\r\nExcelDateTime=\t4.456182e+04\t28/12/2021 10:00:00.000\r\n"
        "TimeFormat=\tStartOfBlock\r\nDateFormat=\t\r\nChannelTitle=\tChannel 1\r\n"
        "Range=\t5.000 V\r\nUnitName=\tpu\r\nTopValue=\t5000.00\r\nBottomValue=\t-5000.00\r\n";
    char line[64];
    for (size_t i = 0; i < original.size(); ++i) {
        std::snprintf(line, sizeof line, "%.1f\t%.9g\r\n", double(i) * 0.1, double(original[i]));
        text += line;
    }
    test::WriteBytes(dir / "ShabinaBP.txt", text);
    Load((dir / "ShabinaBP.txt").string());
    EXPECT_EQ(rec_.Samples, original);
    EXPECT_EQ(rec_.SamplePeriod, interval);
    EXPECT_TRUE(staging_.notes.empty()) << Joined(staging_.notes);
}

}  // namespace
}  // namespace mirel::files

/*
 * Tests loading recordings and writing files atomically. ReaderKey maps a file name to a reader
 * key. LoadRecording fills a model::Recording through a StagedRecording, and WriteFileAtomically
 * handles links, devices, folders, permissions, leftover temporary files and concurrent writers.
 * The LoaderTest fixture loads first.ldf in SetUp, so every fixture test starts from a loaded
 * recording. Failed loads must leave that recording exactly as FilterAndZoom altered it. Test
 * files are built in a fresh TempDir from float or int16 bytes.
 */
#include "core/files/loader.h"
#include "core/files/atomic_write.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "core/files/ldf_writer.h"
#include "tests/core/binary_bytes.h"
#include "tests/core/temp_dir.h"

namespace mirel::files {
namespace {

using test::FloatBytes;

TEST(ReaderKey, ExtensionsCompareWithoutCase) {
    // Both binary extensions, .bin and .bi1, share the key ".bi*", and case never matters. An
    // unknown extension, a one-letter one or none at all yields the empty key.
    const std::pair<const char*, const char*> cases[] = {
        {"a.bin", ".bi*"}, {"a.bi1", ".bi*"}, {"a.BIN", ".bi*"}, {"a.ldf", ".ldf"},
        {"A.LDF", ".ldf"}, {"a.mrl", ".mrl"}, {"a.Tsr", ".tsr"}, {"a.txt", ".txt"},
        {"a.prn", ".prn"}, {"a.xyz", ""},     {"noext", ""},     {"a.b", ""},
    };
    for (const auto& [file, key] : cases) EXPECT_EQ(ReaderKey(file), key) << file;
}

class LoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Six floats make 24 bytes. The values checked below show the layout: a leading value, the
        // period 0.5 and four samples 1 to 4.
        test::WriteBytes(dir_ / "first.ldf", FloatBytes({1.0f, 0.5f, 1.0f, 2.0f, 3.0f, 4.0f}));
        // Runs before each TEST_F, so each test begins with this file loaded.
        LoadRecording(rec_, staging_, dir_ / "first.ldf");
    }

    // The recording must still be first.ldf, filtered and zoomed as the test left it.
    void ExpectFirstUnchanged() {
        EXPECT_EQ(rec_.FileName, (dir_ / "first.ldf").string());
        EXPECT_EQ(rec_.SampleCount, 4);
        EXPECT_EQ(rec_.Samples[3], 4.0f);
        // Samples[0] must still be the -1.5 that FilterAndZoom wrote, not the file's 1.0. A failed
        // load therefore may not touch the samples at all.
        EXPECT_EQ(rec_.Samples[0], -1.5f);
        EXPECT_TRUE(rec_.FilterOn);
        EXPECT_TRUE(rec_.Zoomed);
        EXPECT_EQ(rec_.ViewFirst, 1);
    }

    // Simulates the state a filter and a zoom leave.
    void FilterAndZoom() {
        // Only the fields that ExpectFirstUnchanged and the reload test inspect are set; no filter
        // or zoom routine runs.
        rec_.FilterOn = true;
        rec_.Samples[0] = -1.5f;
        rec_.Zoomed = true;
        rec_.ViewFirst = 1;
    }

    // Each test gets its own temporary folder. staging_ is passed to every LoadRecording together
    // with rec_.
    test::TempDir dir_;
    model::Recording rec_;
    StagedRecording staging_;
};

TEST_F(LoaderTest, LoadFillsTheRecording) {
    EXPECT_EQ(rec_.SampleCount, 4);
    EXPECT_EQ(rec_.SamplePeriod, 0.5f);
    // The mean is (1 + 2 + 3 + 4) / 4 = 2.5, the duration is 4 samples × 0.5 s = 2 s, and the size
    // is 6 floats × 4 bytes = 24.
    EXPECT_DOUBLE_EQ(rec_.MeanValue, 2.5);
    EXPECT_EQ(rec_.RecordDuration, 2.0);
    EXPECT_EQ(rec_.FileSizeText, "24");
    EXPECT_FALSE(rec_.FileDateText.empty());
    EXPECT_EQ(rec_.DisplayName, "first.ldf");
    // An unzoomed load puts all 4 samples in range.
    EXPECT_EQ(rec_.RangeCount, 4);
}

TEST_F(LoaderTest, FailedLoadsLeaveTheRecordingAsItWas) {
    // Changing the recording first makes the check strict: a load that reset the recording before
    // failing would clear FilterOn and Zoomed.
    FilterAndZoom();
    test::WriteBytes(dir_ / "short.ldf", "12345");
    test::WriteBytes(dir_ / "empty.mrl", "");
    test::WriteBytes(dir_ / "data.xyz", FloatBytes({1.0f, 0.5f, 1.0f}));
    ASSERT_EQ(mkfifo((dir_ / "pipe.ldf").c_str(), 0600), 0);  // opening it would block
    // A period of 1e17 s passes the size check but must fail the range check.
    test::WriteBytes(dir_ / "eons.ldf", FloatBytes({1.0f, 1e17f, 5.0f, 6.0f}));
    // Twelve bytes are enough to pass the size check; the loader must refuse them with the reason
    // listed below.
    test::WriteBytes(dir_ / "garbage.ldf",
                     std::string("\xff\xff\xff\xff\xff\xff\xff\xff\x01\x02\x03\x04", 12));
    const std::pair<const char*, const char*> cases[] = {
        {"missing.ldf", "does not exist"},
        {"short.ldf", "too short"},
        {"empty.mrl", "too short"},
        {"data.xyz", "no reader takes files with the extension \".xyz\""},
        {"garbage.ldf", "not a positive number"},
        {"pipe.ldf", "not a regular file"},
        {"eons.ldf", "lies outside 1 \u00b5s to 1 h"},
    };
    // missing.ldf is never created. Each load must throw FileError naming both the file and the
    // reason; a load that succeeds is itself a failure. Either way the recording must be unchanged
    // afterwards.
    for (const auto& [name, reason] : cases) {
        try {
            LoadRecording(rec_, staging_, dir_ / name);
            ADD_FAILURE() << name << " loaded";
        } catch (const FileError& e) {
            EXPECT_NE(std::string(e.what()).find(name), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(reason), std::string::npos) << e.what();
        }
        ExpectFirstUnchanged();
    }
}

TEST_F(LoaderTest, SecondLoadTurnsTheFilterOffAndReplacesEverything) {
    FilterAndZoom();
    rec_.Marker1Index = 3;
    // The upper-case extension must still select the .ldf reader.
    test::WriteBytes(dir_ / "second.LDF", FloatBytes({1.0f, 0.25f, 10.0f, 30.0f}));
    LoadRecording(rec_, staging_, dir_ / "second.LDF");
    EXPECT_FALSE(rec_.FilterOn);
    EXPECT_FALSE(rec_.Zoomed);
    EXPECT_EQ(rec_.SampleCount, 2);
    EXPECT_EQ(rec_.Samples[0], 10.0f);
    EXPECT_EQ(rec_.Samples[1], 30.0f);
    EXPECT_DOUBLE_EQ(rec_.MeanValue, 20.0);
    // The marker index set to 3 above must be reset by the new load.
    EXPECT_EQ(rec_.Marker1Index, 0.0);
    EXPECT_EQ(rec_.ViewFirst, 0);
    // ViewFirst 0 to ViewLast 1 spans both new samples, the whole recording.
    EXPECT_EQ(rec_.ViewLast, 1);
}

TEST_F(LoaderTest, BinaryFileSetsTheDefaultPeriodAndFindsItsPatientRecord) {
    test::WriteBytes(dir_ / "x.bin", test::Int16Bytes({10, 20, 30, 40}));
    // The record shares the stem of x.bin. The trailing CR LF must not reach PatientRecord[0].
    test::WriteBytes(dir_ / "x.rec", "Jana Novak\r\n");
    rec_.BinSampleTime = 0.125f;
    rec_.BinAveraging = 2.0f;
    LoadRecording(rec_, staging_, dir_ / "x.bin");
    EXPECT_EQ(rec_.SampleCount, 2);
    // 0.125 s per value × averaging 2 = 0.25 s, and the four int16 values give two samples.
    EXPECT_EQ(rec_.SamplePeriod, 0.25f);
    EXPECT_EQ(rec_.DefaultSamplePeriod, 0.25);
    EXPECT_EQ(rec_.LdfHeaderValue, 1.0f);
    EXPECT_EQ(rec_.PatientRecord[0], "Jana Novak");
}

// Builds options whose only change from the defaults is the forced format number.
LoadOptions Forced(int format) {
    LoadOptions options;
    options.format = format;
    return options;
}

TEST_F(LoaderTest, ForcedFormatReadsUnclaimedExtensionsOnly) {
    test::WriteBytes(dir_ / "data.dat", FloatBytes({1.0f, 0.5f, 8.0f}));
    // No reader claims .dat, so the forced format decides. The three floats give one sample, 8.
    LoadRecording(rec_, staging_, dir_ / "data.dat", {}, Forced(kLaserDoppler));
    EXPECT_EQ(rec_.SampleCount, 1);
    EXPECT_EQ(rec_.Samples[0], 8.0f);
    // An .ldf read as binary data would give nonsense: refused, naming both formats.
    test::WriteBytes(dir_ / "rec.ldf", FloatBytes({1.0f, 0.5f, 300.0f, 310.0f}));
    try {
        LoadRecording(rec_, staging_, dir_ / "rec.ldf", {}, Forced(kBinaryData));
        FAIL();
    } catch (const FileError& e) {
        EXPECT_NE(std::string(e.what()).find("format 1 (Binary Data Files)"), std::string::npos);
        EXPECT_NE(std::string(e.what()).find("format 2 (Laser Doppler Files)"), std::string::npos);
    }
    EXPECT_EQ(rec_.SampleCount, 1);  // unchanged
}

TEST_F(LoaderTest, RealLaserDopplerRecording) {
    // MIREL5_FIXTURES names the folder of fixture files. The expected values are those of this
    // 410-sample recording at 0.1 s.
    LoadRecording(rec_, staging_, std::string(MIREL5_FIXTURES) + "/labchart_bp_0.1s.ldf");
    EXPECT_EQ(rec_.SampleCount, 410);
    EXPECT_EQ(rec_.SamplePeriod, 0.1f);
    EXPECT_NEAR(rec_.MeanValue, 402.730, 0.001);
    EXPECT_NEAR(rec_.DataMinY, -10.882, 0.001);
    EXPECT_NEAR(rec_.DataMaxY, 1606.776, 0.001);
}

TEST_F(LoaderTest, RecordingsLongerThanTheOldLimitLoad) {
    std::vector<float> samples(2000001, 1.5f);  // twice the 1,000,001 samples of old
    samples.back() = 4.0f;
    // Writes the leading value 1, the period 0.01 and the samples.
    WriteLdf(dir_ / "big.ldf", 1.0f, 0.01f, samples);
    LoadRecording(rec_, staging_, dir_ / "big.ldf");
    EXPECT_EQ(rec_.SampleCount, 2000001);
    EXPECT_EQ(rec_.Samples.size(), 2000001u);
    EXPECT_EQ(rec_.Samples[2000000], 4.0f);
    // The single 4.0 lifts the mean only to 1.5 + 2.5 / 2000001 ≈ 1.5000012, inside the 1e-5
    // tolerance.
    EXPECT_NEAR(rec_.MeanValue, 1.5, 1e-5);
}

TEST(AtomicWrite, LinksDevicesFoldersAndLongNames) {
    test::TempDir dir;
    // A symbolic link is written through: it stays a link, its file gets the text.
    test::WriteBytes(dir / "real.txt", "old");
    // The link target is relative, so it resolves inside dir.
    std::filesystem::create_symlink("real.txt", dir / "link.txt");
    WriteFileAtomically(dir / "link.txt", "new");
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.txt"));
    EXPECT_EQ(test::ReadBytes(dir / "real.txt"), "new");
    // A device is written directly, never replaced by a regular file.
    WriteFileAtomically("/dev/null", "discarded");
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
    // A folder is refused with a message that says so.
    try {
        WriteFileAtomically(dir.path(), "x");
        FAIL();
    } catch (const FileError& e) {
        EXPECT_NE(std::string(e.what()).find("this is a folder"), std::string::npos);
    }
    // The longest legal name still has room for its temporary file.
    const std::string longName(250, 'n');
    WriteFileAtomically(dir / longName, "long");
    EXPECT_EQ(test::ReadBytes(dir / longName), "long");
    EXPECT_LE(TemporaryNameFor(dir / longName).filename().string().size(), 255u);
    // What a killed write left behind an hour ago goes with the next write of the same file;
    // a temporary file another writer is filling now stays.
    const auto stale = dir / ".real.txt.AbCd1234.mirel5-tmp";
    const auto live = dir / ".real.txt.LiVe5678.mirel5-tmp";
    test::WriteBytes(stale, "partial");
    test::WriteBytes(live, "busy");
    std::filesystem::last_write_time(
        stale, std::filesystem::file_time_type::clock::now() - std::chrono::hours(2));
    WriteFileAtomically(dir / "real.txt", "whole");
    EXPECT_EQ(test::ReadBytes(dir / "real.txt"), "whole");
    // The stale leftover is removed by the write of real.txt; the recent one is kept.
    EXPECT_FALSE(std::filesystem::exists(stale));
    EXPECT_TRUE(std::filesystem::exists(live));
}

// A replaced file keeps its permissions: a private result stays private.
TEST(AtomicWrite, ReplacedFileKeepsItsMode) {
    test::TempDir dir;
    const auto file = dir / "private.txt";
    test::WriteBytes(file, "old");
    // Mode 0600, owner read and write only.
    std::filesystem::permissions(
        file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    WriteFileAtomically(file, "new");
    EXPECT_EQ(test::ReadBytes(file), "new");
    EXPECT_EQ(std::filesystem::status(file).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

// Writers of one file at once: each write is whole, none fails for another's temporary file.
TEST(AtomicWrite, ConcurrentWritersEachWriteAWholeFile) {
    test::TempDir dir;
    const auto file = dir / "table.csv";
    std::vector<std::thread> writers;
    std::atomic<int> failures{0};
    for (int w = 0; w < 4; ++w) {
        // w is captured by value, so each thread keeps its own letter; file and failures are
        // shared by reference.
        writers.emplace_back([&, w] {
            // Each text is 100000 copies of one letter, 'a' to 'd', so any interleaving would show
            // a second character.
            const std::string text(100000, char('a' + w));
            for (int i = 0; i < 20; ++i) {
                try {
                    WriteFileAtomically(file, text);
                } catch (const FileError&) {
                    ++failures;
                }
            }
        });
    }
    for (auto& writer : writers) writer.join();
    EXPECT_EQ(failures.load(), 0);
    const std::string text = test::ReadBytes(file);
    ASSERT_EQ(text.size(), 100000u);
    EXPECT_EQ(text.find_first_not_of(text[0]), std::string::npos);
    // Exactly one entry, the result: none of the 80 writes may leave a temporary file behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator()),
              1);
}

}  // namespace
}  // namespace mirel::files

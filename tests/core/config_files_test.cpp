/*
 * Tests how a folder's settings files are loaded, saved and restored to factory copies, and how
 * stored settings reach a recording and its folders. FactorySettings holds the built-in values.
 * LoadSettings fills a ConfigStore from a folder, takes the factory value for any file, line or
 * band group it cannot use, and returns a note for each. SaveSettings and SaveSystemSettings write
 * the store back, and loading again gives an equal store. Each test works in its own TempDir, and
 * Raw, SetRaw and Values reach slots by catalogue name or by slot space.
 */
#include "core/config/config_files.h"

#include <gtest/gtest.h>

#include "core/config/apply_settings.h"
#include "core/config/settings.h"
#include "core/config/settings_catalogue.h"
#include "core/model/errors.h"
#include "tests/core/temp_dir.h"

#include <unistd.h>

namespace mirel::config {
namespace {

namespace fs = std::filesystem;

// The stored value of the setting `name`.
int32_t Raw(const ConfigStore& store, const char* name) {
    // Setting(name) finds the catalogue entry; the result is the stored integer, before any
    // scaling to Hz or PU.
    return store.Get(Setting(name));
}
void SetRaw(ConfigStore& store, const char* name, int32_t value) {
    store.Set(Setting(name), value);
}

// Every slot of one option set, or of the common settings, in catalogue order.
std::vector<int32_t> Values(const ConfigStore& store, SlotSpace space, int set = kStandardSet) {
    std::vector<int32_t> values;
    for (const SettingEntry& e : Catalogue()) {
        if (e.space == space) values.push_back(store.Get(e, set));
    }
    return values;
}

// Each line ends in CR LF, as saved files do; Lines(250, "3") is 250 lines that each read 3.
std::string Lines(int count, const std::string& value) {
    std::string text;
    for (int i = 0; i < count; ++i) text += value + "\r\n";
    return text;
}

TEST(FirstInteger, ReadsTheFirstIntegerOnTheLine) {
    struct Case {
        const char* line;
        bool ok;
        int32_t value;
    };
    // Leading blanks are skipped and text after the digits is ignored; a sign must touch the
    // digits ("- 3" fails); a value outside int32 is refused; "0500" reads as decimal 500.
    const Case cases[] = {
        {"42", true, 42},    {"   -7 rest", true, -7}, {"\t+5", true, 5}, {"12abc", true, 12},
        {"", false, 0},      {"abc", false, 0},        {"- 3", false, 0}, {"99999999999", false, 0},
        {"0500", true, 500},
    };
    for (const auto& c : cases) {
        int32_t v = 0;
        EXPECT_EQ(FirstInteger(c.line, v), c.ok) << c.line;
        // The value is checked only on success; a failed read promises nothing about v.
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.line;
        }
    }
}

TEST(FactorySettings, BuiltInValuesAreTheFactoryFiles) {
    for (const char* name :
         {"Standard.psc", "Presenta.psc", "Custom.psc", "Common5.psc", "System.psc"}) {
        // Each built-in text must equal the file in the factory folder byte for byte.
        EXPECT_EQ(BuiltInFactoryText(name), test::ReadBytes(fs::path(MIREL5_FACTORY_DIR) / name))
            << name;
    }
    const ConfigStore f = FactorySettings();
    EXPECT_EQ(f.CurrentOptionSet, kStandardSet);
    // The custom set starts as a copy of the standard set, and the presentation set differs from
    // it.
    EXPECT_EQ(Values(f, SlotSpace::kOption, kCustomSet), Values(f, SlotSpace::kOption));
    EXPECT_NE(Values(f, SlotSpace::kOption, kPresentationSet), Values(f, SlotSpace::kOption));
    EXPECT_EQ(Raw(f, "segments.length"), 60);
    EXPECT_EQ(Raw(f, "stat.decimals_basic"), 2);
    EXPECT_EQ(Raw(f, "stat.decimals_extended"), 4);
    EXPECT_EQ(Raw(f, "hist.class_interval"), 10000);  // 1 PU
    EXPECT_EQ(Raw(f, "fft.window"), 1);               // Hanning
    EXPECT_EQ(Raw(f, "fft.spectrum_kind"), 1);        // amplitude spectrum
    EXPECT_EQ(Raw(f, "bands.nu_low_limit"), 95);      // 0.0095 Hz
    EXPECT_EQ(Raw(f, "bands.ulf_low"), 95);           // ULF 0.0095 - 0.021 Hz
    EXPECT_EQ(Raw(f, "bands.ulf_high"), 210);
    EXPECT_EQ(Raw(f, "bands.vhf_low"), 6000);  // VHF 0.6 - 1.6 Hz
    EXPECT_EQ(Raw(f, "bands.vhf_high"), 16000);
    EXPECT_EQ(Raw(f, "binary.sample_time"), 100);
    EXPECT_EQ(Raw(f, "filter.low_pass"), 100);
}

TEST(LoadSettings, EmptyFolderGivesTheBuiltInValues) {
    test::TempDir dir;
    ConfigStore store;
    // None of the files exist, so notes come back and every slot, system lines too, equals the
    // factory store.
    const auto notes = LoadSettings(store, dir.path());
    EXPECT_EQ(notes.size(), 5u);
    const ConfigStore f = FactorySettings();
    EXPECT_EQ(store, f);
}

TEST(LoadSettings, MissingFileFallsBackToItsFactoryCopy) {
    test::TempDir dir;
    // Only the factory copy is written, with no Common5.cfg beside it, and the load reads this
    // copy.
    test::WriteBytes(dir / "Common5.psc", Lines(250, "3"));
    ConfigStore store;
    LoadSettings(store, dir.path());
    // Every line, the last one too; the band limits, all equal, are refused for the factory's.
    std::vector<int32_t> expected;
    const ConfigStore factory = FactorySettings();
    for (const SettingEntry& e : Catalogue()) {
        if (e.space != SlotSpace::kCommon) continue;
        // The band slots are checked against the factory as a group, because limits that are all
        // equal are refused together.
        const bool band = std::string_view(e.name).starts_with("bands.");
        expected.push_back(band ? factory.Get(e) : 3);
    }
    EXPECT_EQ(Values(store, SlotSpace::kCommon), expected);
}

TEST(LoadSettings, UnreadableAndMissingLinesTakeTheFactoryValue) {
    test::TempDir dir;
    std::string text = Lines(4, "7") + "garbage\r\n" + Lines(10, "8");  // 15 lines only
    test::WriteBytes(dir / "Common5.cfg", text);
    ConfigStore store;
    const auto notes = LoadSettings(store, dir.path());
    const ConfigStore f = FactorySettings();
    EXPECT_EQ(Raw(store, "td.y_max"), 7);                                 // line 4
    EXPECT_EQ(Raw(store, "segments.length"), Raw(f, "segments.length"));  // "garbage"
    EXPECT_EQ(Raw(store, "stat.decimals_basic"), 8);
    EXPECT_EQ(Raw(store, "binary.averaging"), Raw(f, "binary.averaging"));  // past the end
    bool noted = false;
    // The note starts with the file name and a count; with 250 common lines, 235 lie past the end
    // and 1 is unreadable, which gives 236.
    for (const auto& n : notes) noted |= n.find("Common5.cfg: 236") != std::string::npos;
    EXPECT_TRUE(noted);
}

TEST(LoadSettings, SystemLineThreeChoosesTheOptionSet) {
    const std::pair<const char*, int> cases[] = {{"2", 2}, {"3 custom", 3}, {"0", 1},
                                                 {"4", 1}, {"", 1},         {"x", 1}};
    for (const auto& [line, set] : cases) {
        test::TempDir dir;
        test::WriteBytes(dir / "System.cfg", "a\r\nb\r\n" + std::string(line) + "\r\n");
        ConfigStore store;
        LoadSettings(store, dir.path());
        EXPECT_EQ(store.CurrentOptionSet, set) << line;
        // System lines are kept as text and counted from 1.
        EXPECT_EQ(store.System(1), "a");
    }
}

TEST(LoadSettings, GarbageFilesDoNotStopTheProgram) {
    test::TempDir dir;
    // The three bad files are binary bytes, 100000 empty lines, and a folder where custom.cfg
    // should be; loading must not throw, and every option slot keeps its factory value.
    test::WriteBytes(dir / "standard.cfg", std::string("\0\xff\x01\n\n\n", 6));
    test::WriteBytes(dir / "System.cfg", std::string(100000, '\n'));
    fs::create_directory(dir / "custom.cfg");  // a folder where a file should be
    ConfigStore store;
    LoadSettings(store, dir.path());
    const ConfigStore f = FactorySettings();
    EXPECT_EQ(Values(store, SlotSpace::kOption), Values(f, SlotSpace::kOption));
    EXPECT_EQ(Values(store, SlotSpace::kOption, kCustomSet),
              Values(f, SlotSpace::kOption, kCustomSet));
    EXPECT_EQ(store.CurrentOptionSet, kStandardSet);
}

TEST(LoadSettings, AHugeFileIsNoSettingsFile) {
    test::TempDir dir;
    // 2 << 20 is 2 MiB of empty lines after 250 valid ones; the whole file is refused, so even its
    // first lines are not used.
    test::WriteBytes(dir / "Common5.cfg", Lines(250, "7") + std::string(2 << 20, '\n'));
    ConfigStore store;
    const auto notes = LoadSettings(store, dir.path());
    EXPECT_EQ(Raw(store, "segments.length"), Raw(FactorySettings(), "segments.length"));
    bool noted = false;
    for (const auto& n : notes) noted |= n.find("larger than 1 MiB") != std::string::npos;
    EXPECT_TRUE(noted);
}

TEST(SaveSettings, RoundTripAndScaledRealValues) {
    test::TempDir dir;
    ConfigStore store = FactorySettings();
    // Real values are stored as scaled integers: a high pass of 0.05 Hz becomes 5.
    UpdateSettings<FilterSettings>(store, [](auto& s) { s.highPassHz = 0.05; });
    EXPECT_EQ(Raw(store, "filter.high_pass"), 5);  // Hz x 100
    UpdateSettings<BandSettings>(store, [](auto& s) { s.vlfLow = 0.05; });
    EXPECT_EQ(Raw(store, "bands.vlf_low"), 500);  // Hz x 10000
    store.CurrentOptionSet = kCustomSet;
    SetRaw(store, "td.series_colour", 0x123456);
    store.CurrentOptionSet = kPresentationSet;
    // A load takes the option set from this system line, so it is set to match CurrentOptionSet
    // for the comparison at the end.
    store.System(kOptionSetLine) = "2";
    store.System(12) = "kept line";
    SaveSettings(store, dir.path());
    // Both saves are needed: the system lines, and with them the option set, go to System.cfg.
    SaveSystemSettings(store, dir.path());
    // The factory store begins with two zero common slots, written as "0" lines with CR LF.
    EXPECT_EQ(test::ReadBytes(dir / "Common5.cfg").substr(0, 6), "0\r\n0\r\n");
    ConfigStore back;
    // A saved store loads with no notes at all and equals the store that was saved.
    EXPECT_TRUE(LoadSettings(back, dir.path()).empty());
    EXPECT_EQ(back, store);
    EXPECT_EQ(back.CurrentOptionSet, kPresentationSet);
}

// Band limits the dialog refuses are not taken from a file either: the factory limits are
// used, with a note.
TEST(LoadSettings, BandLimitsTheDialogRefusesAreNotUsed) {
    test::TempDir dir;
    ConfigStore store = FactorySettings();
    UpdateSettings<BandSettings>(store, [](auto& s) { s.lfLow = 0.2; });  // above its 0.145
    SaveSettings(store, dir.path());
    SaveSystemSettings(store, dir.path());
    ConfigStore back;
    // Exactly one note comes back, quoting the dialog's own refusal message, and lfLow returns to
    // the factory's 0.052.
    const auto notes = LoadSettings(back, dir.path());
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0],
              "Common5.cfg: the band limits are refused (Invalid LF SCALE entry!   "
              "(max<min)); the factory limits are used.");
    EXPECT_EQ(ReadSettings<BandSettings>(back).lfLow, 0.052);
}

TEST(SaveSettings, FailedWriteThrowsAndKeepsTheOldFile) {
    test::TempDir dir;
    ConfigStore store = FactorySettings();
    EXPECT_THROW(SaveSystemSettings(store, dir / "no-such-folder"), FileError);
    test::WriteBytes(dir / "System.cfg", "old\r\n");
    // The folder is made read-only, so writing System.cfg must fail and leave the old bytes as
    // they were.
    fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
    if (geteuid() != 0) {  // root writes anyway
        EXPECT_THROW(SaveSystemSettings(store, dir.path()), FileError);
        EXPECT_EQ(test::ReadBytes(dir / "System.cfg"), "old\r\n");
    }
    // Owner rights are given back so that the temporary folder can be removed.
    fs::permissions(dir.path(), fs::perms::owner_all);
}

TEST(RestoreFactorySettings, OnlyFilesWithAFactoryCopyAreReplaced) {
    test::TempDir dir;
    test::WriteBytes(dir / "Common5.psc", Lines(250, "1"));
    test::WriteBytes(dir / "Common5.cfg", Lines(250, "9"));
    test::WriteBytes(dir / "standard.cfg", Lines(250, "9"));
    // Only Common5.cfg has a .psc copy in the folder, so it alone is replaced and named;
    // standard.cfg keeps its 9s.
    const auto restored = RestoreFactorySettings(dir.path());
    ASSERT_EQ(restored, std::vector<std::string>{"Common5.cfg"});
    EXPECT_EQ(test::ReadBytes(dir / "Common5.cfg"), Lines(250, "1"));
    EXPECT_EQ(test::ReadBytes(dir / "standard.cfg"), Lines(250, "9"));
}

TEST(RestoreFactorySettings, ShortCopyIsPaddedWithEmptyLines) {
    test::TempDir dir;
    test::WriteBytes(dir / "System.psc", Lines(19, "x") + "2\r\n");
    RestoreFactorySettings(dir.path());
    // A 20-line copy is padded with 230 empty lines, which gives 250 lines in all.
    EXPECT_EQ(test::ReadBytes(dir / "System.cfg"), Lines(19, "x") + "2\r\n" + Lines(230, ""));
    ConfigStore store;
    LoadSettings(store, dir.path());
    EXPECT_EQ(store.System(20), "2");
    EXPECT_EQ(store.System(3), "x");
}

TEST(ApplySettings, CommonSlotsReachTheRecording) {
    ConfigStore store = FactorySettings();
    SetRaw(store, "segments.length", 0);
    SetRaw(store, "binary.sample_time", 25);
    SetRaw(store, "filter.band_low", 5);
    model::Recording rec;
    Folders folders;
    folders.ProgramDir = "/opt/m5";
    ApplyCommonSettings(store, rec);
    ApplyFolders(store, folders);
    // Raw 0 becomes a 1 s segment; raw 25 becomes 0.0025 s; a raw band_low of 5 becomes 0.05 Hz.
    EXPECT_EQ(rec.SegmentLength, 1);  // below 1 s means 1 s
    EXPECT_FLOAT_EQ(rec.BinSampleTime, 0.0025f);
    EXPECT_DOUBLE_EQ(rec.BandLowHz, 0.05);
    // With the data folder line as set here, the data folder is the program folder plus "Samples".
    EXPECT_EQ(folders.DataDir, "/opt/m5/Samples");
    store.System(kResultsDirLine) = "/r";
    ApplyFolders(store, folders);
    EXPECT_EQ(folders.ResultsDir, "/r");
    // Ten bytes with control and high bytes; the folder they would give is not taken, and DataDir
    // keeps its earlier value.
    store.System(kDataDirLine) = std::string("\x01\xff\x00garbage", 10);  // a damaged file
    ApplyFolders(store, folders);
    EXPECT_EQ(folders.DataDir, "/opt/m5/Samples");
}

}  // namespace
}  // namespace mirel::config

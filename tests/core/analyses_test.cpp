// The table of analyses: its rows are complete and distinct, and every row's run, result
// file, value sheet and study-table cells work on one recording through the table alone.

#include "core/analysis/analyses.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>

#include "core/analysis/ar_row.h"
#include "core/analysis/fft_row.h"
#include "core/analysis/occlusion_row.h"
#include "core/config/config_files.h"
#include "core/model/errors.h"
#include "core/timediagram/markers.h"
#include "tests/core/temp_dir.h"
#include "tests/test_recording.h"

namespace mirel::analysis {
namespace {

// A duplicate kind, command, menu item or button name makes its set's insert return false. Each
// row's help page must also exist in the help directory and be linked from its contents page.
TEST(Analyses, RowsAreCompleteAndDistinct) {
    const std::string contents = test::ReadBytes(std::string(MIREL5_HELP_DIR) + "/index.html");
    std::set<std::string> commands, items, buttons;
    std::set<AnalysisKind> kinds;
    for (const AnalysisDescriptor& a : Analyses()) {
        SCOPED_TRACE(a.command);
        EXPECT_TRUE(kinds.insert(a.kind).second);
        EXPECT_TRUE(commands.insert(a.command).second);
        EXPECT_TRUE(items.insert(a.menu.itemName).second);
        EXPECT_TRUE(buttons.insert(a.menu.buttonName).second);
        // Only these three callables are required; summary may be empty, which the next test
        // handles by skipping such rows.
        EXPECT_TRUE(a.run && a.resultText && a.valueSheet);
        EXPECT_TRUE(std::filesystem::exists(std::string(MIREL5_HELP_DIR) + "/" + a.helpPage));
        // The help window lists the pages the contents page links to.
        EXPECT_NE(contents.find("href=\"" + std::string(a.helpPage) + "\""), std::string::npos);
        // Compares addresses: the lookup must hand back the table's own row, not a copy.
        EXPECT_EQ(&Analysis(a.kind), &a);
    }
    // The time diagram has no row, so looking it up throws instead of yielding a default row.
    EXPECT_THROW(Analysis(AnalysisKind::kTimeDiagram), std::out_of_range);
}

// 20 minutes at 0.1 s with a 0.1 Hz rhythm, a cuff occlusion from 600 to 700 s and the
// hyperaemia after it; and a second channel, a pressure at 0.2 s sharing the rhythm.
std::unique_ptr<model::Recording> Protocol() {
    // 12000 samples at 0.1 s cover 1200 s. From 600 to 700 s the value is held at 3. After 700 s
    // an extra 60·e^(-(t-700)/30) decays onto the rhythm, about 22 at t = 730.
    auto rec = test::MakeRecording(12000, 0.1f, [](int i) {
        const double t = i * 0.1;
        if (t >= 600 && t < 700) return 3.0;
        const double rhythm = 50 + 5 * std::sin(2 * 3.14159265358979 * 0.1 * t);
        return t >= 700 ? rhythm + 60 * std::exp(-(t - 700) / 30) : rhythm;
    });
    model::Channel pressure;
    pressure.Name = "ABP";
    pressure.Unit = "mmHg";
    pressure.Kind = model::ChannelKind::kPressure;
    // 6000 samples at 0.2 s also cover 1200 s, so both channels span the same time.
    pressure.SamplePeriod = 0.2f;
    for (int i = 0; i < 6000; ++i)
        pressure.Samples.push_back(float(90 + 3 * std::sin(2 * 3.14159265358979 * 0.1 * i * 0.2)));
    // SampleCount is set by hand to match the samples pushed above.
    pressure.SampleCount = 6000;
    rec->Channels.push_back(std::move(pressure));
    return rec;
}

TEST(Analyses, EveryRowRunsWritesAndFillsItsColumnsThroughTheTable) {
    const auto rec = Protocol();
    RunRequest request;
    request.settings = RunSettings::Read(config::FactorySettings());
    request.source = "protocol.ldf";
    // Occlusion times are set once for the whole request; rows that need them read them from here.
    request.options.Edit<OcclusionOptions>().times = std::pair{600.0, 700.0};
    request.settings.coherence.surrogates = 19;  // the fewest: the surrogates are not tested here
    for (const AnalysisDescriptor& a : Analyses()) {
        SCOPED_TRACE(a.command);
        std::vector<std::string> notes;
        // Each row is reached only through its descriptor's callables, so a row that works on its
        // own but is wired wrongly in the table fails here.
        const AnalysisRun run = a.run(*rec, request, notes);
        EXPECT_FALSE(a.resultText(run, request, notes).empty());
        EXPECT_FALSE(a.valueSheet(run).rows.empty());
        if (!a.summary) continue;
        const size_t columns = a.summary->names(request.settings).size();
        const auto cells = a.summary->cells(&run, request.settings);
        EXPECT_EQ(cells.size(), columns);
        EXPECT_FALSE(cells.front().empty());
        // With no run, each column must still get a cell, and every cell is an empty string.
        const auto empty = a.summary->cells(nullptr, request.settings);
        EXPECT_EQ(empty, std::vector<std::string>(columns));
    }
}

TEST(Analyses, OptionsReachTheRunOrRefuseWithTheirFlag) {
    // Returns a pointer into the row's own option list. A missing flag throws logic_error, so a
    // renamed flag fails the test instead of dereferencing null.
    const auto find = [](AnalysisKind kind, std::string_view flag) {
        for (const BatchOption& o : Analysis(kind).options)
            if (flag == o.flag) return &o;
        throw std::logic_error("no option " + std::string(flag));
    };
    RunRequest r;
    find(AnalysisKind::kFFT, "--window")->apply({"Bl. Harris"}, r);
    find(AnalysisKind::kFFT, "--kind")->apply({"power"}, r);
    find(AnalysisKind::kFFT, "--no-header")->apply({}, r);
    // Combined with --no-header, this leaves the FFT file kind at 3, as checked below.
    find(AnalysisKind::kFFT, "--table")->apply({}, r);  // the table without header stays
    find(AnalysisKind::kHistogram, "--class-interval")->apply({"0.123"}, r);
    find(AnalysisKind::kPorh, "--baseline")->apply({"5"}, r);  // the run says it is too short
    EXPECT_EQ(r.settings.fft.spectrumKind, config::SpectrumKind::kPower);
    EXPECT_EQ(r.options.Get<FftOptions>().file.fileKind, 3);
    // Options are kept per analysis type, so the FFT flags leave the AR options at their default
    // of 0.
    EXPECT_EQ(r.options.Get<ArOptions>().file.fileKind, 0);  // another analysis's options
    EXPECT_EQ(r.settings.histogram.classInterval, 0.123);    // not rounded to a slot
    EXPECT_EQ(r.settings.response.baseline, 5.0);
    const std::pair<AnalysisKind, std::vector<std::string>> refused[] = {
        {AnalysisKind::kFFT, {"--window", "square"}},
        {AnalysisKind::kFFT, {"--kind", "phase"}},
        {AnalysisKind::kHistogram, {"--class-interval", "-1"}},
        {AnalysisKind::kPorh, {"--smooth", "0"}},
        {AnalysisKind::kAR, {"--order", "2.5"}}};
    // Each of these values must be refused when the option is applied, before any run.
    for (const auto& [kind, args] : refused) {
        SCOPED_TRACE(args[0] + " " + args[1]);
        EXPECT_THROW(find(kind, args[0])->apply({args[1]}, r), Error);
    }
}

TEST(Analyses, ARunThatCannotBeMadeSaysWhy) {
    // 40 samples at 0.1 s give only 4 s, too short for an AR spectrum.
    const auto rec = test::MakeRecording(40, 0.1f, [](int i) { return 50 + i % 3; });
    RunRequest request;
    request.settings = RunSettings::Read(config::FactorySettings());
    request.source = "short.ldf";
    std::vector<std::string> notes;
    try {
        Analysis(AnalysisKind::kAR).run(*rec, request, notes);
        FAIL() << "a 4-s range gave an AR spectrum";
    } catch (const Error& e) {
        // rfind from position 0 tests for a prefix: the error must start with the request's source
        // name.
        EXPECT_EQ(std::string(e.what()).rfind("short.ldf: ", 0), 0u) << e.what();
    }
    EXPECT_THROW(Analysis(AnalysisKind::kPorh).run(*rec, request, notes), Error);  // no times
}

}  // namespace
}  // namespace mirel::analysis

// Events: the sidecar's CSV both ways, its refusals, clipping and merging, and the sample
// spans an analysis keeps.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/files/events_file.h"
#include "core/model/errors.h"
#include "core/model/events.h"

namespace mirel::files {
namespace {

using model::Event;
using model::EventKind;

std::vector<Event> Parse(const std::string& text, std::vector<std::string>* notes = nullptr) {
    std::vector<std::string> own;
    // Each test parses with a 1800 s recording and the sidecar name that errors must quote; notes
    // go to a local vector unless the caller passes one.
    return ParseEventsCsv(text, "rec.ldf.events.csv", 1800.0, notes ? *notes : own);
}

TEST(EventsFile, LabelsRoundTripWithCommasQuotesBreaksAndAccents) {
    const std::vector<Event> events = {
        {10.5, std::nullopt, EventKind::kMark, "drug, 5 mg"},
        {60, 180, EventKind::kPhase, "Baseline \"rest\""},
        {200, 260.25, EventKind::kExcluded, "moved\r\nthe arm"},
        {300, 420, EventKind::kPhase, "Okluzija – žila, ščit"},
        {500, std::nullopt, EventKind::kMark, " padded "},
    };
    const std::string text = EventsCsv(events);
    // When no event names a channel, the first line is the header alone, and every label comes
    // back unchanged: commas, quotes, CR LF, accents and edge spaces.
    EXPECT_EQ(text.substr(0, text.find("\r\n")), kEventsHeader);
    EXPECT_EQ(Parse(text), events);
}

TEST(EventsFile, EventsOfOneChannelKeepItAndExcludeOnlyThere) {
    const std::vector<Event> events = {{10, 20, EventKind::kExcluded, "moved", "Flux 2"},
                                       {15, 30, EventKind::kExcluded, "cuff", ""},
                                       {18, 40, EventKind::kExcluded, "", "flux 2"},
                                       {50, std::nullopt, EventKind::kMark, "ACh, 1 %", ""}};
    const std::string text = EventsCsv(events);
    // The channel column appears because at least one event names a channel.
    EXPECT_EQ(text.substr(0, text.find("\r\n")), std::string(kEventsHeader) + ",channel");
    // Stretches merge with those of their own channel only.
    const std::vector<Event> parsed = Parse(text);
    ASSERT_EQ(parsed.size(), 3u);
    // 10-20 and 18-40 on "Flux 2" and "flux 2" merge into 10-40 with the first label and spelling;
    // the channel-less 15-30 stays apart.
    EXPECT_EQ(parsed[0], (Event{10, 40, EventKind::kExcluded, "moved", "Flux 2"}));
    EXPECT_EQ(parsed[1], events[1]);
    EXPECT_EQ(parsed[2], events[3]);
    // Sample k stands at k + 1 s.
    const auto spans = [&](std::string_view channel) {
        std::vector<std::pair<int64_t, int64_t>> out;
        for (const model::SampleSpan& s : model::IncludedSpans(parsed, 1.0, 0, 99, channel))
            out.emplace_back(s.first, s.last);
        return out;
    };
    using Spans = std::vector<std::pair<int64_t, int64_t>>;
    // The channel matches without case. 10-40 s covers samples 9..39, because sample k stands at k
    // + 1 s; 40 s is sample 39, both ends included.
    EXPECT_EQ(spans("FLUX 2"), (Spans{{0, 8}, {40, 99}}));
    // A stretch with no channel cuts every channel: 15-30 s removes samples 14..29 from Flux 1.
    EXPECT_EQ(spans("Flux 1"), (Spans{{0, 13}, {30, 99}}));
    EXPECT_EQ(model::SummarizeExclusions(parsed, 1.0, 0, 99, "Flux 1").stretches, 1);
    // A row with fewer fields than a header that has the channel column is refused.
    EXPECT_THROW(Parse("start_s,end_s,kind,label,channel\n1,2,phase,a\n"), FileError);
}

TEST(EventsFile, BadRecordsAreRefusedNamingTheLine) {
    const std::string header = "start_s,end_s,kind,label\n";
    const struct {
        std::string body;
        std::string why;
    } cases[] = {
        {"1,,mark,a\n5,4,phase,b\n", "line 3: the end lies before the start"},
        {"1,2,stretch,a\n", "line 2: the kind \"stretch\""},
        {"x,2,phase,a\n", "line 2: the start \"x\" is not a number"},
        {"1,2e,phase,a\n", "line 2: the end \"2e\""},
        {"1,,phase,a\n", "line 2: a phase needs an end"},
        {"1,2,phase\n", "line 2: 3 fields"},
        {"\"a\nb\",2,phase,c\n3,4,phase,\"open\n", "line 4: a quote is not closed"},
    };
    for (const auto& c : cases) {
        try {
            Parse(header + c.body);
            ADD_FAILURE() << c.body;
        } catch (const FileError& e) {
            EXPECT_NE(std::string(e.what()).find(c.why), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("rec.ldf.events.csv"), std::string::npos);
        }
    }
    // A header with other column names is refused even with no records.
    EXPECT_THROW(Parse("start,end,kind,label\n"), FileError);
}

TEST(EventsFile, TimesAreClippedAndExcludedStretchesMerged) {
    std::vector<std::string> notes;
    const auto events = Parse(
        "start_s,end_s,kind,label\n"
        "1700,1900,phase,late\n"
        "-5,10,excluded,a\n"
        "8,20,excluded,b\n"
        "30,40,excluded,c\n"
        "35,38,excluded,d\n"
        "5,15,phase,overlapping phases stay\n",
        &notes);
    // -5 is clipped to 0 and 1900 to 1800; a and b merge into 0-20, d lies inside c and goes, and
    // the overlapping phase stays. Results are ordered by start: 0, 5, 30, 1700.
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0], (Event{0, 20, EventKind::kExcluded, "a"}));
    EXPECT_EQ(events[1].kind, EventKind::kPhase);
    EXPECT_EQ(events[2], (Event{30, 40, EventKind::kExcluded, "c"}));
    EXPECT_EQ(events[3].end, 1800.0);
    ASSERT_EQ(notes.size(), 1u);
    // Both clipped events, -5 and 1900, are counted in a single note.
    EXPECT_NE(notes[0].find("2 events reach beyond"), std::string::npos) << notes[0];
}

TEST(EventsFile, SidecarIsWrittenBesideAndTooLargeOnesRefused) {
    const auto dir = std::filesystem::temp_directory_path() / "mirel5_events_test";
    std::filesystem::create_directories(dir);
    const auto rec = dir / "rec.ldf";
    std::vector<std::string> notes;
    // Removing the sidecar first makes the absent case hold even if an earlier run left a file
    // behind.
    std::filesystem::remove(EventsSidecarPath(rec));
    EXPECT_FALSE(ReadEventsSidecar(rec, 100, notes));
    const std::vector<Event> events = {{1, 2, EventKind::kPhase, "p"}};
    WriteEventsSidecar(rec, events);
    EXPECT_EQ(EventsSidecarPath(rec).filename(), "rec.ldf.events.csv");
    EXPECT_EQ(ReadEventsSidecar(rec, 100, notes), events);
    {
        std::ofstream big(EventsSidecarPath(rec), std::ios::binary);
        // The header plus kMaxEventsFileBytes spaces makes the file larger than the limit, so
        // reading throws.
        big << kEventsHeader << "\n" << std::string(kMaxEventsFileBytes, ' ');
    }
    EXPECT_THROW(ReadEventsSidecar(rec, 100, notes), FileError);
    std::filesystem::remove_all(dir);
}

TEST(Exclusion, SpansKeepTheSamplesNoStretchCovers) {
    // dt 0.5 s: sample k stands at (k + 1) / 2 s.
    const std::vector<Event> events = {{2.0, 3.0, EventKind::kExcluded, ""},    // samples 3..5
                                       {9.6, 9.9, EventKind::kExcluded, ""},    // none
                                       {20.0, 99.0, EventKind::kExcluded, ""},  // 39..
                                       {4.0, 6.0, EventKind::kPhase, "not cut"}};
    // At dt 0.5 s over samples 0..49, 9.6-9.9 s holds no sample time (9.5 and 10.0 fall outside),
    // 20 s is sample 39, and the phase cuts nothing.
    const auto spans = model::IncludedSpans(events, 0.5, 0, 49);
    ASSERT_EQ(spans.size(), 2u);
    EXPECT_EQ(spans[0].first, 0);
    EXPECT_EQ(spans[0].last, 2);
    EXPECT_EQ(spans[1].first, 6);
    EXPECT_EQ(spans[1].last, 38);
    const auto s = model::SummarizeExclusions(events, 0.5, 0, 49);
    // 3 samples (3..5) plus 11 (39..49) are excluded; the stretch that covers no sample is not
    // counted as one.
    EXPECT_EQ(s.samples, 3 + 11);
    EXPECT_EQ(s.stretches, 2);
    // 14 samples of 0.5 s are 7.0 s, and 14 of 50 samples are 28 %.
    EXPECT_EQ(model::ExclusionLine(s), "Excluded: 2 stretches, 7.0 s (28.0 %)");
    EXPECT_EQ(model::IncludedSpans({}, 0.5, 4, 9).size(), 1u);
    // The phase is found by its label, matched without case, as a pointer into the given vector.
    EXPECT_EQ(model::FindPhase(events, "NOT CUT"), &events[3]);
}

}  // namespace
}  // namespace mirel::files

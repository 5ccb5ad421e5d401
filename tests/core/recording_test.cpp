#include "core/model/recording.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <memory>

#include "core/files/patient_record.h"
#include "tests/core/temp_dir.h"

namespace mirel::model {
namespace {

// A recording of n samples 1, 2, 3, ... at `period`, loaded as a reader would.
std::unique_ptr<Recording> Loaded(int n, float period, const std::string& file = "run7.ldf") {
    auto rec = std::make_unique<Recording>();
    rec->FileName = file;
    rec->BeginLoad();
    rec->Samples.resize(size_t(n));
    for (int i = 0; i < n; ++i) rec->Samples[size_t(i)] = float(i + 1);
    rec->SampleCount = n;
    rec->SamplePeriod = period;
    rec->CompleteLoad();
    files::ReadPatientRecord(*rec);
    return rec;
}

TEST(Recording, CompleteLoadFormsMeanCopyExtentAndFullView) {
    auto rec = Loaded(5, 0.1f);
    EXPECT_DOUBLE_EQ(rec->MeanValue, 3.0);
    EXPECT_EQ(rec->Samples[4], 5.0f);
    EXPECT_EQ(rec->DataMinY, 1.0);
    EXPECT_EQ(rec->DataMaxY, 5.0);
    // The duration uses the float period widened to double, not 0.1.
    EXPECT_DOUBLE_EQ(rec->RecordDuration, 5 * double(0.1f));
    EXPECT_NE(rec->RecordDuration, 0.5);
    EXPECT_EQ(rec->ViewFirst, 0);
    EXPECT_EQ(rec->ViewLast, 4);
    EXPECT_EQ(rec->ViewTmin, 0.0);
    EXPECT_EQ(rec->ViewTmax, rec->RecordDuration);
    EXPECT_EQ(rec->RangeTmax, rec->RecordDuration);
}

TEST(Recording, ArraysAreSizedToTheRecordingAndBeginLoadTurnsTheFilterOff) {
    Recording rec;
    EXPECT_TRUE(rec.Samples.empty());  // nothing allocated before a load
    rec.Samples.assign(20000, 7.0f);
    rec.SampleCount = 20000;
    rec.CompleteLoad();
    EXPECT_EQ(rec.Samples.size(), 20000u);
    rec.FilterOn = true;
    rec.Zoomed = true;
    rec.BeginLoad();
    rec.Samples.assign(3, 1.0f);  // a shorter recording leaves no trace of the longer one
    rec.SampleCount = 3;
    rec.CompleteLoad();
    EXPECT_EQ(rec.Samples.size(), 3u);
    EXPECT_EQ(rec.DataMaxY, 1.0);
    EXPECT_FALSE(rec.FilterOn);
    EXPECT_FALSE(rec.Zoomed);
    EXPECT_EQ(rec.SampleCount, 3);
}

TEST(Recording, ZoomFromMarkerAtIndexZeroStartsTheRangeAtZero) {
    auto rec = Loaded(100, 0.5f);
    rec->Marker1Index = 0;
    rec->Marker1Time = 0;
    rec->Marker2Index = 40;
    rec->Marker2Time = 20.0;
    rec->SetViewFromMarkers();
    rec->UpdateAnalysisRange();
    EXPECT_TRUE(rec->Zoomed);
    EXPECT_EQ(rec->ViewFirst, -1);
    EXPECT_EQ(rec->RangeFirst, 0);
    EXPECT_EQ(rec->RangeLast, 39);
    EXPECT_EQ(rec->RangeCount, rec->RangeLast + 1);
    EXPECT_EQ(rec->RangeEnd, 20.0);
    EXPECT_EQ(rec->Marker1Index, 0.0);  // markers cleared
    EXPECT_EQ(rec->Marker2Time, 0.0);
}

TEST(Recording, ZoomWithMarkersExchangedGivesTheSameView) {
    auto a = Loaded(100, 0.5f);
    auto b = Loaded(100, 0.5f);
    a->Marker1Index = 10, a->Marker1Time = 5.0, a->Marker2Index = 30, a->Marker2Time = 15.0;
    b->Marker1Index = 30, b->Marker1Time = 15.0, b->Marker2Index = 10, b->Marker2Time = 5.0;
    a->SetViewFromMarkers();
    b->SetViewFromMarkers();
    EXPECT_EQ(a->ViewTmin, b->ViewTmin);
    EXPECT_EQ(a->ViewTmax, b->ViewTmax);
    EXPECT_EQ(a->ViewFirst, 9);
    EXPECT_EQ(b->ViewFirst, 9);
    EXPECT_EQ(a->ViewLast, b->ViewLast);
}

TEST(Recording, ViewReachingTheEndTakesTheLastSample) {
    auto rec = Loaded(100, 0.5f);
    rec->Marker1Index = 10, rec->Marker1Time = 5.0;
    rec->Marker2Index = 100, rec->Marker2Time = 50.0;  // = RecordDuration
    rec->SetViewFromMarkers();
    rec->UpdateAnalysisRange();
    EXPECT_EQ(rec->RangeLast, 99);
    EXPECT_EQ(rec->RangeEnd, rec->RecordDuration);
    EXPECT_EQ(rec->RangeFirst, 9);
    EXPECT_EQ(rec->RangeCount, 91);
}

TEST(Recording, SegmentsAvailableFromTwoSegmentLengths) {
    auto rec = Loaded(1000, 0.5f);
    rec->SegmentLength = 100;
    rec->ResetView();
    rec->ViewTmax = 200.0;
    rec->UpdateAnalysisRange();
    EXPECT_TRUE(rec->SegmentsAvailable);
    rec->ViewTmax = 199.999999;
    rec->UpdateAnalysisRange();
    EXPECT_FALSE(rec->SegmentsAvailable);
}

TEST(Recording, ResetViewReturnsToTheWholeRecording) {
    auto rec = Loaded(100, 0.5f);
    rec->Marker1Index = 10, rec->Marker1Time = 5.0, rec->Marker2Index = 20, rec->Marker2Time = 10;
    rec->SetViewFromMarkers();
    rec->Marker1Value = 3.0;
    rec->ResetView();
    rec->UpdateAnalysisRange();
    EXPECT_FALSE(rec->Zoomed);
    EXPECT_EQ(rec->Marker1Value, 0.0);
    EXPECT_EQ(rec->RangeFirst, 0);
    EXPECT_EQ(rec->RangeLast, 99);
    EXPECT_EQ(rec->RangeCount, 100);
}

TEST(PatientRecord, FileNameReplacesTheLastThreeCharacters) {
    EXPECT_EQ(PatientFileNameFor("/d/x.bin"), "/d/x.rec");
    EXPECT_EQ(PatientFileNameFor("/d/x.txt"), "/d/x.rec");
    EXPECT_EQ(PatientFileNameFor("/d/run7.ldf"), "/d/run7.rec");
    EXPECT_EQ(PatientFileNameFor("/d/x.bi1"), "/d/x.rec");
}

TEST(PatientRecord, ReadsTwelveLinesAndIgnoresTheRest) {
    test::TempDir dir;
    std::string text;
    for (int i = 1; i <= 14; ++i) text += "line " + std::to_string(i) + "\r\n";
    test::WriteBytes(dir / "a.rec", text);
    auto rec = Loaded(3, 0.5f, (dir / "a.bin").string());
    EXPECT_EQ(rec->PatientFileName, (dir / "a.rec").string());
    EXPECT_EQ(rec->PatientRecord[0], "line 1");
    EXPECT_EQ(rec->PatientRecord[11], "line 12");
}

TEST(PatientRecord, ShortOrMissingFileLeavesTheRestEmpty) {
    test::TempDir dir;
    test::WriteBytes(dir / "b.rec", "Ana\nID 7");
    auto rec = Loaded(3, 0.5f, (dir / "b.ldf").string());
    EXPECT_EQ(rec->PatientRecord[0], "Ana");
    EXPECT_EQ(rec->PatientRecord[1], "ID 7");
    EXPECT_EQ(rec->PatientRecord[2], "");
    auto none = Loaded(3, 0.5f, (dir / "none.ldf").string());
    for (const auto& line : none->PatientRecord) EXPECT_EQ(line, "");
}

TEST(PatientRecord, WriteReadRoundTripWithCrLf) {
    test::TempDir dir;
    auto rec = Loaded(3, 0.5f, (dir / "c.ldf").string());
    for (int i = 0; i < kPatientRecordLines; ++i) rec->PatientRecord[i] = "v" + std::to_string(i);
    rec->PatientRecord[4] = "";
    files::WritePatientRecord(*rec);
    EXPECT_EQ(test::ReadBytes(dir / "c.rec").substr(0, 8), "v0\r\nv1\r\n");
    files::ReadPatientRecord(*rec);
    EXPECT_EQ(rec->PatientRecord[3], "v3");
    EXPECT_EQ(rec->PatientRecord[4], "");
    EXPECT_EQ(rec->PatientRecord[11], "v11");
}

TEST(PatientRecord, AnEightBitRecordKeepsItsBytes) {
    test::TempDir dir;
    // "Příjmení" and "Žena" in Windows-1250, a line the user edits, and the rest.
    std::string lines[12] = {"P\xF8\xEDjmen\xED",
                             "\x8E"
                             "ena",
                             "old"};
    std::string text;
    for (const auto& line : lines) text += line + "\r\n";
    test::WriteBytes(dir / "d.rec", text);
    auto rec = Loaded(3, 0.5f, (dir / "d.ldf").string());
    EXPECT_TRUE(rec->PatientRecordIn8Bit);
    EXPECT_EQ(rec->PatientRecord[0], "P\u0159\u00edjmen\u00ed");
    EXPECT_EQ(rec->PatientRecord[1], "\u017dena");
    rec->PatientRecord[2] = "\u0160ime";  // edited: written in the same code page
    files::WritePatientRecord(*rec);
    lines[2] = "\x8Aime";
    std::string expected;
    for (const auto& line : lines) expected += line + "\r\n";
    EXPECT_EQ(test::ReadBytes(dir / "d.rec"), expected);
}

TEST(PatientRecord, OnlyARegularFileIsReadAndOnlyItsStart) {
    test::TempDir dir;
    ASSERT_EQ(mkfifo((dir / "e.rec").c_str(), 0600), 0);  // reading it would block
    auto fifo = Loaded(3, 0.5f, (dir / "e.ldf").string());
    EXPECT_EQ(fifo->PatientRecord[0], "");
    test::WriteBytes(dir / "f.rec", "first\r\n" + std::string(1 << 20, 'x'));
    auto big = Loaded(3, 0.5f, (dir / "f.ldf").string());
    EXPECT_EQ(big->PatientRecord[0], "first");
    EXPECT_LE(big->PatientRecord[1].size(), 64u * 1024);
}

}  // namespace
}  // namespace mirel::model

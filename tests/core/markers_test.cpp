/*
 * Tests marker placement, value lookup, zooming by time and the navigation helpers: wheel zoom,
 * pan and view history. They run on ramps from Ramp, whose sample i holds 10 × i, so each expected
 * value is an index times ten.
 */
#include "core/timediagram/markers.h"

#include "core/timediagram/navigation.h"
#include "tests/test_recording.h"

#include <gtest/gtest.h>

#include <memory>

namespace mirel::timediagram {
namespace {

std::unique_ptr<model::Recording> Ramp(int n, float period) {
    return test::MakeRecording(n, period, [](int i) { return 10 * i; });
}

TEST(Markers, ValueIndexIsTruncatedWhileMarkerIndexIsRounded) {
    auto rec = Ramp(10, 0.5f);
    PlaceMarker(*rec, 1, 1.3);  // t / dt = 2.6: value of index 2, marker index 3
    EXPECT_EQ(rec->Marker1Index, 3.0);
    EXPECT_EQ(rec->Marker1Value, 20.0);
    // The time is the rounded index times the period, 3 × 0.5, not the 1.3 asked for.
    EXPECT_EQ(rec->Marker1Time, 1.5);
    PlaceMarker(*rec, 2, 1.25);  // exactly 2.5: half to even gives 2
    EXPECT_EQ(rec->Marker2Index, 2.0);
}

TEST(Markers, BeyondTheEndReadsZero) {
    auto rec = Ramp(10, 0.5f);
    // 4.9 / 0.5 = 9.8 truncates to the last index 9, giving 90. 5.0 gives index 10, past the ten
    // samples, and a negative time also reads 0.
    EXPECT_EQ(ValueAt(*rec, 4.9), 90.0);
    EXPECT_EQ(ValueAt(*rec, 5.0), 0.0);
    EXPECT_EQ(ValueAt(*rec, 7.0), 0.0);
    EXPECT_EQ(ValueAt(*rec, -0.3), 0.0);
}

TEST(Markers, ZoomUsesTheFloatPeriod) {
    auto rec = Ramp(5000, 0.1f);
    ZoomToTimes(*rec, 200.0, 300.0);
    // 200 / 0.1f reaches index 2000, and ViewFirst lies one before it. RangeTmin is index 2000
    // times the float period widened to double, so it is not exactly 200.
    EXPECT_EQ(rec->ViewFirst, 1999);
    EXPECT_DOUBLE_EQ(rec->RangeTmin, 2000 * double(0.1f));
    EXPECT_NEAR(rec->RangeTmin, 200.000002980232, 1e-9);
    EXPECT_EQ(rec->RangeFirst, 1999);
    EXPECT_EQ(rec->RangeLast, 2999);
    // 2999 − 1999 + 1 = 1001.
    EXPECT_EQ(rec->RangeCount, 1001);
}

TEST(Markers, ZoomFromTimeZero) {
    auto rec = Ramp(100, 0.5f);
    ZoomToTimes(*rec, 0.0, 10.0);
    // ViewFirst may go to −1 while RangeFirst is held at 0. 10 s / 0.5 s = 20 samples, indices 0
    // to 19.
    EXPECT_EQ(rec->ViewFirst, -1);
    EXPECT_EQ(rec->RangeFirst, 0);
    EXPECT_EQ(rec->RangeLast, 19);
    EXPECT_EQ(rec->RangeCount, 20);
}

TEST(Navigation, WheelZoomKeepsThePointerTimeAndPanStaysInside) {
    auto rec = Ramp(1000, 0.1f);  // 100 s
    rec->ResetView();
    // Factor 0.5 halves the 100 s width and keeps the pointer at its fraction of the view: 25 −
    // 0.5 × 25 = 12.5 and 25 + 0.5 × 75 = 62.5.
    const TimeSpan in = ZoomedAround(*rec, 25.0, 0.5);
    EXPECT_NEAR(in.from, 12.5, 1e-5);  // the duration is 1000 float intervals
    EXPECT_NEAR(in.to, 62.5, 1e-5);
    ShowTimes(*rec, in.from, in.to);
    EXPECT_TRUE(rec->Zoomed);
    EXPECT_NEAR(rec->ViewTmin, 12.5, 0.051);
    const TimeSpan right = Panned(*rec, 60.0);  // clipped at the end, width kept
    EXPECT_NEAR(right.to, rec->RecordDuration, 1e-9);
    EXPECT_NEAR(right.to - right.from, rec->ViewTmax - rec->ViewTmin, 1e-9);
    const TimeSpan tiny = ZoomedAround(*rec, 30.0, 1e-6);  // at least four samples
    // 4 samples × 0.1 s = 0.4 s.
    EXPECT_NEAR(tiny.to - tiny.from, 0.4, 1e-6);
    const TimeSpan out = ZoomedAround(*rec, 30.0, 100.0);
    ShowTimes(*rec, out.from, out.to);  // the whole recording: unzoomed
    EXPECT_FALSE(rec->Zoomed);
}

TEST(Navigation, BackReturnsToTheViewsLeft) {
    auto rec = Ramp(1000, 0.1f);
    rec->ResetView();
    ViewHistory history;
    // Push saves the current view before each change. Back restores the latest saved view and
    // returns false once none are left.
    history.Push(*rec);
    ShowTimes(*rec, 10.0, 50.0);
    history.Push(*rec);
    ShowTimes(*rec, 20.0, 30.0);
    ASSERT_TRUE(history.Back(*rec));
    EXPECT_NEAR(rec->ViewTmin, 10.0, 0.051);
    EXPECT_NEAR(rec->ViewTmax, 50.0, 0.051);
    EXPECT_EQ(rec->RangeFirst, rec->ViewFirst);
    ASSERT_TRUE(history.Back(*rec));
    EXPECT_FALSE(rec->Zoomed);
    EXPECT_FALSE(history.Back(*rec));
}

}  // namespace
}  // namespace mirel::timediagram

#pragma once
// The controls of the preferences pages: one row per control, naming the setting it edits.
// The dialog builds its pages from this table and reads and writes the settings through
// it; no page is written by hand.

#include <span>

namespace mirel::app {

enum PreferencePage : int {
    kTimeDiagramPage = 1,
    kStatisticsPage = 2,
    kSegmentedPage = 3,
    kSystemPage = 4,
    kHistogramPage = 5,
    kFftPage = 6,
    kTrendPage = 7,
    kArPage = 8,
};

enum class PreferenceKind { kColour, kCheck, kDirection, kPattern };

struct PreferenceControl {
    int page;
    const char* caption;
    const char* setting;  // catalogue name
    PreferenceKind kind;
};

std::span<const PreferenceControl> PreferenceControls();

// The page captions, 1..8.
const char* PreferencePageCaption(int page);

}  // namespace mirel::app

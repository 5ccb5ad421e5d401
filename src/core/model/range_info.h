#pragma once
// What an analysis states about the recording it ran on: its name, file data and the
// analysed range. Taken when the analysis runs, so a result never reads a recording that
// has changed since.

#include <cstdint>
#include <string>
#include <vector>

#include "core/model/recording.h"

namespace mirel::model {

struct RangeInfo {
    std::string name;      // DisplayName for Moor files, else the file name without its folder
    std::string fileName;  // the file name without its folder
    bool moor = false;     // loaded through the Moor import
    std::string filter;    // the filter in force ("low pass 0.5 Hz"), or empty
    std::string unit;      // the samples' unit
    std::string channel;   // the analysed channel's name when it is one of several, else empty
    std::string fileSizeText, fileDateText, fileTimeText;
    float samplePeriod = 0;
    double recordDuration = 0;
    double rangeTmin = 0, rangeTmax = 0, rangeEnd = 0;
    int32_t rangeFirst = 0, rangeLast = -1;
    int32_t segmentLength = 60;
    bool zoomed = false;
    ExclusionSummary exclusions;  // the excluded stretches reaching into the range
    std::vector<Event> events;    // the marks and phases inside the range
};

// "Channel = NAME (UNIT)" for the analysed channel of a recording of several channels,
// else empty.
std::string ChannelLine(const RangeInfo& range);

// The lines a result file gives its range, none for a single channel without events: the
// channel line, the exclusions ("Excluded: k stretches, x s (y %)" and a line per stretch), with
// `bridged` (an even series) the share bridged, then the marks and phases inside the range.
std::vector<std::string> RangeEventLines(const RangeInfo& range, bool bridged);

// "Bridged: y % of the range, by straight lines across the excluded stretches" for a range
// analysed as an even series; empty when nothing is excluded.
std::string BridgedLine(const RangeInfo& range);

// The name a window shows for the recording.
std::string RecordingName(const Recording& rec);

RangeInfo TakeRangeInfo(const Recording& rec);

// The filter in force: "low pass 0.5 Hz", "band pass 0.05-0.5 Hz", "high pass 0.05 Hz";
// empty without a filter.
std::string FilterText(const RecordingSignal& rec);
// `name` followed by the filter in parentheses when one is in force.
std::string WithFilter(const std::string& name, const std::string& filter);
// The recording's name as titles show it, with its filter.
std::string TitleName(const Recording& rec);

}  // namespace mirel::model

#pragma once
// A recording's events: marks (a moment), phases (a named stretch: baseline, occlusion,
// heating, ...) and excluded stretches (left out of the analyses), and the sample spans
// the excluded stretches leave to an analysis range.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mirel::model {

enum class EventKind { kMark, kPhase, kExcluded };

struct Event {
    double start = 0;           // s
    std::optional<double> end;  // s; none for a mark
    EventKind kind = EventKind::kMark;
    std::string label;
    std::string channel = {};  // the channel it belongs to; empty: every channel

    bool operator==(const Event&) const = default;
};

// Whether `e` applies to the channel named `channel`: it names no channel, or that one (in
// any case).
bool AppliesTo(const Event& e, std::string_view channel);

// "mark", "phase", "excluded".
const char* EventKindName(EventKind kind);
std::optional<EventKind> ParseEventKind(std::string_view name);

// Sorted by start (stable), with overlapping or touching excluded stretches merged into one.
void NormalizeEvents(std::vector<Event>& events);

// Clips the events to the recording, 0..duration s, then sorts and merges them
// (NormalizeEvents). Returns the events that reached beyond it, as they were.
std::vector<Event> ClipEventsToRecording(std::vector<Event>& events, double duration);

// What `source` should tell of clipped events: "SOURCE: 2 events reach beyond the recording
// (0 to 600 s) and were clipped to it: "Occlusion" (-5 to 5 s), "cuff" (at 700 s)." The first
// few are named; empty when none was clipped.
std::string ClippedEventsNote(std::string_view source, const std::vector<Event>& clipped,
                              double duration);

// A label fit for tables and the diagram: control characters become spaces, bytes that
// are not UTF-8 become "?", and the ends are trimmed.
std::string PrintableLabel(std::string_view label);

// Samples first..last, both included.
struct SampleSpan {
    int64_t first = 0, last = -1;
    int64_t Count() const { return last - first + 1; }
};

// The spans of samples first..last that no excluded stretch of `channel` (AppliesTo)
// covers, in order (sample k stands at (k + 1) dt and is excluded when start <= (k + 1) dt
// <= end). One span first..last when nothing is excluded.
std::vector<SampleSpan> IncludedSpans(const std::vector<Event>& events, double samplePeriod,
                                      int64_t first, int64_t last, std::string_view channel = {});

// What the exclusions take from a range: the stretches that reach into it, their samples
// and their time.
struct ExclusionSummary {
    int stretches = 0;
    int64_t samples = 0;
    double seconds = 0;
    double percent = 0;         // of the range's samples
    std::vector<Event> listed;  // the stretches, clipped to the range
};
ExclusionSummary SummarizeExclusions(const std::vector<Event>& events, double samplePeriod,
                                     int64_t first, int64_t last, std::string_view channel = {});

// "Excluded: k stretches, x s (y %)".
std::string ExclusionLine(const ExclusionSummary& summary);

// The phase whose label is `label` (any case), or nullptr.
const Event* FindPhase(const std::vector<Event>& events, std::string_view label);

// Why no phase `label` is found: "has no phase "rest" (its phases: Baseline, Occlusion)."
std::string MissingPhase(const std::vector<Event>& events, std::string_view label);

}  // namespace mirel::model

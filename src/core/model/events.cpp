/*
 * Event lists (marks, phases, excluded stretches) and what they mean for sample ranges.
 * NormalizeEvents sorts by start and merges overlapping excluded stretches per channel;
 * ClipEventsToRecording clamps times to the recording and normalizes again. IncludedSpans turns
 * excluded stretches into the sample spans left for an analysis, which SummarizeExclusions counts
 * and lists; the rest names kinds, cleans labels and finds phases for messages.
 */
#include "core/model/events.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "core/format/number_format.h"
#include "core/model/channels.h"

namespace mirel::model {

const char* EventKindName(EventKind kind) {
    switch (kind) {
        case EventKind::kPhase:
            return "phase";
        case EventKind::kExcluded:
            return "excluded";
        // Any other kind value, kMark included, is named "mark".
        default:
            return "mark";
    }
}

std::optional<EventKind> ParseEventKind(std::string_view name) {
    for (const EventKind k : {EventKind::kMark, EventKind::kPhase, EventKind::kExcluded}) {
        if (name == EventKindName(k)) return k;
    }
    return std::nullopt;
}

void NormalizeEvents(std::vector<Event>& events) {
    // The stable sort keeps events with an equal start in their former order, so which stretch
    // absorbs another does not vary.
    std::stable_sort(events.begin(), events.end(),
                     [](const Event& a, const Event& b) { return a.start < b.start; });
    std::vector<Event> merged;
    merged.reserve(events.size());
    // The last excluded stretch of each channel (its index in `merged`): stretches merge
    // with those of their own channel only.
    std::vector<size_t> lastExcluded;
    for (Event& e : events) {
        if (e.kind == EventKind::kExcluded) {
            const double end = e.end.value_or(e.start);
            const auto same = std::find_if(lastExcluded.begin(), lastExcluded.end(), [&](size_t k) {
                return SameText(merged[k].channel, e.channel);
            });
            // Only the channel's latest excluded stretch is checked; after sorting it has the
            // largest start so far. Example: [10, 20] then [15, 30] on one channel become [10,
            // 30], while [25, 30] after [10, 20] stays separate; a start equal to the end also
            // merges.
            if (same != lastExcluded.end() && e.start <= *merged[*same].end) {
                Event& into = merged[*same];
                into.end = std::max(*into.end, end);
                if (into.label.empty()) into.label = e.label;
                continue;
            }
            // An excluded stretch without an end becomes a point; from here every excluded event
            // in `merged` has an end, which the dereferences above rely on.
            e.end = end;
            if (same != lastExcluded.end()) {
                *same = merged.size();
            } else {
                lastExcluded.push_back(merged.size());
            }
        }
        merged.push_back(std::move(e));
    }
    events = std::move(merged);
}

std::vector<Event> ClipEventsToRecording(std::vector<Event>& events, double duration) {
    std::vector<Event> clipped;
    for (Event& e : events) {
        // An event wholly outside becomes a point at 0 or at `duration`. A changed event leaves
        // its unclipped copy in the result for the note; clamping can make stretches overlap, so
        // the list is normalized again.
        const double lo = std::clamp(e.start, 0.0, duration);
        const double hi = std::clamp(e.end.value_or(lo), 0.0, duration);
        if (lo != e.start || (e.end && hi != *e.end)) {
            clipped.push_back(e);
            e.start = lo;
            if (e.end) e.end = hi;
        }
    }
    NormalizeEvents(events);
    return clipped;
}

std::string ClippedEventsNote(std::string_view source, const std::vector<Event>& clipped,
                              double duration) {
    if (clipped.empty()) return {};
    constexpr size_t kNamed = 3;
    const size_t n = clipped.size();
    std::string note = std::string(source) + ": " + std::to_string(n) +
                       (n == 1 ? " event reaches" : " events reach") +
                       " beyond the recording (0 to " + format::FormatMicro(duration) + " s) and " +
                       (n == 1 ? "was" : "were") + " clipped to it: ";
    for (size_t i = 0; i < std::min(n, kNamed); ++i) {
        const Event& e = clipped[i];
        note += (i > 0 ? ", \"" : "\"") + e.label + "\" (" +
                (e.end ? format::FormatForMessage(e.start) + " to " +
                             format::FormatForMessage(*e.end) + " s)"
                       : "at " + format::FormatForMessage(e.start) + " s)");
    }
    return note + (n > kNamed ? " and " + std::to_string(n - kNamed) + " more." : ".");
}

std::string PrintableLabel(std::string_view label) {
    std::string out;
    out.reserve(label.size());
    for (size_t i = 0; i < label.size();) {
        const auto c = uint8_t(label[i]);
        // The length of a well-formed UTF-8 sequence starting here, 0 when it is none.
        size_t length = c < 0x80           ? 1
                        : (c >> 5) == 0x6  ? 2
                        : (c >> 4) == 0xE  ? 3
                        : (c >> 3) == 0x1E ? 4
                                           : 0;
        // Continuation bytes and 0xC0, 0xC1, which could only start overlong two-byte forms, begin
        // no sequence.
        if (c >= 0x80 && c < 0xC2) length = 0;
        for (size_t k = 1; k < length; ++k) {
            if (i + k >= label.size() || (uint8_t(label[i + k]) & 0xC0) != 0x80) length = 0;
        }
        // Each broken byte becomes '?' on its own, control characters become spaces, and spaces
        // are then trimmed at both ends, so a label that is only control characters gives an empty
        // text.
        if (length == 0) {
            out += '?';
            ++i;
        } else if (c < 0x20 || c == 0x7F) {
            out += ' ';
            ++i;
        } else {
            out.append(label.substr(i, length));
            i += length;
        }
    }
    const size_t first = out.find_first_not_of(' ');
    return first == std::string::npos ? std::string()
                                      : out.substr(first, out.find_last_not_of(' ') + 1 - first);
}

namespace {

// The samples of first..last an excluded stretch covers: (k + 1) dt within [start, end].
// Sample times come from a float interval, so a time typed as 20 s may lie a few hundred
// nanoseconds off its sample: the ends take a ten-thousandth of a sample's leeway.
SampleSpan Covered(const Event& e, double dt, int64_t first, int64_t last) {
    constexpr double kLeeway = 1e-4;
    const double end = e.end.value_or(e.start);
    // Example with dt = 0.1: a stretch from 2.0 to 3.0 s gives lo = ceil(20 - 1 - 1e-4) = 19 and
    // hi = floor(30 - 1 + 1e-4) = 29, the samples at 2.0 to 3.0 s. Clamping to first..last can
    // leave a span with no samples, which callers skip through Count().
    const auto lo = int64_t(std::ceil(e.start / dt - 1.0 - kLeeway));
    const auto hi = int64_t(std::floor(end / dt - 1.0 + kLeeway));
    return {std::max(lo, first), std::min(hi, last)};
}

}  // namespace

bool AppliesTo(const Event& e, std::string_view channel) {
    // An event with no channel applies to every channel.
    return e.channel.empty() || SameText(e.channel, channel);
}

std::vector<SampleSpan> IncludedSpans(const std::vector<Event>& events, double samplePeriod,
                                      int64_t first, int64_t last, std::string_view channel) {
    std::vector<SampleSpan> cut;
    for (const Event& e : events) {
        if (e.kind != EventKind::kExcluded || !AppliesTo(e, channel)) continue;
        const SampleSpan c = Covered(e, samplePeriod, first, last);
        if (c.Count() > 0) cut.push_back(c);
    }
    std::sort(cut.begin(), cut.end(),
              [](const SampleSpan& a, const SampleSpan& b) { return a.first < b.first; });
    std::vector<SampleSpan> spans;
    int64_t next = first;
    // `next` is the first sample not yet cut, so overlapping or nested cuts need no merging: for
    // first 0, last 99 and cuts 10..19 and 15..29 the spans are 0..9 and 30..99.
    for (const SampleSpan& c : cut) {
        if (c.first > next) spans.push_back({next, c.first - 1});
        next = std::max(next, c.last + 1);
    }
    if (next <= last) spans.push_back({next, last});
    return spans;
}

ExclusionSummary SummarizeExclusions(const std::vector<Event>& events, double samplePeriod,
                                     int64_t first, int64_t last, std::string_view channel) {
    ExclusionSummary s;
    int64_t included = 0;
    for (const SampleSpan& span : IncludedSpans(events, samplePeriod, first, last, channel))
        included += span.Count();
    const int64_t total = std::max<int64_t>(last - first + 1, 0);
    // Excluded samples are the total minus those IncludedSpans keeps, so overlaps count once,
    // while `stretches` counts every listed event.
    s.samples = total - included;
    s.seconds = double(s.samples) * samplePeriod;
    s.percent = total > 0 ? 100.0 * double(s.samples) / double(total) : 0.0;
    const double from = double(first + 1) * samplePeriod, to = double(last + 1) * samplePeriod;
    for (const Event& e : events) {
        if (e.kind != EventKind::kExcluded || !AppliesTo(e, channel)) continue;
        if (Covered(e, samplePeriod, first, last).Count() <= 0) continue;
        Event clipped = e;
        // Listed times are cut to those of the first and last sample of the range.
        clipped.start = std::max(e.start, from);
        clipped.end = std::min(e.end.value_or(e.start), to);
        s.listed.push_back(clipped);
    }
    s.stretches = int(s.listed.size());
    return s;
}

std::string ExclusionLine(const ExclusionSummary& s) {
    return "Excluded: " + std::to_string(s.stretches) +
           (s.stretches == 1 ? " stretch, " : " stretches, ") + format::FormatFixed(s.seconds, 1) +
           " s (" + format::FormatFixed(s.percent, 1) + " %)";
}

const Event* FindPhase(const std::vector<Event>& events, std::string_view label) {
    for (const Event& e : events) {
        // Only phases with an end are found, their label matched in any case; the first such phase
        // in list order is returned.
        if (e.kind == EventKind::kPhase && e.end && SameText(e.label, label)) return &e;
    }
    return nullptr;
}

std::string MissingPhase(const std::vector<Event>& events, std::string_view label) {
    std::string known;
    for (const Event& e : events) {
        if (e.kind == EventKind::kPhase) known += (known.empty() ? "" : ", ") + e.label;
    }
    return "has no phase \"" + std::string(label) + "\" (" +
           (known.empty() ? std::string("it has no phases") : "its phases: " + known) + ").";
}

}  // namespace mirel::model

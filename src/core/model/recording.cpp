/*
 * Implements the recording's load cycle, channel switching, view and range bookkeeping, and the
 * views of the range that analyses take. A load runs BeginLoad, fills the samples, then
 * CompleteLoad, which summarises the signal and resets the view. SelectChannel swaps sample
 * vectors between Samples and the channel entries, then repeats CompleteLoad, ResetView and
 * UpdateAnalysisRange. RangeSeries, AnalysisSpan and the exclusion helpers clamp
 * RangeFirst..RangeLast to the samples held before reading them.
 */
#include "core/model/recording.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <utility>

#include "core/model/errors.h"

namespace mirel::model {

namespace {

// The sum, smallest and largest of n > 0 samples, copying them to `copy` on the way. Eight
// lanes of partial sums and extremes let the compiler use vector instructions; one chain of
// additions would wait on each addition in turn.
struct SampleSummary {
    double sum = 0.0;
    float min = 0.0f, max = 0.0f;
};

SampleSummary Summarise(const float* in, size_t n) {
    constexpr size_t kLanes = 8;
    double sums[kLanes] = {};
    float lows[kLanes], highs[kLanes];
    // Seeding every lane with the first sample means no lane can report an extreme that is not a
    // real sample; this is why n must be above 0.
    std::fill_n(lows, kLanes, in[0]);
    std::fill_n(highs, kLanes, in[0]);
    size_t i = 0;
    for (; i + kLanes <= n; i += kLanes) {
        for (size_t k = 0; k < kLanes; ++k) {
            const float v = in[i + k];
            sums[k] += v;
            lows[k] = v < lows[k] ? v : lows[k];
            highs[k] = v > highs[k] ? v : highs[k];
        }
    }
    for (; i < n; ++i) {
        const float v = in[i];
        sums[0] += v;
        lows[0] = std::min(lows[0], v);
        highs[0] = std::max(highs[0], v);
    }
    SampleSummary s;
    for (size_t k = 0; k < kLanes; ++k) s.sum += sums[k];
    s.min = *std::min_element(lows, lows + kLanes);
    s.max = *std::max_element(highs, highs + kLanes);
    return s;
}

}  // namespace

Recording::Recording() = default;

void Recording::BeginLoad() {
    FilterOn = false;
    RawKept = false;
    Zoomed = false;
    SampleCount = 0;
    Events.clear();
    EventsSidecarError.clear();
    Channels.clear();
    AnalysedChannel = 0;
    FileChannelCount = 1;
}

void Recording::CompleteLoad() {
    // Mean and extent in one pass over the samples, which are the working signal as loaded.
    RawKept = false;
    // SampleCount is clamped to the samples actually held and Samples is cut to match, so a count
    // that is too large or negative cannot index past the vector.
    const int32_t n = std::clamp<int32_t>(SampleCount, 0, int32_t(Samples.size()));
    SampleCount = n;
    Samples.resize(size_t(n));
    const SampleSummary summary = n > 0 ? Summarise(Samples.data(), size_t(n)) : SampleSummary{};
    MeanValue = n > 0 ? summary.sum / n : 0.0;
    DataMinY = summary.min;
    DataMaxY = summary.max;

    ViewTmin = 0.0;
    ViewFirst = 0;
    RecordDuration = double(SampleCount) * double(SamplePeriod);
    ViewLast = SampleCount - 1;
    ViewTmax = RecordDuration;
    RangeTmin = ViewTmin;
    RangeTmax = ViewTmax;

    PatientFileName = PatientFileNameFor(FileName);
    // A load that named no channels gets one entry. A perfusion unit names it "Perfusion"; any
    // other unit names it "Channel 1".
    if (Channels.empty()) {
        Channel only;
        only.Name = IsPerfusionUnit(Unit) ? "Perfusion" : "Channel 1";
        only.Unit = Unit;
        only.Kind = GuessChannelKind(only.Name, Unit);
        Channels.push_back(std::move(only));
        AnalysedChannel = 0;
    }
    Channel& analysed = Channels[size_t(AnalysedChannel)];
    analysed.SamplePeriod = SamplePeriod;
    analysed.SampleCount = SampleCount;
}

std::span<const float> Recording::Raw() const {
    // While a filter holds the working signal, the unfiltered samples sit in RawSamples; otherwise
    // Samples is itself unfiltered. The span is capped at SampleCount, so spare entries are not
    // shown.
    const std::vector<float>& raw = RawKept ? RawSamples : Samples;
    return {raw.data(), std::min(raw.size(), size_t(std::max(SampleCount, 0)))};
}

void Recording::TakeDataRange() {
    const int32_t n = std::clamp<int32_t>(SampleCount, 0, int32_t(Samples.size()));
    if (n == 0) return;
    const auto [lo, hi] = std::minmax_element(Samples.begin(), Samples.begin() + n);
    DataMinY = *lo;
    DataMaxY = *hi;
}

void Recording::ClearMarkers() {
    Marker1Index = Marker2Index = 0.0;
    Marker1Value = Marker2Value = 0.0;
    Marker1Time = Marker2Time = 0.0;
}

void Recording::SelectChannel(int32_t k) {
    if (k < 0 || size_t(k) >= Channels.size() || k == AnalysedChannel) return;
    // The unfiltered samples go back to the channel they belong to.
    if (RawKept) Samples.swap(RawSamples);
    Samples.resize(size_t(std::max(SampleCount, 0)));
    RawKept = false;
    FilterOn = false;
    // Two swaps move the vectors without copying. The working signal goes into the old entry, and
    // the chosen entry's samples become the working signal.
    Channels[size_t(AnalysedChannel)].Samples.swap(Samples);
    Channel& chosen = Channels[size_t(k)];
    Samples.swap(chosen.Samples);
    AnalysedChannel = k;
    SampleCount = int32_t(Samples.size());
    SamplePeriod = chosen.SamplePeriod;
    Unit = chosen.Unit;
    const std::string file = std::filesystem::path(FileName).filename().string();
    DisplayName = Channels.size() > 1 ? file + " (ch.=" + chosen.Name + ")" : file;
    // CompleteLoad recomputes mean, extent and duration for the new signal and writes its interval
    // and count into its entry. ResetView and UpdateAnalysisRange then put the view and range back
    // on the whole recording.
    CompleteLoad();
    ResetView();
    UpdateAnalysisRange();
}

std::vector<std::string> Recording::ChannelNames() const {
    std::vector<std::string> names;
    for (const Channel& c : Channels) names.push_back(c.Name);
    return names;
}

std::optional<int32_t> Recording::FindChannel(std::string_view text) const {
    const std::optional<size_t> k = MatchChannelName(ChannelNames(), text);
    return k ? std::optional<int32_t>(int32_t(*k)) : std::nullopt;
}

std::span<const float> Recording::ChannelSamples(int32_t k) const {
    if (k == AnalysedChannel) return Raw();
    return Channels[size_t(k)].Samples;
}

void Recording::ResetView() {
    Zoomed = false;
    ClearMarkers();
    ViewTmin = 0.0;
    ViewTmax = RecordDuration;
    ViewFirst = 0;
    ViewLast = SampleCount - 1;
    RangeTmin = ViewTmin;
    RangeTmax = ViewTmax;
}

void Recording::SetViewFromMarkers() {
    ViewTmin = Marker1Time;
    ViewTmax = Marker2Time;
    // Marker indices count from 1, matching time = index × dt and sample k at (k + 1) dt.
    // Subtracting 1 gives the 0-based sample.
    ViewFirst = int32_t(Marker1Index) - 1;
    ViewLast = int32_t(Marker2Index) - 1;
    if (Marker1Time > Marker2Time) {
        std::swap(ViewTmin, ViewTmax);
        std::swap(ViewFirst, ViewLast);
    }
    Zoomed = true;
    RangeTmin = ViewTmin;
    RangeTmax = ViewTmax;
    ClearMarkers();
}

void Recording::UpdateAnalysisRange() {
    if (Zoomed) {
        RangeTmin = ViewTmin;
        RangeTmax = ViewTmax;
    }
    SegmentsAvailable = (ViewTmax - ViewTmin) >= 2.0 * SegmentLength;
    RangeFirst = std::max(ViewFirst, 0);
    // A range that reaches the recording's end is pinned to the last sample and to RecordDuration.
    // Otherwise the view's last sample and RangeTmax are used.
    if (RangeTmax >= RecordDuration) {
        RangeLast = SampleCount - 1;
        RangeEnd = RecordDuration;
    } else {
        RangeLast = ViewLast;
        RangeEnd = RangeTmax;
    }
    RangeCount = RangeLast - RangeFirst + 1;
}

std::string PatientFileNameFor(const std::string& recordingFile) {
    // "scan.txt" becomes "scan.rec"; a name shorter than three characters becomes just "rec".
    const size_t keep = recordingFile.size() >= 3 ? recordingFile.size() - 3 : 0;
    return recordingFile.substr(0, keep) + "rec";
}

std::string_view Recording::AnalysedChannelName() const {
    if (AnalysedChannel < 0 || size_t(AnalysedChannel) >= Channels.size()) return {};
    return Channels[size_t(AnalysedChannel)].Name;
}

std::vector<SampleSpan> Recording::IncludedRange() const {
    const int64_t first = std::max(RangeFirst, 0);
    const int64_t last = std::min<int64_t>(RangeLast, int64_t(Samples.size()) - 1);
    return IncludedSpans(Events, double(SamplePeriod), first, last, AnalysedChannelName());
}

EvenSeries RangeSeries(const Recording& rec) {
    return RangeSeries(rec, rec.Samples);
}

EvenSeries RangeSeries(const Recording& rec, std::span<const float> samples) {
    EvenSeries s;
    const int64_t first = std::max(rec.RangeFirst, 0);
    const int64_t last = std::min<int64_t>(rec.RangeLast, int64_t(samples.size()) - 1);
    const int64_t n = std::max<int64_t>(last - first + 1, 0);
    s.samples = {samples.data() + first, size_t(n)};
    // The kept spans come from the recording's own range and events, clamped against rec.Samples.
    // `samples` is taken to lie on the same grid.
    const std::vector<SampleSpan> kept = rec.IncludedRange();
    // A single kept span covering all n samples means nothing is excluded, so the series is the
    // caller's samples without a copy.
    if (n == 0 || (kept.size() == 1 && kept[0].Count() == n)) return s;
    s.bridgedCopy.assign(s.samples.begin(), s.samples.end());
    float* y = s.bridgedCopy.data();
    // Each gap between kept spans is a straight line from the sample before it to the one
    // after it; a gap at an end takes the nearest kept sample.
    int64_t next = 0;  // first sample (range-relative) not yet passed
    for (size_t g = 0; g <= kept.size(); ++g) {
        // Gap g runs from `next`, just past the previous kept span, up to the start of kept span
        // g. The extra pass, g = kept.size(), covers the tail up to n.
        const int64_t gapEnd = g < kept.size() ? kept[g].first - first : n;  // exclusive
        if (gapEnd > next) {
            const bool before = next > 0, after = gapEnd < n;
            // a is the last kept sample before the gap and b the first after it. A gap at the
            // start takes b for both, a gap at the end takes a, and a range with no kept sample
            // becomes zeros.
            const float a = before ? y[next - 1] : (after ? y[gapEnd] : 0.0f);
            const float b = after ? y[gapEnd] : a;
            const double span = double(gapEnd - next + 1);
            for (int64_t i = next; i < gapEnd; ++i) {
                // Worked example: kept sample 4 is 10, the gap is 5..6, and kept sample 7 is 40.
                // The span is 3, so sample 5 gets w 1/3, giving 20, and sample 6 gets w 2/3,
                // giving 30.
                const double w = before && after ? double(i - next + 1) / span : 0.0;
                y[i] = float(double(a) + (double(b) - double(a)) * w);
            }
            s.bridged += gapEnd - next;
        }
        if (g < kept.size()) next = kept[g].last - first + 1;
    }
    // The span points into bridgedCopy; moving the EvenSeries moves that vector's buffer with it,
    // so the span stays valid.
    s.samples = {s.bridgedCopy.data(), size_t(n)};
    return s;
}

std::string MissingPhase(const Recording& rec, std::string_view label) {
    // An unreadable sidecar is reported first, so a missing phase is not blamed on the label.
    if (!rec.EventsSidecarError.empty()) return "has no usable events: " + rec.EventsSidecarError;
    return MissingPhase(rec.Events, label);
}

SampleSpan AnalysisSpan(const Recording& rec) {
    return {std::max<int64_t>(rec.RangeFirst, 0),
            std::min<int64_t>(rec.RangeLast, int64_t(rec.Samples.size()) - 1)};
}

std::optional<std::string> AllExcludedRefusal(const Recording& rec) {
    const SampleSpan span = AnalysisSpan(rec);
    if (span.Count() <= 0) return std::nullopt;
    const ExclusionSummary s = SummarizeExclusions(rec.Events, double(rec.SamplePeriod), span.first,
                                                   span.last, rec.AnalysedChannelName());
    // A refusal happens only when the excluded samples reach the range's full count.
    if (s.samples < span.Count()) return std::nullopt;
    return "every sample of the range is excluded (" + ExclusionLine(s) + "); nothing to analyse.";
}

void RequireReadableEvents(const Recording& rec) {
    if (!rec.EventsSidecarError.empty())
        throw Error(rec.EventsSidecarError + " The events are not used.");
}

}  // namespace mirel::model

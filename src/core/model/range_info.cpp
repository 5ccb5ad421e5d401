/*
 * Builds the snapshot of a recording that an analysis result keeps, and the text lines a result
 * file writes from it. TakeRangeInfo copies identity, filter and range fields, then summarises the
 * exclusions over the clamped analysis span. It also collects the marks and phases that touch that
 * span. The line builders read only the snapshot, never the recording.
 */
#include "core/model/range_info.h"

#include <algorithm>
#include <filesystem>

#include "core/format/number_format.h"

namespace mirel::model {

std::string RecordingName(const Recording& rec) {
    return rec.MoorLoaded ? rec.DisplayName
                          : std::filesystem::path(rec.FileName).filename().string();
}

RangeInfo TakeRangeInfo(const Recording& rec) {
    RangeInfo r;
    r.name = RecordingName(rec);
    r.fileName = std::filesystem::path(rec.FileName).filename().string();
    r.moor = rec.MoorLoaded;
    r.filter = FilterText(rec);
    r.unit = rec.Unit;
    // The channel stays empty for a single-channel recording, which is what makes ChannelLine and
    // RangeEventLines leave out the channel line.
    if (rec.SeveralChannels()) r.channel = rec.AnalysedChannelName();
    r.fileSizeText = rec.FileSizeText;
    r.fileDateText = rec.FileDateText;
    r.fileTimeText = rec.FileTimeText;
    r.samplePeriod = rec.SamplePeriod;
    r.recordDuration = rec.RecordDuration;
    r.rangeTmin = rec.RangeTmin;
    r.rangeTmax = rec.RangeTmax;
    r.rangeEnd = rec.RangeEnd;
    r.rangeFirst = rec.RangeFirst;
    r.rangeLast = rec.RangeLast;
    r.segmentLength = rec.SegmentLength;
    r.zoomed = rec.Zoomed;
    // AnalysisSpan clamps the range to the samples held, so the exclusion summary and the event
    // window below cover the same samples.
    const SampleSpan span = AnalysisSpan(rec);
    const int64_t first = span.first, last = span.last;
    r.exclusions = SummarizeExclusions(rec.Events, double(rec.SamplePeriod), first, last,
                                       rec.AnalysedChannelName());
    // Times follow the (k + 1) dt convention: with dt 0.5 s, samples 0 to 9 span 0.5 to 5 s.
    const double from = rec.SampleTime(first), to = rec.SampleTime(last);
    for (const Event& e : rec.Events) {
        if (e.kind == EventKind::kExcluded || !AppliesTo(e, rec.AnalysedChannelName())) continue;
        // A mark counts when its moment lies within from..to. A phase counts when it overlaps that
        // window at all, including one that only touches an end.
        if (e.start <= to && e.end.value_or(e.start) >= from) r.events.push_back(e);
    }
    return r;
}

std::string BridgedLine(const RangeInfo& range) {
    if (range.exclusions.stretches == 0) return {};
    return "Bridged: " + format::FormatFixed(range.exclusions.percent, 1) +
           " % of the range, by straight lines across the excluded stretches";
}

std::string ChannelLine(const RangeInfo& range) {
    if (range.channel.empty()) return {};
    return "Channel = " + ChannelCaption(range.channel, range.unit);
}

std::vector<std::string> RangeEventLines(const RangeInfo& range, bool bridged) {
    std::vector<std::string> lines;
    if (!range.channel.empty()) lines.push_back(ChannelLine(range));
    // Gives "start-end s label", or "start s label" for a mark; the label part is dropped when the
    // label is empty.
    const auto stretch = [](const Event& e) {
        std::string text = format::FormatMicro(e.start);
        if (e.end) text += "-" + format::FormatMicro(*e.end);
        return text + " s" + (e.label.empty() ? "" : " " + e.label);
    };
    if (range.exclusions.stretches > 0) {
        lines.push_back(ExclusionLine(range.exclusions));
        for (const Event& e : range.exclusions.listed) lines.push_back("  excluded " + stretch(e));
        if (bridged) lines.push_back(BridgedLine(range));
    }
    for (const Event& e : range.events)
        lines.push_back(std::string("Event: ") + EventKindName(e.kind) + " " + stretch(e));
    return lines;
}

std::string FilterText(const RecordingSignal& rec) {
    if (!rec.FilterOn) return {};
    using format::FormatGeneral;
    switch (rec.FilterType) {
        case FilterKind::kLowPass:
            return "low pass " + FormatGeneral(rec.LowPassHz) + " Hz";
        case FilterKind::kBandPass:
            return "band pass " + FormatGeneral(rec.BandLowHz) + "-" +
                   FormatGeneral(rec.BandHighHz) + " Hz";
        // Every filter type other than low pass and band pass lands here.
        default:
            return "high pass " + FormatGeneral(rec.HighPassHz) + " Hz";
    }
}

std::string WithFilter(const std::string& name, const std::string& filter) {
    return filter.empty() ? name : name + " (" + filter + ")";
}

std::string TitleName(const Recording& rec) {
    return WithFilter(RecordingName(rec), FilterText(rec));
}

}  // namespace mirel::model

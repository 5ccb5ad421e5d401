#include "core/model/range_info.h"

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
    return r;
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

#include "core/model/range_info.h"

#include <filesystem>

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

}  // namespace mirel::model

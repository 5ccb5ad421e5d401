#include "core/config/apply_settings.h"

#include <filesystem>

#include "core/config/settings.h"

namespace mirel::config {

void ApplyCommonSettings(const ConfigStore& store, model::Recording& rec) {
    const auto diagram = ReadSettings<TimeDiagramSettings>(store);
    const auto segments = ReadSettings<SegmentSettings>(store);
    const auto binary = ReadSettings<BinaryFileSettings>(store);
    const auto filter = ReadSettings<FilterSettings>(store);
    rec.ShowSegments = segments.showLines;
    rec.YAxisMin = diagram.yMin;
    rec.YAxisMax = diagram.yMax;
    rec.SegmentLength = segments.length;
    rec.YAxisAuto = diagram.yAuto;
    rec.BinSampleTime = static_cast<float>(binary.sampleTime);
    rec.BinAveraging = static_cast<float>(binary.averaging);
    rec.BinScale = static_cast<float>(binary.scale);
    rec.FilterType = filter.type;
    rec.LowPassHz = filter.lowPassHz;
    rec.BandLowHz = filter.bandLowHz;
    rec.BandHighHz = filter.bandHighHz;
    rec.HighPassHz = filter.highPassHz;
}

std::string DefaultSamplesDir(const std::string& programDir) {
    return (std::filesystem::path(programDir) / "Samples").string();
}

void ApplyFolders(const ConfigStore& store, model::Recording& rec) {
    const std::string& data = store.System(kDataDirLine);
    const std::string& results = store.System(kResultsDirLine);
    rec.DataDir = data.empty() ? DefaultSamplesDir(rec.ProgramDir) : data;
    rec.ResultsDir = results.empty() ? DefaultSamplesDir(rec.ProgramDir) : results;
}

}  // namespace mirel::config

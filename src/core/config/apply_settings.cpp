#include "core/config/apply_settings.h"

#include <algorithm>
#include <filesystem>

#include "core/format/code_page.h"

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

namespace {

// A system line that can name a folder: text without control characters. Anything else
// (a damaged file) gives the default folder and is not written back as a folder.
bool UsableFolderLine(const std::string& line) {
    if (line.empty() || !format::IsValidUtf8(line)) return false;
    return std::none_of(line.begin(), line.end(),
                        [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

}  // namespace

void ApplyFolders(const ConfigStore& store, Folders& folders) {
    const std::string& data = store.System(kDataDirLine);
    const std::string& results = store.System(kResultsDirLine);
    const std::string samples = DefaultSamplesDir(folders.ProgramDir);
    folders.DataDir = UsableFolderLine(data) ? data : samples;
    folders.ResultsDir = UsableFolderLine(results) ? results : samples;
}

}  // namespace mirel::config

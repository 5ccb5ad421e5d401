#include "config/apply_settings.h"

#include <algorithm>
#include <filesystem>

#include "config/slots.h"

namespace mirel::config {

void ApplyCommonSettings(const ConfigStore& store, model::Recording& rec) {
    rec.ShowSegments = store.Common(slot::kShowSegments) == 1;
    rec.YAxisMin = store.Common(slot::kYAxisMin);
    rec.YAxisMax = store.Common(slot::kYAxisMax);
    rec.SegmentLength = std::clamp(store.Common(slot::kSegmentLength), 1, 10000);
    rec.YAxisAuto = store.Common(slot::kYAxisAuto) == 1;
    rec.BinSampleTime = static_cast<float>(store.CommonReal(slot::kBinSampleTime, 10000.0));
    rec.BinAveraging = static_cast<float>(store.Common(slot::kBinAveraging));
    rec.BinScale = static_cast<float>(store.CommonReal(slot::kBinScale, 1000000.0));
    rec.FilterType = std::clamp(store.Common(slot::kFilterType), 0, 2);
    rec.LowPassHz = store.CommonReal(slot::kLowPassHz, 100.0);
    rec.BandLowHz = store.CommonReal(slot::kBandLowHz, 100.0);
    rec.BandHighHz = store.CommonReal(slot::kBandHighHz, 100.0);
    rec.HighPassHz = store.CommonReal(slot::kHighPassHz, 100.0);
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

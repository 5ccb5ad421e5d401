#include "core/derived/conductance.h"

#include <filesystem>

#include "core/derived/cuff_readings.h"
#include "core/derived/mean_pressure.h"
#include "core/format/number_format.h"
#include "core/model/channel_grid.h"
#include "core/model/errors.h"

namespace mirel::derived {

namespace {

constexpr double kLowestMeanPressure = 5.0;  // mmHg

int32_t Find(const model::Recording& rec, const std::string& text, const char* role) {
    if (const std::optional<int32_t> k = rec.FindChannel(text)) return *k;
    throw Error(std::string("Conductance: the recording has no ") + role + " channel \"" + text +
                "\"; its channels are " + model::QuotedNames(rec.ChannelNames()) + ".");
}

// Appends flux / map as the channel "FLUX/MAP" and returns its index. Throws Error where
// the mean pressure falls below the lowest one, naming where it comes from.
int32_t AddQuotient(model::Recording& rec, int32_t f, const std::vector<float>& map,
                    const std::string& pressureUnit, const std::string& source) {
    const model::Channel& flux = rec.Channels[size_t(f)];
    const std::span<const float> fluxSamples = rec.ChannelSamples(f);
    const auto count = int64_t(fluxSamples.size());
    model::Channel conductance;
    conductance.Samples.resize(size_t(count));
    for (int64_t j = 0; j < count; ++j) {
        if (!(map[size_t(j)] >= kLowestMeanPressure)) {
            throw Error("Conductance: the mean arterial pressure of " + source + " falls to " +
                        format::FormatGeneral(map[size_t(j)]) + " " + pressureUnit + " at " +
                        format::FormatGeneral(double(j + 1) * flux.SamplePeriod) +
                        " s, below 5 mmHg.");
        }
        conductance.Samples[size_t(j)] = fluxSamples[size_t(j)] / map[size_t(j)];
    }
    conductance.Name = flux.Name + "/MAP";
    conductance.Unit = model::DisplayUnit(flux.Unit) + "/" + pressureUnit;
    conductance.Kind = model::ChannelKind::kOther;
    conductance.SamplePeriod = flux.SamplePeriod;
    conductance.SampleCount = count;
    std::vector<std::string> names = rec.ChannelNames();
    names.push_back(conductance.Name);
    conductance.Name = model::UniqueChannelNames(names).back();
    rec.Channels.push_back(std::move(conductance));
    return int32_t(rec.Channels.size() - 1);
}

}  // namespace

bool HoldsMeanPressure(const model::Channel& channel) {
    return model::NameHasWord(channel.Name, {"map"}) ||
           model::LowerCase(channel.Name).find("mean") != std::string::npos;
}

int32_t AddConductance(model::Recording& rec, const std::string& fluxName,
                       const std::string& pressureName, std::vector<std::string>& notes) {
    const int32_t f = Find(rec, fluxName, "flux");
    const model::Channel& flux = rec.Channels[size_t(f)];
    const std::span<const float> fluxSamples = rec.ChannelSamples(f);
    const auto count = int64_t(fluxSamples.size());
    std::vector<float> map;
    std::string pressureUnit = "mmHg";
    if (std::string_view(pressureName).substr(0, kCuffPrefix.size()) == kCuffPrefix) {
        std::filesystem::path table = pressureName.substr(kCuffPrefix.size());
        if (table.is_relative()) table = std::filesystem::path(rec.FileName).parent_path() / table;
        const std::vector<CuffReading> readings = ReadCuffReadings(table);
        map = CuffMeanPressureOnGrid(readings, flux.SamplePeriod, count);
        notes.push_back("Conductance: the mean arterial pressure is held from each of the " +
                        std::to_string(readings.size()) + " cuff readings of " +
                        table.filename().string() + " until the next.");
        return AddQuotient(rec, f, map, pressureUnit, "cuff readings");
    }
    const int32_t p = Find(rec, pressureName, "pressure");
    const model::Channel& pressure = rec.Channels[size_t(p)];
    pressureUnit = pressure.Unit;
    if (HoldsMeanPressure(pressure)) {
        map = model::OnGrid(rec.ChannelSamples(p), pressure.SamplePeriod, flux.SamplePeriod, count);
        notes.push_back("Conductance: \"" + pressure.Name +
                        "\" is taken as the mean arterial pressure.");
    } else {
        const BeatMeans beats = MeanPressureOfBeats(rec.ChannelSamples(p), pressure.SamplePeriod);
        map = MeanPressureOnGrid(beats, flux.SamplePeriod, count);
        notes.push_back("Conductance: the mean arterial pressure is the mean of each of the " +
                        std::to_string(beats.means.size()) + " beats of \"" + pressure.Name +
                        "\".");
    }
    return AddQuotient(rec, f, map, pressureUnit, pressure.Name);
}

}  // namespace mirel::derived

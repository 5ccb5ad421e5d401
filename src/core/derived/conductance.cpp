/*
 * Divides a flux channel by a mean arterial pressure placed on the flux's own sample grid, and can
 * append the result as a new channel. ConductanceSamples picks the pressure source, builds the
 * mean-pressure series and adds a note saying which source it used. The source is a cuff table
 * when the name starts with kCuffPrefix, otherwise a recording channel that either already holds
 * the mean or has its beats averaged. Quotient then divides sample by sample. AddConductance wraps
 * the samples in a channel named after the flux and appends it.
 */
#include "core/derived/conductance.h"

#include <filesystem>

#include "core/derived/cuff_readings.h"
#include "core/derived/mean_pressure.h"
#include "core/format/number_format.h"
#include "core/model/channel_grid.h"
#include "core/model/errors.h"

namespace mirel::derived {

namespace {

// Floor for the divisor in Quotient; the error text states 5 mmHg, so the two must change
// together.
constexpr double kLowestMeanPressure = 5.0;  // mmHg

// Returns the index FindChannel gives for `text`; otherwise throws, naming `role` and listing the
// recording's channel names.
int32_t Find(const model::Recording& rec, const std::string& text, const char* role) {
    if (const std::optional<int32_t> k = rec.FindChannel(text)) return *k;
    throw Error(std::string("Conductance: the recording has no ") + role + " channel \"" + text +
                "\"; its channels are " + model::QuotedNames(rec.ChannelNames()) + ".");
}

// flux / map on the flux's grid. Throws Error where the mean pressure falls below the
// lowest one, naming where it comes from.
std::vector<float> Quotient(const model::Recording& rec, int32_t f, const std::vector<float>& map,
                            const std::string& pressureUnit, const std::string& source) {
    const std::span<const float> fluxSamples = rec.ChannelSamples(f);
    const double period = rec.Channels[size_t(f)].SamplePeriod;
    // map is read at the same j, so it must hold at least as many values as the flux has samples;
    // the caller builds it with exactly that count.
    std::vector<float> conductance(fluxSamples.size());
    for (size_t j = 0; j < conductance.size(); ++j) {
        // The negated >= makes a NaN mean pressure throw as well, instead of yielding a NaN
        // quotient. The time reported is (j + 1) * period, so j = 9 at a 0.01 s period reads 0.1
        // s.
        if (!(map[j] >= kLowestMeanPressure)) {
            throw Error("Conductance: the mean arterial pressure of " + source + " falls to " +
                        format::FormatGeneral(map[j]) + " " + pressureUnit + " at " +
                        format::FormatGeneral(double(j + 1) * period) + " s, below 5 mmHg.");
        }
        conductance[j] = fluxSamples[j] / map[j];
    }
    return conductance;
}

}  // namespace

bool HoldsMeanPressure(const model::Channel& channel) {
    return model::NameHasWord(channel.Name, {"map"}) ||
           model::LowerCase(channel.Name).find("mean") != std::string::npos;
}

std::vector<float> ConductanceSamples(const model::Recording& rec, int32_t f,
                                      const std::string& pressureName,
                                      std::vector<std::string>& notes, std::string& unit) {
    const model::Channel& flux = rec.Channels[size_t(f)];
    const auto count = int64_t(rec.ChannelSamples(f).size());
    std::vector<float> map;
    std::string pressureUnit = "mmHg";
    std::string source;
    // substr on a string_view clamps to the length, so a name shorter than the prefix just fails
    // the comparison.
    if (std::string_view(pressureName).substr(0, kCuffPrefix.size()) == kCuffPrefix) {
        std::filesystem::path table = pressureName.substr(kCuffPrefix.size());
        // A relative table is looked up beside the recording, not in the working directory:
        // "cuff:bp.csv" next to /data/r1.rec reads /data/bp.csv.
        if (table.is_relative()) table = std::filesystem::path(rec.FileName).parent_path() / table;
        const std::vector<CuffReading> readings = ReadCuffReadings(table);
        map = CuffMeanPressureOnGrid(readings, flux.SamplePeriod, count);
        notes.push_back("Conductance: the mean arterial pressure is held from each of the " +
                        std::to_string(readings.size()) + " cuff readings of " +
                        table.filename().string() + " until the next.");
        source = "cuff readings";
    } else {
        const int32_t p = Find(rec, pressureName, "pressure");
        const model::Channel& pressure = rec.Channels[size_t(p)];
        pressureUnit = pressure.Unit;
        source = pressure.Name;
        // A channel whose name marks it as mean pressure is only resampled; any other is treated
        // as continuous pressure and its per-beat means are interpolated.
        if (HoldsMeanPressure(pressure)) {
            map = model::OnGrid(rec.ChannelSamples(p), pressure.SamplePeriod, flux.SamplePeriod,
                                count);
            notes.push_back("Conductance: \"" + pressure.Name +
                            "\" is taken as the mean arterial pressure.");
        } else {
            const BeatMeans beats =
                MeanPressureOfBeats(rec.ChannelSamples(p), pressure.SamplePeriod);
            map = MeanPressureOnGrid(beats, flux.SamplePeriod, count);
            notes.push_back("Conductance: the mean arterial pressure is the mean of each of the " +
                            std::to_string(beats.means.size()) + " beats of \"" + pressure.Name +
                            "\".");
        }
    }
    unit = model::DisplayUnit(flux.Unit) + "/" + pressureUnit;
    return Quotient(rec, f, map, pressureUnit, source);
}

int32_t AddConductance(model::Recording& rec, const std::string& fluxName,
                       const std::string& pressureName, std::vector<std::string>& notes) {
    const int32_t f = Find(rec, fluxName, "flux");
    model::Channel conductance;
    conductance.Samples = ConductanceSamples(rec, f, pressureName, notes, conductance.Unit);
    // Taken only after the samples exist; push_back below may reallocate Channels, which is why
    // every value from this reference is copied before it.
    const model::Channel& flux = rec.Channels[size_t(f)];
    conductance.Name = flux.Name + "/MAP";
    conductance.Kind = model::ChannelKind::kOther;
    conductance.SamplePeriod = flux.SamplePeriod;
    conductance.SampleCount = int64_t(conductance.Samples.size());
    std::vector<std::string> names = rec.ChannelNames();
    names.push_back(conductance.Name);
    // The candidate is placed last among the existing names, and the last name UniqueChannelNames
    // returns is kept.
    conductance.Name = model::UniqueChannelNames(names).back();
    rec.Channels.push_back(std::move(conductance));
    return int32_t(rec.Channels.size() - 1);
}

}  // namespace mirel::derived

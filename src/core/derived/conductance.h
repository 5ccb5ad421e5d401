#pragma once
// Conductance: a flux channel divided by the mean arterial pressure on the flux's own grid,
// a derived channel "FLUX/MAP" in the flux's unit per the pressure's. The mean pressure comes from
// a continuous arterial pressure (the mean of each beat), from a channel that holds it already, or
// from a table of cuff readings.

#include <string>
#include <string_view>
#include <vector>

#include "core/model/recording.h"

namespace mirel::derived {

// Whether a channel holds mean arterial pressure already: its name says so ("MAP", "mean
// pressure", ...).
bool HoldsMeanPressure(const model::Channel& channel);

// The prefix of a pressure that names a table of cuff readings ("cuff:readings.csv", a path
// from the recording's folder or absolute).
inline constexpr std::string_view kCuffPrefix = "cuff:";

// The conductance of the recording's channel number `flux` (from 0) over `pressure` (as
// AddConductance takes it) on the flux's grid, without adding it; `unit` gets its unit, the
// flux's over the pressure's. Throws Error as AddConductance does.
std::vector<float> ConductanceSamples(const model::Recording& rec, int32_t flux,
                                      const std::string& pressure, std::vector<std::string>& notes,
                                      std::string& unit);

// Adds the conductance of the recording's channels `flux` and `pressure` (names or numbers
// from 1; or kCuffPrefix and a table of cuff readings) as a channel of its own at the end,
// and returns its index. `notes` get how the mean pressure was found. Throws Error naming a
// channel the recording does not have, a pressure without beats, a table that cannot be
// read, or a mean pressure that falls below 5 mmHg.
int32_t AddConductance(model::Recording& rec, const std::string& flux, const std::string& pressure,
                       std::vector<std::string>& notes);

}  // namespace mirel::derived

#pragma once
// The one check of the five bands' limits, for the band limits dialog, `--set` and the
// configuration files alike.

#include <optional>
#include <string>

#include "core/config/config_store.h"
#include "core/config/settings.h"

namespace mirel::config {

// The highest band limit and lower limit of the normalized-units total the program takes, Hz.
inline constexpr double kHighestBandLimit = 5.0;
inline constexpr double kHighestNuLowLimit = 1.0;

// The first problem of the limits as entered, or nullopt: no band enabled; an enabled band
// with a limit outside 0 to 5 Hz or whose lower limit is not below its upper one; an enabled
// band (after ULF) starting below the previous band's upper limit, taken as entered when that
// band is enabled and from `before` otherwise; a normalized-units limit outside 0 to 1 Hz.
// Disabled bands are not checked.
std::optional<std::string> BandLimitsProblem(const BandSettings& entered,
                                             const BandSettings& before);

// The check of the band settings of `store`, against the factory values as `before`.
std::optional<std::string> StoredBandLimitsProblem(const ConfigStore& store);

}  // namespace mirel::config

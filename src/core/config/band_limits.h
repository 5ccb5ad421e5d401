#pragma once
// The one check of the five bands' limits, for the band limits dialog, `--set` and the
// configuration files alike.

#include <array>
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

// The flowmotion bands' six limits, low to high, as stored and back.
std::array<double, 6> FlowmotionLimits(const FlowmotionSettings& s);
void SetFlowmotionLimits(FlowmotionSettings& s, const std::array<double, 6>& limits);
// The limits of recent flowmotion work, offered beside the factory ones.
inline constexpr std::array<double, 6> kRecentFlowmotionLimits = {0.0095, 0.02, 0.06,
                                                                  0.15,   0.4,  1.6};

// The first problem of six flowmotion band limits, or nullopt: each within 0 to 5 Hz and
// above the one before.
// "The neurogenic band's lower limit": limit k of the six, for messages and dialogs.
std::string FlowmotionLimitName(size_t k);

std::optional<std::string> FlowmotionLimitsProblem(const std::array<double, 6>& limits);

}  // namespace mirel::config

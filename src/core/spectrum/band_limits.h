#pragma once
// The checks of the band limits dialog when OK is pressed.

#include <optional>
#include <string>

#include "core/config/settings.h"

namespace mirel::spectrum {

// The first problem of the limits as entered, or nullopt: no band enabled; an enabled
// band whose lower limit is not below its upper one; an enabled band (after ULF) starting
// below the previous band's upper limit, taken as entered when that band is enabled and
// from `before` otherwise. Disabled bands are not checked.
std::optional<std::string> BandLimitsProblem(const config::BandSettings& entered,
                                             const config::BandSettings& before);

}  // namespace mirel::spectrum

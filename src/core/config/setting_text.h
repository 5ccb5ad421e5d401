#pragma once
// Settings as text: "NAME=VALUE" or "SLOT=VALUE" overrides and the catalogue listing.

#include <string>
#include <string_view>

#include "core/config/config_store.h"
#include "core/config/settings_catalogue.h"

namespace mirel::config {

// Applies one override. "NAME=VALUE" takes the value in the setting's own units (a real
// in Hz or PU, a flag as 0/1, on/off or true/false) and refuses one outside the range;
// "SLOT=VALUE" stores the integer VALUE in common slot SLOT as it stands. Throws
// mirel::Error with a message naming the override.
void ApplySettingText(std::string_view text, ConfigStore& store);

// A setting's value in its own units, as ApplySettingText takes it.
std::string SettingValueText(const SettingEntry& entry, int32_t stored);

// One line per catalogue entry: name, slot, value, range and factory value, then the
// meaning. Unused slots are listed only when `all`.
std::string CatalogueListing(const ConfigStore& store, bool all);

}  // namespace mirel::config

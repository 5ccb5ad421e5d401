#pragma once
// The settings catalogue: one entry for every option slot and every common slot, with its
// name, kind, scale, range and meaning. Code reaches a setting through its entry (by name),
// never through a slot number; the typed settings structs of settings.h are read and
// written through these entries.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace mirel::config {

// Option slots belong to the option set in force; common slots are shared.
enum class SlotSpace : uint8_t { kOption, kCommon };

enum class SettingKind : uint8_t {
    kFlag,     // on when the slot holds anything but 0
    kInteger,  // a whole number or a choice index within [min, max]
    kReal,     // a real number stored times `scale`, rounded
    kColour,   // a toolkit colour value (0x00BBGGRR or a system colour code)
    kUnused,   // a slot with no meaning: read and written back unchanged
};

// What reading does with a stored integer outside [min, max].
enum class OutOfRange : uint8_t { kClamp, kFactory };

struct SettingEntry {
    SlotSpace space = SlotSpace::kCommon;
    int index = 0;  // slot number within its space, 1..250
    std::string name;
    SettingKind kind = SettingKind::kUnused;
    double scale = 1.0;       // kReal: stored value = value * scale
    double min = 0, max = 0;  // kInteger: stored range; kReal: range in real units
    OutOfRange outOfRange = OutOfRange::kClamp;
    std::string_view meaning;
};

// Every entry: the named ones first, in slot order per space, then one "option.N" /
// "common.N" entry for each slot without a meaning.
std::span<const SettingEntry> Catalogue();

// The entry called `name`; throws mirel::Error naming it when there is none.
const SettingEntry& Setting(std::string_view name);
// The entry called `name`, or nullptr.
const SettingEntry* FindSetting(std::string_view name);
// The entry of slot `index` (1..250) in `space`, or nullptr when the index is outside.
const SettingEntry* SettingAt(SlotSpace space, int index);

}  // namespace mirel::config

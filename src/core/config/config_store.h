#pragma once
// The settings of the program in memory: three option sets of display settings
// (Standard, Presentation, Custom), one array of common settings and twenty system lines.
// Slots are reached through their catalogue entries (settings_catalogue.h) or the typed
// settings structs (settings.h); only the configuration files see the slot arrays.

#include <array>
#include <cstdint>
#include <string>

namespace mirel::config {

inline constexpr int kSlotCount = 250;
inline constexpr int kSystemLineCount = 20;
inline constexpr int kOptionSetCount = 3;

enum OptionSetNumber : uint8_t { kStandardSet = 1, kPresentationSet = 2, kCustomSet = 3 };

// System lines with a meaning of their own; the others are kept as read.
enum SystemLine : int {
    kDataDirLine = 1,
    kResultsDirLine = 2,
    kOptionSetLine = 3,
    kSaveOnExitLine = 7,
};

struct SettingEntry;

using SlotArray = std::array<int32_t, kSlotCount + 1>;  // entry 0 unused

// True when `slot` is a valid slot number (1..250).
inline bool IsSlot(int slot) {
    return slot >= 1 && slot <= kSlotCount;
}

class ConfigStore {
public:
    uint8_t CurrentOptionSet = kStandardSet;

    // The stored integer of a setting; an option setting of the set in force, or of `set`.
    int32_t Get(const SettingEntry& entry) const;
    int32_t Get(const SettingEntry& entry, int set) const;
    void Set(const SettingEntry& entry, int32_t value);

    const std::string& System(int line) const { return systemLines_[size_t(line)]; }
    std::string& System(int line) { return systemLines_[size_t(line)]; }

    bool operator==(const ConfigStore&) const = default;

private:
    friend struct SlotArrays;  // the configuration files and the catalogue

    std::array<SlotArray, kOptionSetCount + 1> optionSets_{};  // sets 1..3, entry 0 unused
    SlotArray common_{};
    std::array<std::string, kSystemLineCount + 1> systemLines_;  // lines 1..20
};

}  // namespace mirel::config

#pragma once
// The settings of the program in memory: three option sets of display settings
// (Standard, Presentation, Custom), one array of common settings and twenty system lines.
// Slots and lines are numbered from 1, as in the configuration files.

#include <array>
#include <cmath>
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

using SlotArray = std::array<int32_t, kSlotCount + 1>;  // entry 0 unused

struct ConfigStore {
    std::array<SlotArray, kOptionSetCount + 1> OptionSets{};  // sets 1..3, entry 0 unused
    SlotArray CommonSettings{};
    std::array<std::string, kSystemLineCount + 1> SystemSettings;  // lines 1..20
    uint8_t CurrentOptionSet = kStandardSet;

    // Option slot k of the set in force.
    int32_t Option(int slot) const { return OptionSets[CurrentOptionSet][slot]; }
    int32_t& Option(int slot) { return OptionSets[CurrentOptionSet][slot]; }
    int32_t Common(int slot) const { return CommonSettings[slot]; }
    int32_t& Common(int slot) { return CommonSettings[slot]; }

    // Real values stored as integers times a fixed scale (10000, 100 or 1,000,000).
    double CommonReal(int slot, double scale) const { return CommonSettings[slot] / scale; }
    void SetCommonReal(int slot, double value, double scale) {
        CommonSettings[slot] = static_cast<int32_t>(std::lround(value * scale));
    }

    const std::string& System(int line) const { return SystemSettings[line]; }
    std::string& System(int line) { return SystemSettings[line]; }
};

// True when `slot` is a valid slot number (1..250).
inline bool IsSlot(int slot) {
    return slot >= 1 && slot <= kSlotCount;
}

}  // namespace mirel::config

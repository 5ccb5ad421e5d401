#pragma once
// The five configuration files in the program folder and their factory copies.
//
// Reading never fails: a missing file falls back to its factory copy (.psc), then to the
// built-in factory values; a missing or unreadable line takes the factory value. Writing
// goes through a temporary file and throws FileError when it fails.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/config/config_store.h"

namespace mirel::config {

// One configuration file: its name and the name of its factory copy.
struct ConfigFile {
    const char* name;     // as "Common5.cfg"
    const char* factory;  // as "Common5.psc"
};

inline constexpr ConfigFile kStandardFile{"standard.cfg", "Standard.psc"};
inline constexpr ConfigFile kPresentationFile{"presenta.cfg", "Presenta.psc"};
inline constexpr ConfigFile kCustomFile{"custom.cfg", "Custom.psc"};
inline constexpr ConfigFile kCommonFile{"Common5.cfg", "Common5.psc"};
inline constexpr ConfigFile kSystemFile{"System.cfg", "System.psc"};

// The first integer on a line: leading blanks skipped, an optional sign, then digits;
// the rest of the line is ignored. False when the line holds none (or it overflows).
bool FirstInteger(std::string_view line, int32_t& value);

// The built-in factory settings (the factory files compiled into the program).
ConfigStore FactorySettings();

// Text of a built-in factory file by its factory name ("Common5.psc"); empty if unknown.
std::string_view BuiltInFactoryText(std::string_view factoryName);

// Reads all five files from `programDir`. Returns notes on every fallback taken
// (for a message or a log); an empty list means every file was read completely.
std::vector<std::string> LoadSettings(ConfigStore& store, const std::filesystem::path& programDir);

// Writes System.cfg (20 lines).
void SaveSystemSettings(const ConfigStore& store, const std::filesystem::path& programDir);

// Writes the three option sets and the common settings (250 lines each).
void SaveSettings(const ConfigStore& store, const std::filesystem::path& programDir);

// Replaces each configuration file by its factory copy in the program folder, in the
// order System, Common5, Custom, Presenta, Standard. A file without a factory copy stays
// as it is. Returns the names of the files restored.
std::vector<std::string> RestoreFactorySettings(const std::filesystem::path& programDir);

}  // namespace mirel::config

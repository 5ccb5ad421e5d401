#include "core/config/config_files.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <fstream>
#include <optional>

#include "core/config/band_limits.h"
#include "core/files/atomic_write.h"

namespace mirel::config {

// Defined in the source generated from data/factory.
std::string_view EmbeddedFactoryFile(std::string_view fileName);

namespace fs = std::filesystem;

// The slot arrays behind a ConfigStore, for reading and writing the files.
struct SlotArrays {
    static SlotArray& Option(ConfigStore& s, int set) { return s.optionSets_[size_t(set)]; }
    static const SlotArray& Option(const ConfigStore& s, int set) {
        return s.optionSets_[size_t(set)];
    }
    static SlotArray& Common(ConfigStore& s) { return s.common_; }
    static const SlotArray& Common(const ConfigStore& s) { return s.common_; }
    static auto& System(ConfigStore& s) { return s.systemLines_; }
};

namespace {

constexpr std::uintmax_t kLargestConfigFile = 1024 * 1024;

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// The file `name` in `dir`; on a case-sensitive file system a file whose name differs
// only in case (as copied from another system) is taken too.
std::optional<fs::path> FindFile(const fs::path& dir, std::string_view name) {
    std::error_code ec;
    fs::path exact = dir / std::string(name);
    if (fs::is_regular_file(exact, ec)) return exact;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (EqualsIgnoringCase(it->path().filename().string(), name) && it->is_regular_file(ec)) {
            return it->path();
        }
    }
    return std::nullopt;
}

std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string line(text.substr(start, end - start));
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

std::optional<std::vector<std::string>> ReadLines(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return SplitLines(text);
}

// Overlays the readable integer lines onto `slots`; returns the number of lines that
// were missing or held no integer.
int OverlaySlots(const std::vector<std::string>& lines, SlotArray& slots) {
    int unreadable = 0;
    for (int k = 1; k <= kSlotCount; ++k) {
        int32_t value = 0;
        if (size_t(k) <= lines.size() && FirstInteger(lines[k - 1], value)) {
            slots[k] = value;
        } else {
            ++unreadable;
        }
    }
    return unreadable;
}

int OverlaySystemLines(const std::vector<std::string>& lines,
                       std::array<std::string, kSystemLineCount + 1>& system) {
    int missing = 0;
    for (int k = 1; k <= kSystemLineCount; ++k) {
        if (size_t(k) <= lines.size()) {
            system[k] = lines[k - 1];
        } else {
            ++missing;
        }
    }
    return missing;
}

// Reads one file with its fallbacks into `apply`, which overlays lines and returns how
// many it could not use. Adds a note when anything fell back.
template <typename Apply>
void ReadWithFallback(const fs::path& dir, const ConfigFile& file, Apply apply,
                      std::vector<std::string>& notes) {
    apply(SplitLines(BuiltInFactoryText(file.factory)));
    if (auto copy = FindFile(dir, file.factory)) {
        if (auto lines = ReadLines(*copy)) apply(*lines);
    }
    auto path = FindFile(dir, file.name);
    std::error_code ec;
    if (path && std::filesystem::file_size(*path, ec) > kLargestConfigFile && !ec) {
        notes.push_back(std::string(file.name) +
                        " is larger than 1 MiB, so it is no settings "
                        "file: factory values used");
        return;
    }
    auto lines = path ? ReadLines(*path) : std::nullopt;
    if (!lines) {
        notes.push_back(std::string(file.name) + " is missing or unreadable: factory values used");
        return;
    }
    const int unusable = apply(*lines);
    if (unusable > 0) {
        notes.push_back(std::string(file.name) + ": " + std::to_string(unusable) +
                        " missing or unreadable lines took their factory values");
    }
}

std::string SlotText(const SlotArray& slots) {
    std::string text;
    for (int k = 1; k <= kSlotCount; ++k) {
        text += std::to_string(slots[k]);
        text += "\r\n";
    }
    return text;
}

uint8_t OptionSetFromLine(const std::string& line) {
    int32_t set = 0;
    if (FirstInteger(line, set) && set >= kStandardSet && set <= kCustomSet) {
        return static_cast<uint8_t>(set);
    }
    return kStandardSet;
}

}  // namespace

bool FirstInteger(std::string_view line, int32_t& value) {
    size_t i = 0;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i < line.size() && line[i] == '+') ++i;
    const char* first = line.data() + i;
    const char* last = line.data() + line.size();
    int32_t parsed = 0;
    auto [ptr, ec] = std::from_chars(first, last, parsed);
    if (ec != std::errc() || ptr == first) return false;
    value = parsed;
    return true;
}

std::string_view BuiltInFactoryText(std::string_view factoryName) {
    return EmbeddedFactoryFile(factoryName);
}

ConfigStore FactorySettings() {
    ConfigStore store;
    OverlaySlots(SplitLines(BuiltInFactoryText(kStandardFile.factory)),
                 SlotArrays::Option(store, 1));
    OverlaySlots(SplitLines(BuiltInFactoryText(kPresentationFile.factory)),
                 SlotArrays::Option(store, 2));
    OverlaySlots(SplitLines(BuiltInFactoryText(kCustomFile.factory)), SlotArrays::Option(store, 3));
    OverlaySlots(SplitLines(BuiltInFactoryText(kCommonFile.factory)), SlotArrays::Common(store));
    OverlaySystemLines(SplitLines(BuiltInFactoryText(kSystemFile.factory)),
                       SlotArrays::System(store));
    store.CurrentOptionSet = OptionSetFromLine(store.System(kOptionSetLine));
    return store;
}

std::vector<std::string> LoadSettings(ConfigStore& store, const fs::path& programDir) {
    std::vector<std::string> notes;
    auto slotsOf = [](SlotArray& slots) {
        return
            [&slots](const std::vector<std::string>& lines) { return OverlaySlots(lines, slots); };
    };
    ReadWithFallback(programDir, kCustomFile, slotsOf(SlotArrays::Option(store, kCustomSet)),
                     notes);
    ReadWithFallback(programDir, kStandardFile, slotsOf(SlotArrays::Option(store, kStandardSet)),
                     notes);
    ReadWithFallback(programDir, kPresentationFile,
                     slotsOf(SlotArrays::Option(store, kPresentationSet)), notes);
    ReadWithFallback(
        programDir, kSystemFile,
        [&store](const std::vector<std::string>& lines) {
            return OverlaySystemLines(lines, SlotArrays::System(store));
        },
        notes);
    store.CurrentOptionSet = OptionSetFromLine(store.System(kOptionSetLine));
    ReadWithFallback(programDir, kCommonFile, slotsOf(SlotArrays::Common(store)), notes);
    // Band limits the dialog would refuse are not used.
    if (const auto problem = StoredBandLimitsProblem(store)) {
        WriteSettings(store, ReadSettings<BandSettings>(FactorySettings()));
        notes.push_back(std::string(kCommonFile.name) + ": the band limits are refused (" +
                        *problem + "); the factory limits are used.");
    }
    return notes;
}

void SaveSystemSettings(const ConfigStore& store, const fs::path& programDir) {
    std::string text;
    for (int k = 1; k <= kSystemLineCount; ++k) {
        text += store.System(k);
        text += "\r\n";
    }
    files::WriteFileAtomically(programDir / kSystemFile.name, text);
}

void SaveSettings(const ConfigStore& store, const fs::path& programDir) {
    files::WriteFileAtomically(programDir / kCustomFile.name,
                               SlotText(SlotArrays::Option(store, 3)));
    files::WriteFileAtomically(programDir / kStandardFile.name,
                               SlotText(SlotArrays::Option(store, 1)));
    files::WriteFileAtomically(programDir / kPresentationFile.name,
                               SlotText(SlotArrays::Option(store, 2)));
    files::WriteFileAtomically(programDir / kCommonFile.name, SlotText(SlotArrays::Common(store)));
}

std::vector<std::string> RestoreFactorySettings(const fs::path& programDir) {
    std::vector<std::string> restored;
    for (const ConfigFile& file :
         {kSystemFile, kCommonFile, kCustomFile, kPresentationFile, kStandardFile}) {
        auto source = FindFile(programDir, file.factory);
        if (!source) continue;
        auto lines = ReadLines(*source);
        if (!lines) continue;
        std::string text;
        for (int k = 0; k < kSlotCount; ++k) {
            if (size_t(k) < lines->size()) text += (*lines)[k];
            text += "\r\n";
        }
        auto target = FindFile(programDir, file.name).value_or(programDir / file.name);
        files::WriteFileAtomically(target, text);
        restored.emplace_back(file.name);
    }
    return restored;
}

}  // namespace mirel::config

/*
 * Name and unit handling for channels: captions, ASCII case-insensitive matching, kind names, kind
 * guessing and unique names. GuessChannelKind reads a normalized unit key first, then lower-case
 * substrings and whole words of the name, and falls back on IsPerfusionUnit. MatchChannelName
 * tries looser matches in turn and returns the first hit.
 */
#include "core/model/channels.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <set>

namespace mirel::model {

namespace {

// Indexed by the ChannelKind value, so the order must follow the enum; ChannelKindName and
// ParseChannelKind both rely on it.
constexpr std::array<const char*, kChannelKindCount> kKindNames = {
    "perfusion", "pressure", "temperature", "ECG", "respiration", "other"};

// The unit without dots, spaces and degree signs, in lower case.
std::string UnitKey(std::string_view unit) {
    std::string key;
    for (const char c : LowerCase(unit)) {
        if (c != '.' && c != ' ') key += c;
    }
    // Each spelling of the degree sign is removed wherever it occurs: "deg C" becomes "degc" after
    // the first loop and then "c".
    for (const std::string_view degree : {"\xc2\xb0", "\xb0", "deg"}) {
        for (size_t at; (at = key.find(degree)) != std::string::npos;) key.erase(at, degree.size());
    }
    return key;
}

bool HasAny(const std::string& text, std::initializer_list<const char*> words) {
    return std::any_of(words.begin(), words.end(),
                       [&](const char* w) { return text.find(w) != std::string::npos; });
}

}  // namespace

std::string ChannelCaption(const std::string& name, const std::string& fileUnit) {
    const std::string unit = DisplayUnit(fileUnit);
    // The unit counts as named when the name holds the file's unit in parentheses or brackets, or
    // the display unit in parentheses: "Flux (PU)" with an empty file unit stays as it is, while
    // "Flux" becomes "Flux (PU)".
    const bool named = name.find("(" + fileUnit + ")") != std::string::npos ||
                       name.find("[" + fileUnit + "]") != std::string::npos ||
                       name.find("(" + unit + ")") != std::string::npos;
    return named ? name : name + " (" + unit + ")";
}

std::string ChannelCaption(const Channel& channel) {
    return ChannelCaption(channel.Name, channel.Unit);
}

bool SameText(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::string LowerCase(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

bool NameHasWord(std::string_view name, std::initializer_list<const char*> words) {
    std::string word;
    std::set<std::string> all;
    // The appended space ends the last word so it enters the set too; "ABP-art2" gives the words
    // "abp" and "art2", so "art" does not match it.
    for (const char c : LowerCase(name) + " ") {
        if (std::isalnum(static_cast<unsigned char>(c))) {
            word += c;
        } else if (!word.empty()) {
            all.insert(word);
            word.clear();
        }
    }
    return std::any_of(words.begin(), words.end(), [&](const char* w) { return all.count(w); });
}

std::optional<size_t> MatchChannelName(const std::vector<std::string>& names,
                                       std::string_view text) {
    for (size_t k = 0; k < names.size(); ++k) {
        if (names[k] == text) return k;
    }
    const std::string lower = LowerCase(text);
    for (size_t k = 0; k < names.size(); ++k) {
        if (LowerCase(names[k]) == lower) return k;
    }
    // Third pass: a trailing "(...)" or "[...]" group and the spaces before it are cut off, so
    // "ABP (mmHg)" matches "abp"; a name that begins with the bracket has no stem and is skipped.
    for (size_t k = 0; k < names.size(); ++k) {
        const std::string& name = names[k];
        const size_t open = name.find_last_of("([");
        if (open == std::string::npos || open == 0 || (name.back() != ')' && name.back() != ']'))
            continue;
        std::string stem = name.substr(0, open);
        while (!stem.empty() && stem.back() == ' ') stem.pop_back();
        if (LowerCase(stem) == lower) return k;
    }
    size_t number = 0;
    // Last, a text that is wholly a number counts as a position from 1: "2" gives index 1, while
    // "0", a number past the count or "2a" match nothing. An earlier pass wins, so a channel
    // literally named "2" is found first.
    const auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (problem == std::errc() && end == text.data() + text.size() && number >= 1 &&
        number <= names.size())
        return number - 1;
    return std::nullopt;
}

std::string QuotedNames(const std::vector<std::string>& names) {
    std::string list;
    for (const std::string& name : names) list += (list.empty() ? "\"" : ", \"") + name + "\"";
    return list;
}

const char* ChannelKindName(ChannelKind kind) {
    return kKindNames[size_t(kind)];
}

bool ParseChannelKind(std::string_view text, ChannelKind& kind) {
    const std::string lower = LowerCase(text);
    for (size_t k = 0; k < kKindNames.size(); ++k) {
        if (lower == LowerCase(kKindNames[k])) {
            kind = ChannelKind(k);
            return true;
        }
    }
    return false;
}

ChannelKind GuessChannelKind(std::string_view name, std::string_view unit) {
    const std::string u = UnitKey(unit);
    const std::string n = LowerCase(name);
    // The unit is checked before the name, so a channel named "flux" with unit mmHg is taken as
    // pressure.
    if (u == "mmhg" || u == "kpa" || u == "cmh2o" || u == "mbar" || u == "hpa" || u == "torr")
        return ChannelKind::kPressure;
    if (u == "c" || u == "f" || u == "celsius" || u == "degreesc" || u == "k")
        return ChannelKind::kTemperature;
    if (HasAny(n, {"ecg", "ekg"})) return ChannelKind::kEcg;
    if (HasAny(n, {"flux", "perf", "ldf", "ldpm", "doppler", "probe"}))
        return ChannelKind::kPerfusion;
    // Short abbreviations must be whole words, so "map" does not hit "mapping" nor "art" "heart".
    if (HasAny(n, {"pressure", "cuff", "finapres", "nibp"}) ||
        NameHasWord(n, {"bp", "abp", "map", "sbp", "dbp", "art"}))
        return ChannelKind::kPressure;
    if (HasAny(n, {"temp", "thermo"})) return ChannelKind::kTemperature;
    if (HasAny(n, {"resp", "breath", "pneumo", "airflow"})) return ChannelKind::kRespiration;
    return IsPerfusionUnit(unit) ? ChannelKind::kPerfusion : ChannelKind::kOther;
}

bool IsPerfusionUnit(std::string_view unit) {
    std::string u;
    for (const char c : LowerCase(unit)) {
        if (c != '.' && c != ' ') u += c;
    }
    // Only dots and spaces are removed here: "p.u." becomes "pu".
    return u.empty() || u == "pu" || u == "au" || u == "perfusionunits" || u == "perfusionunit" ||
           u == "arbitraryunits" || u == "bpu" || u == "tpu";
}

std::string DisplayUnit(std::string_view unit) {
    return IsPerfusionUnit(unit) ? "PU" : std::string(unit);
}

std::vector<std::string> UniqueChannelNames(const std::vector<std::string>& names) {
    std::vector<std::string> unique;
    std::set<std::string> taken;
    for (size_t k = 0; k < names.size(); ++k) {
        // Example: {"Flux", "", "Flux"} gives "Flux", "Channel 2", "Flux (2)". The count goes up
        // until a name not yet taken, so if a file already has "Flux (2)", a later repeat becomes
        // "Flux (3)".
        const std::string base = names[k].empty() ? "Channel " + std::to_string(k + 1) : names[k];
        std::string name = base;
        for (int copy = 2; taken.count(name); ++copy)
            name = base + " (" + std::to_string(copy) + ")";
        taken.insert(name);
        unique.push_back(name);
    }
    return unique;
}

}  // namespace mirel::model

#include "core/config/setting_text.h"

#include <charconv>
#include <cmath>

#include "core/config/config_files.h"
#include "core/format/number_format.h"
#include "core/model/errors.h"

namespace mirel::config {

namespace {

template <class T>
bool Parse(std::string_view text, T& value) {
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end && !text.empty();
}

bool ParseFlag(std::string_view text, int32_t& value) {
    if (text == "1" || text == "on" || text == "true") {
        value = 1;
    } else if (text == "0" || text == "off" || text == "false") {
        value = 0;
    } else {
        return false;
    }
    return true;
}

std::string RangeText(const SettingEntry& e) {
    switch (e.kind) {
        case SettingKind::kFlag:
            return "0/1";
        case SettingKind::kColour:
            return "colour";
        case SettingKind::kUnused:
            return "-";
        case SettingKind::kInteger:
        case SettingKind::kReal:
            if (e.min <= INT32_MIN && e.max >= INT32_MAX) return "any";
            return format::FormatGeneral(e.min) + ".." + format::FormatGeneral(e.max);
    }
    return {};
}

std::string Padded(std::string text, size_t width) {
    if (text.size() < width) text.append(width - text.size(), ' ');
    return text + " ";
}

}  // namespace

void ApplySettingText(std::string_view text, ConfigStore& store) {
    const auto fail = [&text](const std::string& why) {
        throw Error("--set " + std::string(text) + ": " + why);
    };
    const size_t eq = text.find('=');
    if (eq == std::string_view::npos || eq == 0 || eq + 1 == text.size()) {
        fail("expected NAME=VALUE or SLOT=VALUE.");
    }
    const std::string_view key = text.substr(0, eq);
    const std::string_view valueText = text.substr(eq + 1);

    int slot = 0;
    if (Parse(key, slot)) {
        int32_t value = 0;
        const SettingEntry* e = SettingAt(SlotSpace::kCommon, slot);
        if (!e || !Parse(valueText, value)) {
            fail("expected SLOT=VALUE with a common slot from 1 to 250 and an integer value.");
        }
        store.Set(*e, value);
        return;
    }
    const SettingEntry* e = FindSetting(key);
    if (!e) fail("there is no setting called \"" + std::string(key) + "\" (see `settings`).");
    int32_t stored = 0;
    switch (e->kind) {
        case SettingKind::kFlag:
            if (!ParseFlag(valueText, stored)) fail("expected 0 or 1.");
            break;
        case SettingKind::kReal: {
            double v = 0;
            if (!Parse(valueText, v) || !std::isfinite(v)) fail("expected a number.");
            if (v < e->min || v > e->max) fail("the value must lie in " + RangeText(*e) + ".");
            stored = static_cast<int32_t>(std::lround(v * e->scale));
            // The setting keeps steps of 1/scale: a value that would become 0 is refused
            // rather than read back as something else.
            if (stored == 0 && v != 0.0) {
                fail("the value is smaller than the setting's step of " +
                     format::FormatGeneral(1.0 / e->scale) + ".");
            }
            break;
        }
        case SettingKind::kInteger:
            if (!Parse(valueText, stored)) fail("expected a whole number.");
            if (stored < e->min || stored > e->max) {
                fail("the value must lie in " + RangeText(*e) + ".");
            }
            break;
        case SettingKind::kColour:
        case SettingKind::kUnused:
            if (!Parse(valueText, stored)) fail("expected a whole number.");
            break;
    }
    store.Set(*e, stored);
}

std::string SettingValueText(const SettingEntry& e, int32_t stored) {
    if (e.kind == SettingKind::kReal) return format::FormatGeneral(stored / e.scale);
    return std::to_string(stored);
}

std::string CatalogueListing(const ConfigStore& store, bool all) {
    const ConfigStore factory = FactorySettings();
    std::string text = Padded("name", 32) + Padded("slot", 11) + Padded("value", 12) +
                       Padded("range", 22) + Padded("factory", 12) + "meaning\n";
    for (const SettingEntry& e : Catalogue()) {
        if (e.kind == SettingKind::kUnused && !all) continue;
        const std::string slot =
            (e.space == SlotSpace::kOption ? "option " : "common ") + std::to_string(e.index);
        text += Padded(e.name, 32) + Padded(slot, 11) +
                Padded(SettingValueText(e, store.Get(e)), 12) + Padded(RangeText(e), 22) +
                Padded(SettingValueText(e, factory.Get(e)), 12) + std::string(e.meaning) + "\n";
    }
    return text;
}

}  // namespace mirel::config

#include "core/config/config_store.h"

#include "core/config/settings_catalogue.h"

namespace mirel::config {

int32_t ConfigStore::Get(const SettingEntry& entry) const {
    return Get(entry, CurrentOptionSet);
}

int32_t ConfigStore::Get(const SettingEntry& entry, int set) const {
    const size_t slot = size_t(entry.index);
    return entry.space == SlotSpace::kOption ? optionSets_[size_t(set)][slot] : common_[slot];
}

void ConfigStore::Set(const SettingEntry& entry, int32_t value) {
    const size_t slot = size_t(entry.index);
    if (entry.space == SlotSpace::kOption) {
        optionSets_[CurrentOptionSet][slot] = value;
    } else {
        common_[slot] = value;
    }
}

}  // namespace mirel::config

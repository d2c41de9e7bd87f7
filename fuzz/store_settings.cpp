// The stored "settingsData" document, through SaveLoadManager::LoadSettingsData.
#include "StoreDocument.h"

namespace {
struct Settings {
    using Record = SettingsSaveData;
    using Live = SettingsSaveData;
    static constexpr const char* kKey = SaveLoadManager::kSettingsKey;
    static Live Load(SaveLoadManager& m) {
        m.LoadSettingsData();
        return m.settingsSaveData;
    }
    // The loaded settings must equal the parsed record as it stands: no migration and no repair is
    // allowed for, so a change made while loading has to be mirrored here.
    static bool Holds(const Live& live, const Record& read) { return live == read; }
    static bool KeepsText(const Record&) { return true; }
    static bool IsFresh(const Live& live) { return live == SettingsSaveData{}; }
    // The manager saves its own member, so the settings are put there first.
    static bool Save(SaveLoadManager& m, const Live& live) {
        m.settingsSaveData = live;
        return m.SaveSettingsData();
    }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzz::FuzzStoredDocument<Settings>(fuzz::Text(data, size));
}

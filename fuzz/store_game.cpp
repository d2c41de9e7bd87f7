// The stored "gameData" document (the run in progress), through SaveLoadManager::LoadGameData
// and the check of a stored run.
#include "core/RunDataValidation.h"
#include "StoreDocument.h"

namespace {
struct Run {
    using Record = GameData;
    using Live = std::optional<GameData>;
    static constexpr const char* kKey = SaveLoadManager::kGameKey;
    static Live Load(SaveLoadManager& m) {
        m.LoadGameData();
        return m.gameData;
    }
    // A run that reads is checked as it loads: numbers out of range repaired, an unusable run set
    // aside (no run then).
    static bool Holds(const Live& live, const Record& read) {
        GameData checked = read;
        if (RunDataValidation::Validate(checked).SetAside()) return !live;
        return live && *live == checked;
    }
    static bool KeepsText(const Record& read) {
        GameData checked = read;
        const auto result = RunDataValidation::Validate(checked);
        return !result.SetAside() && !result.Repaired();
    }
    static bool IsFresh(const Live& live) { return !live; }  // no run in progress
    static bool Save(SaveLoadManager& m, const Live& live) {
        m.gameData = live;
        return !live || m.SaveGameDataJson();
    }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzz::FuzzStoredDocument<Run>(fuzz::Text(data, size));
}

// The stored "playerData" document, through SaveLoadManager::LoadPlayerData.
#include "StoreDocument.h"

namespace {
struct Player {
    using Record = PlayerData;
    using Live = PlayerData;
    static constexpr const char* kKey = SaveLoadManager::kPlayerKey;
    static Live Load(SaveLoadManager& m) {
        m.LoadPlayerData();
        return m.playerData;
    }
    static bool Holds(const Live& live, const Record& read) {
        // Players from before the class could be bought are given it as they load.
        Record migrated = read;
        if (migrated.installVersion <= 1.59f) migrated.slimeBought = true;
        return live == migrated;
    }
    static bool KeepsText(const Record&) { return true; }
    static bool IsFresh(const Live& live) { return live == PlayerData{}; }
    static bool Save(SaveLoadManager& m, const Live& live) {
        m.playerData = live;
        return m.SavePlayerData();
    }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzz::FuzzStoredDocument<Player>(fuzz::Text(data, size));
}

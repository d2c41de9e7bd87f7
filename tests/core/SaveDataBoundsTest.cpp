// Saved documents found by fuzzing the game's load path: a stored text nested too deep to parse
// safely reads as unreadable (and is recovered from its good copy) instead of crashing the game.
#include "core/SaveData.h"
#include "core/SaveLoadManager.h"
#include "engine/PreferenceStore.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(SaveDataBoundsTest, PlayerDataNestedHundredThousandDeepIsRecoveredFromItsGoodCopy) {
    const std::string deep = "{\"gold\":" + std::string(100000, '[') + std::string(100000, ']') + "}";
    std::string error;
    EXPECT_FALSE(TrySaveDataFromText<PlayerData>(deep, &error).has_value());
    EXPECT_NE(error.find("nest"), std::string::npos) << error;

    auto store = eng::PreferenceStore::InMemory();
    PlayerData good;
    good.gold = 1250;
    store->SetMany({{SaveLoadManager::kPlayerKey, deep},
                    {SafeDocumentStore::GoodKey(SaveLoadManager::kPlayerKey), SaveDataToText(good)}});
    SaveLoadManager manager(*store, nullptr);
    manager.LoadPlayerData();
    EXPECT_EQ(manager.playerData.gold, 1250);
    EXPECT_EQ(store->Get(SafeDocumentStore::UnreadableKey(SaveLoadManager::kPlayerKey)), deep);
    EXPECT_TRUE(manager.recoveredNotice.has_value());
}

}  // namespace

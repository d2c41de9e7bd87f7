// The one way a game is assembled: the main menu's new-run path stores a locked run on the
// host's seed, and the bot reaches its fight through the real boot and that path.
#include "app/Autoplay.h"
#include "app/GameBoot.h"
#include "app/GameHost.h"
#include "core/SaveLoadManager.h"
#include "engine/Log.h"
#include "fight/PlayerManager.h"
#include "run/MasterManager.h"

#include <gtest/gtest.h>

namespace {

using State = MasterManager::State;

bool Settle(GameHost& host, State state) { return GameBoot::RunUntilSettled(host.Game(), static_cast<int>(state)); }

}  // namespace

TEST(BootPathTest, ANewRunFromTheMainMenuIsLockedStoredAndOnTheHostsSeed) {
    GameHost host({.assets = CARDMIRE_TEST_ASSETS, .seed = 4321, .clockJump = true});
    host.Boot();
    ASSERT_TRUE(Settle(host, State::MAINMENU));
    ASSERT_TRUE(GameBoot::TapButton(host.Game(), GameBoot::NewRunLabel(Card::Class::SLIME)));
    ASSERT_TRUE(Settle(host, State::MAP));

    SaveLoadManager& saves = *SaveLoadManager::instance;
    ASSERT_TRUE(saves.gameData.has_value());
    const GameData& run = *saves.gameData;
    EXPECT_EQ(run.playerClass, Card::Class::SLIME);
    EXPECT_TRUE(run.difficultyLocked);
    EXPECT_EQ(run.difficultyLevel, 0);
    EXPECT_EQ(run.mapStateData.seed, 4321);
    EXPECT_EQ(saves.playerData.lastSelectedClassId, static_cast<int>(Card::Class::SLIME));
    ASSERT_NE(PlayerManager::instance, nullptr);
    EXPECT_EQ(PlayerManager::instance->currentHealth, run.currentHp);

    // An in-memory store that was asked for takes the writes: the run and the player are there.
    const eng::PreferenceStore& store = *host.Engine().prefs;
    EXPECT_TRUE(store.Has("gameData"));
    EXPECT_TRUE(store.Has("playerData"));
    EXPECT_TRUE(saves.SaveGameData()) << "a fresh install in memory is not a failed store";
}

TEST(BootPathTest, TheBotStartsFromTheMainMenusNewRunAndPressesTheMapsFightNode) {
    eng::LogCapture log;
    AutoplayOptions options;
    options.assets = CARDMIRE_TEST_ASSETS;
    options.check = true;
    const FightResult r = PlayOneFight(options, 77, "KOBOLD", "Act1_2");
    EXPECT_NE(r.result, "FAIL") << r.Line();
    EXPECT_TRUE(log.Contains("start-up: card library loaded")) << "the bot's game went through the start-up";
    EXPECT_TRUE(log.Contains("scene load: MainMenuScene"));
    EXPECT_TRUE(log.Contains("new run: class 1, difficulty 0, map seed 77"));
    EXPECT_TRUE(log.Contains("Act1_2")) << "the map's fight node started the chosen encounter";
}

// The fight of `--fight` mode, set up exactly as the window's but driven on the fixed clock:
// giving up on the death popup ends the fight there, with no turn and no hit after it.
#include "app/DevFight.h"
#include "app/GameHost.h"
#include "core/GameSession.h"
#include "core/ObserverManager.h"
#include "engine/Game.h"
#include "fight/BoardManager.h"
#include "fight/CardObject.h"
#include "fight/Enemy.h"
#include "fight/FightCues.h"
#include "fight/GameManager.h"
#include "fight/PlayerManager.h"
#include "presentation/FightScreen.h"
#include "run/MasterManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

struct DevFightTest : ::testing::Test {
    static AppOptions Options() {
        AppOptions o;
        o.assets = CARDMIRE_TEST_ASSETS;
        o.fight = "Act1_1";
        o.playerClass = "KOBOLD";
        o.seed = 3;
        return o;
    }

    void TapObject(eng::Game& game, const eng::ScreenObject& o) {
        const eng::Vec2 p = o.WorldPosition();
        game.Tap(p.x, p.y);
    }
    void PressEndTurn(eng::Game& game) { TapObject(game, GameManager::instance->endTurnButton->Screen()); }
};

}  // namespace

TEST_F(DevFightTest, GivingUpStopsTheFightAndTheDefeatShowsUntilTheWindowMayClose) {
    GameHost host({.assets = CARDMIRE_TEST_ASSETS, .seed = 3});
    eng::Game& game = host.Game();
    DevFight fight(host, Options());
    PlayerManager& player = fight.Player();
    GameManager* const turns = GameManager::instance;
    ASSERT_NE(turns, nullptr);
    ASSERT_TRUE(game.RunUntil([&] { return turns->currentState == GameState::PLAYERTURN && game.IsIdle(); }, 30.0));

    // The enemies' turn: a hit strikes the player down in the middle of it.
    PressEndTurn(game);
    ASSERT_TRUE(game.RunUntil([&] { return turns->currentState == GameState::ENEMYTURN; }, 10.0));
    BoardManager* board = BoardManager::instance;
    ASSERT_FALSE(board->enemyList.empty());
    player.TakeDamage(player.currentHealth + player.currentArmour + 50, board->enemyList.front(), true);
    ASSERT_TRUE(player.deathPopupOpen);
    game.RunFrames(30);  // the popup fades in on real time
    const eng::ScreenObject* giveUp = game.GetEngine().screens.FindByName("GiveUpButton");
    ASSERT_NE(giveUp, nullptr);
    TapObject(game, *giveUp);
    ASSERT_FALSE(player.deathPopupOpen);
    ASSERT_TRUE(fight.Lost());
    EXPECT_FALSE(fight.Finished()) << "the defeat shows a moment first";

    // From here on nothing happens in the fight, whatever the player presses (what the screen
    // is told to show, such as the flash of the status that keeps the player safe, is a screen
    // cue, not an event of the fight, and stays out of the log).
    std::vector<std::string> posted;
    Session().hooks.onPost = [&posted](const std::string& key) { posted.push_back(key); };
    const int turnCount = turns->turnCount;
    const GameState state = turns->currentState;
    game.RunFor(8.0);
    PressEndTurn(game);
    game.RunFor(8.0);
    EXPECT_EQ(turns->turnCount, turnCount);
    EXPECT_EQ(turns->currentState, state);
    EXPECT_TRUE(posted.empty()) << posted.size() << " events after the fight ended, the first: " << posted.front();
    for (Enemy* enemy : board->enemyList)
        EXPECT_FALSE(game.GetEngine().routines.AnyNamed(enemy->GetEntity().Id(), "Act")) << enemy->creatureName;
    EXPECT_EQ(player.currentHealth, 0);
    EXPECT_TRUE(player.isDead);

    const eng::ScreenObject* result = FightScreen::instance->Find("Result");
    ASSERT_NE(result, nullptr);
    EXPECT_TRUE(result->visible);
    EXPECT_EQ(result->PlainText(), "Defeat");
    EXPECT_TRUE(fight.Finished()) << "the window may close after " << DevFight::kDefeatShownSeconds << " s";
}

// The whole loop, headless and by input only: the process starts up, reaches the main menu,
// starts a run, goes from the map into its first fight, wins it, collects the coins and returns
// to the map; a second
// process on the same data directory continues the stored run at the same place.
#include "app/Bot.h"
#include "app/GameBoot.h"
#include "app/GameHost.h"
#include "core/GameSession.h"
#include "core/ObserverManager.h"
#include "core/SaveLoadManager.h"
#include "engine/Log.h"
#include "fight/DeckManager.h"
#include "fight/GameManager.h"
#include "fight/PlayerManager.h"
#include "run/LootManager.h"
#include "run/MasterManager.h"
#include "run/PlaceholderScreens.h"
#include "support/ChildProcess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using State = MasterManager::State;
namespace fs = std::filesystem;

fs::path FreshDir(const std::string& tag) {
    fs::path dir = fs::temp_directory_path() / ("cardmire-loop-" + tag + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

int StateOf(State s) { return static_cast<int>(s); }

// The first process: a new run of the kobold, into "Act1_1", won by the bot through input.
// Returns an empty string when all went well, else what went wrong.
std::string PlayFirstSession(const fs::path& dir) {
    eng::InitLogging(dir, /*quietStderr=*/true);
    eng::LogCapture log;
    GameHost host({.assets = CARDMIRE_TEST_ASSETS, .dataDir = dir, .clockJump = true});
    host.Boot();
    eng::Game& game = host.Game();
    if (!GameBoot::RunUntilSettled(game, StateOf(State::MAINMENU))) return "the main menu was never reached";
    // The start-up steps ran in their order.
    const std::vector<std::string> order = {"start-up: settings loaded", "start-up: language table loaded",
                                            "start-up: player data loaded", "start-up: run data loaded",
                                            "start-up: card library", "start-up: relic table"};
    size_t at = 0;
    for (const std::string& line : log.Lines())
        if (at < order.size() && line.find(order[at]) != std::string::npos) ++at;
    if (at != order.size()) return "start-up step missing or out of order: " + order[at];

    if (!GameBoot::TapButton(game, "New Run: Kobold")) return "no new-run button";
    if (!GameBoot::RunUntilSettled(game, StateOf(State::MAP))) return "the map was never reached";
    if (!PlayerManager::instance) return "no player on the map";
    if (PlayerManager::instance->currentArmour != 0) return "armour on the map";
    if (!GameBoot::TapMapNode(game, 0)) return "no fight node on the map";
    if (!GameBoot::RunUntilSettled(game, StateOf(State::ENCOUNTER))) return "the fight never started";

    Bot bot(Bot::Policy::GREEDY, 99);
    const bool won = game.RunUntil(
        [&] {
            if (GameManager::instance && GameManager::instance->currentState == GameState::ENDOFCOMBAT) return true;
            if (!bot.Act(game)) game.Tick();
            return false;
        },
        600.0);
    if (!won) return "the fight was not won";
    if (bot.cardsPlayed == 0) return "the bot played no card";
    if (!game.RunUntil([] { return LootManager::instance && !LootManager::instance->entries.empty(); }, 30.0))
        return "no rewards after the fight";
    if (!GameBoot::RunUntilSettled(game, StateOf(State::ENCOUNTER))) return "the rewards never settled";
    const size_t deckBefore = DeckManager::BaseLibrary().size();
    if (!GameBoot::CollectRewards(game)) return "a reward could not be collected";
    if (!GameBoot::RunUntilSettled(game, StateOf(State::MAP))) return "no return to the map after the fight";
    if (PlayerManager::instance->GetCoinAmount() < 15) return "the fight's coins were not given";
    game.RunFrames(1);
    eng::Entity* badge = game.GetEngine().world.FindByName("CoinBadge");
    if (!badge || badge->Screen().text != std::to_string(PlayerManager::instance->GetCoinAmount()))
        return "the map does not show the run's coins";
    if (DeckManager::BaseLibrary().size() != deckBefore + 1) return "the chosen card did not join the deck";
    const auto& run = SaveLoadManager::instance->gameData;
    if (!run || run->mapStateData.currentStep != 1) return "the map did not move on";
    std::ofstream(dir / "expected.txt") << run->mapStateData.seed << " " << run->currentHp << "\n";
    return "";
}

}  // namespace

TEST(GameLoopTest, ARunStartsIsWonAndContinuesInASecondProcess) {
    const fs::path dir = FreshDir("walk");
    const testsupport::ChildResult first = testsupport::InChildProcess(
        [&dir] { return PlayFirstSession(dir); }, [](const std::string& problem) { return problem.empty(); });
    ASSERT_TRUE(first.exitedCleanly) << "first session: " << first.text;

    int seed = -1, health = -1;
    std::ifstream(dir / "expected.txt") >> seed >> health;

    // The second process: the stored run is offered and continues on the same map step.
    {
        GameHost host({.assets = CARDMIRE_TEST_ASSETS, .dataDir = dir, .clockJump = true});  // as in a second process
        host.Boot();
        eng::Game& game = host.Game();
        ASSERT_TRUE(GameBoot::RunUntilSettled(game, StateOf(State::MAINMENU)));
        ASSERT_TRUE(GameBoot::TapButton(game, "Continue")) << "a stored run is offered";
        ASSERT_TRUE(GameBoot::RunUntilSettled(game, StateOf(State::MAP)));
        const auto& run = SaveLoadManager::instance->gameData;
        ASSERT_TRUE(run.has_value());
        EXPECT_EQ(run->mapStateData.currentStep, 1);
        EXPECT_EQ(run->mapStateData.seed, seed);
        EXPECT_EQ(run->playerClass, Card::Class::KOBOLD);
        ASSERT_NE(PlayerManager::instance, nullptr);
        EXPECT_EQ(PlayerManager::instance->currentHealth, health);
    }
    fs::remove_all(dir);
}

// One seed gives the same run start in two processes: the act-1 map, the first encounter the
// map's first node leads to, and the first hand of that fight, all reached through the real boot.
#include "app/GameBoot.h"
#include "app/GameHost.h"
#include "core/SaveLoadManager.h"
#include "fight/BoardManager.h"
#include "fight/CardObject.h"
#include "fight/GameManager.h"
#include "run/MapManager.h"
#include "run/MasterManager.h"
#include "support/ChildProcess.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using State = MasterManager::State;

// Returns the run's start as one line of text, so that two processes can be compared by a string.
// A stage that is not reached ends the text with "no" and the stage's name, which the test looks
// for.
std::string RunStartOf(int seed) {
    GameHost host({.assets = CARDMIRE_TEST_ASSETS, .seed = seed, .clockJump = true});
    host.Boot();
    eng::Game& game = host.Game();
    if (!GameBoot::RunUntilSettled(game, static_cast<int>(State::MAINMENU))) return "no menu";
    if (!GameBoot::TapButton(game, GameBoot::NewRunLabel(Card::Class::KOBOLD))) return "no new run";
    if (!GameBoot::RunUntilSettled(game, static_cast<int>(State::MAP))) return "no map";
    std::string text;
    GameData run = *SaveLoadManager::instance->gameData;  // a copy: the map below reads only it
    // Only the copy's step moves, through 0 to 11, so the live run stays where it is and the tap
    // on its first node below still works. Each step's node names end in a bar.
    for (int step = 0; step < 12; ++step) {
        run.mapStateData.currentStep = step;
        for (MapButton::MapNodeType t : MapManager::DecideNodeTypes(run)) text += std::string(MapButton::TypeName(t)) + " ";
        text += "| ";
    }
    if (!GameBoot::TapMapNode(game, 0)) return text + "no node";
    if (!GameBoot::RunUntilSettled(game, static_cast<int>(State::ENCOUNTER))) return text + "no fight";
    // The colon separates the encounter from the hand; the test measures the hand from it.
    text += MasterManager::instance->encounterSceneName + ":";
    // The managers can still be null while the fight is being set up, so they are checked first. A
    // hand counts as dealt when the player's turn has begun, the board waits and at least one card
    // is held.
    const bool dealt = game.RunUntil(
        [] {
            const GameManager* gm = GameManager::instance;
            const BoardManager* board = BoardManager::instance;
            return gm && board && gm->currentState == GameState::PLAYERTURN && board->currentState == BoardState::WAITING &&
                   !board->hand.empty();
        },
        30.0);
    if (!dealt) return text + "no hand";
    // The names go in hand order, so a different draw order also shows as a difference.
    for (const CardObject* c : BoardManager::instance->hand) text += " " + c->card.name;
    return text;
}

}  // namespace

TEST(RunSeedTest, OneSeedGivesTheSameMapFirstEncounterAndFirstHandInTwoProcesses) {
    constexpr int kSeed = 4711;
    // The lambda needs no capture because kSeed is a compile-time constant.
    const testsupport::ChildResult child = testsupport::InChildProcess([] { return RunStartOf(kSeed); });
    ASSERT_TRUE(child.exitedCleanly);
    const std::string& fromChild = child.text;
    const std::string here = RunStartOf(kSeed);
    EXPECT_EQ(here, fromChild) << here;
    // The bar that closes the last map step stands directly before the encounter's name, so this
    // proves that the map was written and an act-1 fight followed.
    EXPECT_NE(here.find("| Act1_"), std::string::npos) << here;
    EXPECT_EQ(here.find("no "), std::string::npos) << here;
    // The count includes the colon, so at least ten characters of card names must follow it.
    EXPECT_GT(here.size() - here.find(':'), 10u) << "a hand was dealt: " << here;
    // Without this, a start that ignored its seed would pass the comparison above.
    EXPECT_NE(here, RunStartOf(kSeed + 1)) << "another seed, another run";
}

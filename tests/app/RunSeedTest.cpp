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

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace {

using State = MasterManager::State;

std::string RunStartOf(int seed) {
    GameHost host({.assets = CARDMIRE_TEST_ASSETS, .seed = seed, .clockJump = true});
    host.Boot();
    eng::Game& game = host.Game();
    if (!GameBoot::RunUntilSettled(game, static_cast<int>(State::MAINMENU))) return "no menu";
    if (!GameBoot::TapButton(game, GameBoot::NewRunLabel(Card::Class::KOBOLD))) return "no new run";
    if (!GameBoot::RunUntilSettled(game, static_cast<int>(State::MAP))) return "no map";
    std::string text;
    GameData run = *SaveLoadManager::instance->gameData;  // a copy: the map below reads only it
    for (int step = 0; step < 12; ++step) {
        run.mapStateData.currentStep = step;
        for (MapButton::MapNodeType t : MapManager::DecideNodeTypes(run)) text += std::string(MapButton::TypeName(t)) + " ";
        text += "| ";
    }
    if (!GameBoot::TapMapNode(game, 0)) return text + "no node";
    if (!GameBoot::RunUntilSettled(game, static_cast<int>(State::ENCOUNTER))) return text + "no fight";
    text += MasterManager::instance->encounterSceneName + ":";
    const bool dealt = game.RunUntil(
        [] {
            const GameManager* gm = GameManager::instance;
            const BoardManager* board = BoardManager::instance;
            return gm && board && gm->currentState == GameState::PLAYERTURN && board->currentState == BoardState::WAITING &&
                   !board->hand.empty();
        },
        30.0);
    if (!dealt) return text + "no hand";
    for (const CardObject* c : BoardManager::instance->hand) text += " " + c->card.name;
    return text;
}

}  // namespace

TEST(RunSeedTest, OneSeedGivesTheSameMapFirstEncounterAndFirstHandInTwoProcesses) {
    constexpr int kSeed = 4711;
    int pipeFd[2];
    ASSERT_EQ(::pipe(pipeFd), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipeFd[0]);
        const std::string text = RunStartOf(kSeed);
        (void)!::write(pipeFd[1], text.data(), text.size());
        ::close(pipeFd[1]);
        ::_exit(0);
    }
    ::close(pipeFd[1]);
    std::string fromChild;
    char buf[512];
    for (ssize_t n; (n = ::read(pipeFd[0], buf, sizeof buf)) > 0;) fromChild.append(buf, static_cast<size_t>(n));
    ::close(pipeFd[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const std::string here = RunStartOf(kSeed);
    EXPECT_EQ(here, fromChild) << here;
    EXPECT_NE(here.find("| Act1_"), std::string::npos) << here;
    EXPECT_EQ(here.find("no "), std::string::npos) << here;
    EXPECT_GT(here.size() - here.find(':'), 10u) << "a hand was dealt: " << here;
    EXPECT_NE(here, RunStartOf(kSeed + 1)) << "another seed, another run";
}

// One map seed gives the same act-1 map and the same first encounter in two processes.
#include "core/GameSession.h"
#include "core/RandomManager.h"
#include "engine/Game.h"
#include "run/EncounterPools.h"
#include "run/MapManager.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace {

// The nodes of every act-1 step and the encounter of the first fight node, as one line of text.
std::string ActOneOf(int mapSeed) {
    GameSession session;
    eng::Game game({.assets = CARDMIRE_TEST_ASSETS});
    GameData run;
    run.mapStateData.seed = mapSeed;
    std::string text;
    for (int step = 0; step < 12; ++step) {
        run.mapStateData.currentStep = step;
        for (MapButton::MapNodeType t : MapManager::DecideNodeTypes(run)) text += std::string(MapButton::TypeName(t)) + " ";
        text += "| ";
    }
    run.mapStateData.currentStep = 0;
    RandomManager::Get().InitializeFromSeed(RandomManager::RunSeed(mapSeed, 0, 0));
    text += EncounterPools::Draw(run.mapSaveData, 0, EncounterPools::Kind::INITIAL, &game.GetEngine().assets).value_or("none");
    return text;
}

}  // namespace

TEST(MapSeedTest, OneSeedGivesTheSameActOneMapAndFirstEncounterInTwoProcesses) {
    constexpr int kSeed = 4711;
    int pipeFd[2];
    ASSERT_EQ(::pipe(pipeFd), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipeFd[0]);
        const std::string text = ActOneOf(kSeed);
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
    const std::string here = ActOneOf(kSeed);
    EXPECT_EQ(here, fromChild);
    EXPECT_NE(here.find("| Act1_"), std::string::npos) << here;
    EXPECT_NE(here, ActOneOf(kSeed + 1)) << "another seed, another map";
}

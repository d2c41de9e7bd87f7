// One map seed gives the same act-1 map and the same first encounter in two processes.
#include "app/GameHost.h"
#include "core/GameSession.h"
#include "core/RandomManager.h"
#include "engine/Game.h"
#include "run/EncounterPools.h"
#include "run/MapManager.h"
#include "support/ChildProcess.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The nodes of every act-1 step and the encounter of the first fight node, as one line of text.
std::string ActOneOf(int mapSeed) {
    GameHost host({.assets = CARDMIRE_TEST_ASSETS});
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
    text += EncounterPools::Draw(run.mapSaveData, 0, EncounterPools::Kind::INITIAL, &host.Engine().assets).value_or("none");
    return text;
}

}  // namespace

TEST(MapSeedTest, OneSeedGivesTheSameActOneMapAndFirstEncounterInTwoProcesses) {
    constexpr int kSeed = 4711;
    const testsupport::ChildResult child = testsupport::InChildProcess([] { return ActOneOf(kSeed); });
    ASSERT_TRUE(child.exitedCleanly);
    const std::string& fromChild = child.text;
    const std::string here = ActOneOf(kSeed);
    EXPECT_EQ(here, fromChild);
    EXPECT_NE(here.find("| Act1_"), std::string::npos) << here;
    EXPECT_NE(here, ActOneOf(kSeed + 1)) << "another seed, another map";
}

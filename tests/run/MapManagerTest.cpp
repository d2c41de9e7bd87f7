// The map's node rules per step, the buttons' places, and the same nodes whenever a step is
// shown again, also after the run went through its stored document as at a restart.
#include "app/GameHost.h"
#include "core/GameSession.h"
#include "core/RunData.h"
#include "core/SaveData.h"
#include "engine/Game.h"
#include "run/MapManager.h"

#include <gtest/gtest.h>

namespace {

using T = MapButton::MapNodeType;

// Builds a run at a zero-based act, so act 0 here is the first act. The seed is fixed, so steps
// with a random part give the same nodes each time the tests run.
GameData RunAt(int act, int step, int eliteWins = 0) {
    GameData run;
    run.currentAct = act;
    run.mapStateData.currentStep = step;
    run.mapStateData.eliteFightCount = eliteWins;
    run.mapStateData.seed = 4321;
    return run;
}

struct RuleCase {
    const char* what;
    int act, step, eliteWins;
    // Passed to RandomRule in this order, so a case fixes the numbers that decide its chances.
    int d, e, f;
    std::vector<T> nodes;
};

TEST(MapManagerTest, TheRandomRuleGivesTheNodesOfEachCase) {
    // The last two cases differ only in e and mark the edge of a chance of 11: 10 is below it and
    // brings the elite, 11 is not. The two cases at step 10 show the rest beside a fight when
    // neither chance hits, and as the third node when both do. Nodes are compared in order.
    const RuleCase cases[] = {
        {"counters 0, e = 10, f = 50", 0, 3, 0, 50, 10, 50, {T::ELITEFIGHT, T::NORMALFIGHT}},
        {"both hit at step 8 of act 2", 1, 8, 0, 50, 10, 10, {T::ELITEFIGHT, T::RANDOMEVENT, T::SHOP}},
        {"neither hits at step 4", 0, 4, 0, 50, 90, 90, {T::NORMALFIGHT, T::NORMALFIGHT}},
        {"act 1 step 8 never has a shop", 0, 8, 0, 0, 90, 90, {T::NORMALFIGHT, T::NORMALFIGHT}},
        {"a rest at step 10", 0, 10, 0, 50, 90, 90, {T::REST, T::NORMALFIGHT}},
        {"step 10 full without the rest's room", 0, 10, 0, 50, 10, 10, {T::ELITEFIGHT, T::RANDOMEVENT, T::REST}},
        {"after the second elite win e = 10 hits (chance 11)", 0, 5, 2, 50, 10, 90, {T::ELITEFIGHT, T::NORMALFIGHT}},
        {"after the second elite win e = 11 misses", 0, 5, 2, 50, 11, 90, {T::NORMALFIGHT, T::NORMALFIGHT}},
    };
    for (const RuleCase& c : cases) {
        const GameData run = RunAt(c.act, c.step, c.eliteWins);
        EXPECT_EQ(MapManager::RandomRule(run, c.d, c.e, c.f), c.nodes) << c.what;
    }
}

TEST(MapManagerTest, FixedStepsAndTheDailyChallenges) {
    GameHost game({});
    EXPECT_EQ(MapManager::DecideNodeTypes(RunAt(0, 0)), (std::vector<T>{T::NORMALFIGHT, T::NORMALFIGHT}));
    EXPECT_EQ(MapManager::DecideNodeTypes(RunAt(0, 1)), (std::vector<T>{T::RANDOMEVENT, T::NORMALFIGHT}));
    EXPECT_EQ(MapManager::DecideNodeTypes(RunAt(0, 6)), (std::vector<T>{T::REST, T::REST}));
    EXPECT_EQ(MapManager::DecideNodeTypes(RunAt(2, 7)), (std::vector<T>{T::TREASURE, T::TREASURE}));
    EXPECT_EQ(MapManager::DecideNodeTypes(RunAt(1, 9)), (std::vector<T>{T::ELITEFIGHT, T::ELITEFIGHT}))
        << "step 9 with no elite won";
    EXPECT_EQ(MapManager::DecideNodeTypes(RunAt(0, 11)), std::vector<T>{T::BOSS});

    GameData campsite = RunAt(0, 6);
    campsite.isDailyChallangeModeOn = true;
    campsite.dailyChallange = DailyChallangeData::CAMPSITE;
    // Step 6 gave two rests above; under CAMPSITE no rest is left there.
    EXPECT_EQ(MapManager::DecideNodeTypes(campsite), (std::vector<T>{T::ELITEFIGHT, T::NORMALFIGHT}));
    campsite.mapStateData.currentStep = 10;
    // These are the numbers of the table's "a rest at step 10" case, which gave REST first; here a
    // second normal fight takes its place.
    EXPECT_EQ(MapManager::RandomRule(campsite, 50, 90, 90), (std::vector<T>{T::NORMALFIGHT, T::NORMALFIGHT}))
        << "no rest at step 10 under CAMPSITE";

    GameData elite = RunAt(0, 4, 1);  // chance 17, doubled to 34
    elite.isDailyChallangeModeOn = true;
    elite.dailyChallange = DailyChallangeData::ELITE;
    // 33 misses the plain chance of 17 and hits only the doubled 34, so this passes only if ELITE
    // doubles it.
    EXPECT_EQ(MapManager::RandomRule(elite, 50, 33, 90), (std::vector<T>{T::ELITEFIGHT, T::NORMALFIGHT}));
}

TEST(MapManagerTest, ThreeNodesStandAtTheirPlacesAndARestartShowsTheSameNodes) {
    GameHost host({.assets = CARDMIRE_TEST_ASSETS});
    GameData run = RunAt(1, 8);
    RunData::SetCurrent(&run);
    // A map seed whose step 8 of act 2 has both chances hit.
    const std::vector<T> both = {T::ELITEFIGHT, T::RANDOMEVENT, T::SHOP};
    // Tries seeds until one gives the three nodes; the loop leaves that seed in the run. If none
    // of the 10000 fits, the assertion below stops the test before the map is built.
    for (int seed = 0; seed < 10000; ++seed) {
        run.mapStateData.seed = seed;
        if (MapManager::DecideNodeTypes(run) == both) break;
    }
    ASSERT_EQ(MapManager::DecideNodeTypes(run), both);
    MapManager& map = CreateMapManager("MapScene");
    // 540 is the middle, so the three places are 190, 540 and 890.
    const float xs[] = {540.0f - 350.0f, 540.0f, 540.0f + 350.0f};
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(map.mapButtons[i]->Shown());
        EXPECT_FLOAT_EQ(map.mapButtons[i]->GetEntity().Screen().position.x, xs[i]);
    }
    const std::vector<T> shown = {map.mapButtons[0]->mapNodeType, map.mapButtons[1]->mapNodeType,
                                  map.mapButtons[2]->mapNodeType};

    // The run goes through its stored text and back, as when the process restarts at this step.
    GameData restored = SaveDataFromText<GameData>(SaveDataToText(run));
    // From here the map reads the restored copy, so equal nodes show that the stored text keeps
    // what the choice depends on.
    RunData::SetCurrent(&restored);
    map.Show();
    EXPECT_EQ((std::vector<T>{map.mapButtons[0]->mapNodeType, map.mapButtons[1]->mapNodeType,
                              map.mapButtons[2]->mapNodeType}),
              shown);

    // The same three buttons are used again: two must be hidden and the first must move from 190
    // to 540.
    restored.mapStateData.currentStep = 11;
    map.Show();
    EXPECT_TRUE(map.mapButtons[0]->Shown());
    EXPECT_FALSE(map.mapButtons[1]->Shown());
    EXPECT_FALSE(map.mapButtons[2]->Shown());
    EXPECT_FLOAT_EQ(map.mapButtons[0]->GetEntity().Screen().position.x, 540.0f) << "the boss alone, in the middle";
    // Both runs are locals declared after the host and are destroyed before it, so the pointer
    // must not outlive them while the host closes.
    RunData::SetCurrent(nullptr);
}

// A map nobody watches (the bot's) builds its buttons alone, at the same places with the same
// nodes as a watched one; only the eye's parts (counters, icons, glows, words) are left out.
TEST(MapManagerTest, AnUnwatchedMapHasTheSameButtonsWithoutWhatOnlyTheEyeReads) {
    std::vector<std::pair<T, float>> watchedNodes;
    // The watched pass has to come first, as it fills watchedNodes for the unwatched pass to
    // compare with.
    for (const bool drawn : {true, false}) {
        SCOPED_TRACE(drawn ? "watched" : "unwatched");
        GameHost host({.assets = CARDMIRE_TEST_ASSETS, .drawn = drawn});
        GameData run = RunAt(0, 3);
        RunData::SetCurrent(&run);
        MapManager& map = CreateMapManager("MapScene");
        eng::ScreenTree& tree = host.Engine().screens;
        std::vector<std::pair<T, float>> nodes;
        for (MapButton* b : map.mapButtons) {
            if (b->Shown()) nodes.emplace_back(b->mapNodeType, b->GetEntity().Screen().position.x);
            EXPECT_EQ(b->icon.Get(tree) != nullptr, drawn);
            EXPECT_EQ(b->glow.Get(tree) != nullptr, drawn);
            EXPECT_EQ(b->description.Get(tree) != nullptr, drawn);
        }
        const eng::ScreenObject* stage = map.stageProgressText.Get(tree);
        EXPECT_EQ(stage != nullptr, drawn);
        if (stage) {
            // Steps count from 0 and are shown from 1, so step 3 reads as 4 of 12.
            EXPECT_NE(stage->text.find("4/12"), std::string::npos) << stage->text;
        }
        if (drawn) watchedNodes = nodes;
        else EXPECT_EQ(nodes, watchedNodes);
        RunData::SetCurrent(nullptr);
    }
}

}  // namespace

/*
 * Checks which scenes the flow loads and unloads, in what order, and when it holds the lock or
 * refuses a request. The fixture registers scenes of one root object and records a finished load
 * as "+name" and an unload as "-name". A test starts a transition, runs frames until the flow is
 * idle and compares the record; taking the record empties it, so the next comparison covers only
 * what came after. Hooks take the place of saving, analytics and the run's values.
 */
#include "support/EngineFixture.h"

#include "core/GameSession.h"
#include "run/MasterManager.h"

#include <string>
#include <vector>

using testsupport::EngineTest;

namespace {

const std::vector<std::string> kScenes = {"MainMenuScene", "Background0", "PlayerScene", "MapScene", "BoardScene",
                                          "EventScene", "RestScene", "ShopScene", "LootScene", "PackOpenScene",
                                          "Act1_1", "Act1_2"};

}  // namespace

class MasterManagerTest : public EngineTest {
protected:
    MasterManagerTest() {
        for (const auto& name : kScenes)
            engine->scenes.Register(name, [](eng::Engine& e, const std::string& scene) { e.world.Create("root", scene); });
        engine->scenes.onLoaded = [this](const std::string& s) { ops.push_back("+" + s); };
        engine->scenes.onUnloaded = [this](const std::string& s) { ops.push_back("-" + s); };
        flow = &world().Create("MasterManager").Add<MasterManager>();
        flow->hooks.saveRun = [this] { ++saves; };
        flow->hooks.analyticsEvent = [this](const std::string& e) { events.push_back(e); };
    }
    // Runs frames until the flow has settled (queues empty, wipe open).
    void Settle() {
        // The limit of 2000 frames, about 33 s at 60 per second, makes a flow that never settles
        // fail on the assertions below instead of running forever. Those end only this helper, not
        // the calling test.
        for (int i = 0; i < 2000 && (flow->IsBusy() || Session().lockCount > 0); ++i) Step();
        ASSERT_FALSE(flow->IsBusy());
        ASSERT_EQ(Session().lockCount, 0);
    }
    std::vector<std::string> TakeOps() { return std::exchange(ops, {}); }

    MasterManager* flow = nullptr;
    std::vector<std::string> ops, events;
    int saves = 0;
};

TEST_F(MasterManagerTest, QueuedLoadsRunOneAfterAnotherAndUnloadsGoFirst) {
    // Loaded through the engine and not the flow, so that there is a scene to unload; TakeOps then
    // drops its record.
    engine->scenes.LoadAsync("ShopScene");
    Step(2);
    TakeOps();
    flow->LoadScene("MapScene");
    flow->LoadScene("RestScene");
    flow->UnloadScene("ShopScene");  // queued behind the loads, runs before them
    Step();
    EXPECT_EQ(Session().lockCount, 1) << "one operation at a time, holding the lock until it completes";
    Step();
    EXPECT_EQ(TakeOps(), std::vector<std::string>{"-ShopScene"});
    for (int i = 0; i < 10 && ops.empty(); ++i) Step();
    EXPECT_EQ(TakeOps(), std::vector<std::string>{"+MapScene"}) << "the second load waits for the first";
    EXPECT_FALSE(engine->scenes.IsLoaded("RestScene"));
    Settle();
    EXPECT_EQ(TakeOps(), std::vector<std::string>{"+RestScene"});
}

TEST_F(MasterManagerTest, ASecondTransitionWhileTheFirstIsLoadingIsIgnored) {
    flow->StartMainMenu();
    Settle();
    TakeOps();
    // The three requests come before any frame runs; the first wins, so neither a second map load
    // nor ShopScene appears.
    flow->StartMap();
    flow->StartMap();
    flow->StartShop();
    Settle();
    EXPECT_EQ(flow->currentState, MasterManager::State::MAP);
    EXPECT_EQ(TakeOps(), (std::vector<std::string>{"-MainMenuScene", "+PlayerScene", "+MapScene"}));
}

TEST_F(MasterManagerTest, LeavingAFightUnloadsInTheOrderOfItsDestination) {
    flow->StartMainMenu();
    Settle();
    flow->StartEncounter("Act1_1");
    Settle();
    EXPECT_EQ(TakeOps(), (std::vector<std::string>{"+Background0", "+MainMenuScene", "-MainMenuScene", "+PlayerScene",
                                                   "+BoardScene", "+Act1_1"}));
    // PlayerScene stays loaded on the way to the map and goes only on the way to the menu, where
    // the encounter is also unloaded before the board instead of after it.
    flow->StartMap();
    Settle();
    EXPECT_EQ(TakeOps(), (std::vector<std::string>{"-BoardScene", "-Act1_1", "+MapScene"}));
    flow->StartEncounter("Act1_2");
    Settle();
    TakeOps();
    flow->StartMainMenu();
    Settle();
    EXPECT_EQ(TakeOps(), (std::vector<std::string>{"-Act1_2", "-PlayerScene", "-BoardScene", "+MainMenuScene"}));
}

TEST_F(MasterManagerTest, ReturningFromAnEventSavesAndReportsTheStage) {
    flow->hooks.currentAct = [] { return 1; };
    flow->hooks.currentStep = [] { return 4; };
    flow->hooks.difficulty = [] { return 2; };
    flow->StartMainMenu();
    Settle();
    flow->StartMap();
    Settle();
    flow->StartEvent();
    Settle();
    flow->StartMap();
    Settle();
    // Of the four transitions only the return from the event saves. Act 1 is reported as act2
    // because acts count from 0, while the step 4 is written as it is.
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(events, std::vector<std::string>{"c_act2_stage4_difficulty2_completed"});
}

TEST_F(MasterManagerTest, ThePackScreenUnloadsTheBackgroundAndTheMenuBringsItBack) {
    flow->StartMainMenu();
    Settle();
    TakeOps();
    flow->StartPackReward();
    Settle();
    EXPECT_EQ(TakeOps(), (std::vector<std::string>{"-Background0", "-MainMenuScene", "+PackOpenScene"}));
    flow->StartMainMenu();
    Settle();
    EXPECT_EQ(TakeOps(), (std::vector<std::string>{"-PackOpenScene", "+Background0", "+MainMenuScene"}));
}

TEST_F(MasterManagerTest, TheWipeHoldsTheLockWhileItClosesAndOpens) {
    flow->StartMainMenu();
    EXPECT_EQ(Session().lockCount, 1);
    EXPECT_TRUE(flow->inputBlocked);
    int closingFrames = 0;
    // The height falls below zero once the screen is covered; 0.64 s is 38.4 frames, so the 39th
    // is the first to get there.
    while (flow->maskHeight >= 0.0f) {
        Step();
        ++closingFrames;
    }
    // 3840 units at 6000 per second take 0.64 s: 39 frames at 60 per second.
    EXPECT_EQ(closingFrames, 39);
    EXPECT_TRUE(ops.empty()) << "no scene operation starts while the screen is not yet covered";
    Settle();
    EXPECT_FALSE(flow->inputBlocked);
    EXPECT_GE(flow->maskHeight, MasterManager::kWipeOpen);
}

TEST_F(MasterManagerTest, DeadPlayerBlocksMapAndFightsButNotTheMenu) {
    bool dead = true;
    flow->hooks.playerIsDead = [&] { return dead; };
    flow->StartMap();
    // A refused call must leave the loading flag off; if it stayed on, the menu below would be
    // ignored as a second transition.
    EXPECT_FALSE(flow->isSceneLoading);
    flow->StartEncounter("Act1_1");
    EXPECT_FALSE(flow->isSceneLoading);
    flow->StartMainMenu();
    EXPECT_TRUE(flow->isSceneLoading);
    Settle();
}

TEST_F(MasterManagerTest, StartUpRunsItsStepsThenOpensTheMainMenu) {
    std::vector<std::string> steps;
    flow->onStartup = [&] { steps.push_back("startup"); };
    flow->startupLoaderObjects = {"Sound", "Language"};
    eng::LogCapture capture;
    Step();
    EXPECT_EQ(steps.size(), 1u);
    Step(5);
    EXPECT_TRUE(capture.Contains("start-up: Language ready"));
    EXPECT_EQ(flow->currentState, MasterManager::State::EMPTY);
    Step(30);
    EXPECT_EQ(flow->currentState, MasterManager::State::MAINMENU);
    // The state changes before the scene is sure to be there, so the flow has to settle before the
    // scene is checked.
    Settle();
    EXPECT_TRUE(engine->scenes.IsLoaded("MainMenuScene"));
}

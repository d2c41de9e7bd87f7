/*
 * Checks how the scene manager queues loads and unloads and carries them out between frames. A
 * request returns an operation object at once; later Step calls complete one operation each, in
 * request order, and set isDone and, where it went wrong, failed. The factories registered by the
 * tests run at that moment and note the scene's name, so the list of built scenes shows what ran
 * and in which order. The entities they create belong to the scene and go when it is unloaded.
 */
#include "engine/Scene.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

class SceneTest : public testsupport::EngineTest {
protected:
    eng::SceneManager& scenes() { return engine->scenes; }

    // Registers a scene whose factory notes its name and builds one entity with a screen object.
    void Add(const std::string& name) {
        // The factory is stored and runs when the load completes, long after Add has returned. It
        // therefore captures the fixture and takes the scene's name from its argument, not from
        // the name parameter here.
        scenes().Register(name, [this](eng::Engine& e, const std::string& scene) {
            built.push_back(scene);
            // Asking for Screen() gives the entity a screen object, so an unload has both kinds of
            // object to take down. "MapScene" gives an entity called "MapSceneManager".
            e.scenes.CreateIn(scene, scene + "Manager").Screen().text = scene;
        });
    }

    // One entry per factory run, in order; a scene that is built twice shows up twice.
    std::vector<std::string> built;
};

}  // namespace

TEST_F(SceneTest, ALoadCompletesOnALaterFrameNotTheOneThatAskedForIt) {
    Add("MapScene");
    auto op = scenes().LoadAsync("MapScene");
    // Nothing has been stepped yet: the request is only queued, and the factory has not run.
    EXPECT_TRUE(scenes().Busy());
    EXPECT_FALSE(op->isDone);
    EXPECT_TRUE(built.empty());
    Step();
    EXPECT_TRUE(op->isDone);
    EXPECT_FALSE(op->failed);
    EXPECT_TRUE(scenes().IsLoaded("MapScene"));
    EXPECT_EQ(built, (std::vector<std::string>{"MapScene"}));
    // An ASSERT, because the next line reads through the pointer and would crash on null.
    ASSERT_NE(world().FindByName("MapSceneManager"), nullptr);
    EXPECT_EQ(world().FindByName("MapSceneManager")->scene, "MapScene");
    EXPECT_FALSE(scenes().Busy());
}

TEST_F(SceneTest, ARequestMadeDuringAFrameCompletesOnTheNextFrame) {
    Add("EventScene");
    // Asks from inside Update, in the middle of a frame, unlike the test above, which asks between
    // frames. The check on op makes it ask once; otherwise each frame would queue another load.
    struct Requester : eng::Component {
        std::shared_ptr<eng::SceneOp> op;
        void Update() override {
            if (!op) op = eng::E().scenes.LoadAsync("EventScene");
        }
    };
    auto& r = world().Create("flow").Add<Requester>();
    Step();
    ASSERT_TRUE(r.op);
    EXPECT_FALSE(r.op->isDone) << "the scene-ops step of the requesting frame leaves it alone";
    Step();
    EXPECT_TRUE(r.op->isDone);
}

TEST_F(SceneTest, OperationsCompleteOnePerFrameInRequestOrder) {
    Add("BoardScene");
    Add("Background0");
    Add("Act1_1");
    std::vector<std::string> hooked;
    scenes().onLoaded = [&](const std::string& s) { hooked.push_back(s); };

    auto board = scenes().LoadAsync("BoardScene");
    auto background = scenes().LoadAsync("Background0");
    Step();
    EXPECT_TRUE(board->isDone);
    EXPECT_FALSE(background->isDone);
    Step();
    EXPECT_TRUE(background->isDone);
    EXPECT_EQ(built, (std::vector<std::string>{"BoardScene", "Background0"}));

    // A load asked for from the hook of a finished one waits for the next frame as well.
    scenes().onLoaded = [&](const std::string& s) {
        hooked.push_back(s);
        if (s == "BoardScene") scenes().LoadAsync("Act1_1");
    };
    // The unload and the load of the same scene are queued together and take a step each, so the
    // scene is really gone in between and its factory runs again.
    auto unload = scenes().UnloadAsync("BoardScene");
    auto reload = scenes().LoadAsync("BoardScene");
    Step();
    EXPECT_TRUE(unload->isDone);
    EXPECT_FALSE(scenes().IsLoaded("BoardScene"));
    Step();
    EXPECT_TRUE(reload->isDone);
    EXPECT_FALSE(scenes().IsLoaded("Act1_1"));
    Step();
    EXPECT_TRUE(scenes().IsLoaded("Act1_1"));
    // The unload adds nothing here: the hook is called for loads alone. BoardScene appears twice
    // because it was loaded twice, and Act1_1 comes last, one frame after the hook asked for it.
    EXPECT_EQ(hooked, (std::vector<std::string>{"BoardScene", "Background0", "BoardScene", "Act1_1"}));
    // The list is in order of loading, and the reloaded BoardScene has moved behind Background0.
    EXPECT_EQ(scenes().Loaded(), (std::vector<std::string>{"Background0", "BoardScene", "Act1_1"}));
}

TEST_F(SceneTest, UnloadDestroysTheScenesEntitiesAndScreenObjectsOnly) {
    Add("ShopScene");
    Add("PlayerScene");
    scenes().LoadAsync("ShopScene");
    scenes().LoadAsync("PlayerScene");
    Step(2);
    // Held as refs and not as plain references, since some of these entities are destroyed below
    // and must still be asked about afterwards.
    eng::EntityRef shop(world().FindByName("ShopSceneManager"));
    eng::EntityRef player(world().FindByName("PlayerSceneManager"));
    // Added to the scene after its factory has finished; it has to go with the scene all the same.
    // The next entity is made through the world, belongs to no scene, and stays.
    eng::EntityRef extra(&scenes().CreateIn("ShopScene", "ShopItem"));
    eng::EntityRef persistent(&world().Create("SoundManager"));
    const eng::ScreenRef shopScreen(&shop->Screen());
    ASSERT_TRUE(shopScreen.Get(engine->screens));
    scenes().SetActiveScene("ShopScene");

    auto op = scenes().UnloadAsync("ShopScene");
    Step();
    ASSERT_TRUE(op->isDone);
    EXPECT_FALSE(op->failed);
    EXPECT_EQ(world().Find(shop.Id()), nullptr) << "gone by the time the caller sees isDone";
    EXPECT_EQ(world().Find(extra.Id()), nullptr);
    EXPECT_EQ(shopScreen.Get(engine->screens), nullptr);
    EXPECT_TRUE(player);
    EXPECT_TRUE(persistent);
    EXPECT_FALSE(scenes().IsLoaded("ShopScene"));
    EXPECT_EQ(scenes().ActiveScene(), "");
}

TEST_F(SceneTest, FailuresAreLoggedAndReportedWithoutStoppingTheQueue) {
    Add("MapScene");
    // Builds an entity before it throws, so that there is something half done to be taken down.
    scenes().Register("Broken", [](eng::Engine& e, const std::string& scene) {
        e.scenes.CreateIn(scene, "HalfBuilt");
        throw std::runtime_error("missing layout");
    });
    scenes().LoadAsync("MapScene");
    Step();

    // Starts after the first MapScene load, so the count of messages that mention MapScene below
    // covers only the repeated request.
    eng::LogCapture log;
    auto unknown = scenes().LoadAsync("GhostScene");
    auto twice = scenes().LoadAsync("MapScene");
    auto notLoaded = scenes().UnloadAsync("RestScene");
    auto broken = scenes().LoadAsync("Broken");
    // Four operations are queued and each takes a step. The failures among them use up their own
    // step and do not hold back the ones behind.
    Step(4);

    EXPECT_TRUE(unknown->isDone);
    EXPECT_TRUE(unknown->failed);
    EXPECT_TRUE(log.Contains("GhostScene"));

    EXPECT_TRUE(twice->isDone);
    // Loading a scene that is already there counts as done, not as failed; it is only noted in the
    // log, once.
    EXPECT_FALSE(twice->failed);
    EXPECT_EQ(built, (std::vector<std::string>{"MapScene"})) << "the factory does not run twice";
    EXPECT_EQ(log.Count("MapScene"), 1u);

    EXPECT_TRUE(notLoaded->isDone);
    EXPECT_TRUE(notLoaded->failed);
    EXPECT_TRUE(log.Contains("RestScene"));

    EXPECT_TRUE(broken->isDone);
    EXPECT_TRUE(broken->failed);
    EXPECT_TRUE(log.Contains("missing layout"));
    EXPECT_FALSE(scenes().IsLoaded("Broken"));
    EXPECT_EQ(world().FindByName("HalfBuilt"), nullptr) << "what a failed factory built is taken down";
    EXPECT_TRUE(scenes().IsLoaded("MapScene"));
}

TEST_F(SceneTest, ASharedTableBuildsItsScenesAndAnOwnRegistrationComesFirst) {
    auto table = std::make_shared<eng::SceneManager::FactoryTable>();
    std::vector<std::string> fromTable;
    // The table offers ShopScene as well, so that scene has two factories once Add has run. The
    // lists fromTable and built tell which of them was used.
    for (const std::string name : {"MapScene", "ShopScene"})
        (*table)[name] = [&fromTable](eng::Engine&, const std::string& scene) { fromTable.push_back(scene); };
    scenes().UseShared(table);
    Add("ShopScene");
    EXPECT_TRUE(scenes().IsRegistered("MapScene"));
    EXPECT_FALSE(scenes().IsRegistered("RestScene"));
    scenes().LoadAsync("MapScene");
    scenes().LoadAsync("ShopScene");
    // Known neither to the table nor to the manager itself, so the operation completes on the
    // third step as failed.
    auto unknown = scenes().LoadAsync("RestScene");
    Step();
    Step();
    Step();
    EXPECT_EQ(fromTable, (std::vector<std::string>{"MapScene"}));
    EXPECT_EQ(built, (std::vector<std::string>{"ShopScene"}));
    EXPECT_TRUE(unknown->failed);
}

// Input queued for a tick lands at that tick however the clock steps: the idle-frame jump
// stops at it, and inputs of one tick keep their order.
#include "engine/Game.h"
#include "engine/Routine.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

eng::Routine Sleep(float seconds) { co_await eng::Seconds{seconds}; }

struct Heard {
    std::vector<std::pair<int64_t, std::string>> events;
    void Listen(eng::Game& game) {
        eng::Engine& e = game.GetEngine();
        e.input.onInjected = [this, &e](const eng::InputEvent& ev, std::optional<int64_t> tick) {
            events.emplace_back(tick.value_or(e.clock.UnscaledTick()), ev.kind == eng::InputEvent::Kind::PointerDown ? "down"
                                                        : ev.kind == eng::InputEvent::Kind::PointerUp ? "up"
                                                                                                        : "other");
        };
        game.inputs.onAction = [this, &e](const std::string& name) { events.emplace_back(e.clock.UnscaledTick(), name); };
    }
};

}  // namespace

TEST(InputTimelineTest, TheClockJumpStopsAtEachQueuedInputAndGivesItAtItsTick) {
    eng::Game game({.clockJump = true});
    eng::Engine& e = game.GetEngine();
    e.StartRoutine(e.world.Create("Sleeper"), Sleep(10.0f));  // nothing but a wake-up at tick 600
    Heard heard;
    heard.Listen(game);
    game.inputs.Add(30, {eng::InputEvent::Kind::PointerDown, {100.0f, 200.0f}});
    game.inputs.AddAction(30, "press", {});
    game.inputs.Add(31, {eng::InputEvent::Kind::PointerUp, {100.0f, 200.0f}});

    while (e.clock.UnscaledTick() < 600) game.Tick();

    const std::vector<std::pair<int64_t, std::string>> expected = {{30, "down"}, {30, "press"}, {31, "up"}};
    EXPECT_EQ(heard.events, expected);
    EXPECT_LE(game.framesRun, 6u) << "the clock still jumps between the inputs";
    EXPECT_TRUE(game.inputs.Empty());
}

TEST(InputTimelineTest, ATapQueuedNowIsADownThenAnUpOneTickLater) {
    eng::Game game({});
    Heard heard;
    heard.Listen(game);
    game.RunFrames(5);
    game.Tap(10.0f, 10.0f);
    const std::vector<std::pair<int64_t, std::string>> expected = {{5, "down"}, {6, "up"}};
    EXPECT_EQ(heard.events, expected);
    EXPECT_FALSE(game.GetEngine().input.PointerHeld()) << "the tap is over when Tap returns";
}

namespace {

// Stands for a rule that reads the pointer: it notices which side of x = 350 a held pointer is
// on, and the game asks for a frame whenever the side it noticed is not where the pointer is.
struct SideWatcher : eng::Component {
    bool right = false;
    std::vector<std::pair<int64_t, bool>> changes;  // the frame's tick and the side taken
    static bool RightOf(const eng::Input& input) { return input.PointerHeld() && input.PointerPosition().x > 350.0f; }
    void Update() override {
        const eng::Engine& e = GetEntity().GetWorld().GetEngine();
        if (RightOf(e.input) == right) return;
        right = !right;
        changes.emplace_back(e.clock.UnscaledTick(), right);
    }
};

struct DragRun {
    std::vector<std::pair<int64_t, bool>> changes;
    std::vector<std::pair<int64_t, eng::Vec2>> stamps;  // what a recorder hears
    eng::Vec2 pointerAtUp;
    uint64_t frames = 0;
};

DragRun RunDrag(bool clockJump) {
    eng::Game game({.clockJump = clockJump});
    eng::Engine& e = game.GetEngine();
    e.StartRoutine(e.world.Create("Sleeper"), Sleep(10.0f));
    auto& watcher = e.world.Create("Watcher").Add<SideWatcher>();
    game.needsFrames = [&] { return SideWatcher::RightOf(e.input) != watcher.right; };
    DragRun run;
    e.input.onInjected = [&](const eng::InputEvent& ev, std::optional<int64_t> tick) {
        run.stamps.emplace_back(tick.value_or(-1), ev.at);
        if (ev.kind == eng::InputEvent::Kind::PointerUp) run.pointerAtUp = e.input.PointerPosition();
    };
    const uint64_t before = game.framesRun;
    game.QueueDrag(0.0f, 0.0f, 700.0f, 0.0f, 7);  // moves at x = 100 .. 700; the 4th crosses
    game.RunUntilInputsApplied();
    run.frames = game.framesRun - before;
    run.pointerAtUp = e.input.PointerPosition();
    game.RunFrames(2);
    run.changes = watcher.changes;
    return run;
}

}  // namespace

TEST(InputTimelineTest, MovesThatOnlyPlaceThePointerCostNoFrameAndKeepTheirStamps) {
    const DragRun stepped = RunDrag(false), jumped = RunDrag(true);
    // The rule sees the same changes at the same ticks: right at the crossing, left at the up.
    const std::vector<std::pair<int64_t, bool>> changes = {{5, true}, {9, false}};
    EXPECT_EQ(stepped.changes, changes);
    EXPECT_EQ(jumped.changes, changes);
    EXPECT_EQ(jumped.stamps, stepped.stamps);
    ASSERT_EQ(jumped.stamps.size(), 9u);
    EXPECT_EQ(jumped.stamps.front().first, 0);
    EXPECT_EQ(jumped.stamps.back().first, 8);
    EXPECT_EQ(jumped.pointerAtUp.x, 700.0f);
    EXPECT_EQ(stepped.frames, 9u);
    // The down; a jump over the moves that change nothing to the crossing; a jump over the moves
    // after it to the up's tick; the up, one step long as when stepped.
    EXPECT_EQ(jumped.frames, 4u);
}

TEST(InputTimelineTest, EntriesComeOutInTickOrderAndThoseOfOneTickInTheOrderAdded) {
    eng::InputTimeline timeline;
    eng::Input input;
    std::vector<std::string> ran;
    const auto action = [&](std::string name) { return [&ran, name] { ran.push_back(name); }; };
    timeline.AddAction(5, "b", action("b"));
    timeline.AddAction(3, "a", action("a"));  // before what is queued already
    timeline.AddAction(5, "c", action("c"));
    // One that queues another for a tick already due: it runs in the same feed.
    timeline.AddAction(4, "adds", [&] {
        ran.push_back("adds");
        timeline.AddAction(4, "added", action("added"));
    });
    ASSERT_EQ(timeline.NextTick(), 3);
    timeline.FeedDue(4, input);
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "adds", "added"}));
    EXPECT_EQ(timeline.NextTick(), 5);
    timeline.FeedDue(9, input);
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "adds", "added", "b", "c"}));
    EXPECT_TRUE(timeline.Empty());
    timeline.Add(2, {eng::InputEvent::Kind::PointerMove, {1.0f, 1.0f}});  // the spent room is used again
    EXPECT_TRUE(timeline.OnlyPointerMovesDueBy(2));
    timeline.FeedDue(2, input);
    input.BeginFrame();
    EXPECT_EQ(input.PointerPosition().x, 1.0f);
}

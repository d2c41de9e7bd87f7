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
        e.input.onInjected = [this, &e](const eng::InputEvent& ev) {
            events.emplace_back(e.clock.UnscaledTick(), ev.kind == eng::InputEvent::Kind::PointerDown ? "down"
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

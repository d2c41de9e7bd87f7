// Game time in ticks and the one timer heap: a clock that jumps straight to the next timer
// runs the same frames' work as one that steps every tick, in the same order.
#include "app/GameHost.h"
#include "engine/Clock.h"
#include "engine/Game.h"
#include "engine/Routine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int64_t kTick = eng::Clock::kSubticksPerTick;

int64_t RealTick(const eng::Engine& e) { return e.clock.unscaledSubticks / kTick; }

struct TimerRun {
    std::vector<std::string> log;
    uint64_t frames = 0;
    int viewFrames = 0;  // frames an AnimateFor showed
};

eng::Routine Wait(eng::Engine& e, std::vector<std::string>& log, std::string name, float seconds) {
    co_await eng::Seconds{seconds};
    log.push_back(name + "@" + std::to_string(RealTick(e)));
}

eng::Routine WaitTwice(eng::Engine& e, std::vector<std::string>& log, const eng::ScreenObject& moving) {
    co_await eng::Seconds{0.1f};
    // Read before this frame's tween step: the value the frame before left.
    log.push_back("B1@" + std::to_string(RealTick(e)) + " x=" + std::to_string(moving.position.x));
    co_await eng::Seconds{0.2f};
    log.push_back("B2@" + std::to_string(RealTick(e)));
}

eng::Routine WaitReal(eng::Engine& e, std::vector<std::string>& log) {
    co_await eng::RealSeconds{0.5f};
    log.push_back("C@" + std::to_string(RealTick(e)));
}

eng::Routine Animate(eng::Engine& e, std::vector<std::string>& log, int& shown) {
    co_await eng::AnimateFor(12, [&shown](int64_t) { ++shown; });
    log.push_back("D@" + std::to_string(RealTick(e)));
}

// Routines and tweens, several of them due on the same tick, at the given time scale.
TimerRun PlayTimers(bool jump, float timeScale) {
    GameHost host({.assets = CARDMIRE_TEST_ASSETS, .clockJump = jump});
    eng::Game& game = host.Game();
    eng::Engine& e = host.Engine();
    e.clock.timeScale = timeScale;
    TimerRun run;
    eng::Entity& owner = e.world.Create("owner");
    eng::ScreenObject& card = e.screens.Create("card");
    eng::ScreenObject& glow = e.screens.Create("glow");
    e.StartRoutine(owner, Wait(e, run.log, "A", 0.3f));
    e.StartRoutine(owner, WaitTwice(e, run.log, card));
    e.tweens.Move(card, {600, 0}, 0.3f, eng::Ease::Linear, {.onComplete = [&] { run.log.push_back("T1@" + std::to_string(RealTick(e))); }});
    e.tweens.Fade(glow, 0.0f, 0.2f, eng::Ease::Linear,
                  {.delay = 0.1f, .onComplete = [&] { run.log.push_back("T2@" + std::to_string(RealTick(e))); }});
    e.StartRoutine(owner, WaitReal(e, run.log));
    e.StartRoutine(owner, Animate(e, run.log, run.viewFrames));
    while (run.log.size() < 7 && game.framesRun < 1000) game.Tick();
    run.frames = game.framesRun;
    return run;
}

}  // namespace

TEST(TimerTest, JumpingToTheNextTimerRunsTheSameWorkInTheSameOrderAsSteppingEveryTick) {
    const TimerRun stepped = PlayTimers(false, 1.0f);
    // Due on one tick: the routines in the order they were started, then the tweens in the
    // order they were made. B reads the move at tick 6 as tick 5's step left it (5/18 of 600).
    EXPECT_EQ(stepped.log, (std::vector<std::string>{"B1@6 x=166.666656", "D@12", "A@18", "B2@18", "T1@18", "T2@18", "C@30"}));
    const TimerRun jumped = PlayTimers(true, 1.0f);
    EXPECT_EQ(jumped.log, stepped.log);
    EXPECT_LE(jumped.frames, 6u) << "the first frame, then one a timer: ticks 6, 12, 18 and 30";
    EXPECT_EQ(stepped.viewFrames, 12) << "stepping, the view is shown every frame of the animation";
    EXPECT_LT(jumped.viewFrames, stepped.viewFrames) << "jumping, only the frames that run";

    // Half speed: scaled waits and tweens take twice the frames, the real wait does not.
    const TimerRun slow = PlayTimers(false, 0.5f);
    EXPECT_EQ(slow.log, (std::vector<std::string>{"B1@12 x=183.333328", "D@24", "C@30", "A@36", "B2@36", "T1@36", "T2@36"}));
    EXPECT_EQ(PlayTimers(true, 0.5f).log, slow.log);
}

TEST(TimerTest, APerFrameCheckOfATweensValueSeesItOnTheSameFrameJumpingOrStepping) {
    auto firstSeen = [](bool jump) {
        GameHost host({.assets = CARDMIRE_TEST_ASSETS, .clockJump = jump});
        eng::Game& game = host.Game();
        eng::Engine& e = host.Engine();
        eng::ScreenObject& card = e.screens.Create("card");
        const uint64_t shrink = e.tweens.Scale(card, {0, 0}, 0.3f, eng::Ease::OutQuad);
        // The check runs before the tween step, as an entity's Update does; the game says a
        // frame is needed while it would fire, and the tween wakes the frame it crosses.
        int64_t seenAt = -1;
        auto wouldFire = [&] { return seenAt < 0 && card.scale.x < 0.05f; };
        game.needsFrames = wouldFire;
        e.WakeWhenTween(shrink, [](eng::Vec2 s) { return s.x < 0.05f; });
        e.timers.Add(eng::TimeAxis::Scaled, {.due = 40 * kTick, .kind = eng::TimerEntry::Kind::WakeUp});
        while (RealTick(e) < 40) {
            if (wouldFire()) seenAt = RealTick(e);
            game.Tick();
        }
        return seenAt;
    };
    const int64_t stepped = firstSeen(false);
    EXPECT_GT(stepped, 0);
    EXPECT_LT(stepped, 18) << "it crosses before its end";
    EXPECT_EQ(firstSeen(true), stepped);
}

namespace {
struct NoFrameStep : eng::Component {};
struct SetsUpOnItsFirstFrame : eng::Component {
    int updates = 0;
    void Update() override { ++updates; }
};
struct UpdatesWhenAsked : SetsUpOnItsFirstFrame {
    static constexpr bool kFrameWorkIsAsked = true;
};
}  // namespace

TEST(TimerTest, ANewEntityGetsAFrameOfItsOwnOnlyForFrameWorkTheGameDoesNotAskAbout) {
    // One entity made before the first frame, a timer at tick 30: the ticks of the frames that run.
    auto framesTo30 = [](auto add) {
        eng::Game game({.assets = CARDMIRE_TEST_ASSETS, .clockJump = true});
        eng::Engine& e = game.GetEngine();
        e.timers.Add(eng::TimeAxis::Scaled, {.due = 30 * kTick, .kind = eng::TimerEntry::Kind::WakeUp});
        add(e.world.Create("new"));
        std::vector<int64_t> ticks;
        while (RealTick(e) < 30) {
            game.Tick();
            ticks.push_back(RealTick(e));
        }
        return ticks;
    };
    EXPECT_EQ(framesTo30([](eng::Entity& n) { n.Add<SetsUpOnItsFirstFrame>(); }), (std::vector<int64_t>{1, 30}));
    EXPECT_EQ(framesTo30([](eng::Entity&) {}), (std::vector<int64_t>{30})) << "nothing to update";
    EXPECT_EQ(framesTo30([](eng::Entity& n) { n.Add<NoFrameStep>(); }), (std::vector<int64_t>{30}));
    EXPECT_EQ(framesTo30([](eng::Entity& n) { n.Add<UpdatesWhenAsked>(); }), (std::vector<int64_t>{30}))
        << "the game's per-frame check speaks for it";
    EXPECT_EQ(framesTo30([](eng::Entity& n) {
                  n.Add<UpdatesWhenAsked>();
                  n.Add<SetsUpOnItsFirstFrame>();
              }),
              (std::vector<int64_t>{1, 30}))
        << "one component that sets itself up is enough";
}

TEST(TimerTest, WaitsOfWholeTicksEndOnTheirTickWhateverTheFloatRounding) {
    struct Case { float seconds; int64_t ticks; };
    for (const Case& c : std::vector<Case>{{0.1f, 6}, {0.15f, 9}, {0.3f, 18}, {0.5f, 30}, {1.0f, 60}, {0.35f, 21}, {0.0f, 0}}) {
        const int64_t sub = eng::Clock::DurationSubticks(c.seconds);
        EXPECT_LE(sub, c.ticks * kTick) << c.seconds << " s is over on tick " << c.ticks;
        EXPECT_GT(sub, (c.ticks - 1) * kTick) << c.seconds << " s is not over on tick " << c.ticks - 1;
    }
    // Half ticks stay exact at half speed: 0.125 s is 7.5 ticks, 15 frames at half speed.
    eng::Clock clock;
    clock.timeScale = 0.5f;
    const int64_t end = eng::Clock::DurationSubticks(0.125f);
    int frames = 0;
    while (clock.scaledSubticks < end) {
        clock.AdvanceTicks(1);
        ++frames;
    }
    EXPECT_EQ(frames, 15);
}

TEST(TimerTest, HalvedAndPausedScalesKeepTheCountersExact) {
    eng::Clock clock;
    clock.timeScale = 0.5f;
    for (int i = 0; i < 1000; ++i) clock.AdvanceTicks(1);
    EXPECT_EQ(clock.scaledSubticks, 500 * kTick) << "no drift over a thousand halved frames";
    EXPECT_EQ(clock.UnscaledTick(), 1000);
    clock.timeScale = 0.0f;
    clock.AdvanceTicks(30);
    EXPECT_EQ(clock.scaledSubticks, 500 * kTick) << "the death popup stops scaled time";
    EXPECT_EQ(clock.deltaTime, 0.0f);
    EXPECT_EQ(clock.UnscaledTick(), 1030) << "real time runs on";
    clock.timeScale = 1.0f;
    clock.Advance(1.0f / 60.0f);  // the window's measured frame
    EXPECT_EQ(clock.UnscaledTick(), 1031);
    EXPECT_EQ(clock.deltaTime, 1.0f / 60.0f);
}

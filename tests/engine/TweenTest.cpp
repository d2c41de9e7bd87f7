/*
 * Checks that tweens of a screen object's position, scale, rotation and colour start, ease, finish
 * and die as expected, counted in exact frames. A rig holds its own tree, tweens and clock: each
 * frame advances the clock, then updates the tweens, which write into the object and call
 * completion callbacks. The object is the shared state, so a new tween of a property picks up
 * whatever value it holds at that moment. The last test leaves the rig and lets the engine's own
 * loop and entity destruction do the same work.
 */
#include "engine/Clock.h"
#include "engine/Tween.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <vector>

using eng::Ease;
using eng::ScreenObject;
using eng::Vec2;

namespace {

// The durations in the tests are mostly whole numbers of these steps: 0.1 s is 6 frames, 0.25 s is
// 15 and 0.3 s is 18. A different step would shift the frame counts they expect.
constexpr float kStep = 1.0f / 60.0f;

// A tree, the tweens and a clock driven by hand, one fixed step per frame.
struct TweenRig {
    eng::ScreenTree tree;
    eng::Tweens tweens;
    eng::Clock clock;
    // Must stay below tree, because members are initialised in order of declaration and this one
    // is created by the tree.
    ScreenObject& card = tree.Create("card");

    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            // The clock goes first so that the update sees the new time. After n calls a tween has
            // lived n steps, which the frame counts in the tests rely on.
            clock.Advance(kStep);
            tweens.Update(clock);
        }
    }
};

}  // namespace

TEST(TweenTest, AMoveLandsExactlyOnItsTargetOnTheFrameItsTimeIsUp) {
    struct Case { float duration; int frames; Ease ease; };
    for (const Case& c : std::vector<Case>{
             {0.3f, 18, Ease::OutQuad}, {0.3f, 18, Ease::Linear}, {0.3f, 18, Ease::OutBack},
             {0.5f, 30, Ease::InOutQuad}, {0.25f, 15, Ease::OutCubic}, {1.0f, 60, Ease::Linear},
         }) {
        TweenRig rig;
        // Awkward fractions on purpose: start plus difference may round to a neighbouring float,
        // while the check below asks for exact equality.
        const Vec2 target{333.3f, 1234.5f};
        const uint64_t id = rig.tweens.Move(rig.card, target, c.duration, c.ease);
        rig.Frames(c.frames - 1);
        // Asks for "not equal" rather than "less than", because OutBack has already overshot the
        // target just before its end.
        EXPECT_NE(rig.card.position, target) << c.duration << " s: not there one frame early";
        EXPECT_TRUE(rig.tweens.IsRunning(id));
        rig.Frames(1);
        EXPECT_EQ(rig.card.position, target) << c.duration << " s: exactly on target after " << c.frames << " frames";
        EXPECT_FALSE(rig.tweens.IsRunning(id));
        EXPECT_FALSE(rig.tweens.AnyRunning());
    }
}

TEST(TweenTest, ProgressFollowsTheEaseFromTheValueAtCreation) {
    TweenRig rig;
    rig.card.position = {100, 0};
    rig.tweens.Move(rig.card, {200, 0}, 1.0f, Ease::Linear);
    rig.card.position = {0, 0};  // ignored: the tween took its start when it was created
    rig.Frames(30);
    // Halfway from 100 to 200. Had the tween read its start late, from the reset position, this
    // would be 100.
    EXPECT_NEAR(rig.card.position.x, 150.0f, 1e-3f);

    rig.tweens.Scale(rig.card, {3, 3}, 1.0f, Ease::InQuad);
    rig.tweens.Rotate(rig.card, 90.0f, 1.0f, Ease::OutQuad);
    rig.tweens.Fade(rig.card, 0.0f, 1.0f, Ease::Linear);
    // These 30 frames are the second half of the move and the first half of the three tweens just
    // added, so one step checks both an end and three midpoints.
    rig.Frames(30);
    EXPECT_NEAR(rig.card.scale.x, 1.5f, 1e-3f);      // 1 + 2 x 0.25
    EXPECT_NEAR(rig.card.rotation, 67.5f, 1e-3f);   // 90 x 0.75
    EXPECT_NEAR(rig.card.color.a, 0.5f, 1e-3f);
    EXPECT_NEAR(rig.card.position.x, 200.0f, 1e-3f) << "tweens of different properties run side by side";
    rig.Frames(30);
    EXPECT_EQ(rig.card.scale, (Vec2{3, 3}));
    EXPECT_EQ(rig.card.rotation, 90.0f);
    EXPECT_EQ(rig.card.color.a, 0.0f);
}

TEST(TweenTest, EasesStartAtZeroEndAtOneAndOutBackOvershoots) {
    for (Ease e : {Ease::Linear, Ease::InQuad, Ease::OutQuad, Ease::InOutQuad, Ease::InCubic, Ease::OutCubic,
                   Ease::InOutCubic, Ease::InBack, Ease::OutBack, Ease::InSine, Ease::OutSine, Ease::InOutSine}) {
        EXPECT_NEAR(eng::Evaluate(e, 0.0f), 0.0f, 1e-6f) << static_cast<int>(e);
        EXPECT_NEAR(eng::Evaluate(e, 1.0f), 1.0f, 1e-6f) << static_cast<int>(e);
    }
    EXPECT_GT(eng::Evaluate(Ease::OutBack, 0.7f), 1.0f);
    EXPECT_FLOAT_EQ(eng::Evaluate(Ease::InOutQuad, 0.5f), 0.5f);
}

TEST(TweenTest, ANewTweenReplacesTheRunningOneWhoseCallbackNeverRuns) {
    TweenRig rig;
    int firstDone = 0, secondDone = 0;
    const Vec2 first{1000, 0}, second{0, 1000};
    const uint64_t a = rig.tweens.Move(rig.card, first, 0.3f, Ease::Linear, {.onComplete = [&] {
        ++firstDone;
        rig.card.position = first;  // would yank the card back if it ever ran
    }});
    // 6 of 18 frames, so the card stands near x = 333 when the second move takes over.
    rig.Frames(6);
    const Vec2 midway = rig.card.position;
    const uint64_t b = rig.tweens.Move(rig.card, second, 0.3f, Ease::Linear, {.onComplete = [&] { ++secondDone; }});
    // The old id is dead as soon as the second Move returns, with no update in between, and the
    // count stays at one.
    EXPECT_FALSE(rig.tweens.IsRunning(a));
    EXPECT_EQ(rig.tweens.Count(), 1u);

    rig.Frames(1);
    // One frame of 18 takes x from about 333 to about 315. Zero would mean a jump to the new
    // target's x, and a value above midway that the first tween still ran.
    EXPECT_LT(rig.card.position.x, midway.x) << "the new tween carries on from where the old one stopped";
    EXPECT_GT(rig.card.position.x, 0.0f);
    // Long enough to pass the end of the first tween too, so a callback left behind would have had
    // its chance to run.
    rig.Frames(60);
    EXPECT_EQ(rig.card.position, second);
    EXPECT_EQ(firstDone, 0);
    EXPECT_EQ(secondDone, 1);
    EXPECT_FALSE(rig.tweens.IsRunning(b));
}

TEST(TweenTest, ScaledTweensStopWhileTheGameIsPausedUnscaledOnesRunOn) {
    TweenRig rig;
    ScreenObject& popup = rig.tree.Create("popup");
    popup.color.a = 0.0f;
    rig.card.color.a = 0.0f;
    bool popupShown = false;
    rig.tweens.Fade(rig.card, 1.0f, 0.25f, Ease::Linear);
    rig.tweens.Fade(popup, 1.0f, 0.25f, Ease::Linear, {.unscaled = true, .onComplete = [&] { popupShown = true; }});
    rig.clock.timeScale = 0.0f;
    rig.Frames(15);
    EXPECT_EQ(rig.card.color.a, 0.0f) << "no scaled time has passed";
    EXPECT_EQ(popup.color.a, 1.0f);
    EXPECT_TRUE(popupShown);

    rig.clock.timeScale = 1.0f;
    // The paused card still has its whole 0.25 s ahead, so it needs all 15 frames after the clock
    // resumes.
    rig.Frames(15);
    EXPECT_EQ(rig.card.color.a, 1.0f);
}

TEST(TweenTest, ADelayHoldsTheStartAndCountsTowardsTheEnd) {
    TweenRig rig;
    rig.tweens.Move(rig.card, {600, 0}, 0.3f, Ease::Linear, {.delay = 0.2f});
    // The delay is 12 frames, so after 11 the move has not begun. The next 18 bring it to frame
    // 29, one short of the end.
    rig.Frames(11);
    EXPECT_EQ(rig.card.position, (Vec2{0, 0})) << "still waiting";
    rig.Frames(18);
    EXPECT_GT(rig.card.position.x, 0.0f);
    EXPECT_LT(rig.card.position.x, 600.0f);
    rig.Frames(1);
    EXPECT_EQ(rig.card.position, (Vec2{600, 0})) << "0.2 s of delay + 0.3 s = 30 frames";
}

TEST(TweenTest, ACallbackCanChainTheNextTweenOfTheSameProperty) {
    TweenRig rig;
    int frameOfSecondStart = -1;
    int frame = 0;
    rig.tweens.Move(rig.card, {100, 0}, 0.1f, Ease::Linear, {.onComplete = [&] {
        frameOfSecondStart = frame;
        rig.tweens.Move(rig.card, {100, 100}, 0.1f, Ease::Linear);
    }});
    // frame is raised only after Frames(1) returns, so a callback that runs during the sixth frame
    // reads 5.
    for (; frame < 6; ++frame) rig.Frames(1);
    EXPECT_EQ(frameOfSecondStart, 5);
    EXPECT_EQ(rig.card.position, (Vec2{100, 0})) << "the chained tween first moves on the next frame";
    rig.Frames(6);
    EXPECT_EQ(rig.card.position, (Vec2{100, 100}));
    EXPECT_EQ(rig.tweens.Count(), 0u);
}

TEST(TweenTest, KillStopsInPlaceOrCompletesWhenAsked) {
    TweenRig rig;
    ScreenObject& other = rig.tree.Create("other");
    int done = 0;
    rig.tweens.Move(rig.card, {600, 0}, 1.0f, Ease::Linear, {.onComplete = [&] { ++done; }});
    rig.tweens.Fade(rig.card, 0.0f, 1.0f, Ease::Linear, {.onComplete = [&] { ++done; }});
    rig.tweens.Move(other, {600, 0}, 1.0f, Ease::Linear, {.onComplete = [&] { ++done; }});
    rig.Frames(30);

    // Takes the card's move and fade together and calls neither callback. The other object's move
    // goes on and accounts for the single completion counted below.
    rig.tweens.Kill(rig.card);
    const Vec2 stoppedAt = rig.card.position;
    rig.Frames(60);
    EXPECT_EQ(rig.card.position, stoppedAt);
    EXPECT_EQ(done, 1) << "only the other object's tween completed";

    const uint64_t id = rig.tweens.Fade(other, 0.0f, 1.0f, Ease::Linear, {.onComplete = [&] { ++done; }});
    // With complete set, the end value is written and the callback runs inside this call; no frame
    // passes before the checks.
    rig.tweens.KillTween(id, /*complete=*/true);
    EXPECT_EQ(other.color.a, 0.0f);
    EXPECT_EQ(done, 2);

    rig.tweens.Move(other, {0, 0}, 1.0f);
    rig.tweens.KillAll();
    EXPECT_FALSE(rig.tweens.AnyRunning());
}

TEST(TweenTest, ATweenOfADestroyedObjectIsDroppedSilently) {
    TweenRig rig;
    bool called = false;
    rig.tweens.Move(rig.card, {600, 0}, 0.3f, Ease::Linear, {.onComplete = [&] { called = true; }});
    rig.Frames(3);
    rig.tree.Destroy(rig.card);
    // Asked before another update runs, so the destroyed object's tween must already count as
    // gone.
    EXPECT_FALSE(rig.tweens.AnyRunning());
    rig.Frames(30);
    EXPECT_FALSE(called);
}

class TweenLoopTest : public testsupport::EngineTest {};

TEST_F(TweenLoopTest, TheFrameLoopDrivesTweensAndEntityDestructionEndsThem) {
    auto& card = world().Create("card");
    bool called = false;
    // No ease is given, so the default applies. The exact landing after 18 frames does not depend
    // on which one it is.
    engine->tweens.Move(card.Screen(), {540, 960}, 0.3f);
    Step(18);
    EXPECT_EQ(card.Screen().position, (Vec2{540, 960}));

    engine->tweens.Fade(card.Screen(), 0.0f, 0.3f, Ease::Linear, {.onComplete = [&] { called = true; }});
    // Stops 16 frames before the fade would end, and the 30 steps after the destruction run well
    // past that point.
    Step(2);
    world().Destroy(card);
    Step(30);
    EXPECT_FALSE(called);
    EXPECT_FALSE(engine->tweens.AnyRunning());
}

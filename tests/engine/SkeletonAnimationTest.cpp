// The animated-figure stand-in: tracks hand over when they end, loops wait for their cycle.
#include "engine/SkeletonAnimation.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

namespace {

TEST(SkeletonAnimation, AQueuedTrackFollowsWhenTheCurrentOneEnds) {
    eng::SkeletonAnimation figure;
    figure.SetDuration("Attack", 0.5f);
    figure.Play("Attack", false);
    figure.Queue("idle", true);
    figure.Advance(0.4f);
    EXPECT_EQ(figure.CurrentName(), "Attack");
    figure.Advance(0.2f);
    EXPECT_EQ(figure.CurrentName(), "idle");
    EXPECT_NEAR(figure.CurrentTime(), 0.1f, 1e-5f);
    EXPECT_TRUE(figure.IsLooping());
}

TEST(SkeletonAnimation, ATrackThatTakesOverRunsForItsOwnLength) {
    eng::SkeletonAnimation figure;
    figure.SetDuration("Attack", 0.5f);
    figure.SetDuration("stunned_1", 2.0f);
    figure.Play("Attack", false);
    figure.Queue("stunned_1", false);
    figure.Advance(0.6f);
    ASSERT_EQ(figure.CurrentName(), "stunned_1");
    figure.Advance(1.0f);
    EXPECT_NEAR(figure.CurrentTime(), 1.1f, 1e-5f) << "not held at the end of the shorter track before it";
    EXPECT_FALSE(figure.Finished());
    figure.SetDuration("stunned_1", 1.0f);  // a length changed while its track plays
    figure.Advance(0.1f);
    EXPECT_EQ(figure.CurrentTime(), 1.0f);
    EXPECT_TRUE(figure.Finished());
}

TEST(SkeletonAnimation, ATrackQueuedBehindALoopWaitsForTheCycleToEnd) {
    eng::SkeletonAnimation figure;
    figure.SetDuration("idle", 1.0f);
    figure.Play("idle", true);
    figure.Advance(2.5f);  // a loop with nothing queued runs on
    EXPECT_EQ(figure.CurrentName(), "idle");
    figure.Queue("death", false);
    figure.Advance(0.4f);
    EXPECT_EQ(figure.CurrentName(), "idle");
    figure.Advance(0.2f);  // the third cycle ended at 3.0
    EXPECT_EQ(figure.CurrentName(), "death");
    figure.Advance(5.0f);
    EXPECT_TRUE(figure.Finished());
    EXPECT_EQ(figure.CurrentName(), "death");  // stays on its last frame
}

TEST(SkeletonAnimation, PlayReplacesAndClearEmpties) {
    eng::SkeletonAnimation figure;
    figure.Queue("idle", true);  // nothing plays: starts at once
    EXPECT_EQ(figure.CurrentName(), "idle");
    figure.Queue("Attack", false);
    figure.Play("stunned_1", true);
    EXPECT_TRUE(figure.Queued().empty());
    EXPECT_EQ(figure.CurrentName(), "stunned_1");
    figure.Clear();
    EXPECT_FALSE(figure.IsPlaying());
    EXPECT_EQ(figure.CurrentName(), "");
}

// A figure in a game has no frame step: it follows the game's scaled time when it is asked,
// however many frames passed meanwhile, and stands still while the game is paused.
class SkeletonInAGame : public testsupport::EngineTest {};

TEST_F(SkeletonInAGame, FollowsTheScaledTimeWhenAsked) {
    auto& figure = world().Create("Enemy").Add<eng::SkeletonAnimation>();
    figure.SetDuration("Attack", 0.5f);
    figure.Play("Attack", false);
    figure.Queue("idle", true);
    Step(24);  // 0.4 s
    EXPECT_EQ(figure.CurrentName(), "Attack");
    EXPECT_NEAR(figure.CurrentTime(), 0.4f, 1e-4f);
    Step(12);  // 0.6 s: the attack ended at 0.5
    EXPECT_EQ(figure.CurrentName(), "idle");
    EXPECT_NEAR(figure.CurrentTime(), 0.1f, 1e-4f);
    engine->clock.timeScale = 0.0f;
    Step(30);
    EXPECT_NEAR(figure.CurrentTime(), 0.1f, 1e-4f);
    engine->clock.timeScale = 1.0f;
    figure.advanceWithFrames = false;  // moved by Advance alone
    Step(30);
    EXPECT_NEAR(figure.CurrentTime(), 0.1f, 1e-4f);
}

}  // namespace

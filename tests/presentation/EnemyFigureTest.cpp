// The figures follow their animation: the track and its time choose the pose, the colour tints
// every part and fades the figure, the position moves it.
#include "engine/SkeletonAnimation.h"
#include "presentation/EnemyFigure.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class EnemyFigureTest : public testsupport::EngineTest {
protected:
    EnemyFigureTest() : entity(world().Create("Enemy")), animation(entity.Add<eng::SkeletonAnimation>()) {
        animation.advanceWithFrames = false;
        for (const char* track : {"idle", "Attack", "stunned_1", "stunned_2", "transition2", "death"})
            animation.SetDuration(track, 1.0f);
        figure = EnemyFigure::ForEnemy("MageGrung");
        figure.Build(entity.Screen());
    }
    // Plays a track once and poses the figure a share of the way through it.
    EnemyFigure::PoseState At(const std::string& track, float share) {
        animation.Play(track, track == "idle");
        animation.Advance(share);
        figure.Pose(engine->screens, animation, 0.0f, 0.0f);
        return figure.lastPose;
    }

    eng::Entity& entity;
    eng::SkeletonAnimation& animation;
    EnemyFigure figure;
};

}  // namespace

TEST_F(EnemyFigureTest, EachTrackHasAPoseOfItsOwn) {
    const EnemyFigure::PoseState idle = At("idle", 0.25f);
    EXPECT_LT(std::abs(idle.offset.x), 1.0f);
    EXPECT_FALSE(idle.starsShown);

    // A move lunges down and left, toward the player, and comes back.
    EXPECT_LT(At("Attack", 0.45f).offset.x, -40.0f);
    EXPECT_GT(At("Attack", 0.45f).offset.y, 20.0f);
    EXPECT_NEAR(At("Attack", 0.99f).offset.x, 0.0f, 3.0f);
    // A move's own animation name poses like any move.
    animation.SetDuration("Charge", 1.0f);
    EXPECT_LT(At("Charge", 0.45f).offset.x, -40.0f);

    EXPECT_TRUE(At("stunned_1", 0.3f).starsShown);
    EXPECT_TRUE(At("stunned_2", 0.6f).starsShown);
    EXPECT_NEAR(At("transition2", 0.5f).rotation, 180.0f, 10.0f);
    EXPECT_LT(At("death", 1.0f).scale.y, 0.5f);
}

TEST_F(EnemyFigureTest, AQueuedIdleFollowsTheMove) {
    animation.Play("Attack", false);
    animation.Queue("idle", true);
    animation.Advance(1.2f);
    ASSERT_EQ(animation.CurrentName(), "idle");
    figure.Pose(engine->screens, animation, 0.0f, 0.0f);
    EXPECT_LT(std::abs(figure.lastPose.offset.x), 1.0f);
}

TEST_F(EnemyFigureTest, ColourTintsThePartsAlphaFadesTheFigureAndPositionShakesIt) {
    animation.Play("idle", true);
    animation.color = {0.1f, 0.1f, 0.1f, 0.5f};
    animation.position = {-2.0f, 0.0f, 0.0f};
    figure.Pose(engine->screens, animation, 0.0f, 0.0f);

    const eng::ScreenObject* root = figure.Root(engine->screens);
    ASSERT_NE(root, nullptr);
    EXPECT_FLOAT_EQ(root->color.a, 0.5f);
    EXPECT_FLOAT_EQ(root->position.x, -2.0f * EnemyFigure::kUnit);
    const eng::ScreenObject* torso = root->FindDescendant("Torso");
    ASSERT_NE(torso, nullptr);
    EXPECT_LT(torso->color.r + torso->color.g + torso->color.b, 0.35f) << "the aimed-at tint darkens it";
    EXPECT_LT(root->FindDescendant("Shadow")->color.a, 0.5f) << "the shadow keeps its own colour";
}

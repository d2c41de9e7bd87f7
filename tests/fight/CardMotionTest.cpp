// A card's own numbers for its movement: the first frame at which a shrinking card is small
// enough to go must be the one a frame-by-frame look at its scale finds.
#include "engine/Clock.h"
#include "fight/CardMotion.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

class CardMotionTest : public testsupport::EngineTest {};

// The plain definition: every frame from now on, the target at the end.
std::optional<int64_t> ScanForScaleBelow(const CardMotion& m, float threshold, int64_t now, int64_t perFrame) {
    for (int64_t at = now;; at += perFrame) {
        if (m.scale.ValueAt(at).x < threshold) return at;
        if (at >= m.scale.end) return std::nullopt;
    }
}

}  // namespace

TEST_F(CardMotionTest, TheFirstFrameBelowAScaleIsTheOneEveryFrameWouldFind) {
    using eng::Ease;
    struct Case { float from; float to; float seconds; Ease ease; };
    const std::vector<Case> cases{
        {1.0f, 0.0f, 0.3f, Ease::OutQuad},  {0.8f, 0.0f, 0.3f, Ease::Linear},   {1.3f, 0.0f, 0.5f, Ease::InOutCubic},
        {1.0f, 0.0f, 0.3f, Ease::InQuad},   {1.0f, 0.04f, 0.3f, Ease::OutCubic}, {1.0f, 0.0f, 0.3f, Ease::OutBack},
        {1.0f, 0.0f, 0.3f, Ease::InSine},   {0.02f, 1.0f, 0.3f, Ease::OutQuad}, {1.0f, 0.2f, 0.3f, Ease::OutQuad},
        {1.0f, 0.0f, 0.0f, Ease::OutQuad},
    };
    const int64_t tick = eng::Clock::kSubticksPerTick;
    for (const Case& c : cases) {
        for (const float threshold : {0.05f, 0.5f, 0.9f, 0.0f}) {
            for (const int64_t perFrame : {tick, tick / 2}) {
                CardMotion m;
                m.scale.Set({c.from, c.from});
                m.scale.Go({c.to, c.to}, c.seconds, c.ease);
                for (int64_t later : {int64_t{0}, 5 * tick}) {  // asked as it starts and on its way
                    const int64_t now = engine->clock.scaledSubticks + later;
                    EXPECT_EQ(m.FirstFrameScaleBelow(threshold, now, perFrame), ScanForScaleBelow(m, threshold, now, perFrame))
                        << c.from << " -> " << c.to << " below " << threshold << " per frame " << perFrame << " from +" << later;
                }
            }
        }
        Step();
    }
}

// A track rests at a value only when it shows exactly that at every moment from now on, so
// that a way from it to it can be left out.
TEST_F(CardMotionTest, ATrackRestsAtAValueOnlyWhenItShowsExactlyThatFromNowOn) {
    const eng::Vec2 one{1.0f, 1.0f};
    MotionTrack still;
    still.Set(one);
    EXPECT_TRUE(still.RestsAt(one));
    EXPECT_FALSE(still.RestsAt({1.0f, 1.5f})) << "at rest elsewhere";
    MotionTrack zero;
    EXPECT_FALSE(zero.RestsAt({0.0f, 0.0f})) << "a zero part (-0 and +0 look alike)";

    MotionTrack same;  // a way from the value to itself
    same.Set(one);
    same.Go(one, 0.3f, eng::Ease::OutQuad);
    MotionTrack towards;  // a way to the value from elsewhere
    towards.Set({1.5f, 1.5f});
    towards.Go(one, 0.3f, eng::Ease::OutQuad);
    EXPECT_FALSE(same.RestsAt(one)) << "still running";
    EXPECT_FALSE(towards.RestsAt(one));
    Step(18);
    EXPECT_TRUE(same.RestsAt(one)) << "ended, from it to it";
    EXPECT_EQ(towards.Shown(), one);
    EXPECT_FALSE(towards.RestsAt(one)) << "ended, yet it came from elsewhere";
}

// The headless bot: skipping idle frames never changes a fight, and the checked mode passes.
#include "app/Autoplay.h"

#include <gtest/gtest.h>

// Plays each seed and class twice, once through every frame and once with the clock jumping, and
// compares the result lines: three seeds and two classes make six pairs.
TEST(AutoplayTest, TheIdleFrameJumpChangesNoOutcome) {
    AutoplayOptions options;
    options.assets = CARDMIRE_TEST_ASSETS;
    options.check = true;
    for (int seed : {3, 8, 21}) {
        for (const char* cls : {"SLIME", "KOBOLD"}) {
            options.clockJump = false;
            FightResult everyFrame = PlayOneFight(options, seed, cls, "Act1_3");
            options.clockJump = true;
            FightResult jumped = PlayOneFight(options, seed, cls, "Act1_3");
            EXPECT_EQ(everyFrame.Line(), jumped.Line()) << "seed " << seed << " " << cls;
            EXPECT_NE(everyFrame.result, "FAIL") << everyFrame.Line();
            // Equality is allowed, since a fight may leave no frames to skip.
            EXPECT_LE(jumped.frames, everyFrame.frames);
        }
    }
}

// Uses the random policy, because there an unseeded choice would show up as two different lines.
TEST(AutoplayTest, ThePoliciesChooseWithTheirOwnGenerator) {
    AutoplayOptions options;
    options.assets = CARDMIRE_TEST_ASSETS;
    options.policy = Bot::Policy::RANDOM;
    const FightResult a = PlayOneFight(options, 5, "KOBOLD", "Act1_2");
    const FightResult b = PlayOneFight(options, 5, "KOBOLD", "Act1_2");
    EXPECT_EQ(a.Line(), b.Line()) << "the same seed plays the same fight";
    // Keeps two equally empty fights from passing.
    EXPECT_GT(a.cardsPlayed, 0);
}

#include "engine/Clock.h"
#include "engine/MotionEnds.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

constexpr int64_t kTick = eng::Clock::kSubticksPerTick;

// Motion ends with their timers, stepped by hand once a tick (or over a jump).
struct EndsRig {
    eng::Timers timers;
    eng::MotionEnds ends{&timers};
    int64_t now = 0;

    void Step(int64_t ticks = 1) {
        now += ticks * kTick;
        ends.Step(now);
    }
    std::optional<int64_t> Earliest() {
        return timers.Earliest(eng::TimeAxis::Scaled, [&](const eng::TimerEntry& t) { return ends.IsLiveTimer(t); });
    }
};

// Arrivals write down the context they were given.
std::vector<uint64_t> arrived;
void Note(uint64_t context) { arrived.push_back(context); }

// Arms its own slot again, due at once, as a spin that goes on does.
EndsRig* chained = nullptr;
void ArmAgain(uint64_t slot) {
    arrived.push_back(100 + slot);
    chained->ends.Arm(static_cast<uint32_t>(slot), chained->now, {&Note, slot});
}

void Throw(uint64_t) { throw std::runtime_error("arrival failed"); }

}  // namespace

TEST(MotionEndsTest, AWayRunsUntilTheStepThatReachesItsEndThenArrives) {
    EndsRig rig;
    arrived.clear();
    const uint32_t six = rig.ends.Acquire();
    const uint32_t zero = rig.ends.Acquire();
    rig.ends.Arm(six, 6 * kTick, {&Note, 6});
    rig.ends.Arm(zero, 0);
    EXPECT_TRUE(rig.ends.Running(zero)) << "no length: running until the next step";
    EXPECT_EQ(rig.Earliest(), 0);
    for (int tick = 1; tick <= 6; ++tick) {
        rig.Step();
        EXPECT_FALSE(rig.ends.Running(zero));
        EXPECT_EQ(rig.ends.Running(six), tick < 6) << tick;
        EXPECT_EQ(arrived.size(), tick < 6 ? 0u : 1u) << tick;
        if (tick < 6) {
            EXPECT_EQ(rig.Earliest(), 6 * kTick) << "the clock may jump straight to the end";
        }
    }
    EXPECT_EQ(rig.Earliest(), std::nullopt) << "an end that has arrived is no timer";
}

TEST(MotionEndsTest, ANewWayAStopOrAReleaseEndsTheOldOneSilently) {
    EndsRig rig;
    arrived.clear();
    const uint32_t replaced = rig.ends.Acquire();
    const uint32_t stopped = rig.ends.Acquire();
    const uint32_t released = rig.ends.Acquire();
    for (uint32_t slot : {replaced, stopped, released}) rig.ends.Arm(slot, 3 * kTick, {&Note, slot});
    rig.ends.Arm(replaced, 5 * kTick);  // no arrival this time
    rig.ends.Disarm(stopped);
    rig.ends.Release(released);
    EXPECT_EQ(rig.Earliest(), 5 * kTick) << "the old ends at 3 ticks are dead";
    EXPECT_FALSE(rig.ends.Running(stopped));
    EXPECT_FALSE(rig.ends.Running(released));

    // A slot handed out again starts afresh: the old way's timer and arrival stay dead.
    const uint32_t reused = rig.ends.Acquire();
    EXPECT_EQ(reused, released);
    rig.ends.Arm(reused, 8 * kTick);
    rig.Step(10);
    EXPECT_TRUE(arrived.empty());
    EXPECT_FALSE(rig.ends.Running(replaced));
    EXPECT_FALSE(rig.ends.Running(reused));
}

// Several ends in one step arrive in the order they were armed, whatever their due times; an
// arrival that arms a new end (a spin that goes on) leaves it to a later step, even at once.
TEST(MotionEndsTest, ArrivalsOfOneStepComeInArmingOrderAndNewEndsWaitForTheNextStep) {
    EndsRig rig;
    chained = &rig;
    arrived.clear();
    const uint32_t late = rig.ends.Acquire();
    const uint32_t early = rig.ends.Acquire();
    const uint32_t again = rig.ends.Acquire();
    rig.ends.Arm(late, 9 * kTick, {&Note, late});
    rig.ends.Arm(early, 2 * kTick, {&Note, early});
    rig.ends.Arm(again, 4 * kTick, {&ArmAgain, again});
    rig.Step(10);  // a jump over all three ends
    EXPECT_EQ(arrived, (std::vector<uint64_t>{late, early, 100 + again}));
    EXPECT_TRUE(rig.ends.Running(again)) << "armed during the step, due at once";
    EXPECT_EQ(rig.Earliest(), 10 * kTick);
    rig.Step();
    EXPECT_EQ(arrived.back(), again);
    EXPECT_FALSE(rig.ends.Running(again));
    chained = nullptr;
}

TEST(MotionEndsTest, WhileTheClockStandsStillANoLengthWayEndsAtTheNextStep) {
    EndsRig rig;
    const uint32_t slot = rig.ends.Acquire();
    rig.ends.Arm(slot, 0);
    rig.Step(0);  // paused: the scaled clock does not move
    EXPECT_FALSE(rig.ends.Running(slot));
}

TEST(MotionEndsTest, AnArrivalThatThrowsIsLoggedAndTheOthersStillArrive) {
    EndsRig rig;
    arrived.clear();
    const uint32_t bad = rig.ends.Acquire();
    const uint32_t good = rig.ends.Acquire();
    rig.ends.Arm(bad, kTick, {&Throw, 0});
    rig.ends.Arm(good, kTick, {&Note, good});
    EXPECT_NO_THROW(rig.Step());
    EXPECT_EQ(arrived, (std::vector<uint64_t>{good}));
}

// Ways armed in one step with one end share their timer: it stays while any of them runs, and
// the same end armed in a later step is a timer of its own (it ends at a later step).
TEST(MotionEndsTest, WaysWithOneEndKeepTheirTimerWhileAnyOfThemRuns) {
    EndsRig rig;
    const uint32_t a = rig.ends.Acquire();
    const uint32_t b = rig.ends.Acquire();
    const uint32_t c = rig.ends.Acquire();
    for (uint32_t slot : {a, b, c}) rig.ends.Arm(slot, 6 * kTick);
    rig.ends.Arm(a, 9 * kTick);
    rig.ends.Disarm(b);
    EXPECT_EQ(rig.Earliest(), 6 * kTick) << "c still ends at 6 ticks";
    rig.ends.Release(c);
    EXPECT_EQ(rig.Earliest(), 9 * kTick) << "none is left at 6 ticks";

    // A slot armed again at the same end in the same step stays with it.
    rig.ends.Arm(b, 9 * kTick);
    rig.ends.Arm(b, 9 * kTick);
    rig.ends.Disarm(a);
    EXPECT_EQ(rig.Earliest(), 9 * kTick);
    rig.ends.Disarm(b);
    EXPECT_EQ(rig.Earliest(), std::nullopt);

    // Due at once in two steps of a standing clock: the first way ends at the first step, the
    // second one (due at the same subtick) runs on until the next.
    rig.ends.Arm(a, rig.now);
    rig.Step(0);
    rig.ends.Arm(b, rig.now);
    EXPECT_FALSE(rig.ends.Running(a));
    EXPECT_TRUE(rig.ends.Running(b));
    EXPECT_EQ(rig.Earliest(), rig.now);
    rig.Step(0);
    EXPECT_FALSE(rig.ends.Running(b));
    EXPECT_EQ(rig.Earliest(), std::nullopt);
}

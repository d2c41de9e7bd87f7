/*
 * Runs coroutine routines on an engine that is stepped frame by frame, and checks when they
 * resume, stop and are destroyed. StartRoutine ties a routine to an entity and runs it at once up
 * to its first wait; later Step calls carry it on. The helper routines write into a log or a
 * counter owned by the test, so order and timing can be read back after a given number of frames.
 * A frame lasts a sixtieth of a second, which turns the waits into frame counts: 0.05 s is three,
 * 0.1 s is six.
 */
#include "support/EngineFixture.h"

#include "engine/Routine.h"

#include <cmath>
#include <functional>
#include <string_view>
#include <vector>

using testsupport::EngineTest;

namespace {

struct Marker : eng::Component {};

// The coroutine frame holds its own copies of seconds and tag but only a reference to log, so the
// log has to live at least until the routine resumes for the last time.
eng::Routine WaitThenMark(std::vector<std::string>& log, float seconds, std::string tag) {
    co_await eng::Seconds{seconds};
    log.push_back(tag);
}

eng::Routine Inner(std::vector<std::string>& log) {
    log.push_back("inner start");
    co_await eng::Seconds{0.1f};
    log.push_back("inner end");
}

// Awaiting Inner starts it within the same call, so both start lines are in the log before the
// first frame. When Inner ends, this routine carries on in that same frame and stops again only at
// NextFrame.
eng::Routine Outer(std::vector<std::string>& log) {
    log.push_back("outer start");
    co_await Inner(log);
    log.push_back("outer after inner");
    co_await eng::NextFrame{};
    log.push_back("outer end");
}

// Starts or stops a routine when it goes, as a queued effect's end of item does when its
// routine is stopped halfway.
struct OnGoing {
    std::function<void()> then;
    // Runs once for each object, copies included, so WaitsWith builds its OnGoing in place; a copy
    // would raise the count a second time. An empty function is skipped, since calling it would
    // throw.
    ~OnGoing() {
        if (then) then();
    }
};

// The loop has no end, so the frame goes only when it is destroyed from outside while it waits.
// That destroys the local object, which raises goneCount and then calls whenGone. The count is
// held by reference and must outlive the routine.
eng::Routine WaitsWith(std::function<void()> whenGone, int& goneCount) {
    OnGoing going{[whenGone, &goneCount] {
        ++goneCount;
        whenGone();
    }};
    for (;;) co_await eng::NextFrame{};
}

// Waits first, so that the error comes out of a resume during a frame and not out of the
// StartRoutine call.
eng::Routine Thrower() {
    co_await eng::NextFrame{};
    throw std::runtime_error("boom");
}

}  // namespace

class RoutineTest : public EngineTest {};

TEST_F(RoutineTest, SecondsResumesOnTheFrameItsTimeHasPassed) {
    std::vector<std::string> log;
    auto& e = world().Create("e");
    engine->StartRoutine(e, WaitThenMark(log, 0.15f, "done"));
    Step(8);
    EXPECT_TRUE(log.empty()) << "0.15 s is nine frames at 60 per second";
    Step(1);
    ASSERT_EQ(log, std::vector<std::string>{"done"});
}

TEST_F(RoutineTest, NestedRoutinesRunInOrder) {
    std::vector<std::string> log;
    auto& e = world().Create("e");
    engine->StartRoutine(e, Outer(log));
    EXPECT_EQ(log, (std::vector<std::string>{"outer start", "inner start"})) << "a routine runs until its first wait at once";
    // Inner's 0.1 s is six frames. The sixth step ends it and takes Outer as far as its own wait
    // for a frame, which the seventh step then passes.
    Step(6);
    EXPECT_EQ(log.back(), "outer after inner");
    Step(1);
    EXPECT_EQ(log.back(), "outer end");
    EXPECT_EQ(engine->routines.Count(), 0u);
}

TEST_F(RoutineTest, RoutineOfADestroyedEntityNeverResumes) {
    std::vector<std::string> log;
    auto& e = world().Create("e");
    engine->StartRoutine(e, WaitThenMark(log, 0.05f, "resumed"));
    world().Destroy(e);
    // The wait would have been over after three frames, so ten leave ample time for a wrong resume
    // to show up in the log.
    Step(10);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(engine->routines.Count(), 0u);
}

TEST_F(RoutineTest, StopByNameOnlyStopsThatName) {
    std::vector<std::string> log;
    auto& e = world().Create("e");
    engine->StartRoutine(e, WaitThenMark(log, 0.05f, "a"), "flash");
    engine->StartRoutine(e, WaitThenMark(log, 0.05f, "b"), "move");
    engine->routines.StopNamed(e.Id(), "flash");
    Step(5);
    EXPECT_EQ(log, std::vector<std::string>{"b"});
}

TEST_F(RoutineTest, NamesCompareByTheirText) {
    // The same text from another constant is the same name; a longer text that starts alike
    // is another.
    constexpr std::string_view kFlashy = "flashy";
    // Views the first five characters of "flashy", with the "y" still behind them and no
    // terminator. A comparison by address, or one that reads on to the end of the C string, would
    // get this name wrong.
    constexpr std::string_view kFlashFromFlashy = kFlashy.substr(0, 5);
    std::vector<std::string> log;
    auto& e = world().Create("e");
    engine->StartRoutine(e, WaitThenMark(log, 0.05f, "flash"), "flash");
    engine->StartRoutine(e, WaitThenMark(log, 0.05f, "flashy"), kFlashy);
    EXPECT_TRUE(engine->routines.AnyNamed(e.Id(), kFlashFromFlashy));
    engine->routines.StopNamed(e.Id(), kFlashFromFlashy);
    EXPECT_FALSE(engine->routines.AnyNamed(e.Id(), "flash"));
    EXPECT_TRUE(engine->routines.AnyNamed(e.Id(), "flashy"));
    Step(5);
    EXPECT_EQ(log, std::vector<std::string>{"flashy"});
}

TEST_F(RoutineTest, AFrameThatGoesMayStartAndStopRoutines) {
    // Stopping a waiting routine destroys its frame at once; what that does to other routines
    // takes effect in the same call, and every frame goes exactly once.
    std::vector<std::string> log;
    int goneA = 0, goneB = 0;
    auto& e = world().Create("e");
    engine->StartRoutine(e, WaitThenMark(log, 0.05f, "victim"), "victim");
    // Stopping "a" runs this function from inside the destruction of its frame. It stops one
    // routine, starts two and stops one of those again, so the scheduler must cope with its own
    // list changing during a stop.
    engine->StartRoutine(e, WaitsWith([&] {
        engine->routines.StopNamed(e.Id(), "victim");
        engine->StartRoutine(e, WaitThenMark(log, 0.05f, "started as it went"));
        engine->StartRoutine(e, WaitsWith([] {}, goneB), "b");
        engine->routines.StopNamed(e.Id(), "b");  // goes within the same clean-up
    }, goneA), "a");
    engine->routines.StopNamed(e.Id(), "a");
    EXPECT_EQ(goneA, 1);
    EXPECT_EQ(goneB, 1);
    EXPECT_FALSE(engine->routines.AnyNamed(e.Id(), "victim"));
    // Of the four routines started, "victim", "a" and "b" are gone; the one left is the unnamed
    // wait begun during the clean-up.
    EXPECT_EQ(engine->routines.Count(), 1u);
    Step(5);
    EXPECT_EQ(log, std::vector<std::string>{"started as it went"});
    EXPECT_EQ(goneA, 1);
    EXPECT_EQ(goneB, 1);
}

TEST_F(RoutineTest, PausedTimeScaleStopsScaledWaitsButNotRealOnes) {
    std::vector<std::string> log;
    auto& e = world().Create("e");
    engine->StartRoutine(e, WaitThenMark(log, 0.1f, "scaled"));
    // The log is passed as a parameter and not captured: the lambda is a temporary that is gone
    // after this statement, while the routine still runs. Parameters are kept in the coroutine
    // frame, captures are not.
    engine->StartRoutine(e, [](std::vector<std::string>& l) -> eng::Routine {
        co_await eng::RealSeconds{0.1f};
        l.push_back("real");
    }(log));
    engine->clock.timeScale = 0.0f;
    Step(30);
    EXPECT_EQ(log, std::vector<std::string>{"real"});
    engine->clock.timeScale = 1.0f;
    // None of the scaled wait was used up during the thirty paused frames, so it still needs its
    // full six; the seventh is slack.
    Step(7);
    EXPECT_EQ(log, (std::vector<std::string>{"real", "scaled"}));
}

TEST_F(RoutineTest, UntilWaitsForItsCondition) {
    bool open = false, passed = false;
    auto& e = world().Create("e");
    engine->StartRoutine(e, [](bool& o, bool& p) -> eng::Routine {
        co_await eng::Until{[&o] { return o; }};
        p = true;
    }(open, passed));
    Step(3);
    EXPECT_FALSE(passed);
    open = true;
    Step(1);
    EXPECT_TRUE(passed);
}

TEST_F(RoutineTest, WaitsForAFrameOrAConditionHoldTheClockUntilTheyResumeOrStop) {
    eng::Scheduler& routines = engine->routines;
    bool open = false;
    auto& e = world().Create("e");
    // A condition can turn true at any frame, so this wait has to be polled and the clock may not
    // jump ahead while it is pending.
    engine->StartRoutine(e, [](bool& o) -> eng::Routine { co_await eng::Until{[&o] { return o; }}; }(open));
    engine->StartRoutine(e, []() -> eng::Routine {
        co_await eng::NextFrame{.viewOnly = true};
        co_await eng::Seconds{1.0f};
    }());
    EXPECT_TRUE(routines.PollsEveryFrame());
    open = true;
    Step(1);
    EXPECT_FALSE(routines.PollsEveryFrame()) << "left: a wait on time; a view's frame never holds the clock";
    engine->StartRoutine(e, []() -> eng::Routine {
        for (;;) co_await eng::NextFrame{};
    }(), "frames");
    Step(3);
    EXPECT_TRUE(routines.PollsEveryFrame());
    // The hold is dropped by the stop itself; no step is needed before the next check.
    routines.StopNamed(e.Id(), "frames");
    EXPECT_FALSE(routines.PollsEveryFrame());
}

TEST_F(RoutineTest, AnErrorInARoutineIsLoggedAndEndsOnlyThatRoutine) {
    // Must exist before the step in which the routine throws, or the message would not be
    // collected.
    eng::LogCapture capture;
    std::vector<std::string> log;
    auto& e = world().Create("e");
    engine->StartRoutine(e, Thrower(), "bad");
    engine->StartRoutine(e, WaitThenMark(log, 0.05f, "fine"));
    Step(5);
    EXPECT_TRUE(capture.Contains("boom"));
    EXPECT_EQ(log, std::vector<std::string>{"fine"});
}

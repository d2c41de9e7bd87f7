#pragma once
// Runs routines once per frame in the order they were started. Each routine has an owner
// entity (it ends with it) and an optional name (StopRoutines(owner, name)). A wait for
// seconds is a timer in the engine's timer heap, at the subtick it is over; a wait for the
// next frame or for a condition has to be looked at every frame (PollsEveryFrame).
#include "engine/Routine.h"
#include "engine/Timers.h"

#include <cstdint>
#include <list>
#include <memory>
#include <optional>
#include <string>

namespace eng {

class Clock;

struct RoutineSlot {
    enum class Wait { None, Scaled, Unscaled, Frame, ViewFrame, Predicate };
    uint64_t id = 0;
    uint64_t owner = 0;  // entity id, 0 = owned by the engine
    std::string name;
    Routine::Handle root;
    std::coroutine_handle<> resumePoint;  // innermost awaiting frame
    Wait wait = Wait::None;
    int64_t wakeAt = 0;        // subticks on the wait's axis
    uint64_t waitSerial = 0;   // numbers the waits, so that an old timer entry is known as such
    std::function<bool()> pred;
    uint64_t suspendedFrame = 0;
    bool finished = false;
    bool stopped = false;
    bool running = false;
};

class Scheduler {
public:
    explicit Scheduler(const Clock& clock, Timers* timers = nullptr) : clock_(clock), timers_(timers) {}
    ~Scheduler();

    // Starts the routine at once: it runs until its first wait before Start returns.
    uint64_t Start(Routine routine, uint64_t owner = 0, std::string name = {});
    void StopNamed(uint64_t owner, const std::string& name);
    void StopAllOf(uint64_t owner);
    void Stop(uint64_t routineId);
    bool IsRunning(uint64_t routineId) const;
    bool AnyNamed(uint64_t owner, const std::string& name) const;

    void RunFrame();  // resumes every routine whose wait is over
    size_t Count() const;

    // True while some routine waits for the next frame or for a condition: the clock may
    // not jump over a frame then.
    bool PollsEveryFrame() const;
    // Whether a timer entry is still the wait of a routine (the heap drops the others).
    bool IsLiveTimer(const TimerEntry& entry) const;

    static Scheduler* Current();  // the scheduler resuming a routine right now
    static RoutineSlot* CurrentSlot();
    // Makes sure a frame runs at that subtick (a view loop's end, a per-frame check's moment).
    void WakeAt(TimeAxis axis, int64_t subticks);
    const Clock& GetClock() const { return clock_; }
    // Suspends the current routine for `subticks` of scaled or real time.
    void WaitFor(RoutineSlot& slot, TimeAxis axis, int64_t subticks, std::coroutine_handle<> resumeAt);

private:
    void Resume(RoutineSlot& slot);
    void Destroy(RoutineSlot& slot);
    bool IsDue(const RoutineSlot& slot) const;
    void Cleanup();
    const Clock& clock_;
    Timers* timers_;
    std::list<std::unique_ptr<RoutineSlot>> slots_;
    // Finished slots, kept with their list nodes for the next Start: starting a routine then
    // allocates nothing but its coroutine frame (and that comes from Routine's frame pool).
    std::list<std::unique_ptr<RoutineSlot>> spare_;
    uint64_t nextId_ = 1;
    bool running_ = false;
    bool ended_ = false;  // some routine finished or was stopped since the last Cleanup
};

}  // namespace eng

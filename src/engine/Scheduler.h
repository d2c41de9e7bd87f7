#pragma once
// Runs routines once per frame in the order they were started. Each routine has an owner
// entity (it ends with it) and an optional name (StopNamed(owner, name)). A wait for
// seconds is a timer in the engine's timer heap, at the subtick it is over; a wait for the
// next frame or for a condition has to be looked at every frame (PollsEveryFrame).
#include "engine/Routine.h"
#include "engine/SpareRoom.h"
#include "engine/Timers.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace eng {

class Clock;

struct RoutineSlot {
    enum class Wait { None, Scaled, Unscaled, Frame, ViewFrame, Predicate };
    uint64_t id = 0;
    uint64_t owner = 0;  // entity id, 0 = owned by the engine
    RoutineName name;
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

    bool Ended() const { return finished || stopped; }
    // Every game's scheduler makes its dozen slots afresh: their rooms are kept per thread.
    static void* operator new(std::size_t size) { return SpareRoom<sizeof(RoutineSlot)>::Take(size); }
    static void operator delete(void* room, std::size_t size) noexcept { SpareRoom<sizeof(RoutineSlot)>::Give(room, size); }
};

class Scheduler {
public:
    explicit Scheduler(const Clock& clock, Timers* timers = nullptr);
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Starts the routine at once: it runs until its first wait before Start returns.
    uint64_t Start(Routine routine, uint64_t owner = 0, RoutineName name = {});
    void StopNamed(uint64_t owner, RoutineName name);
    void StopAllOf(uint64_t owner);
    void Stop(uint64_t routineId);
    bool IsRunning(uint64_t routineId) const;
    bool AnyNamed(uint64_t owner, RoutineName name) const;

    void RunFrame();  // resumes every routine whose wait is over
    size_t Count() const;

    // True while some routine waits for the next frame or for a condition: the clock may
    // not jump over a frame then.
    bool PollsEveryFrame() const { return clockHolders_ > 0; }
    // Whether a timer entry is still the wait of a routine (the heap drops the others).
    bool IsLiveTimer(const TimerEntry& entry) const;

    static Scheduler* Current();  // the scheduler resuming a routine right now
    static RoutineSlot* CurrentSlot();
    // Makes sure a frame runs at that subtick (a view loop's end, a per-frame check's moment).
    void WakeAt(TimeAxis axis, int64_t subticks);
    const Clock& GetClock() const { return clock_; }
    // Suspends the current routine for `subticks` of scaled or real time.
    void WaitFor(RoutineSlot& slot, TimeAxis axis, int64_t subticks, std::coroutine_handle<> resumeAt);
    // Suspends the current routine until the next frame (Frame, ViewFrame) or until its
    // condition holds (Predicate).
    void WaitEachFrame(RoutineSlot& slot, RoutineSlot::Wait wait, std::coroutine_handle<> resumeAt);

private:
    void Resume(RoutineSlot& slot);
    static void Destroy(RoutineSlot& slot);
    bool IsDue(const RoutineSlot& slot) const;
    RoutineSlot* Find(uint64_t routineId) const;
    void Cleanup();
    void Retire(RoutineSlot& slot);
    void MarkStopped(RoutineSlot& slot);
    // A routine that waits for the next frame (not only to animate the view) or for a condition
    // keeps the clock from jumping until it resumes or is stopped.
    static bool HoldsTheClock(const RoutineSlot& slot) {
        return !slot.Ended() && (slot.wait == RoutineSlot::Wait::Frame || slot.wait == RoutineSlot::Wait::Predicate);
    }
    const Clock& clock_;
    Timers* timers_;
    // The routines in the order they were started, which is also the order of their ids; a
    // slot's place never moves while routines run (new ones are appended), only Cleanup
    // closes the gaps. The scheduler owns every slot it holds here and in spare_.
    std::vector<RoutineSlot*> slots_;
    // Finished slots, kept for the next Start: starting a routine then allocates nothing but
    // its coroutine frame (and that comes from Routine's frame pool).
    std::vector<RoutineSlot*> spare_;
    std::vector<RoutineSlot*> retiring_;  // Cleanup's list of slots whose frames go now
    uint64_t nextId_ = 1;
    bool running_ = false;
    bool cleaning_ = false;
    bool ended_ = false;  // some routine finished or was stopped since the last Cleanup
    size_t clockHolders_ = 0;  // routines for which HoldsTheClock is true
};

}  // namespace eng

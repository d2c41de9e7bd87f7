#pragma once
// Runs routines once per frame in the order they were started. Each routine has an owner
// entity (it ends with it) and an optional name (StopRoutines(owner, name)).
#include "engine/Routine.h"

#include <cstdint>
#include <list>
#include <memory>
#include <optional>
#include <string>

namespace eng {

class Clock;

struct RoutineSlot {
    enum class Wait { None, Scaled, Unscaled, Frame, Predicate };
    uint64_t id = 0;
    uint64_t owner = 0;  // entity id, 0 = owned by the engine
    std::string name;
    Routine::Handle root;
    std::coroutine_handle<> resumePoint;  // innermost awaiting frame
    Wait wait = Wait::None;
    double wakeAt = 0.0;
    std::function<bool()> pred;
    uint64_t suspendedFrame = 0;
    bool finished = false;
    bool stopped = false;
    bool running = false;
};

class Scheduler {
public:
    explicit Scheduler(const Clock& clock) : clock_(clock) {}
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

    // Earliest scaled/unscaled wake-up among time waits, for the headless clock jump.
    // nullopt when some routine waits for a frame or a predicate (it must be polled).
    struct WakeUp { std::optional<double> scaled; std::optional<double> unscaled; bool needsFrames = false; };
    WakeUp NextWakeUp() const;

    static Scheduler* Current();  // the scheduler resuming a routine right now
    static RoutineSlot* CurrentSlot();
    double Now(bool unscaled) const;

private:
    void Resume(RoutineSlot& slot);
    void Destroy(RoutineSlot& slot);
    bool IsDue(const RoutineSlot& slot) const;
    void Cleanup();
    const Clock& clock_;
    std::list<std::unique_ptr<RoutineSlot>> slots_;
    uint64_t nextId_ = 1;
    bool running_ = false;
};

}  // namespace eng

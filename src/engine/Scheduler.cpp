#include "engine/Scheduler.h"

#include "engine/Clock.h"
#include "engine/Log.h"

#include <algorithm>
#include <utility>

namespace eng {

namespace {
thread_local Scheduler* g_scheduler = nullptr;
thread_local RoutineSlot* g_slot = nullptr;

struct CurrentGuard {
    Scheduler* prevScheduler;
    RoutineSlot* prevSlot;
    CurrentGuard(Scheduler* s, RoutineSlot* slot) : prevScheduler(g_scheduler), prevSlot(g_slot) {
        g_scheduler = s;
        g_slot = slot;
    }
    ~CurrentGuard() {
        g_scheduler = prevScheduler;
        g_slot = prevSlot;
    }
};

RoutineSlot* SlotForWait() {
    if (!g_slot) LogError("a routine waited outside the scheduler; it will never resume");
    return g_slot;
}
}  // namespace

// --- coroutine frames

namespace routine_frames {
namespace {
struct Releaser {
    ~Releaser() {
        for (FreeBlock*& head : t_lists.head)
            while (head) ::operator delete(std::exchange(head, head->next));
        t_lists.gone = true;
    }
};
}  // namespace

void* AllocateNew(std::size_t size) {
    const std::size_t c = ClassOf(size);
    if (!kPooled || c >= kClasses || t_lists.gone) return ::operator new(size);
    thread_local Releaser releaser;  // gives the thread's kept blocks back when it ends
    (void)releaser;
    return ::operator new((c + 1) * kGrain);
}
}  // namespace routine_frames

// --- Routine awaiting

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(std::coroutine_handle<promise_type> h) noexcept {
    if (auto next = h.promise().continuation) return next;
    return std::noop_coroutine();
}

std::coroutine_handle<> Routine::await_suspend(std::coroutine_handle<> awaiting) noexcept {
    handle_.promise().continuation = awaiting;
    handle_.promise().slot = g_slot;
    return handle_;
}

void Routine::await_resume() {
    if (handle_ && handle_.promise().error) std::rethrow_exception(handle_.promise().error);
}

// --- waits: each records what the running routine waits for and where to resume it

void Seconds::await_suspend(std::coroutine_handle<> h) {
    if (auto* slot = SlotForWait()) g_scheduler->WaitFor(*slot, TimeAxis::Scaled, Clock::DurationSubticks(seconds), h);
}

void RealSeconds::await_suspend(std::coroutine_handle<> h) {
    if (auto* slot = SlotForWait()) g_scheduler->WaitFor(*slot, TimeAxis::Unscaled, Clock::DurationSubticks(seconds), h);
}

void Ticks::await_suspend(std::coroutine_handle<> h) {
    if (auto* slot = SlotForWait())
        g_scheduler->WaitFor(*slot, TimeAxis::Scaled, std::max<int64_t>(0, ticks) * Clock::kSubticksPerTick, h);
}

void NextFrame::await_suspend(std::coroutine_handle<> h) {
    if (auto* slot = SlotForWait())
        g_scheduler->WaitEachFrame(*slot, viewOnly ? RoutineSlot::Wait::ViewFrame : RoutineSlot::Wait::Frame, h);
}

void Until::await_suspend(std::coroutine_handle<> h) {
    if (auto* slot = SlotForWait()) {
        slot->pred = std::move(pred);
        g_scheduler->WaitEachFrame(*slot, RoutineSlot::Wait::Predicate, h);
    }
}

Routine AnimateFor(int64_t ticks, std::function<void(int64_t elapsedTicks)> each) {
    Scheduler* scheduler = Scheduler::Current();
    if (!scheduler || ticks <= 0) co_return;
    const Clock& clock = scheduler->GetClock();
    const int64_t start = clock.scaledSubticks;
    const int64_t end = start + ticks * Clock::kSubticksPerTick;
    scheduler->WakeAt(TimeAxis::Scaled, end);
    while (clock.scaledSubticks < end) {
        if (each) each((clock.scaledSubticks - start) / Clock::kSubticksPerTick);
        co_await NextFrame{.viewOnly = true};
    }
}

// --- scheduler

Scheduler::Scheduler(const Clock& clock, Timers* timers) : clock_(clock), timers_(timers) {
    // A fight keeps a dozen or so routines at once; the lists are sized for that once.
    slots_.reserve(32);
    spare_.reserve(32);
    retiring_.reserve(32);
}

Scheduler::~Scheduler() {
    // By index: a frame that goes may still start a routine, which is then let go as well; no
    // clean-up runs meanwhile, so each frame goes once.
    cleaning_ = true;
    for (size_t i = 0; i < slots_.size(); ++i) Destroy(*slots_[i]);
    for (RoutineSlot* slot : slots_) delete slot;
    for (RoutineSlot* slot : spare_) delete slot;
}

Scheduler* Scheduler::Current() { return g_scheduler; }
RoutineSlot* Scheduler::CurrentSlot() { return g_slot; }

void Scheduler::WakeAt(TimeAxis axis, int64_t subticks) {
    if (timers_) timers_->Add(axis, {.due = subticks, .kind = TimerEntry::Kind::WakeUp});
}

void Scheduler::WaitFor(RoutineSlot& slot, TimeAxis axis, int64_t subticks, std::coroutine_handle<> resumeAt) {
    const bool scaled = axis == TimeAxis::Scaled;
    slot.wait = scaled ? RoutineSlot::Wait::Scaled : RoutineSlot::Wait::Unscaled;
    slot.wakeAt = (scaled ? clock_.scaledSubticks : clock_.unscaledSubticks) + subticks;
    slot.resumePoint = resumeAt;
    ++slot.waitSerial;
    if (timers_)
        timers_->Add(axis, {.due = slot.wakeAt, .kind = TimerEntry::Kind::Routine, .id = slot.id, .serial = slot.waitSerial});
}

void Scheduler::WaitEachFrame(RoutineSlot& slot, RoutineSlot::Wait wait, std::coroutine_handle<> resumeAt) {
    slot.wait = wait;
    slot.resumePoint = resumeAt;
    if (HoldsTheClock(slot)) ++clockHolders_;
}

void Scheduler::MarkStopped(RoutineSlot& slot) {
    if (HoldsTheClock(slot)) --clockHolders_;
    slot.stopped = true;
    ended_ = true;
}

uint64_t Scheduler::Start(Routine routine, uint64_t owner, RoutineName name) {
    if (!routine.Valid()) return 0;
    RoutineSlot* slot = nullptr;
    if (spare_.empty()) {
        slot = new RoutineSlot;
    } else {
        slot = spare_.back();
        spare_.pop_back();
    }
    slots_.push_back(slot);
    RoutineSlot& ref = *slot;
    ref.id = nextId_++;
    ref.owner = owner;
    ref.name = name;
    ref.root = routine.Release();
    ref.root.promise().slot = &ref;
    ref.resumePoint = ref.root;
    Resume(ref);  // runs until its first wait, like any started action
    const uint64_t id = ref.id;
    if (ref.Ended() && !running_) Cleanup();
    return id;
}

void Scheduler::Resume(RoutineSlot& slot) {
    if (slot.wait == RoutineSlot::Wait::Frame || slot.wait == RoutineSlot::Wait::Predicate) --clockHolders_;  // not ended
    slot.wait = RoutineSlot::Wait::None;
    slot.suspendedFrame = clock_.frameCount;
    auto point = std::exchange(slot.resumePoint, {});
    {
        CurrentGuard guard(this, &slot);
        slot.running = true;
        point.resume();
        slot.running = false;
    }
    if (slot.root.done()) {
        slot.finished = true;
        ended_ = true;
        if (auto err = slot.root.promise().error) {
            try {
                std::rethrow_exception(err);
            } catch (const std::exception& ex) {
                LogError("routine '{}' of entity {} stopped by an error: {}", slot.name.View(), slot.owner, ex.what());
            } catch (...) {
                LogError("routine '{}' of entity {} stopped by an unknown error", slot.name.View(), slot.owner);
            }
        }
    } else if (slot.wait == RoutineSlot::Wait::None && !slot.stopped) {
        // Suspended on something that is not one of our waits (should not happen).
        LogError("routine '{}' suspended without a wait; it is stopped", slot.name.View());
        MarkStopped(slot);
    }
}

void Scheduler::Destroy(RoutineSlot& slot) {
    if (slot.root) {
        slot.root.destroy();
        slot.root = {};
    }
}

void Scheduler::Retire(RoutineSlot& slot) {
    Destroy(slot);
    // As new for the next Start, which sets the id, owner, name and root.
    slot.resumePoint = {};
    slot.wait = RoutineSlot::Wait::None;
    if (slot.pred) slot.pred = nullptr;  // the condition lets go of what it captured
    slot.finished = slot.stopped = slot.running = false;
    spare_.push_back(&slot);
}

void Scheduler::Cleanup() {
    if (!ended_ || cleaning_) return;  // most frames: every routine waits on
    cleaning_ = true;
    bool endedButRunning = false;  // gone once it returns: the next Cleanup takes it
    do {
        ended_ = false;
        endedButRunning = false;
        // First the list closes up (nothing here calls out), then the frames go: destroying
        // one may start or stop routines, which then find the list whole.
        size_t kept = 0;
        for (RoutineSlot* slot : slots_) {
            if (slot->Ended()) {
                if (!slot->running) {
                    retiring_.push_back(slot);
                    continue;
                }
                endedButRunning = true;
            }
            slots_[kept++] = slot;
        }
        slots_.resize(kept);
        for (RoutineSlot* slot : retiring_) Retire(*slot);
        retiring_.clear();
    } while (ended_);  // a frame that went ended another routine
    ended_ = endedButRunning;
    cleaning_ = false;
}

RoutineSlot* Scheduler::Find(uint64_t routineId) const {
    // A fight holds a dozen routines: a plain walk beats a binary search on their ids.
    for (RoutineSlot* slot : slots_)
        if (slot->id == routineId) return slot;
    return nullptr;
}

void Scheduler::Stop(uint64_t routineId) {
    if (RoutineSlot* slot = Find(routineId)) MarkStopped(*slot);
    if (!running_) Cleanup();
}

void Scheduler::StopNamed(uint64_t owner, RoutineName name) {
    for (RoutineSlot* slot : slots_)
        if (slot->owner == owner && slot->name == name) MarkStopped(*slot);
    if (!running_) Cleanup();
}

void Scheduler::StopAllOf(uint64_t owner) {
    for (RoutineSlot* slot : slots_)
        if (slot->owner == owner) MarkStopped(*slot);
    if (!running_) Cleanup();
}

bool Scheduler::IsRunning(uint64_t routineId) const {
    const RoutineSlot* slot = Find(routineId);
    return slot && !slot->Ended();
}

bool Scheduler::AnyNamed(uint64_t owner, RoutineName name) const {
    for (const RoutineSlot* slot : slots_)
        if (slot->owner == owner && slot->name == name && !slot->Ended()) return true;
    return false;
}

size_t Scheduler::Count() const {
    size_t n = 0;
    for (const RoutineSlot* slot : slots_)
        if (!slot->Ended()) ++n;
    return n;
}

bool Scheduler::IsDue(const RoutineSlot& slot) const {
    if (slot.Ended() || slot.running) return false;
    // A wait always lasts at least until the next frame.
    if (clock_.frameCount <= slot.suspendedFrame) return false;
    switch (slot.wait) {
        case RoutineSlot::Wait::Scaled: return clock_.scaledSubticks >= slot.wakeAt;
        case RoutineSlot::Wait::Unscaled: return clock_.unscaledSubticks >= slot.wakeAt;
        case RoutineSlot::Wait::Frame:
        case RoutineSlot::Wait::ViewFrame: return true;
        case RoutineSlot::Wait::Predicate: return !slot.pred || slot.pred();
        case RoutineSlot::Wait::None: return false;
    }
    return false;
}

void Scheduler::RunFrame() {
    running_ = true;
    // By index: routines started meanwhile are appended (they already ran to their first wait
    // and are not due this frame), and no slot moves until Cleanup.
    for (size_t i = 0; i < slots_.size(); ++i) {
        RoutineSlot& slot = *slots_[i];
        if (IsDue(slot)) Resume(slot);
    }
    running_ = false;
    Cleanup();
}

bool Scheduler::IsLiveTimer(const TimerEntry& entry) const {
    const RoutineSlot* slot = Find(entry.id);
    if (!slot) return false;
    const bool timed = slot->wait == RoutineSlot::Wait::Scaled || slot->wait == RoutineSlot::Wait::Unscaled;
    return timed && !slot->Ended() && slot->waitSerial == entry.serial;
}

}  // namespace eng

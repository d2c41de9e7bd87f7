#include "engine/Scheduler.h"

#include "engine/Clock.h"
#include "engine/Log.h"

#include <algorithm>
#include <array>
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
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif
constexpr std::size_t kGrain = 64;       // frames are sized up to a multiple of this
constexpr std::size_t kClasses = 32;     // frames up to 2 KiB are kept; larger ones are rare
struct FreeBlock { FreeBlock* next; };

struct Pool {
    std::array<FreeBlock*, kClasses> free{};
    ~Pool();
};
thread_local bool g_poolGone = false;  // frames freed at thread exit after the pool go to the heap
thread_local Pool g_pool;

Pool::~Pool() {
    for (FreeBlock*& head : free)
        while (head) ::operator delete(std::exchange(head, head->next));
    g_poolGone = true;
}

std::size_t ClassOf(std::size_t size) { return (size + kGrain - 1) / kGrain - 1; }
}  // namespace

void* Allocate(std::size_t size) {
    const std::size_t c = ClassOf(size);
    if (!kPooled || c >= kClasses || g_poolGone) return ::operator new(size);
    if (FreeBlock* block = g_pool.free[c]) {
        g_pool.free[c] = block->next;
        return block;
    }
    return ::operator new((c + 1) * kGrain);
}

void Free(void* frame, std::size_t size) noexcept {
    const std::size_t c = ClassOf(size);
    if (!kPooled || c >= kClasses || g_poolGone) {
        ::operator delete(frame);
        return;
    }
    auto* block = static_cast<FreeBlock*>(frame);
    block->next = g_pool.free[c];
    g_pool.free[c] = block;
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
    if (auto* slot = SlotForWait()) {
        slot->wait = viewOnly ? RoutineSlot::Wait::ViewFrame : RoutineSlot::Wait::Frame;
        slot->resumePoint = h;
    }
}

void Until::await_suspend(std::coroutine_handle<> h) {
    if (auto* slot = SlotForWait()) {
        slot->wait = RoutineSlot::Wait::Predicate;
        slot->pred = std::move(pred);
        slot->resumePoint = h;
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

Scheduler::~Scheduler() {
    for (auto& slot : slots_) Destroy(*slot);
    slots_.clear();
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

uint64_t Scheduler::Start(Routine routine, uint64_t owner, std::string name) {
    if (!routine.Valid()) return 0;
    if (spare_.empty()) spare_.push_back(std::make_unique<RoutineSlot>());
    slots_.splice(slots_.end(), spare_, spare_.begin());
    RoutineSlot& ref = *slots_.back();
    ref.id = nextId_++;
    ref.owner = owner;
    ref.name = std::move(name);
    ref.root = routine.Release();
    ref.root.promise().slot = &ref;
    ref.resumePoint = ref.root;
    Resume(ref);  // runs until its first wait, like any started action
    const uint64_t id = ref.id;
    if ((ref.finished || ref.stopped) && !running_) Cleanup();
    return id;
}

void Scheduler::Resume(RoutineSlot& slot) {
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
                LogError("routine '{}' of entity {} stopped by an error: {}", slot.name, slot.owner, ex.what());
            } catch (...) {
                LogError("routine '{}' of entity {} stopped by an unknown error", slot.name, slot.owner);
            }
        }
    } else if (slot.wait == RoutineSlot::Wait::None && !slot.stopped) {
        // Suspended on something that is not one of our waits (should not happen).
        LogError("routine '{}' suspended without a wait; it is stopped", slot.name);
        slot.stopped = true;
        ended_ = true;
    }
}

void Scheduler::Destroy(RoutineSlot& slot) {
    if (slot.root) {
        slot.root.destroy();
        slot.root = {};
    }
}

void Scheduler::Cleanup() {
    if (!ended_) return;  // most frames: every routine waits on
    ended_ = false;
    for (auto it = slots_.begin(); it != slots_.end();) {
        RoutineSlot& slot = **it;
        if ((slot.finished || slot.stopped) && slot.running) ended_ = true;  // gone once it returns
        if ((slot.finished || slot.stopped) && !slot.running) {
            Destroy(slot);
            slot = RoutineSlot{};  // as new: the condition lets go of what it captured
            auto next = std::next(it);
            spare_.splice(spare_.end(), slots_, it);
            it = next;
        } else {
            ++it;
        }
    }
}

void Scheduler::Stop(uint64_t routineId) {
    for (auto& slot : slots_)
        if (slot->id == routineId) slot->stopped = ended_ = true;
    if (!running_) Cleanup();
}

void Scheduler::StopNamed(uint64_t owner, const std::string& name) {
    for (auto& slot : slots_)
        if (slot->owner == owner && slot->name == name) slot->stopped = ended_ = true;
    if (!running_) Cleanup();
}

void Scheduler::StopAllOf(uint64_t owner) {
    for (auto& slot : slots_)
        if (slot->owner == owner) slot->stopped = ended_ = true;
    if (!running_) Cleanup();
}

bool Scheduler::IsRunning(uint64_t routineId) const {
    for (auto& slot : slots_)
        if (slot->id == routineId) return !slot->finished && !slot->stopped;
    return false;
}

bool Scheduler::AnyNamed(uint64_t owner, const std::string& name) const {
    for (auto& slot : slots_)
        if (slot->owner == owner && slot->name == name && !slot->finished && !slot->stopped) return true;
    return false;
}

size_t Scheduler::Count() const {
    size_t n = 0;
    for (auto& slot : slots_)
        if (!slot->finished && !slot->stopped) ++n;
    return n;
}

bool Scheduler::IsDue(const RoutineSlot& slot) const {
    if (slot.finished || slot.stopped || slot.running) return false;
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
    // std::list keeps references valid while routines start new ones (appended at the end;
    // they already ran to their first wait and are not due this frame).
    for (auto it = slots_.begin(); it != slots_.end(); ++it) {
        RoutineSlot& slot = **it;
        if (IsDue(slot)) Resume(slot);
    }
    running_ = false;
    Cleanup();
}

bool Scheduler::PollsEveryFrame() const {
    for (const auto& slot : slots_) {
        if (slot->finished || slot->stopped) continue;
        if (slot->wait == RoutineSlot::Wait::Frame || slot->wait == RoutineSlot::Wait::Predicate) return true;
    }
    return false;
}

bool Scheduler::IsLiveTimer(const TimerEntry& entry) const {
    for (const auto& slot : slots_) {
        if (slot->id != entry.id) continue;
        const bool timed = slot->wait == RoutineSlot::Wait::Scaled || slot->wait == RoutineSlot::Wait::Unscaled;
        return timed && !slot->finished && !slot->stopped && slot->waitSerial == entry.serial;
    }
    return false;
}

}  // namespace eng

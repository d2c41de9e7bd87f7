#pragma once
// Timed actions as C++20 coroutines, driven by the frame loop (waits for time are timers; a
// wait for a frame or a condition keeps the clock from jumping, so prefer the timers):
//   eng::Routine Flash(...) { co_await eng::Seconds{0.15f}; ...; co_await eng::NextFrame{}; }
// A routine belongs to an entity and ends with it; it can be stopped by name. A routine
// may co_await another Routine: the inner one runs to its end first.
#include "engine/RoutineFrames.h"

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <string_view>
#include <utility>

namespace eng {

class Scheduler;
struct RoutineSlot;

// A routine's name ("Act", "FadeOut"): read by StopNamed/AnyNamed and by the error log. It is a
// view of a literal or of a named constant, so a start copies no text; only a constant makes
// one, which is what keeps the text alive as long as the routine.
class RoutineName {
public:
    constexpr RoutineName() = default;
    consteval RoutineName(const char* text) : text_(text) {}  // NOLINT: a literal converts
    consteval RoutineName(std::string_view text) : text_(text) {}  // NOLINT: so does a constant view
    constexpr std::string_view View() const { return text_; }
    friend constexpr bool operator==(RoutineName a, RoutineName b) {
        return a.text_.size() == b.text_.size() && (a.text_.data() == b.text_.data() || a.text_ == b.text_);
    }

private:
    std::string_view text_;
};

class Routine {
public:
    struct promise_type {
        std::coroutine_handle<> continuation;  // the routine that awaits this one
        RoutineSlot* slot = nullptr;           // the scheduled root this frame belongs to
        std::exception_ptr error;

        Routine get_return_object() { return Routine{std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
        static void* operator new(std::size_t size) { return routine_frames::Allocate(size); }
        static void operator delete(void* frame, std::size_t size) noexcept { routine_frames::Free(frame, size); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) { Reset(); handle_ = std::exchange(o.handle_, {}); }
        return *this;
    }
    ~Routine() { Reset(); }

    bool Valid() const { return static_cast<bool>(handle_); }
    bool Done() const { return !handle_ || handle_.done(); }
    Handle Release() { return std::exchange(handle_, {}); }

    // Awaiting a routine runs it inside the awaiting one.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<> awaiting) noexcept;
    void await_resume();

private:
    void Reset() { if (handle_) { handle_.destroy(); handle_ = {}; } }
    Handle handle_;
};

// Wait a number of scaled seconds (stops while timeScale is 0).
struct Seconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h);
    void await_resume() const noexcept {}
};
// Wait a number of real seconds, whatever the time scale.
struct RealSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h);
    void await_resume() const noexcept {}
};
// Wait a whole number of ticks of scaled time (a loop that used to run once a frame, turned
// into one wait of the same length).
struct Ticks {
    int64_t ticks;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h);
    void await_resume() const noexcept {}
};
// Resume on the next frame. A routine that only animates the view (a shake, a fade of the
// sound) sets viewOnly: the clock may jump over its frames, and it resumes on the next frame
// that runs. Nothing a rule reads may depend on such a routine.
struct NextFrame {
    bool viewOnly = false;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h);
    void await_resume() const noexcept {}
};
// Resume on the first frame (checked once per frame, starting with the next) where pred() holds.
struct Until {
    std::function<bool()> pred;
    bool await_ready() const { return pred && pred(); }
    void await_suspend(std::coroutine_handle<> h);
    void await_resume() const noexcept {}
};

// A timer of `ticks` ticks of scaled time that the view may animate: `each(elapsedTicks)` runs
// on every frame that runs before the end (frames the clock jumps over are not seen), and the
// routine returns on the frame the time is up, exactly as `co_await Ticks{ticks}` would. A
// loop that used to move something a frame's worth at a time becomes this, with its frame
// count worked out beforehand.
Routine AnimateFor(int64_t ticks, std::function<void(int64_t elapsedTicks)> each);

}  // namespace eng

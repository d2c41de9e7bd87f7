#pragma once
// The engine's one timer heap: every routine wait (scaled or real seconds), every tween end
// and every end of a movement the game keeps as its own numbers is an entry at the subtick it
// falls due. The scheduler, the tweens and the motion ends push entries
// and still decide for themselves, in their own order, what is due in a frame; the heap
// tells the frame loop how far it may jump. Entries are never removed early: an entry whose
// wait or tween has gone (resumed, stopped, replaced, killed) is dropped when it reaches the
// top and its owner says it is no longer live.
#include <cstdint>
#include <optional>
#include <queue>
#include <vector>

namespace eng {

enum class TimeAxis : uint8_t { Scaled, Unscaled };

struct TimerEntry {
    // A wake-up has no owner: the frame at its subtick runs (a per-frame check of the game
    // becomes true then, such as a tween's value crossing a threshold).
    enum class Kind : uint8_t { Routine, Tween, MotionEnd, WakeUp };
    int64_t due = 0;      // subticks on its axis
    Kind kind = Kind::Routine;
    uint64_t id = 0;      // the routine's slot id, the motion ends' batch or the tween's id
    uint64_t serial = 0;  // the routine's wait number or the batch's (a slot or batch is reused)
};

class Timers {
public:
    void Add(TimeAxis axis, const TimerEntry& entry) { Heap(axis).push(entry); }

    // The earliest entry on the axis that is still live; dead ones on top are dropped.
    template <class Live>  // bool(const TimerEntry&)
    std::optional<int64_t> Earliest(TimeAxis axis, Live&& live) {
        auto& heap = Heap(axis);
        while (!heap.empty()) {
            if (live(heap.top())) return heap.top().due;
            heap.pop();
        }
        return std::nullopt;
    }

    // Drops the entries due by `now` that are no longer live, from the top, up to the first
    // live one: what a frame has spent leaves the heap. Entries due later are left for the
    // question above, which drops the dead ones as they come to the top; liveness never comes
    // back, so when an entry is dropped changes no answer.
    template <class Live>  // bool(const TimerEntry&)
    void DropSpent(TimeAxis axis, int64_t now, Live&& live) {
        auto& heap = Heap(axis);
        while (!heap.empty() && heap.top().due <= now && !live(heap.top())) heap.pop();
    }

    size_t Size() const { return scaled_.size() + unscaled_.size(); }
    void Clear() { scaled_ = {}; unscaled_ = {}; }

private:
    struct Later {
        bool operator()(const TimerEntry& a, const TimerEntry& b) const { return a.due > b.due; }
    };
    using Heap_ = std::priority_queue<TimerEntry, std::vector<TimerEntry>, Later>;
    Heap_& Heap(TimeAxis axis) { return axis == TimeAxis::Scaled ? scaled_ : unscaled_; }
    Heap_ scaled_;
    Heap_ unscaled_;
};

}  // namespace eng

#pragma once
// The ends of the movements the game keeps as numbers of its own (a card's place, scale, alpha
// and turn, the end-turn button's place: MotionTrack). Each movement holds a slot here; its
// current way ends at a subtick of scaled time, which is a timer in the engine's heap so that
// the clock lands on it. A way counts as running until the first animation step at or after
// its end (one made during a step is never ended by that step), and an end given an arrival
// has it run in that step, after the tweens', in the order the ends were armed. A new way, a
// stop or the slot's release ends the old one silently (its timer is no longer live).
// None of this is a tween: a frame without screen objects leaves the tween list alone.
// Ways armed in one step with one end (a re-layout sends every hand card's place and scale to
// end together) share one timer entry, live while one of them still runs: the heap holds an
// entry per distinct end, not per way.
#include "engine/Timers.h"

#include <cstdint>
#include <vector>

namespace eng {

// What runs at an end: a plain function and the one number it needs (an entity's id), so that
// arming an end allocates nothing.
struct MotionArrival {
    void (*run)(uint64_t context) = nullptr;
    uint64_t context = 0;
};

class MotionEnds {
public:
    using Arrival = MotionArrival;
    static constexpr uint32_t kNoSlot = UINT32_MAX;

    explicit MotionEnds(Timers* timers = nullptr);

    uint32_t Acquire();
    // Ends the slot's way silently and hands the slot back.
    void Release(uint32_t slot);

    // The slot's new way ends at `due` (scaled subticks); the way before it ends silently.
    void Arm(uint32_t slot, int64_t due, Arrival arrival = {});
    void Disarm(uint32_t slot);
    // The way is running: the step that ends it has not run yet.
    bool Running(uint32_t slot) const {
        if (slot >= slots_.size()) return false;
        const Slot& s = slots_[slot];
        return s.serial != 0 && !Ended(s);
    }

    // The frame loop's animation step, at scaled subtick `now`: ends the ways due and runs
    // their arrivals.
    void Step(int64_t now);

    // Whether a timer entry is still the end of a running way (the heap drops the others).
    bool IsLiveTimer(const TimerEntry& entry) const {
        if (entry.id >= batches_.size()) return false;
        const Batch& b = batches_[entry.id];
        return b.serial == entry.serial && b.members != 0 && !Ended(b);
    }

private:
    struct Slot {
        uint64_t serial = 0;      // the current way's number; 0: none
        int64_t due = 0;          // its end, in scaled subticks
        uint64_t armedAtStep = 0; // the step count when it was armed
        Arrival arrival;
        uint32_t nextFree = kNoSlot;  // while handed back: the next slot free
        uint32_t batch = kNoSlot;     // while armed: the batch its way belongs to
    };
    // The ways armed in one step that end at one subtick: one timer entry stands for them all.
    struct Batch {
        int64_t due = 0;
        uint64_t armedAtStep = 0;
        uint64_t serial = 0;          // its timer entry's number; 0: free
        uint32_t members = 0;         // the armed slots whose way is this batch's
        uint32_t nextFree = kNoSlot;  // while free: the next batch free
    };
    struct Waiting {  // an end with an arrival
        uint32_t slot = 0;
        uint64_t serial = 0;
    };

    // Steps are counted and clocked in order, so the first step after arming that reached
    // the end is the one that ended it.
    template <class Way>  // a Slot or a Batch
    bool Ended(const Way& w) const { return steps_ > w.armedAtStep && stepped_ >= w.due; }

    // The slot's way (armed) is no longer one of its batch's.
    void LeaveBatch(Slot& s);
    // A batch of this step that ends at `due`, made (with its timer entry) if there is none.
    uint32_t BatchFor(int64_t due) {
        // Most often the last one made: the ways of one re-layout are armed one after another.
        if (recentStep_ == steps_ && recentCount_ != 0) {
            const Recent& r = recent_[recentCount_ - 1];
            if (r.due == due && batches_[r.batch].serial == r.serial) return r.batch;
        }
        return OtherBatchFor(due);
    }
    uint32_t OtherBatchFor(int64_t due);

    Timers* timers_;
    std::vector<Slot> slots_;
    uint32_t firstFree_ = kNoSlot;
    std::vector<Batch> batches_;
    uint32_t firstFreeBatch_ = kNoSlot;
    // The batches made in step `recentStep_`, the last one last (a step arms ways with a few
    // ends at most; past that, the last is overwritten).
    struct Recent {
        int64_t due = 0;
        uint64_t serial = 0;
        uint32_t batch = kNoSlot;
    };
    static constexpr size_t kRecent = 4;
    Recent recent_[kRecent];
    size_t recentCount_ = 0;
    uint64_t recentStep_ = UINT64_MAX;
    std::vector<Waiting> waiting_;  // in the order armed, which is the order they arrive in
    uint64_t nextSerial_ = 1;
    int64_t firstArrival_ = INT64_MAX;  // no waiting end is due before it
    uint64_t steps_ = 0;
    int64_t stepped_ = 0;  // the clock at the last step
};

}  // namespace eng

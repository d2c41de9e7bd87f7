#include "engine/MotionEnds.h"

#include "engine/Log.h"

#include <algorithm>
#include <exception>

namespace eng {

MotionEnds::MotionEnds(Timers* timers) : timers_(timers) {
    // Room for the cards of a fight that move at once (slots are handed back as cards go), so
    // that a fight does not grow the lists as it goes.
    slots_.reserve(32);
    batches_.reserve(32);
    waiting_.reserve(8);
}

uint32_t MotionEnds::Acquire() {
    if (firstFree_ != kNoSlot) {
        const uint32_t slot = firstFree_;
        firstFree_ = slots_[slot].nextFree;
        slots_[slot].nextFree = kNoSlot;
        return slot;
    }
    slots_.emplace_back();
    return static_cast<uint32_t>(slots_.size() - 1);
}

void MotionEnds::Release(uint32_t slot) {
    if (slot >= slots_.size()) return;
    Disarm(slot);
    slots_[slot].nextFree = firstFree_;
    firstFree_ = slot;
}

void MotionEnds::Arm(uint32_t slot, int64_t due, Arrival arrival) {
    if (slot >= slots_.size()) return;
    Slot& s = slots_[slot];
    if (s.serial != 0) LeaveBatch(s);
    s.serial = nextSerial_++;
    s.due = due;
    s.armedAtStep = steps_;
    s.arrival = arrival;
    s.batch = BatchFor(due);
    ++batches_[s.batch].members;
    if (arrival.run) {
        waiting_.push_back({slot, s.serial});
        firstArrival_ = std::min(firstArrival_, due);
    }
}

void MotionEnds::Disarm(uint32_t slot) {
    if (slot >= slots_.size()) return;
    Slot& s = slots_[slot];
    if (s.serial != 0) LeaveBatch(s);
    s.serial = 0;
    s.arrival = {};
}

void MotionEnds::LeaveBatch(Slot& s) {
    Batch& b = batches_[s.batch];
    s.batch = kNoSlot;
    if (--b.members != 0) return;
    // No way is left in it: its timer entry is dead, and the batch free for another end.
    b.serial = 0;
    b.nextFree = firstFreeBatch_;
    firstFreeBatch_ = static_cast<uint32_t>(&b - batches_.data());
}

uint32_t MotionEnds::OtherBatchFor(int64_t due) {
    if (recentStep_ != steps_) {
        recentStep_ = steps_;
        recentCount_ = 0;
    }
    for (size_t i = recentCount_; i-- > 0;) {
        const Recent& r = recent_[i];
        // A batch whose ways have all gone is free (serial 0) or another end's by now.
        if (r.due == due && batches_[r.batch].serial == r.serial) return r.batch;
    }
    uint32_t index = firstFreeBatch_;
    if (index != kNoSlot) {
        firstFreeBatch_ = batches_[index].nextFree;
    } else {
        index = static_cast<uint32_t>(batches_.size());
        batches_.emplace_back();
    }
    Batch& b = batches_[index];
    b = {.due = due, .armedAtStep = steps_, .serial = nextSerial_++};
    if (recentCount_ < kRecent) ++recentCount_;
    recent_[recentCount_ - 1] = {.due = due, .serial = b.serial, .batch = index};
    if (timers_)
        timers_->Add(TimeAxis::Scaled, {.due = due, .kind = TimerEntry::Kind::MotionEnd, .id = index, .serial = b.serial});
    return index;
}

void MotionEnds::Step(int64_t now) {
    ++steps_;
    stepped_ = now;
    if (now < firstArrival_) return;
    // Arrivals may arm new ends (and grow both lists): those wait for a later step.
    const size_t count = waiting_.size();
    for (size_t i = 0; i < count; ++i) {
        const Waiting w = waiting_[i];
        Slot& s = slots_[w.slot];
        if (s.serial != w.serial || !Ended(s)) continue;
        const Arrival arrival = s.arrival;
        s.arrival = {};
        try {
            arrival.run(arrival.context);
        } catch (const std::exception& ex) {
            LogError("A movement's arrival threw: {}", ex.what());
        } catch (...) {
            LogError("A movement's arrival threw");
        }
    }
    firstArrival_ = INT64_MAX;
    std::erase_if(waiting_, [&](const Waiting& w) {
        const Slot& s = slots_[w.slot];
        if (s.serial != w.serial || Ended(s)) return true;
        firstArrival_ = std::min(firstArrival_, s.due);
        return false;
    });
}

}  // namespace eng

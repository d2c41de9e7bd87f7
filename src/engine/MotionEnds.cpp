#include "engine/MotionEnds.h"

#include "engine/Log.h"

#include <algorithm>
#include <exception>

namespace eng {

MotionEnds::MotionEnds(Timers* timers) : timers_(timers) {
    // Room for the cards of a fight that move at once (slots are handed back as cards go), so
    // that a fight does not grow the lists as it goes.
    slots_.reserve(32);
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
    s.serial = nextSerial_++;
    s.due = due;
    s.armedAtStep = steps_;
    s.arrival = arrival;
    if (arrival.run) {
        waiting_.push_back({slot, s.serial});
        firstArrival_ = std::min(firstArrival_, due);
    }
    if (timers_)
        timers_->Add(TimeAxis::Scaled, {.due = due, .kind = TimerEntry::Kind::MotionEnd, .id = slot, .serial = s.serial});
}

void MotionEnds::Disarm(uint32_t slot) {
    if (slot >= slots_.size()) return;
    slots_[slot].serial = 0;
    slots_[slot].arrival = {};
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

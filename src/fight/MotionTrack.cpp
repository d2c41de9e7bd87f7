#include "fight/MotionTrack.h"

#include "engine/Clock.h"
#include "engine/Engine.h"

#include <algorithm>

MotionTrack::~MotionTrack() {
    if (endSlot != eng::MotionEnds::kNoSlot && eng::Engine::HasCurrent()) eng::E().motionEnds.Release(endSlot);
}

eng::Vec2 MotionTrack::ValueAt(int64_t at) const {
    if (!moving) return rest;
    if (at >= end) return to;
    return eng::Interpolate(from, to, eng::Clock::SubticksToSeconds(at - start), duration, ease);
}

eng::Vec2 MotionTrack::Shown() const {
    if (!moving) return rest;
    const int64_t shown = eng::E().tweens.Shown();
    return shown == madeWhileShowing ? from : ValueAt(shown);
}

void MotionTrack::Go(eng::Vec2 target, float seconds, eng::Ease how, eng::MotionEnds::Arrival onArrive) {
    eng::Engine& engine = eng::E();
    from = Shown();
    to = target;
    duration = std::max(0.0f, seconds);
    ease = how;
    start = engine.tweens.StartOfNew();
    end = start + eng::Clock::DurationSubticks(duration);
    madeWhileShowing = engine.tweens.Shown();
    moving = true;
    if (endSlot == eng::MotionEnds::kNoSlot) endSlot = engine.motionEnds.Acquire();
    engine.motionEnds.Arm(endSlot, end, onArrive);
}

void MotionTrack::Snap(eng::Vec2 value) {
    Go(value, 0.0f, eng::Ease::Linear);
    from = value;
}

void MotionTrack::Set(eng::Vec2 value) {
    rest = value;
    if (moving) eng::E().motionEnds.Disarm(endSlot);
    moving = false;
}

bool MotionTrack::EndToCome() const { return eng::E().motionEnds.Running(endSlot); }

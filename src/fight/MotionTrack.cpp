/*
 * Moves a two-part value along an eased way measured in the engine's subticks. Nothing is updated
 * per frame: Go fixes the ends, the length and the easing, ValueAt works the value out from them,
 * and Set drops the way and keeps a resting value. A slot in motionEnds, taken on the first Go and
 * reused by later ones, tells when the way is over.
 */
#include "fight/MotionTrack.h"

#include "engine/Clock.h"
#include "engine/Engine.h"

#include <algorithm>
#include <bit>
#include <cmath>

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
    const int64_t shown = engine.tweens.Shown();
    const int64_t startsAt = engine.tweens.StartOfNew();
    const double length = std::max(0.0f, seconds);
    // A way replaced before the shown moment has moved on keeps its old `from`, because that is
    // still what Shown() returns; otherwise the new way starts from the value on screen.
    if (moving && shown != madeWhileShowing) from = ValueAt(shown);
    else if (!moving) from = rest;
    to = target;
    duration = length;
    ease = how;
    start = startsAt;
    end = start + eng::Clock::DurationSubticks(duration);
    madeWhileShowing = shown;
    moving = true;
    if (endSlot == eng::MotionEnds::kNoSlot) endSlot = engine.motionEnds.Acquire();
    engine.motionEnds.Arm(endSlot, end, onArrive);
}

void MotionTrack::Snap(eng::Vec2 value) {
    Go(value, 0.0f, eng::Ease::Linear);
    // Go has just set `from` to the old shown value; without this line Shown() would return that
    // until the shown moment moves on.
    from = value;
}

void MotionTrack::Set(eng::Vec2 value) {
    rest = value;
    if (moving) eng::E().motionEnds.Disarm(endSlot);
    moving = false;
}

namespace {
bool SameBits(eng::Vec2 a, eng::Vec2 b) {
    return std::bit_cast<uint32_t>(a.x) == std::bit_cast<uint32_t>(b.x) &&
           std::bit_cast<uint32_t>(a.y) == std::bit_cast<uint32_t>(b.y);
}
// False for zero, subnormal, infinite and NaN parts.
bool NormalParts(eng::Vec2 v) { return std::isnormal(v.x) && std::isnormal(v.y); }
}  // namespace

bool MotionTrack::RestsAt(eng::Vec2 value) const {
    if (!NormalParts(value)) return false;
    if (!moving) return SameBits(rest, value);
    // Ended: from now on it shows `from` until the shown moment moves on, then `to`.
    return SameBits(from, value) && SameBits(to, value) && !EndToCome();
}

bool MotionTrack::EndToCome() const { return eng::E().motionEnds.Running(endSlot); }

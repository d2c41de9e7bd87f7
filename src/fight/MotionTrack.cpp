#include "fight/MotionTrack.h"

#include "engine/Clock.h"
#include "engine/Engine.h"

#include <algorithm>

namespace {
eng::Tweens& Animations() { return eng::E().tweens; }

void EndTimed(uint64_t& id) {
    if (id != 0 && eng::Engine::HasCurrent()) Animations().KillTween(id);
    id = 0;
}
}  // namespace

MotionTrack::~MotionTrack() { EndTimed(timedEnd); }

eng::Vec2 MotionTrack::ValueAt(int64_t at) const {
    if (!moving) return rest;
    if (at >= end) return to;
    return eng::Interpolate(from, to, eng::Clock::SubticksToSeconds(at - start), duration, ease);
}

eng::Vec2 MotionTrack::Shown() const {
    if (!moving) return rest;
    const int64_t shown = Animations().Shown();
    return shown == madeWhileShowing ? from : ValueAt(shown);
}

void MotionTrack::Go(eng::Vec2 target, float seconds, eng::Ease how, std::function<void()> onArrive) {
    from = Shown();
    to = target;
    duration = std::max(0.0f, seconds);
    ease = how;
    start = Animations().StartOfNew();
    end = start + eng::Clock::DurationSubticks(duration);
    madeWhileShowing = Animations().Shown();
    moving = true;
    EndTimed(timedEnd);
    timedEnd = Animations().Timed(static_cast<float>(duration), {.onComplete = std::move(onArrive)});
}

void MotionTrack::Snap(eng::Vec2 value) {
    Go(value, 0.0f, eng::Ease::Linear);
    from = value;
}

void MotionTrack::Set(eng::Vec2 value) {
    rest = value;
    moving = false;
    EndTimed(timedEnd);
}

bool MotionTrack::Running() const { return timedEnd != 0 && Animations().IsRunning(timedEnd); }

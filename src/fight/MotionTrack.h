#pragma once
// One value of the fight's that moves the way an animation does (a card's place, its scale,
// the end-turn button's place): at rest, or on its way to a target with the start, end and
// easing of the tween that shows it, so that what it reads at any moment is what the screen
// shows then, computed from the same ticks.
#include "engine/ScreenObject.h"
#include "engine/Tween.h"

#include <cstdint>

struct MotionTrack {
    eng::Vec2 from{};
    eng::Vec2 to{};
    int64_t start = 0;  // the subtick it counts from
    int64_t end = 0;    // the first frame at or after it shows `to`
    double duration = 0.0;
    eng::Ease ease = eng::Ease::Linear;
    int64_t madeWhileShowing = 0;  // until the shown moment moves on, it shows `from`
    bool moving = false;
    eng::Vec2 rest{};  // the value when not moving

    // The value it has at subtick `at` (as its animation computes it).
    eng::Vec2 ValueAt(int64_t at) const;
    // The value shown now.
    eng::Vec2 Shown() const;
    void Go(eng::Vec2 target, float seconds, eng::Ease how);
    void Set(eng::Vec2 value);  // stops where it is told
    void Stop() { Set(Shown()); }
};

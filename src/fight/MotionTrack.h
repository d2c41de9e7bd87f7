#pragma once
// One value of the fight's that moves the way an animation does (a card's place, its scale,
// the end-turn button's place): at rest, or on its way to a target with the start, end and
// easing of the tween that shows it, so that what it reads at any moment is what the screen
// shows then, computed from the same ticks. Its way has an end in the engine's motion ends
// (eng::MotionEnds): the clock lands on the end, and the move counts as running until the
// animation step that reaches it, exactly as the tween that shows it.
#include "engine/MotionEnds.h"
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
    uint32_t endSlot = eng::MotionEnds::kNoSlot;  // where its way's end is kept, from its first way on

    // The track owns its slot of motion ends and hands it back when it goes (with its card or
    // button): a track is never copied.
    ~MotionTrack();

    // The value it has at subtick `at` (as its animation computes it).
    eng::Vec2 ValueAt(int64_t at) const;
    // The value shown now.
    eng::Vec2 Shown() const;
    // On its way to `target`; `onArrive` runs in the animation step that ends the way (unless
    // the way is replaced or stopped first).
    void Go(eng::Vec2 target, float seconds, eng::Ease how, eng::MotionEnds::Arrival onArrive = {});
    // At `value` at once, yet running until the next animation step, as a tween of no length.
    void Snap(eng::Vec2 value);
    void Set(eng::Vec2 value);  // stops where it is told
    void Stop() { Set(Shown()); }
    // Still on its way: the animation step that ends it has not run yet.
    bool Running() const { return moving && EndToCome(); }
    // Not on its way, and showing exactly `value` at every moment from now on: at rest there,
    // or done with a way that went from it to it. `value` has no zero or non-finite part, so
    // that a way from it to it would show it exactly too.
    bool RestsAt(eng::Vec2 value) const;

private:
    bool EndToCome() const;
};

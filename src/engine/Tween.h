#pragma once
// Timed moves, scales, rotations and fades of screen objects, advanced once per frame by the
// frame loop (after the routines). Game code starts them and forgets them:
//   eng::E().tweens.Move(card, {540, 1500}, 0.3f, eng::Ease::OutQuad,
//                        {.delay = 0.1f, .onComplete = [] { ... }});
//
// Rules:
// - A tween starts from the object's value at the moment it is created and ends by setting
//   the exact target value, on the first frame at which its time (delay plus duration) has
//   elapsed; then its callback runs. Progress comes from the accumulated time, so a 0.3 s
//   move at 60 frames per second lands on its target on the 18th frame.
// - Scaled time by default (nothing moves while the time scale is 0); `unscaled` uses real time.
// - One tween per object and property: a new one replaces (kills) the one running. A killed
//   tween stops where it is and its callback never runs, unless killed with complete = true,
//   which jumps it to its end and runs the callback.
// - A tween whose object has been destroyed is dropped silently (no callback).
// - Rotation is interpolated in plain degrees (no wrap to the shortest way round).
#include "engine/ScreenObject.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace eng {

class Clock;

enum class Ease { Linear, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InOutCubic, InBack, OutBack, InSine, OutSine, InOutSine };

// The eased fraction for a linear fraction t in [0, 1]; Evaluate(e, 0) = 0 and Evaluate(e, 1) = 1.
float Evaluate(Ease ease, float t);

struct TweenOptions {
    float delay = 0.0f;      // seconds before it starts moving (in the tween's own time)
    bool unscaled = false;   // real time instead of scaled time
    std::function<void()> onComplete = nullptr;  // initialised so that {.delay = 0.1f} draws no warning
};

enum class TweenProperty { Position, Scale, Rotation, Alpha };

class Tweens {
public:
    // Each returns the new tween's id (never 0, never reused).
    uint64_t Move(ScreenObject& object, Vec2 to, float duration, Ease ease = Ease::OutQuad, TweenOptions options = {});
    uint64_t Scale(ScreenObject& object, Vec2 to, float duration, Ease ease = Ease::OutQuad, TweenOptions options = {});
    uint64_t Rotate(ScreenObject& object, float degrees, float duration, Ease ease = Ease::OutQuad, TweenOptions options = {});
    uint64_t Fade(ScreenObject& object, float alpha, float duration, Ease ease = Ease::OutQuad, TweenOptions options = {});

    // The frame loop's tween step.
    void Update(const Clock& clock);

    void Kill(uint64_t objectId, bool complete = false);       // every tween of the object
    void Kill(const ScreenObject& object, bool complete = false) { Kill(object.id, complete); }
    void KillTween(uint64_t tweenId, bool complete = false);
    void KillAll();                                            // no callbacks

    bool IsRunning(uint64_t tweenId) const;
    bool IsTweening(uint64_t objectId) const;
    size_t Count() const;
    bool AnyRunning() const { return Count() > 0; }

private:
    struct Tween {
        uint64_t id = 0;
        ScreenTree* tree = nullptr;
        uint64_t objectId = 0;
        TweenProperty property = TweenProperty::Position;
        Vec2 from;
        Vec2 to;
        double duration = 0.0;
        double delay = 0.0;
        double elapsed = 0.0;
        Ease ease = Ease::Linear;
        bool unscaled = false;
        bool dead = false;
        std::function<void()> onComplete;
    };

    uint64_t Start(ScreenObject& object, TweenProperty property, Vec2 to, float duration, Ease ease, TweenOptions&& options);
    bool Alive(const Tween& t) const;
    void Finish(size_t index);  // sets the end value, marks it dead, runs the callback
    void Compact();

    std::vector<Tween> tweens_;  // creation order, which is also the update order
    uint64_t nextId_ = 1;
    int busy_ = 0;  // inside Update or a completing Kill: the list is only compacted at depth 0
};

}  // namespace eng

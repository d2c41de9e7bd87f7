#pragma once
// Timed moves, scales, rotations and fades of screen objects, advanced once per frame by the
// frame loop (after the routines). Game code starts them and forgets them:
//   eng::E().tweens.Move(card, {540, 1500}, 0.3f, eng::Ease::OutQuad,
//                        {.delay = 0.1f, .onComplete = [] { ... }});
//
// Rules:
// - A tween starts from the object's value at the moment it is created and ends by setting
//   the exact target value, on the first frame at which its time (delay plus duration) has
//   elapsed; then its callback runs. Its time counts from the last tween step before it was
//   made (a tween made before this frame's step has already lived this frame), in subticks,
//   so a 0.3 s move at 60 frames per second lands on its target on the 18th frame.
// - Its end is a timer in the engine's heap: the clock may jump straight to it. A frame that
//   runs sets every running tween to its value at that frame, as if each frame had run.
// - Scaled time by default (nothing moves while the time scale is 0); `unscaled` uses real time.
// - One tween per object and property: a new one replaces (kills) the one running. A killed
//   tween stops where it is and its callback never runs, unless killed with complete = true,
//   which jumps it to its end and runs the callback.
// - A tween whose object has been destroyed is dropped silently (no callback).
// - Rotation is interpolated in plain degrees (no wrap to the shortest way round).
// - A movement the game keeps as numbers of its own (MotionTrack) is no tween: its end is kept
//   by the engine's motion ends (MotionEnds), stepped right after the tweens. It reads the
//   subticks of this step (StartOfNew, Shown), so that it moves with the tweens on the screen.
#include "engine/Clock.h"
#include "engine/ScreenObject.h"
#include "engine/Timers.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace eng {

enum class Ease { Linear, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InOutCubic, InBack, OutBack, InSine, OutSine, InOutSine };

// The eased fraction for a linear fraction t in [0, 1]; Evaluate(e, 0) = 0 and Evaluate(e, 1) = 1.
float Evaluate(Ease ease, float t);
// The value of a movement from `from` to `to` that has run `active` seconds of `duration` (a
// running tween, or a value the game moves the way a tween would).
Vec2 Interpolate(Vec2 from, Vec2 to, double active, double duration, Ease ease);

struct TweenOptions {
    float delay = 0.0f;      // seconds before it starts moving (in the tween's own time)
    bool unscaled = false;   // real time instead of scaled time
    std::function<void()> onComplete = nullptr;  // initialised so that {.delay = 0.1f} draws no warning
};

enum class TweenProperty { Position, Scale, Rotation, Alpha };

class Tweens {
public:
    explicit Tweens(Timers* timers = nullptr) : timers_(timers) {}

    // Each returns the new tween's id (never 0, never reused).
    uint64_t Move(ScreenObject& object, Vec2 to, float duration, Ease ease = Ease::OutQuad, TweenOptions options = {});
    uint64_t Scale(ScreenObject& object, Vec2 to, float duration, Ease ease = Ease::OutQuad, TweenOptions options = {});
    uint64_t Rotate(ScreenObject& object, float degrees, float duration, Ease ease = Ease::OutQuad, TweenOptions options = {});
    uint64_t Fade(ScreenObject& object, float alpha, float duration, Ease ease = Ease::OutQuad, TweenOptions options = {});

    // The frame loop's tween step. (Every headless frame has no tween: that is answered here.)
    void Update(const Clock& clock) {
        // Tweens made from here on (by callbacks, or after this frame's step) count from now.
        steppedScaled_ = clock.scaledSubticks;
        steppedUnscaled_ = clock.unscaledSubticks;
        shownScaled_ = steppedScaled_;
        shownUnscaled_ = steppedUnscaled_;
        if (!tweens_.empty()) StepAll(clock);
    }
    // Before a frame the clock jumped to: sets every running tween to its value at the frame
    // before (the last one skipped), so that what this frame reads before its tween step is
    // what it would read had every frame run. Nothing ends here: no end lies before the jump.
    void CatchUp(int64_t scaledSubticks, int64_t unscaledSubticks) {
        shownScaled_ = std::max(shownScaled_, scaledSubticks);
        shownUnscaled_ = std::max(shownUnscaled_, unscaledSubticks);
        if (!tweens_.empty()) CatchUpAll(scaledSubticks, unscaledSubticks);
    }
    // The subtick of the first frame, counting frames of `perFrame` subticks on from `now`
    // (this frame's tween step included), at which the tween's value satisfies `holds`; its
    // end value counts. Nothing when it never does or the tween is not running.
    std::optional<int64_t> FirstFrameWhere(uint64_t tweenId, int64_t now, int64_t perFrame,
                                           const std::function<bool(Vec2)>& holds) const;
    bool IsUnscaled(uint64_t tweenId) const;

    void Kill(uint64_t objectId, bool complete = false);       // every tween of the object
    void Kill(const ScreenObject& object, bool complete = false) { Kill(object.id, complete); }
    void KillTween(uint64_t tweenId, bool complete = false);
    void KillAll();                                            // no callbacks

    // For movements that the game keeps as numbers of its own (a card's place): the subtick a
    // tween made now counts from, and the subtick whose values the tweened objects show now
    // (the last tween step, or the frame before a jump once it has been caught up).
    int64_t StartOfNew(bool unscaled = false) const { return unscaled ? steppedUnscaled_ : steppedScaled_; }
    int64_t Shown(bool unscaled = false) const { return unscaled ? shownUnscaled_ : shownScaled_; }

    bool IsRunning(uint64_t tweenId) const;
    bool IsTweening(uint64_t objectId) const;
    size_t Count() const;
    bool AnyRunning() const;
    // Whether a timer entry is still the end of a running tween (the heap drops the others).
    bool IsLiveTimer(const TimerEntry& entry) const;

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
        int64_t delaySubticks = 0;  // the delay counted once, not at every step
        int64_t start = 0;  // subticks on its axis: the tween step it counts from
        int64_t end = 0;    // subticks on its axis: the first frame at or after it is the end
        Ease ease = Ease::Linear;
        bool unscaled = false;
        bool dead = false;
        std::function<void()> onComplete;
    };

    uint64_t Start(ScreenObject& object, TweenProperty property, Vec2 to, float duration, Ease ease, TweenOptions&& options);
    bool Alive(const Tween& t) const;
    // The tween of that id still in the list (dead ones stay until the next compaction).
    Tween* Find(uint64_t tweenId);
    const Tween* Find(uint64_t tweenId) const;
    // The value the tween has at `now` on its axis; nothing while in its delay.
    static std::optional<Vec2> ValueAt(const Tween& t, int64_t now);
    void Finish(size_t index);  // sets the end value, marks it dead, runs the callback
    void Compact();

    Timers* timers_;
    void StepAll(const Clock& clock);
    void CatchUpAll(int64_t scaledSubticks, int64_t unscaledSubticks);
    std::vector<Tween> tweens_;  // creation order, which is also the update order
    int64_t steppedScaled_ = 0;    // the clock at the last tween step
    int64_t steppedUnscaled_ = 0;
    int64_t shownScaled_ = 0;      // the subtick of the values last written (step or catch-up)
    int64_t shownUnscaled_ = 0;
    uint64_t nextId_ = 1;
    int busy_ = 0;  // inside Update or a completing Kill: the list is only compacted at depth 0
};

}  // namespace eng

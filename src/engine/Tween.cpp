/*
 * Runs timed changes of an object's position, scale, rotation or alpha, kept as a list in creation
 * order. Start records the value the object has now, the target and the end subtick, and adds that
 * end to the timer heap. Each frame StepAll writes the value ValueAt computes, or hands a tween
 * that has reached its end to Finish, which writes the exact target and runs the callback.
 * Stopping a tween only marks it dead; Compact erases dead ones when busy_ is 0, so callbacks may
 * start or kill tweens while a loop is walking the list by index.
 */
#include "engine/Tween.h"

#include "engine/Clock.h"
#include "engine/Log.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <numbers>

namespace eng {
namespace {

// Half a microsecond in subticks: a tween in its delay moves from the frame its delay is
// reached (within this slack), as the end does.
constexpr int64_t kDelaySlack = 4;

// Rotation and alpha travel in x with y at 0, so one interpolation on Vec2 serves all four
// properties.
Vec2 Read(const ScreenObject& o, TweenProperty p) {
    switch (p) {
        case TweenProperty::Position: return o.position;
        case TweenProperty::Scale: return o.scale;
        case TweenProperty::Rotation: return {o.rotation, 0.0f};
        case TweenProperty::Alpha: return {o.color.a, 0.0f};
    }
    return {};
}

void Write(ScreenObject& o, TweenProperty p, Vec2 v) {
    switch (p) {
        case TweenProperty::Position: o.position = v; break;
        case TweenProperty::Scale: o.scale = v; break;
        case TweenProperty::Rotation: o.rotation = v.x; break;
        case TweenProperty::Alpha: o.color.a = v.x; break;
    }
}

// Exceptions stop here: one that escaped would skip the caller's --busy_, and the list would never
// be compacted again.
void RunCallback(const std::function<void()>& fn) {
    if (!fn) return;
    try {
        fn();
    } catch (const std::exception& ex) {
        LogError("A tween's completion callback threw: {}", ex.what());
    } catch (...) {
        LogError("A tween's completion callback threw");
    }
}

}  // namespace

Vec2 Interpolate(Vec2 from, Vec2 to, double active, double duration, Ease ease) {
    // A zero duration goes straight to the end value instead of dividing by zero. `active` can be
    // slightly negative, because ValueAt lets a tween move up to kDelaySlack subticks before its
    // delay is over.
    const float f = duration > 0.0 ? Evaluate(ease, static_cast<float>(std::max(0.0, active) / duration)) : 1.0f;
    return from + (to - from) * f;
}

float Evaluate(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    constexpr float kBack = 1.70158f;
    constexpr float kPi = std::numbers::pi_v<float>;
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return 1.0f - (1.0f - t) * (1.0f - t);
        // The two halves meet at 0.5 and mirror each other: t = 0.25 gives 0.125, t = 0.75 gives
        // 0.875.
        case Ease::InOutQuad: return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: { const float u = 1.0f - t; return 1.0f - u * u * u; }
        case Ease::InOutCubic: {
            if (t < 0.5f) return 4.0f * t * t * t;
            const float u = 1.0f - t;
            return 1.0f - 4.0f * u * u * u;
        }
        // The Back eases leave the range 0 to 1: at t = 0.5 InBack gives about -0.088 and OutBack
        // about 1.088, so the written value can pass the start or the target for a while.
        case Ease::InBack: return (kBack + 1.0f) * t * t * t - kBack * t * t;
        case Ease::OutBack: { const float u = t - 1.0f; return 1.0f + (kBack + 1.0f) * u * u * u + kBack * u * u; }
        case Ease::InSine: return 1.0f - std::cos(t * kPi * 0.5f);
        case Ease::OutSine: return std::sin(t * kPi * 0.5f);
        case Ease::InOutSine: return 0.5f * (1.0f - std::cos(t * kPi));
    }
    return t;
}

uint64_t Tweens::Move(ScreenObject& object, Vec2 to, float duration, Ease ease, TweenOptions options) {
    return Start(object, TweenProperty::Position, to, duration, ease, std::move(options));
}

uint64_t Tweens::Scale(ScreenObject& object, Vec2 to, float duration, Ease ease, TweenOptions options) {
    return Start(object, TweenProperty::Scale, to, duration, ease, std::move(options));
}

uint64_t Tweens::Rotate(ScreenObject& object, float degrees, float duration, Ease ease, TweenOptions options) {
    return Start(object, TweenProperty::Rotation, {degrees, 0.0f}, duration, ease, std::move(options));
}

uint64_t Tweens::Fade(ScreenObject& object, float alpha, float duration, Ease ease, TweenOptions options) {
    return Start(object, TweenProperty::Alpha, {alpha, 0.0f}, duration, ease, std::move(options));
}

uint64_t Tweens::Start(ScreenObject& object, TweenProperty property, Vec2 to, float duration, Ease ease,
                       TweenOptions&& options) {
    // The running tween of this property stops where it is; the new one takes over from there.
    for (Tween& t : tweens_)
        if (!t.dead && t.objectId == object.id && t.property == property) t.dead = true;

    Tween t;
    t.tree = &object.Tree();
    t.objectId = object.id;
    t.property = property;
    // Read now, not when the delay ends: a change made to the property during the delay is
    // overwritten once the tween moves.
    t.from = Read(object, property);
    t.to = to;
    t.ease = ease;
    // Ids rise with each push_back, which Find's binary search depends on.
    t.id = nextId_++;
    t.duration = std::max(0.0f, duration);
    t.delay = std::max(0.0f, options.delay);
    t.delaySubticks = std::llround(t.delay * Clock::kSubticksPerSecond);
    t.unscaled = options.unscaled;
    t.start = t.unscaled ? steppedUnscaled_ : steppedScaled_;
    t.end = t.start + Clock::DurationSubticks(t.delay + t.duration);
    t.onComplete = std::move(options.onComplete);
    // The entry of a tween replaced above stays in the heap; IsLiveTimer answers false for it from
    // now on.
    if (timers_)
        timers_->Add(t.unscaled ? TimeAxis::Unscaled : TimeAxis::Scaled,
                     {.due = t.end, .kind = TimerEntry::Kind::Tween, .id = t.id});
    tweens_.push_back(std::move(t));
    return tweens_.back().id;
}

// The object is looked up by id each time, so a tween never holds a pointer to an object that may
// have been destroyed.
bool Tweens::Alive(const Tween& t) const { return !t.dead && t.tree->Find(t.objectId) != nullptr; }

// Callers raise busy_ first, so that a Kill inside the callback cannot compact the list under
// their index. The end value is written and the tween marked dead before the callback runs, so the
// callback sees the final state and cannot finish the same tween twice.
void Tweens::Finish(size_t index) {
    Tween& t = tweens_[index];
    if (ScreenObject* o = t.tree->Find(t.objectId)) Write(*o, t.property, t.to);
    t.dead = true;
    // Moved out first: the callback may start tweens, which can grow the list.
    std::function<void()> callback = std::move(t.onComplete);
    t.onComplete = nullptr;
    RunCallback(callback);
}

void Tweens::StepAll(const Clock& clock) {
    ++busy_;
    // Tweens started during this step (by callbacks) first move on the next frame.
    const size_t count = tweens_.size();
    for (size_t i = 0; i < count; ++i) {
        Tween& t = tweens_[i];
        if (t.dead) continue;
        ScreenObject* o = t.tree->Find(t.objectId);
        // An earlier callback in this same step may have destroyed the object.
        if (!o) {
            t.dead = true;
            continue;
        }
        const int64_t now = t.unscaled ? clock.unscaledSubticks : clock.scaledSubticks;
        if (now >= t.end) {
            // `t` must not be used after this call, since a callback that starts a tween can
            // reallocate the list.
            Finish(i);
            continue;
        }
        if (const auto v = ValueAt(t, now)) Write(*o, t.property, *v);
    }
    --busy_;
    if (busy_ == 0) Compact();
}

// With a delay of 100 subticks, an elapsed time of 95 still gives nothing, while 96 already gives
// the start value, because 96 + 4 reaches 100.
std::optional<Vec2> Tweens::ValueAt(const Tween& t, int64_t now) {
    if (now >= t.end) return t.to;
    const int64_t elapsed = now - t.start;
    if (elapsed + kDelaySlack < t.delaySubticks) return std::nullopt;  // still in its delay
    return Interpolate(t.from, t.to, Clock::SubticksToSeconds(elapsed) - t.delay, t.duration, t.ease);
}

void Tweens::CatchUpAll(int64_t scaledSubticks, int64_t unscaledSubticks) {
    for (const Tween& t : tweens_) {
        if (t.dead) continue;
        ScreenObject* o = t.tree->Find(t.objectId);
        if (!o) continue;
        const int64_t at = t.unscaled ? unscaledSubticks : scaledSubticks;
        // A subtick no later than the last step has nothing new to show, and a tween at its end is
        // left to StepAll, which also runs its callback.
        if (at <= (t.unscaled ? steppedUnscaled_ : steppedScaled_) || at >= t.end) continue;
        if (const auto v = ValueAt(t, at)) Write(*o, t.property, *v);
    }
}

std::optional<int64_t> Tweens::FirstFrameWhere(uint64_t tweenId, int64_t now, int64_t perFrame,
                                               const std::function<bool(Vec2)>& holds) const {
    for (const Tween& t : tweens_) {
        if (t.id != tweenId) continue;
        if (!Alive(t) || perFrame <= 0) return std::nullopt;
        // The end is tested after the value, so the target gets its turn: with now = 0, perFrame =
        // 10 and an end at 25, the frames 0, 10, 20 and 30 are tried, the last one with the target
        // value. A perFrame of 0 would never get there, hence the check above.
        for (int64_t at = now;; at += perFrame) {
            if (const auto v = ValueAt(t, at); v && holds(*v)) return at;
            if (at >= t.end) return std::nullopt;
        }
    }
    return std::nullopt;
}

bool Tweens::IsUnscaled(uint64_t tweenId) const {
    const Tween* t = Find(tweenId);
    return t && t->unscaled;
}

// The dead flag is tested again at each index, since a callback run by an earlier Finish may have
// killed later tweens of the object.
void Tweens::Kill(uint64_t objectId, bool complete) {
    ++busy_;
    // Tweens that callbacks start from here are left alone.
    const size_t count = tweens_.size();
    for (size_t i = 0; i < count; ++i) {
        if (tweens_[i].dead || tweens_[i].objectId != objectId) continue;
        if (complete)
            Finish(i);
        else
            tweens_[i].dead = true;
    }
    --busy_;
    if (busy_ == 0) Compact();
}

void Tweens::KillTween(uint64_t tweenId, bool complete) {
    Tween* t = Find(tweenId);
    if (!t || t->dead) return;
    if (!complete) {
        t->dead = true;  // the next step takes it out of the list
        return;
    }
    ++busy_;
    // Finish takes an index, which stays valid if the callback makes the list grow; the pointer
    // would not.
    Finish(static_cast<size_t>(t - tweens_.data()));
    --busy_;
    if (busy_ == 0) Compact();
}

Tweens::Tween* Tweens::Find(uint64_t tweenId) {
    return const_cast<Tween*>(static_cast<const Tweens*>(this)->Find(tweenId));
}

// May return a tween already marked dead, so callers that need a running one check that
// themselves. The pointer holds only until the list next grows or is compacted.
const Tweens::Tween* Tweens::Find(uint64_t tweenId) const {
    // Ids grow in creation order, which is the list's order.
    const auto it = std::lower_bound(tweens_.begin(), tweens_.end(), tweenId,
                                     [](const Tween& t, uint64_t id) { return t.id < id; });
    return it != tweens_.end() && it->id == tweenId ? &*it : nullptr;
}

void Tweens::KillAll() {
    for (Tween& t : tweens_) t.dead = true;
    if (busy_ == 0) Compact();
}

bool Tweens::IsRunning(uint64_t tweenId) const {
    const Tween* t = Find(tweenId);
    return t && Alive(*t);
}

// A false answer lets the heap drop the entry for good. That holds for a killed tween because
// `dead` is never reset and ids are not reused.
bool Tweens::IsLiveTimer(const TimerEntry& entry) const {
    const Tween* t = Find(entry.id);
    return t && Alive(*t) && t->end == entry.due;
}

bool Tweens::IsTweening(uint64_t objectId) const {
    return std::any_of(tweens_.begin(), tweens_.end(),
                       [&](const Tween& t) { return t.objectId == objectId && Alive(t); });
}

// Counts tweens still in their delay, but not dead ones awaiting compaction or those whose object
// is gone.
size_t Tweens::Count() const {
    return static_cast<size_t>(
        std::count_if(tweens_.begin(), tweens_.end(), [&](const Tween& t) { return Alive(t); }));
}

bool Tweens::AnyRunning() const {
    return std::any_of(tweens_.begin(), tweens_.end(), [&](const Tween& t) { return Alive(t); });
}

// Shifts the remaining tweens down, so it may run only when no loop or Finish is in progress.
// Their order is kept, as Find needs.
void Tweens::Compact() {
    std::erase_if(tweens_, [](const Tween& t) { return t.dead; });
}

}  // namespace eng

#include "engine/Tween.h"

#include "engine/Clock.h"
#include "engine/Log.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <numbers>

namespace eng {
namespace {

// Frame times are floats added up in doubles; this absorbs their last-bit error so that a
// tween ends on the frame its time is reached, never one frame late.
constexpr double kTimeEpsilon = 1e-6;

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

float Evaluate(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    constexpr float kBack = 1.70158f;
    constexpr float kPi = std::numbers::pi_v<float>;
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return 1.0f - (1.0f - t) * (1.0f - t);
        case Ease::InOutQuad: return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: { const float u = 1.0f - t; return 1.0f - u * u * u; }
        case Ease::InOutCubic: {
            if (t < 0.5f) return 4.0f * t * t * t;
            const float u = 1.0f - t;
            return 1.0f - 4.0f * u * u * u;
        }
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
    t.id = nextId_++;
    t.tree = &object.Tree();
    t.objectId = object.id;
    t.property = property;
    t.from = Read(object, property);
    t.to = to;
    t.duration = std::max(0.0f, duration);
    t.delay = std::max(0.0f, options.delay);
    t.ease = ease;
    t.unscaled = options.unscaled;
    t.onComplete = std::move(options.onComplete);
    tweens_.push_back(std::move(t));
    return tweens_.back().id;
}

bool Tweens::Alive(const Tween& t) const { return !t.dead && t.tree->Find(t.objectId) != nullptr; }

void Tweens::Finish(size_t index) {
    Tween& t = tweens_[index];
    if (ScreenObject* o = t.tree->Find(t.objectId)) Write(*o, t.property, t.to);
    t.dead = true;
    // Moved out first: the callback may start tweens, which can grow the list.
    std::function<void()> callback = std::move(t.onComplete);
    t.onComplete = nullptr;
    RunCallback(callback);
}

void Tweens::Update(const Clock& clock) {
    ++busy_;
    // Tweens started during this step (by callbacks) first move on the next frame.
    const size_t count = tweens_.size();
    for (size_t i = 0; i < count; ++i) {
        Tween& t = tweens_[i];
        if (t.dead) continue;
        ScreenObject* o = t.tree->Find(t.objectId);
        if (!o) {
            t.dead = true;
            continue;
        }
        t.elapsed += t.unscaled ? clock.unscaledDeltaTime : clock.deltaTime;
        const double active = t.elapsed - t.delay;
        if (active + kTimeEpsilon < 0.0) continue;  // still in its delay
        if (active + kTimeEpsilon >= t.duration) {
            Finish(i);
            continue;
        }
        const float f = Evaluate(t.ease, static_cast<float>(active / t.duration));
        Write(*o, t.property, t.from + (t.to - t.from) * f);
    }
    --busy_;
    if (busy_ == 0) Compact();
}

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
    ++busy_;
    for (size_t i = 0; i < tweens_.size(); ++i) {
        if (tweens_[i].dead || tweens_[i].id != tweenId) continue;
        if (complete)
            Finish(i);
        else
            tweens_[i].dead = true;
        break;
    }
    --busy_;
    if (busy_ == 0) Compact();
}

void Tweens::KillAll() {
    for (Tween& t : tweens_) t.dead = true;
    if (busy_ == 0) Compact();
}

bool Tweens::IsRunning(uint64_t tweenId) const {
    for (const Tween& t : tweens_)
        if (t.id == tweenId) return Alive(t);
    return false;
}

bool Tweens::IsTweening(uint64_t objectId) const {
    return std::any_of(tweens_.begin(), tweens_.end(), [&](const Tween& t) { return t.objectId == objectId && Alive(t); });
}

size_t Tweens::Count() const {
    return static_cast<size_t>(std::count_if(tweens_.begin(), tweens_.end(), [&](const Tween& t) { return Alive(t); }));
}

void Tweens::Compact() {
    std::erase_if(tweens_, [](const Tween& t) { return t.dead; });
}

}  // namespace eng

#include "engine/Engine.h"

#include "engine/Log.h"

namespace eng {

Engine::Engine(std::filesystem::path assetRoot, std::unique_ptr<PreferenceStore> store)
    : assets(std::move(assetRoot)), prefs(store ? std::move(store) : PreferenceStore::InMemory()) {
    // What the game parses is kept for the game's life unless its host shares a cache.
    assets.UseCache(std::make_shared<ContentCache>(assets.Root()));
    current_ = this;
}

Engine::~Engine() {
    // Entities first: their OnDestroy handlers and routine frames still see every subsystem.
    world.DestroyAllNow();
    if (current_ == this) current_ = nullptr;
}

void Engine::NoEngine() { throw std::logic_error("no engine is running"); }

void Engine::Tick(float dt) {
    clock.Advance(dt);
    RunFrame();
}

void Engine::TickTicks(int64_t ticks) {
    clock.AdvanceTicks(ticks);
    // A jump: what this frame reads of a tween before the tween step is its value of the
    // frame before, as if that frame had run.
    if (ticks > 1)
        tweens.CatchUp(clock.scaledSubticks - clock.OneTickScaledSubticks(), clock.unscaledSubticks - Clock::kSubticksPerTick);
    RunFrame();
}

void Engine::RunFrame() {
    input.BeginFrame();
    updatedBelow_ = world.NextId();
    const bool woken = input.ChangedThisFrame() && world.WakeForInput();
    world.RunUpdates();
    if (woken) world.RestAgain();
    world.RunLateUpdates();
    routines.RunFrame();
    tweens.Update(clock);
    motionEnds.Step(clock.scaledSubticks);
    world.FlushDestroyed();
    scenes.ProcessFrame();
    if (onRender) onRender();
    // Entries that no longer stand for anything leave the heap once their time has come, also
    // in a clock that never jumps (the window), so that it does not grow for ever. (Most frames
    // the top is still ahead: nothing is asked.)
    timers.DropSpent(TimeAxis::Scaled, clock.scaledSubticks,
                     [&](const TimerEntry& t) { return IsLiveTimer(TimeAxis::Scaled, t); });
    timers.DropSpent(TimeAxis::Unscaled, clock.unscaledSubticks,
                     [&](const TimerEntry& t) { return IsLiveTimer(TimeAxis::Unscaled, t); });
}

void Engine::WakeWhenTween(uint64_t tweenId, const std::function<bool(Vec2)>& holds) {
    const bool unscaled = tweens.IsUnscaled(tweenId);
    const int64_t now = unscaled ? clock.unscaledSubticks : clock.scaledSubticks;
    const int64_t perFrame = unscaled ? Clock::kSubticksPerTick : clock.OneTickScaledSubticks();
    if (const auto at = tweens.FirstFrameWhere(tweenId, now, perFrame, holds))
        timers.Add(unscaled ? TimeAxis::Unscaled : TimeAxis::Scaled, {.due = *at, .kind = TimerEntry::Kind::WakeUp});
}

bool Engine::IsLiveTimer(TimeAxis axis, const TimerEntry& entry) const {
    switch (entry.kind) {
        case TimerEntry::Kind::Routine: return routines.IsLiveTimer(entry);
        case TimerEntry::Kind::Tween: return tweens.IsLiveTimer(entry);
        case TimerEntry::Kind::MotionEnd: return motionEnds.IsLiveTimer(entry);
        case TimerEntry::Kind::WakeUp:
            return entry.due > (axis == TimeAxis::Scaled ? clock.scaledSubticks : clock.unscaledSubticks);
    }
    return false;
}

}  // namespace eng

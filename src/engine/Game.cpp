#include "engine/Game.h"

#include "engine/Log.h"
#include "engine/StoreOpener.h"

#include <algorithm>
#include <cmath>

namespace eng {

Game::Game(Options options) : options_(std::move(options)) {
    std::unique_ptr<PreferenceStore> store;
    if (!options_.dataDir.empty()) {
        // Sets a damaged file aside and falls back to a backup or to memory; never throws.
        OpenedStore opened = OpenPreferenceStore(options_.dataDir);
        store = std::move(opened.store);
        storeOpening = std::move(opened.opening);
    }
    // An in-memory store that was asked for (a fresh install for the bot or a test) keeps its
    // writes as long as it was meant to: it is not a store that failed to open, so its writes
    // succeed and the player is not told that nothing is saved.
    engine_ = std::make_unique<Engine>(options_.assets, std::move(store));
    if (!options_.overlay.empty()) engine_->assets.SetOverlay(options_.overlay);
    if (options_.content) engine_->assets.UseCache(options_.content);
}

Game::~Game() = default;

float Game::NextStep() const {
    const float step = options_.fixedStep;
    if (!options_.clockJump) return step;
    const Engine& e = *engine_;
    if (e.input.HasPendingEvents() || e.tweens.AnyRunning() || e.scenes.Busy()) return step;
    if (needsFrames && needsFrames()) return step;
    const auto wake = e.routines.NextWakeUp();
    if (wake.needsFrames || wake.unscaled || !wake.scaled || e.clock.timeScale <= 0.0f) return step;
    // Land exactly on the earliest wake-up, a whole number of steps ahead.
    const double gap = *wake.scaled - e.clock.time;
    double steps = std::max(1.0, std::ceil(gap / step - 1e-6));
    // Never past the tick of the next queued input.
    if (const auto next = inputs.NextTick())
        steps = std::min(steps, std::max(1.0, static_cast<double>(*next - e.clock.UnscaledTick())));
    return static_cast<float>(steps * step);
}

void Game::Tick() {
    inputs.FeedDue(engine_->clock.UnscaledTick(), engine_->input);  // before the step is chosen
    Tick(NextStep());
}

void Game::Tick(float dt) {
    inputs.FeedDue(engine_->clock.UnscaledTick(), engine_->input);
    engine_->Tick(dt);
    ++framesRun;
}

void Game::RunFrames(int frames) {
    for (int i = 0; i < frames; ++i) Tick();
}

void Game::RunFor(double seconds) {
    const double end = engine_->clock.time + seconds;
    while (engine_->clock.time + 1e-9 < end) Tick();
}

bool Game::RunUntil(const std::function<bool()>& cond, double maxSeconds) {
    const double end = engine_->clock.unscaledTime + maxSeconds;
    while (!cond()) {
        if (engine_->clock.unscaledTime >= end) return false;
        Tick();
    }
    return true;
}

void Game::QueueTap(float x, float y) {
    const int64_t now = engine_->clock.UnscaledTick();
    inputs.Add(now, {InputEvent::Kind::PointerDown, {x, y}});
    inputs.Add(now + 1, {InputEvent::Kind::PointerUp, {x, y}});
}

void Game::QueueDrag(float fromX, float fromY, float toX, float toY, int steps) {
    steps = std::max(0, steps);
    const int64_t now = engine_->clock.UnscaledTick();
    inputs.Add(now, {InputEvent::Kind::PointerDown, {fromX, fromY}});
    for (int i = 1; i <= steps; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        inputs.Add(now + i, {InputEvent::Kind::PointerMove, {fromX + (toX - fromX) * t, fromY + (toY - fromY) * t}});
    }
    inputs.Add(now + steps + 1, {InputEvent::Kind::PointerUp, {toX, toY}});
}

void Game::Tap(float x, float y) {
    QueueTap(x, y);
    RunFrames(2);
}

void Game::Drag(float fromX, float fromY, float toX, float toY, int steps) {
    QueueDrag(fromX, fromY, toX, toY, steps);
    RunFrames(std::max(0, steps) + 2);
}

}  // namespace eng

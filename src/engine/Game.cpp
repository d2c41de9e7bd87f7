#include "engine/Game.h"

#include "engine/Log.h"
#include "engine/StoreOpener.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace eng {

Game::Game(Options options)
    : options_(std::move(options)),
      stepTicks_(std::max<int64_t>(1, std::llround(static_cast<double>(options_.fixedStep) * Clock::kTicksPerSecond))) {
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

int64_t Game::NextStep() {
    const int64_t step = stepTicks_;
    if (!options_.clockJump) return step;
    Engine& e = *engine_;
    // A pointer move only sets where the pointer stands: set it now, and ask the game whether
    // the frame would do anything with the pointer there (the cheap question first).
    if (e.input.ApplyPendingMoves() && PointerNeedsFrames()) return step;
    if (e.input.HasPendingEvents() || e.scenes.Busy() || e.routines.PollsEveryFrame()) return step;
    // A new entity sets itself up in its first Update (unless the game's check below covers it).
    if (e.HasEntitiesNotYetUpdated()) return step;
    // Straight to the earliest timer, a whole number of steps ahead, on whichever axis it is.
    std::optional<int64_t> frames;
    auto consider = [&](TimeAxis axis, int64_t now, double perFrame) {
        const auto due = e.timers.Earliest(axis, [&](const TimerEntry& t) { return e.IsLiveTimer(axis, t); });
        if (!due || perFrame <= 0.0) return;
        const int64_t n = std::max<int64_t>(1, static_cast<int64_t>(std::ceil(static_cast<double>(*due - now) / perFrame)));
        if (!frames || n < *frames) frames = n;
    };
    const double stepSubticks = static_cast<double>(step * Clock::kSubticksPerTick);
    consider(TimeAxis::Scaled, e.clock.scaledSubticks, stepSubticks * e.clock.ScalePerSubtick());
    consider(TimeAxis::Unscaled, e.clock.unscaledSubticks, stepSubticks);
    // Never past the tick of the next queued input: its frame runs one step long, as when every
    // tick is stepped. (Pointer moves may be passed over, below.)
    if (const auto next = inputs.NextTick(); next && !inputs.OnlyPointerMovesDueBy(*next)) {
        const int64_t n = std::max<int64_t>(1, (*next - e.clock.UnscaledTick() + step - 1) / step);
        if (!frames || n < *frames) frames = n;
    }
    // The next frame is due anyway, or nothing is scheduled at all (one step: whatever comes
    // next comes from outside): the game's per-frame checks, the costly question, need not be asked.
    if (frames && *frames == 1) return step;
    if (!frames && inputs.Empty()) return step;
    if (needsFrames && needsFrames()) return step;  // a per-frame check of the game holds now
    PassOverPointerMoves(frames);
    return frames ? *frames * step : step;
}

void Game::PassOverPointerMoves(std::optional<int64_t>& frames) {
    Engine& e = *engine_;
    const int64_t step = stepTicks_;
    const int64_t now = e.clock.UnscaledTick();
    while (const auto next = inputs.NextTick()) {
        // Frame k of the jump is the one the stepped clock gives what is due k-1 steps on.
        const int64_t k = (*next - now + step - 1) / step + 1;
        if (frames && k > *frames) return;
        const int64_t givenUpTo = now + (k - 1) * step;
        // A press, a release, a key or an action has a frame of its own, one step long as when
        // every tick is stepped (what it sets off may read the frame's length): the jump lands
        // on the frame before it.
        if (!inputs.OnlyPointerMovesDueBy(givenUpTo)) {
            frames = k - 1;
            return;
        }
        // Moves are given now; where the game would act on the pointer there, the jump lands on
        // the moves' frame (what the pointer sets off, the held card's state and the aim, reads
        // the clock, never the frame's length). Otherwise they need no frame of their own.
        inputs.FeedDue(givenUpTo, e.input);
        e.input.ApplyPendingMoves();
        if (PointerNeedsFrames()) {
            frames = k;
            return;
        }
    }
}

bool Game::PointerNeedsFrames() const {
    const std::function<bool()>& question = pointerNeedsFrames ? pointerNeedsFrames : needsFrames;
    return question && question();
}

void Game::Tick() {
    inputs.FeedDue(engine_->clock.UnscaledTick(), engine_->input);  // before the step is chosen
    engine_->TickTicks(NextStep());
    ++framesRun;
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
    RunUntilInputsApplied();
}

void Game::Drag(float fromX, float fromY, float toX, float toY, int steps) {
    QueueDrag(fromX, fromY, toX, toY, steps);
    RunUntilInputsApplied();
}

void Game::RunUntilInputsApplied() {
    while (!inputs.Empty() || engine_->input.HasPendingEvents()) Tick();
}

}  // namespace eng

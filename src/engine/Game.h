#pragma once
// The headless facade: boots an engine on an asset directory and a store, steps frames on a
// fixed clock, injects pointer and key input in canvas coordinates and runs until a condition
// or a time limit. Tests, benchmarks, the bot and the window all drive the game through it.
#include "engine/Engine.h"
#include "engine/InputTimeline.h"
#include "engine/StoreOpener.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

namespace eng {

class Game {
public:
    struct Options {
        // Every member has an initialiser so that designated initialisers may leave any out.
        std::filesystem::path assets = {};
        // Content read before the assets' own (the bot's fixture content); empty = none.
        std::filesystem::path overlay = {};
        // Where the parsed content is kept: null = for this game alone; the process's or a
        // caller's cache for the same folders to share one copy between games (ContentCache.h).
        std::shared_ptr<ContentCache> content = {};
        std::filesystem::path dataDir = {};  // empty: an in-memory store (a fresh install), no log file
        float fixedStep = 1.0f / 60.0f;
        // Jump the clock straight to the next timer (a routine's wait, a tween's end) over the
        // frames in which nothing can happen: no input pending, no routine waiting for a
        // frame or a condition, no scene operation, and the game layer's needsFrames says no.
        // Queued pointer moves whose only effect is where the pointer stands (needsFrames still
        // says no with the pointer there) are jumped over too; the next frame that runs sees
        // the pointer at the latest of them. Outcomes are unchanged; only idle frames are
        // skipped.
        bool clockJump = false;
    };

    explicit Game(Options options);
    ~Game();

    Engine& GetEngine() { return *engine_; }
    const Options& GetOptions() const { return options_; }

    void Tick();             // one fixed step (or a jump to the next timer, when allowed)
    void Tick(float dt);     // one frame of dt seconds
    void RunFrames(int frames);
    void RunFor(double seconds);  // simulated scaled seconds
    // Steps until cond() holds or `maxSeconds` of simulated time pass; true if it held.
    bool RunUntil(const std::function<bool()>& cond, double maxSeconds);

    // Input waiting for its tick (the bot's gestures, a replay's inputs): each Tick first hands
    // over what is due, and the clock never jumps past the frame an entry is given to.
    InputTimeline inputs;
    // A tap or a drag queued on `inputs` from the current tick on, one input a tick: a tap is
    // a down and an up; a drag a down, `steps` moves and an up. Nothing runs until ticked.
    void QueueTap(float x, float y);
    void QueueDrag(float fromX, float fromY, float toX, float toY, int steps = 8);

    // Pointer input in canvas coordinates; each is applied at the next frame.
    void PointerDown(float x, float y) { engine_->input.PointerDown(x, y); }
    void PointerMove(float x, float y) { engine_->input.PointerMove(x, y); }
    void PointerUp(float x, float y) { engine_->input.PointerUp(x, y); }
    // The queued gestures above, ticked until every input of them is applied.
    void Tap(float x, float y);                        // down, a frame, up, a frame
    void Drag(float fromX, float fromY, float toX, float toY, int steps = 8);  // down, moves, up
    void RunUntilInputsApplied();  // ticks until the timeline is empty and the input has taken all
    void KeyDown(Key key) { engine_->input.KeyDown(key); }

    // The game layer's answer to "would the next frame change anything" (a per-frame check of
    // the game whose condition holds now); while it says yes the clock never jumps.
    std::function<bool()> needsFrames;
    // The part of needsFrames that reads the pointer. The clock asks it with the pointer moved
    // where queued moves put it, while the rest of needsFrames says no. Unset: needsFrames itself
    // is asked.
    std::function<bool()> pointerNeedsFrames;

    // The game's answer to "is the board idle" (installed by the game layer).
    std::function<bool()> isIdle;
    bool IsIdle() const { return !isIdle || isIdle(); }

    uint64_t framesRun = 0;
    // How the store file was found (damaged and set aside, restored from a backup, in memory).
    StoreOpening storeOpening;

private:
    int64_t NextStep();  // ticks to the next frame that can change something
    // Within the jump of `frames`, hands the queued pointer moves to the input ahead of their
    // ticks, and ends the jump on the first frame whose moves the game acts on, or on the frame
    // before the first other input.
    void PassOverPointerMoves(std::optional<int64_t>& frames);
    bool PointerNeedsFrames() const;
    Options options_;
    int64_t stepTicks_;  // the fixed step in ticks
    std::unique_ptr<Engine> engine_;
};

}  // namespace eng

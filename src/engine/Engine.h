#pragma once
// The platform stand-in in one object: clock, entities, routines, screen objects, tweens,
// scenes, input, assets and preferences, and the frame loop that drives them in this order:
//   input -> Update -> LateUpdate -> routines -> tweens, motion ends -> deferred destroys
//   -> scene ops -> render
// Routine waits, tween ends and motion ends are timers in `timers`; a frame may last several
// ticks when the game's facade jumps the clock over frames in which nothing can happen (Game).
// No game rule lives here. Engine::Current() is the engine of the game running on this thread.
#include "engine/AssetStore.h"
#include "engine/Clock.h"
#include "engine/Input.h"
#include "engine/MotionEnds.h"
#include "engine/PreferenceStore.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"
#include "engine/Timers.h"
#include "engine/ScreenObject.h"
#include "engine/Tween.h"
#include "engine/World.h"

#include <functional>
#include <memory>

namespace eng {

class Engine {
public:
    Engine(std::filesystem::path assetRoot, std::unique_ptr<PreferenceStore> prefs);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Asked many times a frame: the check is inline and the throw is not.
    static Engine& Current() {
        if (!current_) [[unlikely]] NoEngine();
        return *current_;
    }
    static bool HasCurrent() { return current_ != nullptr; }

    // One frame of `dt` real seconds (the window's measured frame).
    void Tick(float dt);
    // One frame of a whole number of ticks: the fixed step, or a jump over frames in which
    // nothing can happen.
    void TickTicks(int64_t ticks);

    // Hook for the renderer: called at the end of each frame (the window draws the tree).
    std::function<void()> onRender;
    // Whether anyone will see the screens. A game nobody watches (the bot's) says no: its
    // screens leave out what only the eye reads (panels, titles, counters, icons, badges) and
    // keep what is touched or what the rules read.
    bool drawn = true;

    Clock clock;
    Timers timers;  // every routine's wait, every tween's end and every motion end
    MotionEnds motionEnds{&timers};  // before the world: the entities' tracks hand their slots back
    World world{*this};
    Scheduler routines{clock, &timers};
    ScreenTree screens;
    Tweens tweens{&timers};
    SceneManager scenes{*this};
    Input input;
    AssetStore assets;
    std::unique_ptr<PreferenceStore> prefs;

    // True while some entity that wants a frame for its first Update has not had it (its set-up
    // runs on the next frame; see kFrameWorkIsAsked in Component).
    bool HasEntitiesNotYetUpdated() const { return world.NewestAwaitingFirstFrame() >= updatedBelow_; }
    // Makes sure a frame runs at the first tween step at which the tween's value satisfies
    // `holds`, for a per-frame check that reads it (the frame after sees the value).
    void WakeWhenTween(uint64_t tweenId, const std::function<bool(Vec2)>& holds);
    // Whether a timer entry still stands for something that will happen.
    bool IsLiveTimer(TimeAxis axis, const TimerEntry& entry) const;

    // Convenience: start a routine owned by an entity.
    uint64_t StartRoutine(Entity& owner, Routine r, RoutineName name = {}) {
        return routines.Start(std::move(r), owner.Id(), name);
    }

private:
    [[noreturn]] static void NoEngine();
    static inline thread_local Engine* current_ = nullptr;  // each thread runs at most one game
    void RunFrame();  // the frame loop's steps, once the clock has advanced
    uint64_t updatedBelow_ = 1;  // entities with a smaller id have had an Update
};

// Shorthands for code that runs inside the current game.
inline Engine& E() { return Engine::Current(); }

}  // namespace eng

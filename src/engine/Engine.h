#pragma once
// The platform stand-in in one object: clock, entities, routines, screen objects, tweens,
// scenes, input, assets and preferences, and the frame loop that drives them in this order:
//   input -> Update -> LateUpdate -> routines -> tweens -> deferred destroys -> scene ops -> render
// No game rule lives here. Engine::Current() is the engine of the game running on this thread.
#include "engine/AssetStore.h"
#include "engine/Clock.h"
#include "engine/Input.h"
#include "engine/PreferenceStore.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"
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

    static Engine& Current();
    static bool HasCurrent();

    // One frame of `dt` real seconds.
    void Tick(float dt);

    // Hook for the renderer: called at the end of each frame (the window draws the tree).
    std::function<void()> onRender;

    Clock clock;
    World world{*this};
    Scheduler routines{clock};
    ScreenTree screens;
    Tweens tweens;
    SceneManager scenes{*this};
    Input input;
    AssetStore assets;
    std::unique_ptr<PreferenceStore> prefs;

    // Convenience: start a routine owned by an entity.
    uint64_t StartRoutine(Entity& owner, Routine r, std::string name = {}) {
        return routines.Start(std::move(r), owner.Id(), std::move(name));
    }
};

// Shorthands for code that runs inside the current game.
inline Engine& E() { return Engine::Current(); }

}  // namespace eng

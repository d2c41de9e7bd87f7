#include "engine/Engine.h"

#include "engine/Log.h"

namespace eng {

namespace {
thread_local Engine* g_current = nullptr;  // each thread runs at most one game
}

Engine::Engine(std::filesystem::path assetRoot, std::unique_ptr<PreferenceStore> store)
    : assets(std::move(assetRoot)), prefs(store ? std::move(store) : PreferenceStore::InMemory()) {
    // What the game parses is kept for the game's life unless its host shares a cache.
    assets.UseCache(std::make_shared<ContentCache>(assets.Root()));
    g_current = this;
}

Engine::~Engine() {
    // Entities first: their OnDestroy handlers and routine frames still see every subsystem.
    world.DestroyAllNow();
    if (g_current == this) g_current = nullptr;
}

Engine& Engine::Current() {
    if (!g_current) throw std::logic_error("no engine is running");
    return *g_current;
}

bool Engine::HasCurrent() { return g_current != nullptr; }

void Engine::Tick(float dt) {
    clock.Advance(dt);
    input.BeginFrame();
    world.RunUpdates();
    world.RunLateUpdates();
    routines.RunFrame();
    tweens.Update(clock);
    world.FlushDestroyed();
    scenes.ProcessFrame();
    if (onRender) onRender();
}

}  // namespace eng

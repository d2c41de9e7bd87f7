/*
 * Queues scene loads and unloads and keeps the list of loaded scenes in step with the entities in
 * the world. LoadAsync and UnloadAsync only append to pending_; ProcessFrame takes the front
 * entry, hands it to Load or Unload, marks the SceneOp done and then runs the matching hook. The
 * factory is looked up when the load runs, so a scene may be registered after its load was
 * requested.
 */
#include "engine/Scene.h"

#include "engine/Engine.h"
#include "engine/Log.h"

#include <algorithm>
#include <exception>

namespace eng {
namespace {

// An exception from a hook ends in the log, so it cannot leave ProcessFrame or undo the load or
// unload that came before.
void RunHook(const std::function<void(const std::string&)>& hook, const std::string& scene, const char* what) {
    if (!hook) return;
    try {
        hook(scene);
    } catch (const std::exception& ex) {
        LogError("The {} hook of scene {} threw: {}", what, scene, ex.what());
    } catch (...) {
        LogError("The {} hook of scene {} threw", what, scene);
    }
}

}  // namespace

void SceneManager::Register(std::string name, Factory factory) {
    if (name.empty() || !factory) {
        LogError("A scene needs a name and a factory; registration of \"{}\" ignored", name);
        return;
    }
    factories_[std::move(name)] = std::move(factory);
}

bool SceneManager::IsRegistered(const std::string& name) const { return FactoryOf(name) != nullptr; }

// The pointer leads into a map entry, which stays in place when other names are added; registering
// the same name again overwrites the factory behind it.
const SceneManager::Factory* SceneManager::FactoryOf(const std::string& name) const {
    if (auto own = factories_.find(name); own != factories_.end()) return &own->second;
    if (shared_)
        if (auto found = shared_->find(name); found != shared_->end()) return &found->second;
    return nullptr;
}

// The name is not checked here: an unknown one shows as failed once the operation has run. The
// queue shares ownership of the op, so the load goes ahead even if the caller drops it.
std::shared_ptr<SceneOp> SceneManager::LoadAsync(const std::string& name) {
    auto op = std::make_shared<SceneOp>();
    op->scene = name;
    pending_.push_back({op, true, engine_.clock.frameCount});
    return op;
}

std::shared_ptr<SceneOp> SceneManager::UnloadAsync(const std::string& name) {
    auto op = std::make_shared<SceneOp>();
    op->scene = name;
    pending_.push_back({op, false, engine_.clock.frameCount});
    return op;
}

bool SceneManager::IsLoaded(const std::string& name) const {
    return std::find(loaded_.begin(), loaded_.end(), name) != loaded_.end();
}

void SceneManager::SetActiveScene(const std::string& name) {
    if (!IsLoaded(name)) {
        LogWarn("Scene {} is not loaded and cannot become the active scene", name);
        return;
    }
    active_ = name;
}

Entity& SceneManager::CreateIn(const std::string& sceneName, std::string entityName) {
    return engine_.world.Create(std::move(entityName), sceneName);
}

// Two loads requested in frame 10 complete in frames 11 and 12 at the earliest, as each call takes
// one entry.
void SceneManager::ProcessFrame() {
    // Nothing completes in the frame that asked for it.
    if (pending_.empty() || pending_.front().requestFrame >= engine_.clock.frameCount) return;
    // Taken off the queue first: factories and hooks may queue further operations.
    Pending next = std::move(pending_.front());
    pending_.erase(pending_.begin());
    const bool changed = next.load ? Load(*next.op) : Unload(*next.op);
    // Set before the hook runs, so a hook that looks at the operation finds it done.
    next.op->isDone = true;
    if (changed) RunHook(next.load ? onLoaded : onUnloaded, next.op->scene, next.load ? "loaded" : "unloaded");
}

bool SceneManager::Load(SceneOp& op) {
    const std::string& name = op.scene;
    const Factory* factory = FactoryOf(name);
    if (!factory) {
        LogError("Scene {} is not registered and cannot be loaded", name);
        op.failed = true;
        return false;
    }
    if (IsLoaded(name)) {
        LogWarn("Scene {} is already loaded; not loading it again", name);
        return false;
    }
    // Listed before the factory runs, so that IsLoaded and SetActiveScene already accept the name
    // inside it.
    loaded_.push_back(name);
    try {
        Factory build = *factory;  // a copy: the factory may register scenes
        build(engine_, name);
    } catch (const std::exception& ex) {
        LogError("Scene {} failed to load: {}", name, ex.what());
        op.failed = true;
    } catch (...) {
        LogError("Scene {} failed to load", name);
        op.failed = true;
    }
    if (op.failed) {
        // Take down what the factory had built, so a later load starts clean.
        std::erase(loaded_, name);
        engine_.world.DestroyScene(name);
        engine_.world.FlushDestroyed();
        return false;
    }
    return true;
}

bool SceneManager::Unload(SceneOp& op) {
    const std::string& name = op.scene;
    if (!IsLoaded(name)) {
        LogWarn("Scene {} is not loaded and cannot be unloaded", name);
        op.failed = true;
        return false;
    }
    std::erase(loaded_, name);
    if (active_ == name) active_.clear();
    // Gone by the time the caller sees isDone.
    engine_.world.DestroyScene(name);
    engine_.world.FlushDestroyed();
    return true;
}

}  // namespace eng

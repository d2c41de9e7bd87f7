#include "engine/World.h"

#include "engine/Engine.h"
#include "engine/Log.h"

#include <algorithm>

namespace eng {

World::~World() { DestroyAllNow(); }

Entity& World::Create(std::string name, std::string scene) {
    const uint64_t id = nextId_++;
    auto entity = std::make_unique<Entity>(*this, id, std::move(name));
    entity->scene = std::move(scene);
    Entity& ref = *entity;
    entities_.emplace(id, std::move(entity));
    return ref;
}

void World::Destroy(Entity& entity) {
    if (entity.destroying_) return;
    entity.destroying_ = true;
    pendingDestroy_.push_back(entity.Id());
}

void World::DestroyScene(const std::string& scene) {
    for (auto& [id, e] : entities_)
        if (e->scene == scene) Destroy(*e);
}

void World::FlushDestroyed() {
    // OnDestroy handlers may destroy further entities; keep going until none are pending.
    while (!pendingDestroy_.empty()) {
        std::vector<uint64_t> batch;
        batch.swap(pendingDestroy_);
        for (uint64_t id : batch) {
            auto it = entities_.find(id);
            if (it == entities_.end()) continue;
            Entity& e = *it->second;
            for (auto& c : e.components_) {
                try {
                    c->OnDestroy();
                } catch (const std::exception& ex) {
                    LogError("OnDestroy of {} threw: {}", e.Name(), ex.what());
                }
            }
            engine_.routines.StopAllOf(id);
            if (e.screen_) {
                engine_.tweens.Kill(e.screen_->id);
                engine_.screens.Destroy(*e.screen_);
                e.screen_ = nullptr;
            }
        }
        for (uint64_t id : batch) entities_.erase(id);
    }
}

void World::DestroyAllNow() {
    for (auto& [id, e] : entities_) Destroy(*e);
    FlushDestroyed();
}

Entity* World::Find(uint64_t id) const {
    auto it = entities_.find(id);
    return it == entities_.end() ? nullptr : it->second.get();
}

Entity* World::FindByName(const std::string& name) const {
    for (auto& [id, e] : entities_)
        if (!e->destroying_ && e->Name() == name) return e.get();
    return nullptr;
}

namespace {
// Updates may create entities (they run from the next frame) and destroy them (deferred),
// so walk a snapshot of the ids.
template <class Fn>
void ForEachLive(const std::map<uint64_t, std::unique_ptr<Entity>>& entities, Fn&& fn) {
    std::vector<Entity*> snapshot;
    snapshot.reserve(entities.size());
    for (auto& [id, e] : entities) snapshot.push_back(e.get());
    for (Entity* e : snapshot) {
        if (e->IsDestroying()) continue;
        for (size_t i = 0; i < e->Components().size(); ++i) {
            Component& c = *e->Components()[i];
            if (c.enabled) fn(c);
            if (e->IsDestroying()) break;
        }
    }
}
}  // namespace

void World::RunUpdates() { ForEachLive(entities_, [](Component& c) { c.Update(); }); }
void World::RunLateUpdates() { ForEachLive(entities_, [](Component& c) { c.LateUpdate(); }); }

}  // namespace eng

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
    byId_.emplace(id, &ref);
    entities_.push_back(std::move(entity));
    return ref;
}

void World::Destroy(Entity& entity) {
    if (entity.destroying_) return;
    entity.destroying_ = true;
    pendingDestroy_.push_back(entity.Id());
}

void World::DestroyScene(const std::string& scene) {
    for (auto& e : entities_)
        if (e->scene == scene) Destroy(*e);
}

void World::FlushDestroyed() {
    // The lists keep their storage from one flush to the next; a flush started inside another
    // (an OnDestroy that loads a scene) works on lists of its own.
    std::vector<uint64_t> ownBatch;
    std::vector<std::unique_ptr<Entity>> ownGone;
    const bool nested = flushing_;
    std::vector<uint64_t>& batch = nested ? ownBatch : flushBatch_;
    std::vector<std::unique_ptr<Entity>>& gone = nested ? ownGone : flushGone_;
    flushing_ = true;
    // OnDestroy handlers may destroy further entities; keep going until none are pending.
    while (!pendingDestroy_.empty()) {
        batch.clear();
        batch.swap(pendingDestroy_);
        for (uint64_t id : batch) {
            Entity* found = Find(id);
            if (!found) continue;
            Entity& e = *found;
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
        // Only this batch goes: those its OnDestroy handlers destroyed are still to be told. The
        // list is whole again before any of them is deleted (a destructor may look at the world).
        std::sort(batch.begin(), batch.end());
        for (auto& e : entities_)
            if (e->destroying_ && std::binary_search(batch.begin(), batch.end(), e->id_)) gone.push_back(std::move(e));
        std::erase(entities_, nullptr);
        for (const auto& e : gone) byId_.erase(e->id_);
        gone.clear();
    }
    flushing_ = nested;
}

void World::DestroyAllNow() {
    for (auto& e : entities_) Destroy(*e);
    FlushDestroyed();
}

Entity* World::Find(uint64_t id) const {
    auto it = byId_.find(id);
    return it == byId_.end() ? nullptr : it->second;
}

Entity* World::FindByName(const std::string& name) const {
    for (auto& e : entities_)
        if (!e->destroying_ && e->Name() == name) return e.get();
    return nullptr;
}

// Updates may create entities (they run from the next frame) and destroy them (deferred),
// so walk a snapshot of the entities. The snapshot's storage is kept from frame to frame; an
// update that runs the updates again (a test driving frames from inside one) gets its own.
template <class Fn>
void World::ForEachLive(Fn&& fn) {
    std::vector<Entity*> snapshot = std::move(snapshot_);
    snapshot.clear();
    snapshot.reserve(entities_.size());
    for (auto& e : entities_) snapshot.push_back(e.get());
    for (Entity* e : snapshot) {
        if (e->IsDestroying()) continue;
        for (size_t i = 0; i < e->Components().size(); ++i) {
            Component& c = *e->Components()[i];
            if (c.enabled) fn(c);
            if (e->IsDestroying()) break;
        }
    }
    if (snapshot.capacity() > snapshot_.capacity()) snapshot_ = std::move(snapshot);
}

void World::RunUpdates() {
    ForEachLive([](Component& c) {
        if (c.HasUpdate()) c.Update();
    });
}
void World::RunLateUpdates() {
    ForEachLive([](Component& c) {
        if (c.HasLateUpdate()) c.LateUpdate();
    });
}

}  // namespace eng

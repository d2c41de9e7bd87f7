#pragma once
// Owns every entity. Entities live in creation order (ids only grow), which is the order
// of per-frame updates. Destroy() is deferred to the end of the frame.
#include "engine/Entity.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class Engine;

class World {
public:
    explicit World(Engine& engine) : engine_(engine) {}
    ~World();

    Entity& Create(std::string name, std::string scene = {});
    void Destroy(Entity& entity);          // at the end of this frame
    void Destroy(const EntityRef& ref) { if (auto* e = ref.Get()) Destroy(*e); }
    void DestroyScene(const std::string& scene);
    void FlushDestroyed();                 // the frame loop's deferred-destroy step
    void DestroyAllNow();                  // shutdown

    Entity* Find(uint64_t id) const;
    Entity* FindByName(const std::string& name) const;  // first in creation order
    size_t Count() const { return entities_.size(); }
    template <class Fn> void ForEach(Fn&& fn) const { for (auto& [id, e] : entities_) fn(*e); }

    void RunUpdates();      // Update() of every enabled component, creation order
    void RunLateUpdates();

    Engine& GetEngine() const { return engine_; }

private:
    Engine& engine_;
    std::map<uint64_t, std::unique_ptr<Entity>> entities_;
    std::vector<uint64_t> pendingDestroy_;
    uint64_t nextId_ = 1;
};

}  // namespace eng

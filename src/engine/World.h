#pragma once
// Owns every entity. Entities live in creation order (ids only grow), which is the order
// of per-frame updates. Destroy() is deferred to the end of the frame. They are kept in a
// plain list with an index by id (EntityRef's lookup); the frame steps walk lists of
// the components that have an Update (or a LateUpdate), in the same order: most have neither.
#include "engine/Entity.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class Engine;

class World {
public:
    // Room for the entities a fight has at once from the start, so that neither list grows
    // step by step while the fight runs.
    explicit World(Engine& engine) : engine_(engine) {
        entities_.reserve(kTypicalEntities);
        byId_.reserve(kIdsAtFirst);
        byId_.push_back(nullptr);  // id 0: none
    }
    ~World();

    Entity& Create(std::string name, std::string scene = {});
    void Destroy(Entity& entity);          // at the end of this frame
    void Destroy(const EntityRef& ref) { if (auto* e = ref.Get()) Destroy(*e); }
    void DestroyScene(const std::string& scene);
    void FlushDestroyed();                 // the frame loop's deferred-destroy step
    void DestroyAllNow();                  // shutdown
    // While the OnDestroy handlers of a flush that takes every entity at once run (the end of the
    // game): what goes with them need not be taken apart one by one (each is told in turn anyway).
    bool AllGoing() const { return allGoing_; }

    Entity* Find(uint64_t id) const;
    Entity* FindByName(const std::string& name) const;  // first in creation order
    size_t Count() const { return entities_.size(); }
    uint64_t NextId() const { return nextId_; }  // the id the next entity gets
    // The newest entity that wants a frame for its first Update (kFrameWorkIsAsked in Component);
    // 0: none yet.
    uint64_t NewestAwaitingFirstFrame() const { return newestAwaitingFirstFrame_; }
    // fn may create entities: they are visited too, after the others.
    template <class Fn> void ForEach(Fn&& fn) const {
        for (size_t i = 0; i < entities_.size(); ++i) fn(*entities_[i]);
    }

    void RunUpdates();      // Update() of every enabled component, creation order
    void RunLateUpdates();
    // A frame whose input step changed the pointer's button or a key: the Updates that rest
    // until input (Component::RestUntilInput) take part in its Update pass, then rest again.
    // Wake says whether it woke them (not when a frame inside an update woke them already).
    bool WakeForInput();
    void RestAgain();

    Engine& GetEngine() const { return engine_; }

private:
    friend class Entity;
    friend class Component;
    void LeaveUpdates(Component& component);  // Component::StopUpdates
    void RestUntilInput(Component& component);
    void RestUntilResumed(Component& component);
    void ResumeUpdates(Component& component);
    // Entity::Add's word that a component with that frame step was added (the entity's last).
    void JoinFrameStep(Component& component, bool late);
    void AwaitFirstFrame(uint64_t entityId) { newestAwaitingFirstFrame_ = std::max(newestAwaitingFirstFrame_, entityId); }
    // A frame step under way walks its list itself, not a copy: how far it has come, which
    // the list's changes keep in step (an update may add a component with a step to an entity
    // the walk has yet to pass, which then takes part; a flush inside an update takes
    // components out). Signed: a flush may take out the component being run and all before it.
    struct Pass {
        std::ptrdiff_t at;
        uint64_t below;  // entities made during the pass wait for the next frame
        bool late;
        Pass* outer;     // an update that runs the frame steps again (a test) nests passes
    };
    template <class Fn> void RunPass(bool late, Fn&& fn);
    template <class Gone> void LeaveFrameStep(bool late, Gone&& gone);
    // What FlushDestroyed does with a batch of ids (sorted): its entities out of the list, into
    // `gone`; their components out of a frame step. A batch of a few is found by halving.
    static constexpr size_t kFewGone = 8;
    void TakeOut(const std::vector<uint64_t>& sortedIds, std::vector<std::unique_ptr<Entity>>& gone);
    void LeaveFrameStepOf(bool late, const std::vector<uint64_t>& sortedIds);
    void TakeOutAll(std::vector<std::unique_ptr<Entity>>& gone);
    // Takes `count` components from `first` on out of a frame step's list, every walk under way
    // stepping back over those up to where it is; returns where the list goes on.
    std::vector<Component*>::iterator EraseFromStep(bool late, std::ptrdiff_t first, std::ptrdiff_t count);

    Engine& engine_;
    static constexpr size_t kTypicalEntities = 64;
    std::vector<std::unique_ptr<Entity>> entities_;  // creation order
    // Every id made, by id (0 is none): the entity, or nullptr once it has gone. A word per entity
    // the world has made, against a node of a hashed index made and freed with each of them.
    std::vector<Entity*> byId_;
    static constexpr size_t kIdsAtFirst = 256;  // a fight's entities, and then some
    std::vector<uint64_t> pendingDestroy_;
    std::vector<uint64_t> flushBatch_;                  // FlushDestroyed's working lists
    std::vector<std::unique_ptr<Entity>> flushGone_;
    bool flushing_ = false;
    bool allGoing_ = false;
    // The components that have an Update / a LateUpdate: entities in creation order, each
    // entity's in the order they were added.
    std::vector<Component*> updaters_;
    std::vector<Component*> lateUpdaters_;
    std::vector<Component*> resting_;  // Updates resting until input, woken or not
    bool wokenForInput_ = false;
    Pass* pass_ = nullptr;
    uint64_t nextId_ = 1;
    uint64_t newestAwaitingFirstFrame_ = 0;
};

}  // namespace eng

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
    byId_.push_back(&ref);  // ids are made one after the other: the entity's place is its id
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
    if (pendingDestroy_.empty()) return;  // most frames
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
        // Each entity is in one batch once: a batch as long as the list is the whole world.
        allGoing_ = batch.size() == entities_.size();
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
        const bool whole = allGoing_ && batch.size() == entities_.size();  // none made meanwhile
        allGoing_ = false;
        if (whole) {
            TakeOutAll(gone);
            continue;
        }
        std::sort(batch.begin(), batch.end());
        TakeOut(batch, gone);
        const auto goneNow = [&](const Component* c) {
            const Entity& e = c->GetEntity();
            return e.destroying_ && std::binary_search(batch.begin(), batch.end(), e.id_);
        };
        if (batch.size() <= kFewGone) {
            LeaveFrameStepOf(false, batch);
            LeaveFrameStepOf(true, batch);
        } else {
            LeaveFrameStep(false, goneNow);
            LeaveFrameStep(true, goneNow);
        }
        if (!resting_.empty()) std::erase_if(resting_, goneNow);
        for (const auto& e : gone) byId_[e->id_] = nullptr;
        gone.clear();
    }
    flushing_ = nested;
}

// The end of a game, or of everything a scene left: no list needs taking apart, they are
// emptied; the entities are deleted in creation order, as any batch.
void World::TakeOutAll(std::vector<std::unique_ptr<Entity>>& gone) {
    gone.swap(entities_);
    // Every walk under way has nothing left to visit.
    for (Pass* pass = pass_; pass; pass = pass->outer) pass->at = -1;
    updaters_.clear();
    lateUpdaters_.clear();
    resting_.clear();
    for (const auto& e : gone) byId_[e->id_] = nullptr;
    gone.clear();
}

// The lists are in creation order, that is by id: a few that go (a card leaving the hand) are
// found by halving, not by a walk that looks at every entity.
void World::TakeOut(const std::vector<uint64_t>& sortedIds, std::vector<std::unique_ptr<Entity>>& gone) {
    const auto idBelow = [](const std::unique_ptr<Entity>& e, uint64_t id) { return e->id_ < id; };
    if (sortedIds.size() <= kFewGone) {
        auto from = entities_.begin();
        for (uint64_t id : sortedIds) {
            from = std::lower_bound(from, entities_.end(), id, idBelow);
            if (from == entities_.end()) break;
            if ((*from)->id_ != id) continue;
            gone.push_back(std::move(*from));
            from = entities_.erase(from);
        }
        return;
    }
    for (auto& e : entities_)
        if (e->destroying_ && std::binary_search(sortedIds.begin(), sortedIds.end(), e->id_)) gone.push_back(std::move(e));
    std::erase(entities_, nullptr);
}

void World::LeaveFrameStepOf(bool late, const std::vector<uint64_t>& sortedIds) {
    std::vector<Component*>& list = late ? lateUpdaters_ : updaters_;
    const auto idOf = [](const Component* c) { return c->GetEntity().id_; };
    auto from = list.begin();
    for (uint64_t id : sortedIds) {
        from = std::lower_bound(from, list.end(), id, [&](const Component* c, uint64_t v) { return idOf(c) < v; });
        auto to = from;
        while (to != list.end() && idOf(*to) == id) ++to;
        if (to == from) continue;
        from = EraseFromStep(late, from - list.begin(), to - from);
    }
}

std::vector<Component*>::iterator World::EraseFromStep(bool late, std::ptrdiff_t first, std::ptrdiff_t count) {
    std::vector<Component*>& list = late ? lateUpdaters_ : updaters_;
    // A walk under way steps back over those that leave up to where it is (see LeaveFrameStep).
    for (Pass* pass = pass_; pass; pass = pass->outer)
        if (pass->late == late) pass->at -= std::clamp<std::ptrdiff_t>(pass->at + 1 - first, 0, count);
    return list.erase(list.begin() + first, list.begin() + first + count);
}

void World::DestroyAllNow() {
    for (auto& e : entities_) Destroy(*e);
    FlushDestroyed();
}

Entity* World::Find(uint64_t id) const {
    return id < byId_.size() ? byId_[id] : nullptr;
}

Entity* World::FindByName(const std::string& name) const {
    for (auto& e : entities_)
        if (!e->destroying_ && e->Name() == name) return e.get();
    return nullptr;
}

void World::JoinFrameStep(Component& component, bool late) {
    std::vector<Component*>& list = late ? lateUpdaters_ : updaters_;
    const Entity& entity = component.GetEntity();
    const uint64_t id = entity.id_;
    // In creation order of the entities, and each entity's in the order they were added (a
    // component that comes back from rest takes its old place among its entity's).
    const auto indexIn = [](const Entity& e, const Component* c) {
        return std::find_if(e.components_.begin(), e.components_.end(), [c](const auto& owned) { return owned.get() == c; }) -
               e.components_.begin();
    };
    const auto before = [&](const Component* a, const Component* b) {
        const Entity& ea = a->GetEntity();
        const Entity& eb = b->GetEntity();
        if (ea.id_ != eb.id_) return ea.id_ < eb.id_;
        return indexIn(ea, a) < indexIn(eb, b);
    };
    // Almost always the newest entity, getting its components as it is made (its last).
    const bool last = list.empty() || list.back()->GetEntity().id_ < id ||
                      (list.back()->GetEntity().id_ == id && entity.components_.back().get() == &component);
    const auto at = last ? list.end() : std::upper_bound(list.begin(), list.end(), &component, before);
    const std::ptrdiff_t index = at - list.begin();
    list.insert(at, &component);
    // A walk under way that has passed its entity already keeps to the component it is at; one
    // that has yet to get there takes the new one in.
    for (Pass* pass = pass_; pass; pass = pass->outer)
        if (pass->late == late && index <= pass->at) ++pass->at;
}

template <class Gone>
void World::LeaveFrameStep(bool late, Gone&& gone) {
    std::vector<Component*>& list = late ? lateUpdaters_ : updaters_;
    // A flush inside an update: each walk under way steps back over what leaves up to where it
    // is, so that its next step lands on the first component after it that stays.
    for (Pass* pass = pass_; pass; pass = pass->outer) {
        if (pass->late != late) continue;
        const auto upTo = list.begin() + std::min<std::ptrdiff_t>(pass->at + 1, std::ssize(list));
        pass->at -= std::count_if(list.begin(), upTo, gone);
    }
    std::erase_if(list, gone);
}

void World::LeaveUpdates(Component& component) {
    if (component.rest_ != Component::Rest::None) {
        std::erase(resting_, &component);
        component.rest_ = Component::Rest::None;
    }
    LeaveFrameStep(false, [&component](const Component* c) { return c == &component; });
}

void World::RestUntilInput(Component& component) {
    // A woken one rests again after this frame's pass.
    if (!component.hasUpdate_ || component.rest_ != Component::Rest::None) return;
    component.rest_ = Component::Rest::Resting;
    resting_.push_back(&component);
    LeaveFrameStep(false, [&component](const Component* c) { return c == &component; });
}

void World::RestUntilResumed(Component& component) {
    // One resting until input keeps to that.
    if (!component.hasUpdate_ || component.rest_ != Component::Rest::None) return;
    component.rest_ = Component::Rest::UntilResumed;
    // One component, mostly of a recent entity: looked for from the end.
    const auto found = std::find(updaters_.rbegin(), updaters_.rend(), &component);
    if (found != updaters_.rend()) EraseFromStep(false, updaters_.rend() - found - 1, 1);
}

void World::ResumeUpdates(Component& component) {
    if (!component.hasUpdate_ || component.rest_ == Component::Rest::None) return;
    const Component::Rest was = component.rest_;
    component.rest_ = Component::Rest::None;
    if (was != Component::Rest::UntilResumed) std::erase(resting_, &component);
    if (was != Component::Rest::Woken) JoinFrameStep(component, false);
}

bool World::WakeForInput() {
    if (wokenForInput_ || resting_.empty()) return false;
    wokenForInput_ = true;
    for (Component* c : resting_) {
        c->rest_ = Component::Rest::Woken;
        JoinFrameStep(*c, false);
    }
    return true;
}

void World::RestAgain() {
    if (!wokenForInput_) return;
    wokenForInput_ = false;
    // Those resumed meanwhile have left the resting list and stay.
    for (Component* c : resting_) c->rest_ = Component::Rest::Resting;
    LeaveFrameStep(false, [](const Component* c) { return c->rest_ == Component::Rest::Resting; });
}

// Updates may create entities (they run from the next frame: theirs are last in the list, the
// walk stops at them) and destroy them (deferred).
template <class Fn>
void World::RunPass(bool late, Fn&& fn) {
    const std::vector<Component*>& list = late ? lateUpdaters_ : updaters_;
    Pass pass{.at = 0, .below = nextId_, .late = late, .outer = pass_};
    struct Nest {
        Pass*& current;
        Pass* outer;
        ~Nest() { current = outer; }
    } nest{pass_, pass_};
    pass_ = &pass;
    for (; pass.at < std::ssize(list); ++pass.at) {
        Component& c = *list[static_cast<size_t>(pass.at)];
        const Entity& e = c.GetEntity();
        if (e.id_ >= pass.below) break;
        // An entity destroyed by its own or an earlier update runs no further steps.
        if (c.enabled && !e.destroying_) fn(c);
    }
}

void World::RunUpdates() {
    RunPass(false, [](Component& c) { c.Update(); });
}
void World::RunLateUpdates() {
    RunPass(true, [](Component& c) { c.LateUpdate(); });
}

}  // namespace eng

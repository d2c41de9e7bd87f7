/*
 * Resolves entity handles, dispatches named handlers over an entity's components, and passes
 * frame-step requests on to the World. A handle keeps an id and a World pointer and looks the
 * entity up at each use, so the World must outlive it. Both forms of Call walk the components in
 * the order they were added, and tolerate a list that grows during the walk.
 */
#include "engine/Entity.h"

#include "engine/Engine.h"
#include "engine/SpareRoom.h"
#include "engine/World.h"

namespace eng {

// A null entity leaves id 0 and no world, for which both getters answer nullptr.
EntityRef::EntityRef(const Entity* e) {
    if (e) {
        id_ = e->Id();
        world_ = &e->GetWorld();
    }
}

Entity* EntityRef::Get() const {
    if (!world_ || id_ == 0) return nullptr;
    Entity* e = world_->Find(id_);
    // An entity that is being destroyed at the end of this frame already counts as gone
    // for callers holding a handle.
    return (e && !e->IsDestroying()) ? e : nullptr;
}

Entity* EntityRef::GetIncludingDestroying() const {
    return (world_ && id_ != 0) ? world_->Find(id_) : nullptr;
}

void* Entity::operator new(std::size_t size) { return SpareRoom<sizeof(Entity)>::Take(size); }
void Entity::operator delete(void* room, std::size_t size) { SpareRoom<sizeof(Entity)>::Give(room, size); }

Entity::Entity(World& world, uint64_t id, std::string name) : world_(world), id_(id), name_(std::move(name)) {}

Entity::~Entity() = default;

// Reset by hand from the front, because C++ destroys array elements from the last to the first.
ComponentList::~ComponentList() {
    Owned* owned = Data();
    for (size_t i = 0; i < size_; ++i) owned[i].reset();
}

void ComponentList::Grow() {
    auto grown = std::make_unique<Owned[]>(capacity_ * 2);
    // Fetched before more_ is replaced, since Data() chooses the array by it. The first growth
    // moves 2 owners out of the inline array into room for 4.
    Owned* now = Data();
    for (size_t i = 0; i < size_; ++i) grown[i] = std::move(now[i]);
    more_ = std::move(grown);
    capacity_ *= 2;
}

void Entity::JoinFrameStep(Component& component, bool late) { world_.JoinFrameStep(component, late); }
void Entity::AwaitFirstFrame() { world_.AwaitFirstFrame(id_); }

void Component::StopUpdates() {
    // A repeated call stops here, so the World is told to drop the component once.
    if (!hasUpdate_) return;
    hasUpdate_ = false;
    entity_->GetWorld().LeaveUpdates(*this);
}

void Component::RestUntilInput() { entity_->GetWorld().RestUntilInput(*this); }
void Component::RestUntilResumed() { entity_->GetWorld().RestUntilResumed(*this); }
void Component::ResumeUpdates() { entity_->GetWorld().ResumeUpdates(*this); }

int Entity::Call(std::string_view method, const Payload& data) {
    int called = 0;
    // Index loop: a handler may add components to its own entity.
    for (size_t i = 0; i < components_.size(); ++i) {
        // The reference survives growth of the list: the owning pointers move, the component does
        // not.
        Component& c = *components_[i];
        if (const auto* fn = c.Handlers().Find(method)) {
            (*fn)(c, data);
            ++called;
        }
    }
    return called;
}

int Entity::Call(HandlerBinding& binding, const Payload& data) {
    int called = 0;
    // By index: a handler may add components (which the binding then finds) or call again
    // through the same binding.
    for (size_t i = 0;; ++i) {
        // Scans only as far as the next match. With handlers on components 0 and 2 of three, the
        // first pass scans 0, the second scans 1 and 2, and the third finds nothing left and ends
        // the loop.
        while (i == binding.FoundCount() && binding.scanned_ < components_.size()) {
            Component& c = *components_[binding.scanned_];
            if (const auto* fn = c.Handlers().Find(binding.Name())) binding.AddFound({binding.scanned_, fn});
            ++binding.scanned_;
        }
        if (i == binding.FoundCount()) break;
        const HandlerBinding::Found found = binding.FoundAt(i);
        (*found.fn)(*components_[found.component], data);
        ++called;
    }
    return called;
}

bool Entity::Handles(std::string_view method) const {
    for (const auto& c : components_)
        if (c->Handlers().Find(method)) return true;
    return false;
}

const std::string* Entity::HandlerNamed(std::string_view method) const {
    for (const auto& c : components_)
        if (const std::string* name = c->Handlers().FindName(method)) return name;
    return nullptr;
}

const std::string* Entity::HandlerName(HandlerTable::MethodTag method) const {
    for (const auto& c : components_)
        if (const std::string* name = c->Handlers().NameOf(method)) return name;
    return nullptr;
}

ScreenObject& Entity::Screen() {
    if (!screen_) {
        screen_ = &world_.GetEngine().screens.Create(name_);
        screen_->ownerEntity = id_;
    }
    return *screen_;
}

}  // namespace eng

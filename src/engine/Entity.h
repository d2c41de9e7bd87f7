#pragma once
// Entities own components; components expose named handlers ("Proc", "RemoveBuffDebuff")
// that the event bus and effect callbacks call by name. Destruction is deferred to the end
// of the frame; EntityRef answers "no longer exists" afterwards.
#include "engine/Payload.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace eng {

class Entity;
class World;
class ScreenObject;

// A weak handle by id. Cheap to copy; Get() is nullptr once the entity is destroyed.
class EntityRef {
public:
    EntityRef() = default;
    EntityRef(const Entity* e);  // NOLINT: implicit on purpose
    Entity* Get() const;
    // Also answers an entity whose destruction is pending at the end of this frame.
    Entity* GetIncludingDestroying() const;
    explicit operator bool() const { return Get() != nullptr; }
    Entity* operator->() const { return Get(); }
    uint64_t Id() const { return id_; }
    bool operator==(const EntityRef& o) const { return id_ == o.id_; }
    bool operator<(const EntityRef& o) const { return id_ < o.id_; }
private:
    uint64_t id_ = 0;
    World* world_ = nullptr;
};

class Component;

// The named handlers of one component type. Built once per type; each handler's name is
// written here and nowhere else:
//   static const HandlerTable table = HandlerTable::Of<Poison>()
//       .On<&Poison::Proc>("Proc")
//       .On<&Poison::OnDamage>("OnDamage");   // void OnDamage(const eng::Payload&)
// A subscriber then names the method, not the text (ObserverManager::Subscribe<&Poison::Proc>),
// and the name is looked up here.
class HandlerTable {
public:
    // A plain function (each handler is a lambda without captures): a call through it is one
    // indirect call, not a std::function's two.
    using Fn = void (*)(Component&, const Payload&);
    // Identifies one member function without comparing member pointers (which is unspecified
    // for virtual ones): the address of a variable made once per method.
    using MethodTag = const void*;
    template <auto Method>
    static MethodTag TagOf() { return &Tag<Method>::id; }

    template <class C>
    static HandlerTable Of() { return HandlerTable{}; }

    template <auto Method>
    HandlerTable& On(std::string name) {
        using Traits = MethodTraits<decltype(Method)>;
        using C = typename Traits::Class;
        Fn fn = nullptr;
        if constexpr (Traits::kTakesData)
            fn = [](Component& c, const Payload& p) { (static_cast<C&>(c).*Method)(p); };
        else
            fn = [](Component& c, const Payload&) { (static_cast<C&>(c).*Method)(); };
        entries_.push_back({std::move(name), fn, TagOf<Method>()});
        return *this;
    }
    const Fn* Find(std::string_view name) const {
        const Entry* e = EntryNamed(name);
        return e ? &e->fn : nullptr;
    }
    const std::string* FindName(std::string_view name) const {
        const Entry* e = EntryNamed(name);
        return e ? &e->name : nullptr;
    }
    // The name a method was registered under, or nullptr.
    const std::string* NameOf(MethodTag tag) const {
        for (const auto& e : entries_)
            if (tag && e.tag == tag) return &e.name;
        return nullptr;
    }
    static const HandlerTable& Empty() { static const HandlerTable t; return t; }
private:
    template <auto Method>
    struct Tag { static constexpr char id = 0; };
    template <class M>
    struct MethodTraits;
    template <class C>
    struct MethodTraits<void (C::*)()> { using Class = C; static constexpr bool kTakesData = false; };
    template <class C>
    struct MethodTraits<void (C::*)(const Payload&)> { using Class = C; static constexpr bool kTakesData = true; };

    struct Entry { std::string name; Fn fn; MethodTag tag; };
    const Entry* EntryNamed(std::string_view name) const {
        for (const auto& e : entries_)
            if (e.name == name) return &e;
        return nullptr;
    }
    std::vector<Entry> entries_;
};

// The handlers of one name on one entity, looked up once: a later call finds only the
// components added since (components are added, never removed), so a call through it costs no
// name comparisons. The event bus keeps one per subscription.
class HandlerBinding {
public:
    HandlerBinding() = default;
    // `name` is the name in a component's handler table (it outlives the entity's components).
    explicit HandlerBinding(const std::string& name) : name_(&name) {}
    const std::string& Name() const { return *name_; }
private:
    friend class Entity;
    struct Found { size_t component; const HandlerTable::Fn* fn; };
    size_t FoundCount() const { return inlineCount_ + more_.size(); }
    const Found& FoundAt(size_t i) const { return i < kInline ? inline_[i] : more_[i - kInline]; }
    void AddFound(Found found) {
        if (inlineCount_ < kInline) inline_[inlineCount_++] = found;
        else more_.push_back(found);
    }
    // An entity mostly has one component with a given handler: the first few are kept in
    // place, so that a subscription's first call does not allocate.
    static constexpr size_t kInline = 2;
    const std::string* name_ = nullptr;
    size_t scanned_ = 0;            // components looked at so far
    Found inline_[kInline] = {};    // those with the handler, in component order, then more_
    size_t inlineCount_ = 0;
    std::vector<Found> more_;
};

class Component {
public:
    virtual ~Component() = default;
    Entity& GetEntity() const { return *entity_; }
    // The type's table, made once (a function-local static): bindings keep pointers into it.
    virtual const HandlerTable& Handlers() const { return HandlerTable::Empty(); }
    virtual void Update() {}       // every frame, entities in creation order
    virtual void LateUpdate() {}   // after all Updates
    // A new entity gets a frame of its own for its first Update (its set-up may run there),
    // unless none of its components has a frame step or each that has one declares
    //     static constexpr bool kFrameWorkIsAsked = true;
    // which says: its frame steps, the first one included, do something only while a per-frame
    // check of the game (Game::needsFrames) says so, and the clock asks that check anyway.
    virtual void OnDestroy() {}    // the entity is being destroyed (end of frame)
    bool enabled = true;
    bool HasUpdate() const { return hasUpdate_; }
    bool HasLateUpdate() const { return hasLateUpdate_; }
protected:
    // The frame loop calls this component's Update no more (one whose work was its first frame):
    // it is not visited at all, not even to return at once.
    void StopUpdates();
    // For an Update that has nothing to do until the pointer's button or a key changes (or the
    // component says so): it is left out of the frame step, but for the frames whose input step
    // changed something, where it takes part in its place, until ResumeUpdates.
    void RestUntilInput();
    // For an Update that has nothing to do until the component itself says otherwise: it is left
    // out of the frame step, input frames too, until ResumeUpdates (which the changes that give
    // it work again call).
    void RestUntilResumed();
    void ResumeUpdates();
private:
    friend class Entity;
    friend class World;
    enum class Rest : uint8_t {
        None,     // in the frame step as usual
        Resting,  // out of it
        Woken,    // in it for this frame's input
        UntilResumed,  // out of it, input frames too
    };
    Entity* entity_ = nullptr;
    bool hasUpdate_ = true;  // the type overrides Update (set by Entity::Add)
    bool hasLateUpdate_ = true;
    Rest rest_ = Rest::None;
};

// dynamic_cast<C*>(component) that asks the type system once per component type and thread:
// whether a type is a C, and where its C part lies, never change, and most lookups (Get<C>()
// over an entity's components, a per-frame walk of every entity) are misses. (Where the C part
// lies is the same for every object of one type, as a component holds its Component part once.)
template <class C, class From>
C* ComponentCast(From* component) {
    if (!component) return nullptr;
    // A small open-addressed table by type; plain arrays, as a thread_local without a
    // destructor costs no set-up check at each use. Once it is full a type is asked each time.
    struct Known { const std::type_info* type; bool isC; std::ptrdiff_t offset; };
    constexpr size_t kSlots = 64;
    thread_local Known known[kSlots];
    const std::type_info* type = &typeid(*component);
    const auto at = [component](std::ptrdiff_t offset) {
        return reinterpret_cast<C*>(const_cast<char*>(reinterpret_cast<const char*>(component)) + offset);
    };
    size_t slot = (reinterpret_cast<uintptr_t>(type) >> 4) % kSlots;
    for (size_t probe = 0; probe < kSlots; ++probe, slot = (slot + 1) % kSlots) {
        if (known[slot].type == type) return known[slot].isC ? at(known[slot].offset) : nullptr;
        if (!known[slot].type) {
            C* cast = dynamic_cast<C*>(component);
            const std::ptrdiff_t offset =
                cast ? reinterpret_cast<const char*>(cast) - reinterpret_cast<const char*>(component) : 0;
            known[slot] = {type, cast != nullptr, offset};
            return cast;
        }
    }
    return dynamic_cast<C*>(component);
}

// An entity's components in the order they were added. Most entities have one or two (a card:
// its own and the bus's remover), which are kept in place, so that making and destroying an
// entity needs no list of its own on the heap; more move to the heap together. They are
// destroyed in the order they were added.
class ComponentList {
public:
    using Owned = std::unique_ptr<Component>;
    ComponentList() = default;
    ~ComponentList();
    ComponentList(const ComponentList&) = delete;
    ComponentList& operator=(const ComponentList&) = delete;
    const Owned* begin() const { return Data(); }
    const Owned* end() const { return Data() + size_; }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const Owned& operator[](size_t i) const { return Data()[i]; }
    const Owned& back() const { return Data()[size_ - 1]; }
    void push_back(Owned component) {
        if (size_ == capacity_) Grow();
        Data()[size_++] = std::move(component);
    }
private:
    void Grow();  // to twice the room, on the heap
    static constexpr size_t kInline = 2;
    const Owned* Data() const { return more_ ? more_.get() : inline_; }
    Owned* Data() { return more_ ? more_.get() : inline_; }
    Owned inline_[kInline];
    std::unique_ptr<Owned[]> more_;  // all of them, once there are more than kInline
    size_t size_ = 0;
    size_t capacity_ = kInline;
};

class Entity {
public:
    Entity(World& world, uint64_t id, std::string name);
    ~Entity();
    Entity(const Entity&) = delete;
    Entity& operator=(const Entity&) = delete;
    // Entities come and go all game long (a drawn card, a scene's screens): a gone one's room
    // is kept for the next.
    static void* operator new(std::size_t size);
    static void operator delete(void* room, std::size_t size);

    uint64_t Id() const { return id_; }
    const std::string& Name() const { return name_; }
    World& GetWorld() const { return world_; }
    bool IsDestroying() const { return destroying_; }

    // The scene that owns the entity ("" for persistent entities that survive scene unloads).
    std::string scene;

    template <class C, class... Args>
    C& Add(Args&&... args) {
        auto owned = std::make_unique<C>(std::forward<Args>(args)...);
        C& ref = *owned;
        owned->entity_ = this;
        // The frame loop calls only the steps a type has of its own (most have neither).
        owned->hasUpdate_ = !std::is_same_v<decltype(&C::Update), void (Component::*)()>;
        owned->hasLateUpdate_ = !std::is_same_v<decltype(&C::LateUpdate), void (Component::*)()>;
        components_.push_back(std::move(owned));
        if (ref.hasUpdate_) JoinFrameStep(ref, false);
        if (ref.hasLateUpdate_) JoinFrameStep(ref, true);
        if constexpr (!FrameWorkIsAsked<C>())
            if (ref.hasUpdate_ || ref.hasLateUpdate_) AwaitFirstFrame();
        return ref;
    }
    template <class C>
    C* Get() const {
        for (const auto& c : components_)
            if (auto* p = ComponentCast<C>(c.get())) return p;
        return nullptr;
    }
    const ComponentList& Components() const { return components_; }

    // Calls the named handler on every component that has one; returns how many ran.
    // Exceptions from a handler propagate to the caller (the bus logs them).
    int Call(std::string_view method, const Payload& data = {});
    // The same through a binding made for this entity; it calls the components in the same
    // order, including one that a handler adds during the call.
    int Call(HandlerBinding& binding, const Payload& data = {});
    // Does any component have a handler of that name?
    bool Handles(std::string_view method) const;
    // The name under which a component registered the method (HandlerTable::TagOf), or nullptr.
    const std::string* HandlerName(HandlerTable::MethodTag method) const;
    // The name as a component's table holds it (for a HandlerBinding), or nullptr.
    const std::string* HandlerNamed(std::string_view method) const;

    // The screen object of the entity, created on first use and destroyed with it.
    ScreenObject& Screen();
    ScreenObject* ScreenIfAny() const { return screen_; }

private:
    friend class World;
    void JoinFrameStep(Component& component, bool late);  // the world's frame step calls it from now on
    void AwaitFirstFrame();  // the next frame runs for this entity's first Update
    template <class C>
    static constexpr bool FrameWorkIsAsked() {
        if constexpr (requires { C::kFrameWorkIsAsked; }) return C::kFrameWorkIsAsked;
        else return false;
    }
    World& world_;
    uint64_t id_;
    std::string name_;
    bool destroying_ = false;
    ComponentList components_;
    ScreenObject* screen_ = nullptr;
};

}  // namespace eng

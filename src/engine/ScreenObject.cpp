/*
 * Keeps a tree of screen objects with nested transforms, and answers where an object is, what a
 * point hits and in which order to draw. Position, rotation and scale are relative to the parent;
 * world values are worked out by walking the parent links on each call, so nothing cached can go
 * stale. ScreenTree owns the objects in slots_ and finds them by id through slotOfId_, while
 * parent_ and children_ are plain pointers that SetParent, Create and Destroy must keep matched.
 * The order of children_ is both the drawing order and, reversed, the hit order.
 */
#include "engine/ScreenObject.h"

#include "engine/Log.h"
#include "engine/SpareRoom.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <ostream>

namespace eng {
namespace {

// Turns the x axis towards the y axis: (1, 0) by 90 degrees gives (0, 1), up to rounding.
Vec2 Rotate(Vec2 p, float degrees) {
    if (degrees == 0.0f) return p;  // exact for the common case
    const double rad = static_cast<double>(degrees) * std::numbers::pi / 180.0;
    const double c = std::cos(rad);
    const double s = std::sin(rad);
    return {static_cast<float>(p.x * c - p.y * s), static_cast<float>(p.x * s + p.y * c)};
}

// Takes the text between the angle brackets. One leading slash is dropped, so closing tags pass
// the same test; other words are refused and stay visible in the text.
bool IsMarkupTag(std::string_view inner) {
    if (!inner.empty() && inner.front() == '/') inner.remove_prefix(1);
    return inner == "b" || inner == "i" || inner == "color" || inner == "size" ||
           inner.starts_with("color=") || inner.starts_with("size=");
}

}  // namespace

std::ostream& operator<<(std::ostream& out, Vec2 v) { return out << '(' << v.x << ", " << v.y << ')'; }

std::ostream& operator<<(std::ostream& out, const Color& c) {
    return out << '(' << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ')';
}

// ---------------------------------------------------------------------------------------------
// ScreenObject

ScreenObject::ScreenObject(ScreenTree& tree, uint64_t objectId, std::string objectName)
    : id(objectId), name(std::move(objectName)), tree_(&tree) {}

// A null parent means the root. Without keepWorldPosition the local values stay as they are, so
// the object may jump on screen.
void ScreenObject::SetParent(ScreenObject* parent, bool keepWorldPosition) {
    if (!parent) parent = &tree_->Root();
    if (IsRoot()) {
        LogError("Screen object {} is the root and cannot be re-parented", name);
        return;
    }
    if (&parent->Tree() != tree_) {
        LogError("Screen object {} cannot be parented into another tree", name);
        return;
    }
    if (parent == this || parent->IsDescendantOf(*this)) {
        LogError("Screen object {} cannot become a child of {} (it would contain itself)", name, parent->name);
        return;
    }

    // Read while the old parent is still linked, since all three depend on the chain above.
    const Vec2 worldPos = WorldPosition();
    const Vec2 worldScale = WorldScale();
    const float worldRot = WorldRotation();

    auto& siblings = parent_->children_;
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    parent_ = parent;
    parent->children_.push_back(this);

    if (keepWorldPosition) {
        rotation = worldRot - parent->WorldRotation();
        const Vec2 ps = parent->WorldScale();
        // A world scale of 2 under a parent scale of 4 becomes a local scale of 0.5. If the parent
        // is scaled to zero on an axis there is nothing to divide by, and the local scale stays.
        if (ps.x != 0.0f && ps.y != 0.0f) scale = {worldScale.x / ps.x, worldScale.y / ps.y};
        SetWorldPosition(worldPos);
    }
}

int ScreenObject::SiblingIndex() const {
    if (!parent_) return 0;
    const auto& s = parent_->children_;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

// The index counts places after the object has been taken out: with A, B, C, moving A to 2 leaves
// B, C and then gives B, C, A.
void ScreenObject::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& s = parent_->children_;
    s.erase(s.begin() + SiblingIndex());
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, this);
}

void ScreenObject::SetAsLastSibling() {
    // One past the last valid place, as the object itself is still counted; the clamp in
    // SetSiblingIndex brings it back.
    if (parent_) SetSiblingIndex(static_cast<int>(parent_->children_.size()));
}

void ScreenObject::SetAsFirstSibling() { SetSiblingIndex(0); }

ScreenObject* ScreenObject::FindChild(const std::string& childName) const {
    for (ScreenObject* c : children_)
        if (c->name == childName) return c;
    return nullptr;
}

// Depth first: the whole subtree of one child is searched before the next child, so a deep match
// can win over a later direct child.
ScreenObject* ScreenObject::FindDescendant(const std::string& descName) const {
    for (ScreenObject* c : children_) {
        if (c->name == descName) return c;
        if (ScreenObject* d = c->FindDescendant(descName)) return d;
    }
    return nullptr;
}

// An object does not count as its own descendant, which is why SetParent also compares the parent
// with this.
bool ScreenObject::IsDescendantOf(const ScreenObject& other) const {
    for (const ScreenObject* p = parent_; p; p = p->parent_)
        if (p == &other) return true;
    return false;
}

Vec2 ScreenObject::WorldPosition() const { return parent_ ? parent_->LocalToWorld(position) : position; }

void ScreenObject::SetWorldPosition(Vec2 canvasPoint) {
    if (!parent_) {
        position = canvasPoint;
        return;
    }
    // When this object's parent or one above it has a zero scale, no local point can be worked out
    // and the position stays unchanged.
    if (auto local = parent_->WorldToLocal(canvasPoint)) position = *local;
}

Vec2 ScreenObject::WorldScale() const {
    Vec2 s = scale;
    for (const ScreenObject* p = parent_; p; p = p->parent_) s = {s.x * p->scale.x, s.y * p->scale.y};
    return s;
}

float ScreenObject::WorldRotation() const {
    float r = rotation;
    for (const ScreenObject* p = parent_; p; p = p->parent_) r += p->rotation;
    return r;
}

// Scales, rotates, then moves, and passes the result up. With scale 2, rotation 90 and position
// (10, 0), the local point (1, 0) becomes (2, 0), (0, 2) and then (10, 2) in the parent's space.
Vec2 ScreenObject::LocalToWorld(Vec2 local) const {
    Vec2 p = Rotate({local.x * scale.x, local.y * scale.y}, rotation) + position;
    return parent_ ? parent_->LocalToWorld(p) : p;
}

// Undoes LocalToWorld in the opposite order, outermost ancestor first. Empty when a scale of zero
// on the way makes the step impossible to undo.
std::optional<Vec2> ScreenObject::WorldToLocal(Vec2 canvasPoint) const {
    Vec2 p = canvasPoint;
    if (parent_) {
        auto inParent = parent_->WorldToLocal(canvasPoint);
        if (!inParent) return std::nullopt;
        p = *inParent;
    }
    if (scale.x == 0.0f || scale.y == 0.0f) return std::nullopt;
    p = Rotate(p - position, -rotation);
    return Vec2{p.x / scale.x, p.y / scale.y};
}

// The area is centred on the object's position and its edge counts as inside. The test runs in
// local space, so rotation and scale are already accounted for.
bool ScreenObject::ContainsWorldPoint(Vec2 canvasPoint) const {
    if (size.x <= 0.0f || size.y <= 0.0f) return false;
    const auto local = WorldToLocal(canvasPoint);
    if (!local) return false;
    const float hx = size.x * 0.5f;
    const float hy = size.y * 0.5f;
    // An ellipse when the sides differ. For a size of 100 by 50, the point (40, 20) gives 0.64 +
    // 0.64 = 1.28 and is outside, though the rectangle would contain it.
    if (shape == Shape::Circle) {
        const float nx = local->x / hx;
        const float ny = local->y / hy;
        return nx * nx + ny * ny <= 1.0f;
    }
    return std::fabs(local->x) <= hx && std::fabs(local->y) <= hy;
}

float ScreenObject::EffectiveAlpha() const {
    float a = color.a;
    for (const ScreenObject* p = parent_; p; p = p->parent_) a *= p->color.a;
    return a;
}

bool ScreenObject::EffectivelyVisible() const {
    for (const ScreenObject* p = this; p; p = p->parent_)
        if (!p->visible) return false;
    return true;
}

std::string ScreenObject::PlainText() const { return StripMarkup(text); }

std::string ScreenObject::StripMarkup(const std::string& marked) {
    std::string out;
    out.reserve(marked.size());
    size_t i = 0;
    while (i < marked.size()) {
        if (marked[i] == '<') {
            const size_t close = marked.find('>', i + 1);
            if (close != std::string::npos &&
                IsMarkupTag(std::string_view(marked).substr(i + 1, close - i - 1))) {
                i = close + 1;
                continue;
            }
        }
        // A bracket that opens no known tag is copied as text, and the scan moves on by one
        // character only, so a real tag right after it is still found.
        out += marked[i++];
    }
    return out;
}

// ---------------------------------------------------------------------------------------------
// ScreenRef

// Get() is inline in the header.

// ---------------------------------------------------------------------------------------------
// ScreenTree

void* ScreenObject::operator new(std::size_t size) { return SpareRoom<sizeof(ScreenObject)>::Take(size); }
void ScreenObject::operator delete(void* room, std::size_t size) { SpareRoom<sizeof(ScreenObject)>::Give(room, size); }

ScreenTree::ScreenTree() {
    // Room for the objects a fight has at once from the start, so that the lists do not grow
    // step by step while it runs.
    slots_.reserve(kTypicalObjects);
    slotOfId_.reserve(kIdsAtFirst);
    // The root goes through Adopt and not Create, as it has no parent to be linked to.
    root_ = &Adopt(nextId_++, "Root");
    root_->size = {kCanvasWidth, kCanvasHeight};
}

ScreenTree::~ScreenTree() = default;

// Slots are reused but ids are not, so the id of a destroyed object never leads to the newcomer in
// its slot. Linking to a parent is left to Create.
ScreenObject& ScreenTree::Adopt(uint64_t id, std::string name) {
    uint32_t slot = 0;
    if (freeSlots_.empty()) {
        slot = static_cast<uint32_t>(slots_.size());
        slots_.emplace_back();
    } else {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    }
    slots_[slot] = std::unique_ptr<ScreenObject>(new ScreenObject(*this, id, std::move(name)));
    slots_[slot]->slot_ = slot;
    if (slotOfId_.size() <= id) slotOfId_.resize(id + 1, kGone);
    slotOfId_[id] = slot;
    ++live_;
    return *slots_[slot];
}

ScreenObject& ScreenTree::Create(std::string name, ScreenObject* parent) {
    if (!parent) parent = root_;
    if (&parent->Tree() != this) {
        LogError("Screen object {} was given a parent from another tree; it goes under the root", name);
        parent = root_;
    }
    ScreenObject& ref = Adopt(nextId_++, std::move(name));
    ref.parent_ = parent;
    parent->children_.push_back(&ref);
    return ref;
}

void ScreenTree::Destroy(ScreenObject& object) {
    if (&object == root_) {
        LogError("The root screen object cannot be destroyed");
        return;
    }
    if (InSlot(object.slot_, object.id) != &object) {
        LogError("Screen object {} is not part of this tree", object.name);
        return;
    }

    // Another entity's object inside the subtree outlives it until its own entity goes: it
    // moves to the root where it was on screen, hidden.
    const uint64_t owner = object.ownerEntity;
    // The working lists keep their storage from one call to the next (nothing here calls out).
    std::vector<ScreenObject*>& doomed = doomed_;
    std::vector<ScreenObject*>& orphans = orphans_;
    std::vector<ScreenObject*>& stack = stack_;
    doomed.clear();
    orphans.clear();
    stack.assign(1, &object);
    // A child is foreign if it has an owner other than that of the destroyed object: when owner 5
    // goes, children of 0 and 5 go too, one of 7 is kept. The walk does not enter a foreign child,
    // so its own subtree stays with it.
    while (!stack.empty()) {
        ScreenObject* o = stack.back();
        stack.pop_back();
        doomed.push_back(o);
        for (ScreenObject* c : o->children_) {
            const bool foreign = c->ownerEntity != 0 && c->ownerEntity != owner;
            (foreign ? orphans : stack).push_back(c);
        }
    }
    // Done after the walk, because SetParent changes the children lists, and before anything is
    // freed, because it reads the old parents to keep the place on screen.
    for (ScreenObject* o : orphans) {
        o->SetParent(root_, /*keepWorldPosition=*/true);
        o->visible = false;
    }

    // Only the top object has to be unlinked; the parents of the other doomed objects go as well.
    auto& siblings = object.parent_->children_;
    siblings.erase(std::find(siblings.begin(), siblings.end(), &object));
    for (ScreenObject* o : doomed) {
        const uint32_t slot = o->slot_;
        slotOfId_[o->id] = kGone;
        --live_;
        // This frees the object, so its slot and id were read beforehand.
        slots_[slot].reset();
        freeSlots_.push_back(slot);
    }
}

ScreenObject* ScreenTree::Find(uint64_t id) const {
    const uint32_t slot = id < slotOfId_.size() ? slotOfId_[id] : kGone;
    return slot == kGone ? nullptr : slots_[slot].get();
}

ScreenObject* ScreenTree::FindByName(const std::string& name) const {
    if (root_->name == name) return root_;
    return root_->FindDescendant(name);
}

namespace {

// Children are tried last to first and before their parent, so what is drawn on top wins. An
// invisible object hides its subtree from touch; an untouchable one still lets its children be
// hit.
ScreenObject* HitTestIn(ScreenObject& o, Vec2 p) {
    if (!o.visible) return nullptr;
    const auto& children = o.Children();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (ScreenObject* hit = HitTestIn(**it, p)) return hit;
    return (o.touchable && o.ContainsWorldPoint(p)) ? &o : nullptr;
}

// The parent comes first and so lies beneath its children. The callback must not add, remove or
// reorder objects, as the loops run over the live children lists.
void DrawOrderIn(ScreenObject& o, const std::function<void(ScreenObject&)>& fn) {
    if (!o.visible) return;
    fn(o);
    for (ScreenObject* c : o.Children()) DrawOrderIn(*c, fn);
}

}  // namespace

ScreenObject* ScreenTree::HitTest(float x, float y) const { return HitTestIn(*root_, {x, y}); }

void ScreenTree::ForEachDrawOrder(const std::function<void(ScreenObject&)>& fn) const { DrawOrderIn(*root_, fn); }

}  // namespace eng

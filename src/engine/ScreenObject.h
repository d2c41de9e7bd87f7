#pragma once
// Screen objects: the retained tree that the game draws on a 1080 x 1920 portrait canvas.
// Game code moves, scales, fades and re-orders these plain objects (directly or through
// tweens); the renderer walks the tree in draw order and letterboxes the canvas into the
// window; touches are hit-tested against it. Nothing here knows a game rule.
//
// Coordinates: canvas units, origin at the top-left corner, x to the right, y down. An
// object's position, scale and rotation are local to its parent; its world transform is the
// parent chain applied in the order scale, then rotation, then position. Positive rotation
// turns clockwise on screen (y points down). An object's box is `size`, centred on its
// position. The tree's root sits at (0, 0) with the size of the canvas.
//
// Ownership: the ScreenTree owns every object. Hold an object across frames by id (ScreenRef)
// rather than by pointer: Get() answers nullptr once it has been destroyed. Ids are never
// reused. An entity's own object (Entity::Screen()) is destroyed with the entity.
//
// Lookups: the tree keeps its objects in slots (a freed slot is reused), and a ScreenRef
// remembers its object's slot, so Get() is one index and one id comparison; the id is what
// tells a reused slot from the object that was there. Find(id) goes through a hashed index.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

inline constexpr float kCanvasWidth = 1080.0f;
inline constexpr float kCanvasHeight = 1920.0f;

struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;
    friend Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
    friend Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
    friend Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
    friend Vec2 operator*(float s, Vec2 a) { return {a.x * s, a.y * s}; }
    friend bool operator==(Vec2 a, Vec2 b) { return a.x == b.x && a.y == b.y; }
};

// Components from 0 to 1; `a` is the alpha.
struct Color {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;
    friend bool operator==(const Color&, const Color&) = default;
};

// "(x, y)" and "(r, g, b, a)", for test failures and logs.
std::ostream& operator<<(std::ostream& out, Vec2 v);
std::ostream& operator<<(std::ostream& out, const Color& c);

enum class Shape { None, Rect, RoundedRect, Circle, Line };
enum class TextAlign { Left, Center, Right };

class ScreenTree;

class ScreenObject {
public:
    ScreenObject(const ScreenObject&) = delete;
    ScreenObject& operator=(const ScreenObject&) = delete;
    // Screens come and go with every scene: a gone object's room is kept for the next one.
    static void* operator new(std::size_t size);
    static void operator delete(void* room, std::size_t size);

    const uint64_t id;  // never 0, never reused
    uint64_t Id() const { return id; }

    std::string name;
    Vec2 position;              // local, in the parent's space
    Vec2 scale{1.0f, 1.0f};
    float rotation = 0.0f;      // degrees, clockwise on screen
    Color color;                // fill of the shape and tint of the image; color.a fades the
                                // object, its text and its whole subtree
    bool visible = true;        // false hides the object and its subtree (and takes them out of hit tests)
    bool touchable = false;     // only touchable objects are found by hit tests
    Vec2 size;                  // width and height of the box centred on the position

    // What is drawn, in this order: the shape, the image, the text.
    Shape shape = Shape::None;
    float cornerRadius = 0.0f;  // RoundedRect
    Color outlineColor{0.0f, 0.0f, 0.0f, 1.0f};
    float outlineWidth = 0.0f;  // 0 = no outline
    // A Line runs across the box from its left-centre to its right-centre; rotate it to aim it.
    std::string image;          // picture key, drawn stretched over the box; "" = none

    std::string text;           // may hold <color=#rrggbb>...</color> and <b>...</b>
    float fontSize = 40.0f;     // canvas units
    TextAlign textAlign = TextAlign::Center;
    Color textColor;

    uint64_t ownerEntity = 0;   // the entity whose Screen() this is; 0 for none

    // Tree
    ScreenObject* Parent() const { return parent_; }
    const std::vector<ScreenObject*>& Children() const { return children_; }
    ScreenTree& Tree() const { return *tree_; }
    bool IsRoot() const { return parent_ == nullptr; }

    // Moves the object under `parent` (nullptr = the root) as its last child. With
    // keepWorldPosition the local values change so that it stays where it was on screen.
    // Refused (logged) for the root, for the object itself and for its own descendants.
    void SetParent(ScreenObject* parent, bool keepWorldPosition = false);
    int SiblingIndex() const;
    void SetSiblingIndex(int index);  // clamped into the sibling range
    void SetAsLastSibling();          // drawn on top of its siblings
    void SetAsFirstSibling();

    ScreenObject* FindChild(const std::string& childName) const;       // direct children, first match
    ScreenObject* FindDescendant(const std::string& descName) const;   // depth-first, draw order
    bool IsDescendantOf(const ScreenObject& other) const;

    // Transform
    Vec2 WorldPosition() const;
    void SetWorldPosition(Vec2 canvasPoint);   // no effect when a parent is scaled to 0
    Vec2 WorldScale() const;                   // product of the scales up the chain
    float WorldRotation() const;               // sum of the rotations up the chain
    Vec2 LocalToWorld(Vec2 local) const;       // a point in this object's space -> canvas
    std::optional<Vec2> WorldToLocal(Vec2 canvasPoint) const;  // nullopt when scaled to 0
    bool ContainsWorldPoint(Vec2 canvasPoint) const;           // inside the box (ellipse for a Circle)

    // Alpha multiplied down from the root, and visibility of the whole chain.
    float EffectiveAlpha() const;
    bool EffectivelyVisible() const;

    // The text without its markup tags, for tests and logs.
    std::string PlainText() const;
    static std::string StripMarkup(const std::string& marked);

private:
    friend class ScreenTree;
    friend struct ScreenRef;
    ScreenObject(ScreenTree& tree, uint64_t id, std::string name);

    ScreenTree* tree_;
    uint32_t slot_ = 0;  // its place in the tree's slots
    ScreenObject* parent_ = nullptr;
    std::vector<ScreenObject*> children_;
};

// A weak handle by id; it also remembers where the tree keeps the object, so that Get() needs
// no search.
struct ScreenRef {
    uint64_t id = 0;
    ScreenRef() = default;
    ScreenRef(const ScreenObject* o) : id(o ? o->id : 0), slot_(o ? o->slot_ : 0) {}  // NOLINT: implicit on purpose
    ScreenObject* Get(const ScreenTree& tree) const;
    bool operator==(const ScreenRef& o) const { return id == o.id; }

private:
    uint32_t slot_ = 0;
};

class ScreenTree {
public:
    ScreenTree();
    ~ScreenTree();
    ScreenTree(const ScreenTree&) = delete;
    ScreenTree& operator=(const ScreenTree&) = delete;

    // A new object as the last child of `parent` (nullptr = the root).
    ScreenObject& Create(std::string name, ScreenObject* parent = nullptr);

    // Destroys the object and its subtree at once. A descendant that belongs to another entity
    // (ownerEntity set and different) is not destroyed with it: it moves to the root, hidden,
    // and lives until its own entity goes. Destroying the root is refused (logged).
    void Destroy(ScreenObject& object);

    ScreenObject& Root() { return *root_; }
    const ScreenObject& Root() const { return *root_; }
    ScreenObject* Find(uint64_t id) const;
    // The object in that slot if it is still the one with that id (ScreenRef's lookup).
    ScreenObject* InSlot(uint32_t slot, uint64_t id) const {
        ScreenObject* o = slot < slots_.size() ? slots_[slot].get() : nullptr;
        return o && o->id == id ? o : nullptr;
    }
    ScreenObject* FindByName(const std::string& name) const;  // first in draw order, any visibility
    size_t Count() const { return live_; }                    // the root included

    // The topmost visible, touchable object whose box holds the canvas point, or nullptr.
    // Later siblings are above earlier ones, children above their parent. Alpha does not
    // matter; `visible` does (for the whole chain).
    ScreenObject* HitTest(float x, float y) const;
    ScreenObject* HitTest(Vec2 p) const { return HitTest(p.x, p.y); }

    // The visible objects in draw order (the root first, parents before children, siblings in
    // order); an invisible object's subtree is skipped. fn must not add or remove objects.
    void ForEachDrawOrder(const std::function<void(ScreenObject&)>& fn) const;

private:
    friend class ScreenObject;
    ScreenObject& Adopt(uint64_t id, std::string name);  // a new object in a free slot

    static constexpr size_t kTypicalObjects = 32;
    std::vector<std::unique_ptr<ScreenObject>> slots_;  // nullptr = free
    std::vector<uint32_t> freeSlots_;
    // Every id made, by id (ids are made one after the other from 1): its slot, or kGone. Four
    // bytes an object the tree has made, against a node of a hashed index made and freed with
    // each of them.
    static constexpr uint32_t kGone = UINT32_MAX;
    static constexpr size_t kIdsAtFirst = 128;
    std::vector<uint32_t> slotOfId_;
    size_t live_ = 0;
    ScreenObject* root_ = nullptr;
    uint64_t nextId_ = 1;
    std::vector<ScreenObject*> doomed_, orphans_, stack_;  // Destroy's working lists
};

inline ScreenObject* ScreenRef::Get(const ScreenTree& tree) const {
    if (id == 0) return nullptr;
    if (ScreenObject* o = tree.InSlot(slot_, id)) return o;
    return tree.Find(id);  // gone, or a handle from another tree: answer as a search by id would
}

}  // namespace eng

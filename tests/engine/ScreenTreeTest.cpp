/*
 * Checks the tree of screen objects: hit tests, world transforms, draw order, inherited alpha and
 * visibility, and what becomes of handles and children when objects are destroyed. Positions are
 * centres given in the parent's space, with y pointing down, and a parent's position, scale and
 * rotation carry over to its children. Draw order and hit tests mirror each other: what is drawn
 * later is on top and is hit first. Most cases use a bare tree; the last one goes through entities
 * of a full engine.
 */
#include "engine/ScreenObject.h"
#include "engine/ShownNumbers.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using eng::ScreenObject;
using eng::ScreenTree;
using eng::Vec2;

namespace {

// Makes a touchable box whose centre is at pos, in the parent's space. Without a parent it goes
// directly under the root, on top of the siblings made before it.
ScreenObject& Box(ScreenTree& tree, const std::string& name, Vec2 pos, Vec2 size, ScreenObject* parent = nullptr) {
    ScreenObject& o = tree.Create(name, parent);
    o.position = pos;
    o.size = size;
    o.touchable = true;
    return o;
}

// Gives a name even for a miss, so that a failed check prints which object was hit and no null
// pointer is read.
std::string HitName(const ScreenTree& tree, float x, float y) {
    const ScreenObject* hit = tree.HitTest(x, y);
    return hit ? hit->name : "none";
}

// The root is part of the walk and comes first; objects in hidden subtrees are left out.
std::vector<std::string> DrawOrder(const ScreenTree& tree) {
    std::vector<std::string> names;
    tree.ForEachDrawOrder([&](ScreenObject& o) { names.push_back(o.name); });
    return names;
}

// Allows for the rounding that rotation and scaling leave in float coordinates of several hundred.
void ExpectNear(Vec2 actual, Vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
}

}  // namespace

TEST(ScreenTreeTest, HitTestPicksTheTopmostTouchableObject) {
    ScreenTree tree;
    // Back covers 300 to 700 on both axes, front 450 to 650 across and 400 to 600 down, and label
    // the 50 units around (550, 500). So x = 620 lies in front and back but not in label, and x =
    // 350 in back alone.
    Box(tree, "back", {500, 500}, {400, 400});
    ScreenObject& front = Box(tree, "front", {550, 500}, {200, 200});
    ScreenObject& label = Box(tree, "label", {0, 0}, {50, 50}, &front);  // a child of front
    ScreenObject& glass = Box(tree, "glass", {500, 500}, {1000, 1000});
    glass.touchable = false;  // drawn on top of everything, but lets touches through

    EXPECT_EQ(HitName(tree, 550, 500), "label") << "children are above their parent";
    EXPECT_EQ(HitName(tree, 620, 500), "front") << "later siblings are above earlier ones";
    EXPECT_EQ(HitName(tree, 350, 500), "back");
    EXPECT_EQ(HitName(tree, 100, 100), "none") << "glass is not touchable";

    label.touchable = false;
    EXPECT_EQ(HitName(tree, 550, 500), "front") << "an untouchable child lets its parent be hit";

    // Back is now drawn after front, and it covers (620, 500) too, so it takes the touch.
    front.SetAsFirstSibling();
    EXPECT_EQ(HitName(tree, 620, 500), "back") << "re-ordering changes what is on top";

    front.SetAsLastSibling();
    front.color.a = 0.0f;
    EXPECT_EQ(HitName(tree, 620, 500), "front") << "alpha does not take an object out of hit tests";
}

TEST(ScreenTreeTest, HitTestHonoursTheParentTransformAndVisibility) {
    ScreenTree tree;
    ScreenObject& panel = tree.Create("panel");
    panel.position = {500, 800};
    panel.scale = {2, 2};
    // The panel doubles the offset as well as the size: 500 + 2 * 50 = 600, and the box reaches
    // from 580 to 620 across and from 780 to 820 down.
    ScreenObject& button = Box(tree, "button", {50, 0}, {20, 20}, &panel);  // world centre (600, 800), 40 x 40

    ExpectNear(button.WorldPosition(), {600, 800});
    struct Case { float x, y; bool hit; };
    for (const Case& c : std::vector<Case>{
             {600, 800, true}, {619, 819, true}, {581, 781, true},   // inside the scaled box
             {625, 800, false}, {600, 825, false},                   // outside it, inside twice the box
             {550, 800, false}, {50, 0, false},                      // where it would be without the parent
         }) {
        EXPECT_EQ(tree.HitTest(c.x, c.y) == &button, c.hit) << "at (" << c.x << ", " << c.y << ")";
    }

    panel.visible = false;
    EXPECT_EQ(tree.HitTest(600, 800), nullptr) << "an invisible parent hides its children from touches";
    panel.visible = true;
    button.visible = false;
    EXPECT_EQ(tree.HitTest(600, 800), nullptr);

    button.visible = true;
    // At scale 0 the button shrinks onto the panel's own position, so (500, 800) is the one point
    // where a hit could still be reported by mistake.
    panel.scale = {0, 0};
    EXPECT_EQ(tree.HitTest(500, 800), nullptr) << "a parent scaled to nothing is hit by nothing";
}

TEST(ScreenTreeTest, RotationTurnsClockwiseOnScreenAndHitTestsFollowIt) {
    ScreenTree tree;
    ScreenObject& arm = tree.Create("arm");
    arm.position = {500, 500};
    arm.rotation = 90.0f;
    ScreenObject& hand = Box(tree, "hand", {100, 0}, {40, 10}, &arm);  // long along x before turning

    ExpectNear(hand.WorldPosition(), {500, 600});  // x right turns into y down
    EXPECT_FLOAT_EQ(hand.WorldRotation(), 90.0f);
    // The turned box covers x from 495 to 505 and y from 580 to 620. The point (515, 600) checked
    // next would be inside if the box had moved but not turned.
    EXPECT_EQ(tree.HitTest(500, 615), &hand) << "the box turned with its parent: 10 wide, 40 tall";
    EXPECT_EQ(tree.HitTest(515, 600), nullptr);
}

TEST(ScreenTreeTest, CircleHitsAreRound) {
    ScreenTree tree;
    ScreenObject& coin = Box(tree, "coin", {100, 100}, {100, 100});
    coin.shape = eng::Shape::Circle;
    EXPECT_EQ(tree.HitTest(140, 100), &coin);
    // The point is 45 away on both axes, about 63.6 from the centre and so beyond the radius of
    // 50, although the 100 x 100 box contains it.
    EXPECT_EQ(tree.HitTest(145, 145), nullptr) << "the corner of the box is outside the circle";
}

TEST(ScreenTreeTest, ReparentingKeepsTheWorldPositionOnlyWhenAsked) {
    ScreenTree tree;
    ScreenObject& hand = tree.Create("hand");
    hand.position = {540, 1600};
    ScreenObject& board = tree.Create("board");
    board.position = {100, 200};
    board.scale = {2, 2};
    board.rotation = 30.0f;

    ScreenObject& card = tree.Create("card", &hand);
    card.position = {10, 20};
    // The card is at (540 + 10, 1600 + 20) = (550, 1620). To stay there unchanged under a board
    // with scale 2 and rotation 30, its local scale has to become 0.5 and its local rotation -30,
    // along with a new local position.
    card.SetParent(&board, /*keepWorldPosition=*/true);
    EXPECT_EQ(card.Parent(), &board);
    ExpectNear(card.WorldPosition(), {550, 1620});
    ExpectNear(card.WorldScale(), {1, 1});
    EXPECT_NEAR(card.WorldRotation(), 0.0f, 1e-4f);

    // The local values worked out for the board are now read in the hand's space, so the card
    // moves on screen. The expected place is therefore computed from its current position and not
    // written as a number.
    card.SetParent(&hand);  // local values stay
    EXPECT_EQ(card.Parent(), &hand);
    ExpectNear(card.WorldPosition(), hand.LocalToWorld(card.position));

    card.SetParent(nullptr);
    EXPECT_EQ(card.Parent(), &tree.Root());

    eng::LogCapture log;
    hand.SetParent(&card);  // fine: card is no longer under hand
    // The hand is under the card by now. The move is refused and logged with the card's name, and
    // the card keeps its parent; a loop would leave walks up or down the tree without an end.
    card.SetParent(&hand);  // would make a loop
    EXPECT_EQ(card.Parent(), &tree.Root());
    EXPECT_TRUE(log.Contains("card"));
}

TEST(ScreenTreeTest, DrawOrderIsDepthFirstInSiblingOrderAndSkipsHiddenSubtrees) {
    ScreenTree tree;
    ScreenObject& a = tree.Create("a");
    tree.Create("a1", &a);
    ScreenObject& a2 = tree.Create("a2", &a);
    ScreenObject& b = tree.Create("b");
    tree.Create("b1", &b);
    EXPECT_EQ(DrawOrder(tree), (std::vector<std::string>{"Root", "a", "a1", "a2", "b", "b1"}));

    a2.SetSiblingIndex(0);
    b.SetSiblingIndex(-5);  // clamped to the front
    EXPECT_EQ(DrawOrder(tree), (std::vector<std::string>{"Root", "b", "b1", "a", "a2", "a1"}));
    // Moving b to the front pushes a from index 0 to 1.
    EXPECT_EQ(a.SiblingIndex(), 1);

    b.visible = false;
    EXPECT_EQ(DrawOrder(tree), (std::vector<std::string>{"Root", "a", "a2", "a1"}));
}

TEST(ScreenTreeTest, AlphaAndVisibilityMultiplyDownTheChain) {
    ScreenTree tree;
    ScreenObject& panel = tree.Create("panel");
    ScreenObject& row = tree.Create("row", &panel);
    ScreenObject& icon = tree.Create("icon", &row);
    panel.color.a = 0.5f;
    row.color.a = 0.5f;
    icon.color.a = 0.8f;
    // 0.5 * 0.5 * 0.8 = 0.2: the object's own alpha times that of each ancestor.
    EXPECT_FLOAT_EQ(icon.EffectiveAlpha(), 0.2f);
    EXPECT_TRUE(icon.EffectivelyVisible());
    row.visible = false;
    EXPECT_FALSE(icon.EffectivelyVisible());
    // Hiding works downwards only, so the panel above the hidden row is still visible.
    EXPECT_TRUE(panel.EffectivelyVisible());
}

TEST(ScreenTreeTest, DestroyTakesTheSubtreeAndIdsAreNeverReused) {
    ScreenTree tree;
    ScreenObject& panel = tree.Create("panel");
    ScreenObject& label = tree.Create("label", &panel);
    ScreenObject& keep = tree.Create("keep");
    // Taken while the objects exist. After the destroy, panel and label refer to freed objects and
    // may not be touched; the refs can still be asked.
    const eng::ScreenRef panelRef(&panel), labelRef(&label);
    // The object made last has the highest id so far, which the next new one must exceed even
    // though two objects have been freed.
    const uint64_t lastId = keep.id;

    tree.Destroy(panel);
    EXPECT_EQ(panelRef.Get(tree), nullptr);
    EXPECT_EQ(labelRef.Get(tree), nullptr);
    EXPECT_EQ(tree.Root().Children(), (std::vector<ScreenObject*>{&keep}));
    EXPECT_GT(tree.Create("new").id, lastId);

    eng::LogCapture log;
    // The root cannot be destroyed: the call logs a message and leaves it in place.
    tree.Destroy(tree.Root());
    EXPECT_EQ(tree.Find(tree.Root().id), &tree.Root());
    EXPECT_TRUE(log.Contains("root"));
}

TEST(ScreenTreeTest, AHandleStaysGoneWhenItsObjectsPlaceIsReused) {
    ScreenTree tree;
    ScreenObject& old = tree.Create("old");
    const eng::ScreenRef oldRef(&old);
    tree.Destroy(old);
    ScreenObject& fresh = tree.Create("fresh");  // takes the freed place
    const eng::ScreenRef freshRef(&fresh);
    EXPECT_EQ(oldRef.Get(tree), nullptr);
    EXPECT_EQ(freshRef.Get(tree), &fresh);
    EXPECT_EQ(tree.Find(fresh.id), &fresh);
    EXPECT_EQ(tree.Find(oldRef.id), nullptr);
    EXPECT_EQ(tree.Find(0), nullptr);
    EXPECT_EQ(tree.Find(fresh.id + 1000), nullptr) << "an id not made yet";
    // The root and fresh; the destroyed object no longer counts.
    EXPECT_EQ(tree.Count(), 2u);

    // A handle used with another tree answers what that tree holds under the id.
    ScreenTree other;
    // Each tree numbers its objects by itself, so fillers are made until one reaches fresh's id.
    // The loop would also end on an id that skipped past it, which is why equality is asserted
    // afterwards.
    ScreenObject* sameId = nullptr;
    while (!sameId || sameId->id < fresh.id) sameId = &other.Create("filler");
    ASSERT_EQ(sameId->id, fresh.id);
    EXPECT_EQ(freshRef.Get(other), sameId);
}

TEST(ScreenTreeTest, ShownNumbersAskForATextOnlyWhenANumberOrTheLabelChanges) {
    ScreenTree tree;
    ScreenObject& label = tree.Create("label");
    eng::ShownNumbers<2> shown;
    EXPECT_TRUE(shown.Changed(label, {3, 10}));
    EXPECT_FALSE(shown.Changed(label, {3, 10}));
    EXPECT_TRUE(shown.Changed(label, {2, 10}));
    // Has the same name as the first label, which is still in the tree, so the change must be
    // noticed by the object's identity and not by its name.
    ScreenObject& remade = tree.Create("label");
    EXPECT_TRUE(shown.Changed(remade, {2, 10})) << "a label made again is written";
    // After this the next call reports a change even for the same label with the same numbers.
    shown.Forget();
    EXPECT_TRUE(shown.Changed(remade, {2, 10}));
}

TEST(ScreenTreeTest, AnotherEntitysObjectOutlivesItsDestroyedParent) {
    ScreenTree tree;
    ScreenObject& hand = tree.Create("hand");
    hand.ownerEntity = 1;
    hand.position = {100, 200};
    ScreenObject& slot = tree.Create("slot", &hand);   // the hand's own part
    ScreenObject& card = tree.Create("card", &slot);   // a card entity's object laid out in it
    card.ownerEntity = 2;
    card.position = {10, 0};
    const eng::ScreenRef slotRef(&slot);

    // Takes the hand and its slot, but the card belongs to entity 2. It is moved up to the root
    // and keeps its place on screen, (100 + 10, 200), although both objects above it are gone.
    tree.Destroy(hand);
    EXPECT_EQ(slotRef.Get(tree), nullptr);
    ASSERT_EQ(tree.Find(card.id), &card) << "the card's entity still holds it";
    EXPECT_EQ(card.Parent(), &tree.Root());
    ExpectNear(card.WorldPosition(), {110, 200});
    // The rescued object is left hidden; whoever owns it has to make it visible again.
    EXPECT_FALSE(card.visible);
}

TEST(ScreenTreeTest, PlainTextDropsTheMarkup) {
    struct Case { const char* marked; const char* plain; };
    for (const Case& c : std::vector<Case>{
             {"Deal <color=#ff4040>6</color> damage", "Deal 6 damage"},
             {"<b>Deplete</b>.", "Deplete."},
             {"a < b > c", "a < b > c"},
             {"<unknown>x", "<unknown>x"},
             {"open <b", "open <b"},
         }) {
        // Known tags are dropped and their contents kept. Unknown tags, loose angle brackets and a
        // tag that is never closed stay in the text as they are.
        EXPECT_EQ(ScreenObject::StripMarkup(c.marked), c.plain) << c.marked;
    }
}

// Needs a whole engine, because here the screen objects belong to entities and go when those are
// destroyed.
class ScreenEntityTest : public testsupport::EngineTest {};

TEST_F(ScreenEntityTest, DestroyingAParentEntityLeavesTheChildEntitysObjectValid) {
    auto& hand = world().Create("hand");
    auto& card = world().Create("card");
    card.Screen().SetParent(&hand.Screen());
    card.Screen().size = {100, 100};
    card.Screen().touchable = true;
    const uint64_t cardScreen = card.Screen().id;

    world().Destroy(hand);
    Step();
    ASSERT_EQ(engine->screens.Find(cardScreen), &card.Screen());
    // The object was hidden when its parent went, and hidden objects are not hit, so it has to be
    // shown before the hit test.
    card.Screen().visible = true;
    EXPECT_EQ(engine->screens.HitTest(0, 0), &card.Screen());

    world().Destroy(card);
    Step();
    // Once its own entity is destroyed, nothing holds the object any more and its id finds
    // nothing.
    EXPECT_EQ(engine->screens.Find(cardScreen), nullptr);
}

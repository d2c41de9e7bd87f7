/*
 * Draws a running fight on a tree of screen objects and keeps that tree in step with the game's
 * state. Install wraps the engine's render hook, so Sync runs before the earlier hook: it
 * refreshes the widgets, tears down and rebuilds the scene when the board entity changes, then
 * updates layers, combatants, cards, texts, banners and effects in a fixed order. Between frames,
 * bus posts reach the screen through one listener entity per combatant and become floating numbers
 * and bursts, sized from the difference between live values and those last seen. Update handles
 * presses on statuses and enemies and closes open panels. Pieces are held as references and looked
 * up before use, since teardown may have removed them.
 */
#include "presentation/FightScreen.h"
#include "engine/InstancePointers.h"

#include "content/LanguageManager.h"
#include "core/GameSession.h"
#include "core/ObserverManager.h"
#include "core/RewardedAdvert.h"
#include "engine/Button.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SkeletonAnimation.h"
#include "fight/BoardManager.h"
#include "fight/CardObject.h"
#include "fight/CharacterBuffDebuff.h"
#include "fight/DeckManager.h"
#include "fight/Enemy.h"
#include "fight/FightSession.h"
#include "fight/GameManager.h"
#include "fight/PlayerManager.h"
#include "fight/rules/DamageDealt.h"
#include "fight/rules/NamedCards.h"
#include "presentation/CoinBadge.h"
#include "presentation/FloatingNumberStyle.h"
#include "presentation/Palette.h"
#include "presentation/PanelText.h"
#include "presentation/SoundManager.h"

#include <algorithm>
#include <cmath>
#include <numbers>

thread_local FightScreen* FightScreen::instance = nullptr;
// The bool exists so that the registration runs during static initialisation. The registered
// function sets the pointer to null on the thread that calls it, because instance is thread_local.
[[maybe_unused]] const bool kFightScreenCleared = eng::InstancePointers::Register([] { FightScreen::instance = nullptr; });

namespace {

using eng::Color;
using eng::Shape;
using eng::Vec2;

constexpr float kPi = std::numbers::pi_v<float>;
// Taken from FightLayout instead of being written here, so the drawn rule stands at the height the
// layout gives.
constexpr float kAimingLineY = FightLayout::AimingLineY();

// Where the screen's fixed pieces stand (canvas units).
constexpr Vec2 kPlayerAt{250.0f, 1130.0f};
// Given on the canvas, but the orb is a child of the player's root. StyleCombatant therefore
// places it at 84 - 250 = -166 and 1396 - 1130 = 266 from the player; moving kPlayerAt leaves the
// orb where it is.
constexpr Vec2 kManaOrbAt{84.0f, 1396.0f};
constexpr float kEndTurnY = 1420.0f;

// Palette.
constexpr Color kInk{0.06f, 0.05f, 0.07f, 1.0f};
constexpr Color kPanel{0.09f, 0.08f, 0.11f, 1.0f};
using palette::kGold;
using palette::kParchment;
constexpr Color kHealGreen{0.45f, 1.0f, 0.45f, 1.0f};
constexpr Color kArmourBlue{0.55f, 0.75f, 1.0f, 1.0f};

// Effect kinds.
enum BurstKind { kHit = 0, kHeal = 1, kBuff = 2, kDebuff = 3, kGoop = 4, kSlam = 5 };

// Uses the fallback both when no language table exists and when the table lacks the key, so a
// label has words either way.
std::string Ui(const std::string& key, const char* fallback) {
    const LanguageManager* lang = LanguageManager::instance;
    if (lang && lang->HasText(key)) return lang->Text(key);
    return fallback;
}

Color WithAlpha(Color c, float a) { return {c.r, c.g, c.b, a}; }

eng::ScreenObject* ChildOf(eng::ScreenObject& parent, const char* childName) { return parent.FindChild(childName); }

// How many lines a text takes at a width, roughly (the renderer measures; the layout only
// needs to give it room).
int EstimateLines(const std::string& marked, float width, float fontSize) {
    // Markup is stripped first so that tags don't count as characters. A character is taken as 0.6
    // of the font size wide: at width 300 and size 22 a line holds about 22.7 characters, so a
    // paragraph of 50 needs 3 lines.
    const std::string plain = eng::ScreenObject::StripMarkup(marked);
    const float perLine = std::max(1.0f, width / (fontSize * 0.6f));
    int lines = 0;
    size_t start = 0;
    // The test is <= so that an empty text runs the loop once and counts as one line, and a
    // newline at the end adds an empty line. With < the panels would get no text height for an
    // empty text.
    while (start <= plain.size()) {
        size_t end = plain.find('\n', start);
        if (end == std::string::npos) end = plain.size();
        const float chars = static_cast<float>(end - start);
        lines += std::max(1, static_cast<int>(std::ceil(chars / perLine)));
        start = end + 1;
    }
    return lines;
}

// May be null; PlayCue checks it case by case, so the visual half of a cue still happens without
// sound.
SoundManager* Sound() { return SoundManager::instance; }

// Hears the bus posts about one combatant for the fight screen: one entity per combatant, so
// its subscriptions (keys with the combatant's id) end when the screen lets it go.
class CombatantListener : public eng::Component {
public:
    // Finds the view in combatants_. It is not the id in the bus keys: that one is Character::id,
    // which can change while the entity stays.
    uint64_t combatant = 0;  // the combatant's entity id

    void OnHealthLost(const eng::Payload& amount) {
        // The pointer form of any_cast gives null when the payload holds another type, so such a
        // post is ignored instead of throwing.
        const int* lost = std::any_cast<int>(&amount);
        if (lost && FightScreen::instance) FightScreen::instance->HealthLost(combatant, *lost);
    }
    void OnHealed() {
        if (FightScreen::instance) FightScreen::instance->Healed(combatant);
    }
    void OnArmourUpdated() {
        if (FightScreen::instance) FightScreen::instance->ArmourChanged(combatant);
    }
    void OnDirectDamageTaken(const eng::Payload& attacker) {
        // any_cast matches the stored type exactly, so a payload that isn't a Character* reads as
        // no attacker. The hit is still told, but can't count as one made by a card.
        Character* const* by = std::any_cast<Character*>(&attacker);
        if (FightScreen::instance) FightScreen::instance->DirectHit(combatant, by ? *by : nullptr);
    }
    const eng::HandlerTable& Handlers() const override {
        // Built at the first call and shared by all listeners, since the handlers are the same for
        // each of them.
        static const eng::HandlerTable table = eng::HandlerTable::Of<CombatantListener>()
                                                   .On<&CombatantListener::OnHealthLost>("OnHealthLost")
                                                   .On<&CombatantListener::OnHealed>("OnHealed")
                                                   .On<&CombatantListener::OnArmourUpdated>("OnArmourUpdated")
                                                   .On<&CombatantListener::OnDirectDamageTaken>("OnDirectDamageTaken");
        return table;
    }
};


}  // namespace

// ---- what the screen keeps per combatant and per effect ----------------------------------

struct FightScreen::CombatantView {
    EnemyFigure figure;
    // Set at the end of StyleCombatant, so the figure and bars are made once per view and not
    // again each frame.
    bool styled = false;
    // The bus's listener for this combatant, and the id it listens under (the player gets a
    // new id each fight).
    eng::EntityRef listener;
    // Compared with Character::id in every SyncCombatants pass; a difference makes the screen
    // subscribe anew. Zero means that nothing is listened to.
    int listenedId = 0;
    // Health and armour as of the last post heard (or the last frame): a heal or an armour
    // change is told by its post, and its size is the change since then.
    int lastHealth = 0;
    int lastArmour = 0;
    // What the hit being told has done so far (health and armour lost), for its effect's size.
    int hitAmount = 0;
    // Set by ArmourChanged when armour falls and read by HealthLost to pick the number's style.
    // DirectHit clears it, and so does the end of SyncCombatant when no such post came.
    bool armourTookPart = false;
    // Set to 1 by a hit and lowered by 4 per second, so a flash lasts a quarter of a second.
    float hitFlash = 0.0f;
    float lastShakeStart = -1.0f;
    eng::ScreenRef barBack, barTrail, barFill;
};

// One moving, fading object under the overlay. Times are in seconds and velocity in canvas units
// per second; SyncEffects ages it, and destroys the object once age reaches life.
struct FightScreen::Effect {
    eng::ScreenRef object;
    float age = 0.0f;
    float life = 1.0f;
    Vec2 velocity;
    float grow = 0.0f;      // scale added per second
    float startScale = 1.0f;
    bool number = false;
};

// ---- install and cues --------------------------------------------------------------------

FightScreen& FightScreen::Install(eng::Engine& engine) {
    // A second call for the same engine returns the present screen. Without this the render hook
    // would be wrapped twice and Sync would run twice a frame.
    if (instance && instance->engine_ == &engine) return *instance;
    eng::Entity& entity = engine.world.Create("FightScreen");
    FightScreen& screen = entity.Add<FightScreen>();
    screen.engine_ = &engine;
    screen.widgets_ = std::make_unique<CombatantWidgets>(engine.screens);
    // The earlier hook is kept for two uses: it is called after Sync, so that it sees this frame's
    // tree, and OnDestroy puts it back. The new hook holds a reference to this screen and must not
    // outlive it.
    screen.previousRender_ = engine.onRender;
    engine.onRender = [&screen] {
        screen.Sync();
        if (screen.previousRender_) screen.previousRender_();
    };
    screen.ListenToCues();
    return screen;
}

FightScreen::FightScreen() { instance = this; }

FightScreen::~FightScreen() {
    // Clears the pointer only if it still names this object, so a screen made later keeps its
    // place when an older one goes.
    if (instance == this) instance = nullptr;
}

void FightScreen::OnDestroy() {
    // Must come while engine_ is set, as TearDown returns at once without it. The render hook is
    // restored afterwards because the installed one refers to this object.
    TearDown();
    if (engine_) {
        engine_->world.Destroy(cueListener_);
        engine_->onRender = previousRender_;
    }
}

void FightScreen::PlayCue(fightcues::Cue cue, const Character& character) {
    using C = fightcues::Cue;
    SoundManager* sound = Sound();
    // Looked up by entity id and used just for the hit flash. A combatant that Sync hasn't seen
    // yet has no view, which is why that case tests for end().
    auto view = combatants_.find(character.GetEntity().Id());
    switch (cue) {
        case C::DAMAGESOUND:
            if (sound) sound->PlayDamageSound();
            break;
        case C::ARMORDAMAGESOUND:
            if (sound) sound->PlayArmorDamageSound();
            Burst(EffectSpot(character), kArmourBlue, 0.9f, kHit);
            break;
        case C::HEALSOUND:
            if (sound) sound->PlayHealSound();
            Burst(EffectSpot(character), kHealGreen, 1.0f, kHeal);
            break;
        case C::BUFFSOUND:
            if (sound) sound->PlayBuffSound();
            // The sound plays for any combatant but the burst is the player's alone. Enemies get
            // theirs from the effect cues below, which make no such distinction.
            if (character.isPlayer) Burst(EffectSpot(character), kHealGreen, 0.8f, kBuff);
            break;
        case C::DEBUFFSOUND:
            if (sound) sound->PlayDebuffSound();
            if (character.isPlayer) Burst(EffectSpot(character), {0.75f, 0.45f, 1.0f, 1.0f}, 0.8f, kDebuff);
            break;
        case C::PROCSOUND:
            if (sound) sound->PlayProcSound();
            break;
        case C::CAMERASHAKE:
            // SyncShake divides the time left by the same 0.2 to fade the movement, so a longer
            // shake needs both numbers changed or it would start stronger than intended.
            shakeTime_ = 0.2f;
            break;
        case C::TAKEDAMAGEANIMATION:
            // SyncCombatant reads this value for the figure's pose and fades it, so setting it
            // again during a flash restarts the flash.
            if (view != combatants_.end()) view->second->hitFlash = 1.0f;
            break;
        case C::BUFFEFFECT:
        case C::DEBUFFEFFECT:
        case C::GOOPEFFECT: {
            // The three effects share one path and differ in colour and kind. With multiplier 1
            // and horizontal scale 1 the burst's scale is 1 * 1 * 2.5 * 0.4 = 1; an enemy shrunk
            // to 0.62 by crowding gets 0.62.
            const bool goop = cue == C::GOOPEFFECT;
            const bool buff = cue == C::BUFFEFFECT;
            // The effect grows with the combatant: its size multiplier and its horizontal scale.
            const float scale = character.effectSizeMultiplier * character.GetEntity().Screen().scale.x * 2.5f * 0.4f;
            const Color colour = goop ? Color{0.5f, 0.9f, 0.3f, 1.0f} : buff ? kHealGreen : Color{0.75f, 0.45f, 1.0f, 1.0f};
            Burst(EffectSpot(character), colour, scale, goop ? kGoop : buff ? kBuff : kDebuff);
            break;
        }
        default:
            break;  // not a combatant's cue
    }
}

// ---- build and tear down -----------------------------------------------------------------

eng::ScreenObject* FightScreen::Obj(const eng::ScreenRef& ref) const {
    // Null before Install has set the engine or when the reference no longer leads to an object.
    // Callers treat null as a piece that isn't there and skip it.
    return engine_ ? ref.Get(engine_->screens) : nullptr;
}

eng::ScreenObject& FightScreen::Make(const char* objectName, eng::ScreenObject& parent, Vec2 at, Vec2 objectSize,
                                     Shape shape, Color colour) {
    // Position is the centre of the piece, measured from its parent: the sky bands are 1080 wide
    // and stand at x 540. Siblings are drawn in the order they are made, so the order of calls
    // decides what covers what.
    eng::ScreenObject& o = engine_->screens.Create(objectName, &parent);
    o.position = at;
    o.size = objectSize;
    o.shape = shape;
    o.color = colour;
    return o;
}

eng::ScreenObject* FightScreen::Find(const std::string& objectName) const {
    // The scene is searched before the overlay, and a layer itself before what is under it.
    // Figures and health bars hang under the combatants' own roots, so they aren't found here.
    // Some names, such as Puddle, occur more than once, and then one of them is returned.
    for (const eng::ScreenRef& layer : {scene_, overlay_})
        if (eng::ScreenObject* l = Obj(layer)) {
            if (l->name == objectName) return l;
            if (eng::ScreenObject* found = l->FindDescendant(objectName)) return found;
        }
    return nullptr;
}

int FightScreen::FloatingNumbersShown() const {
    // A number is drawn from five texts but is one effect, so it counts once.
    return static_cast<int>(std::count_if(effects_.begin(), effects_.end(), [](const auto& e) { return e->number; }));
}

float FightScreen::Jitter() {
    // A xorshift step on state shared by the whole screen, so each call changes what later calls
    // return. The state must not be zero: it would stay zero and every result would be -1.
    noise_ ^= noise_ << 13;
    noise_ ^= noise_ >> 17;
    noise_ ^= noise_ << 5;
    // The remainder runs from 0 to 20000: 0 gives -1, 10000 gives 0 and 20000 gives 1.
    return static_cast<float>(noise_ % 20001u) / 10000.0f - 1.0f;  // -1 .. 1
}

void FightScreen::Build(BoardManager& board) {
    board_ = &board;
    // Sync compares this id with the current board's to notice a new fight, so it has to be set
    // together with board_.
    boardEntity_ = board.GetEntity().Id();
    eng::ScreenTree& tree = engine_->screens;

    eng::ScreenObject& scene = tree.Create("FightScene");
    scene.SetAsFirstSibling();
    scene_ = &scene;
    BuildScene(scene);
    eng::ScreenObject& overlay = tree.Create("FightOverlay");
    overlay_ = &overlay;
    BuildOverlay(overlay);

    StyleEndTurnButton();
    // A press on a hand card counts only where the card is what the screen shows on top.
    if (FightSession* fight = FightSession::Find())
        fight->hooks.viewBlocksPress = [this](eng::Vec2 at) {
            // Climbs from the topmost object hit to its ancestors, because the hit may be a piece
            // inside a card. Any card on the way lets the press through; a hit on something else,
            // or on nothing, blocks it.
            for (const eng::ScreenObject* o = engine_->screens.HitTest(at.x, at.y); o; o = o->Parent())
                if (cards_.CardOf(*o)) return false;
            return true;
        };
    // Minus one is what SyncBanners uses for no turn manager, so the first real state of the fight
    // counts as a change and can show its banner.
    lastGameState_ = -1;
    lastTurnCount_ = -1;
    // Lets StyleDeathPopup dress the panel once more for this fight.
    deathPopupStyled_ = false;
}

void FightScreen::TearDown() {
    // Runs before each Build as well as at the end, so it must also cope with nothing having been
    // built. In that case the references and lists are empty and most steps have no work.
    if (!engine_) return;
    eng::ScreenTree& tree = engine_->screens;
    for (const eng::ScreenRef& layer : {scene_, overlay_})
        if (eng::ScreenObject* l = layer.Get(tree)) tree.Destroy(*l);
    scene_ = overlay_ = {};
    // These are world entities placed inside the death box, which hangs under the player's panel
    // and not under the two layers, so destroying the layers doesn't remove them.
    for (eng::EntityRef& b : popupButtons_) engine_->world.Destroy(b);
    popupButtons_.clear();
    // The player outlives the fight: its figure and bar go until the next fight dresses it.
    if (PlayerManager* player = PlayerManager::instance) {
        widgets_->ShowSlimeSlots(*player, false);
        eng::ScreenObject& root = player->GetEntity().Screen();
        // FindChild gives one child at a time, so the loop goes on until no child of that name is
        // left.
        for (const char* mine : {"Figure", "HealthBarBack", "HealthBarTrail", "HealthBarFill"})
            while (eng::ScreenObject* old = root.FindChild(mine)) tree.Destroy(*old);
    }
    // Build installed this hook with a pointer to the screen inside. Left in place, it would go on
    // answering presses for a fight that is no longer shown.
    if (board_)
        if (FightSession* fight = FightSession::Find()) fight->hooks.viewBlocksPress = nullptr;
    board_ = nullptr;
    boardEntity_ = 0;
    cards_.Clear(tree);
    // Listeners are entities of their own and aren't removed by dropping the view, so they must be
    // destroyed while the views still hold their references.
    for (auto& [id, view] : combatants_) StopListening(*view);
    combatants_.clear();
    // Dropping the lists is enough here: the effects, panels and arrow dots hang under the overlay
    // destroyed above.
    effects_.clear();
    infoEntries_.clear();
    arrowDots_.clear();
    // A shake may have been cut off half-way. SyncShake doesn't run without a board, so the tree
    // would otherwise stay displaced.
    tree.Root().position = {};
}

void FightScreen::BuildScene(eng::ScreenObject& layer) {
    // The mire at dusk: bands of sky, hills, the muddy ground, the hand's tray. The backdrop
    // (the ground) covers the whole canvas, so the renderer need not clear it first.
    Make("Backdrop", layer, {540.0f, 960.0f}, {eng::kCanvasWidth, eng::kCanvasHeight}, Shape::Rect,
         {0.17f, 0.2f, 0.14f, 1.0f});  // the ground's colour
    // Eight bands of 100 from y 110 down to 910. The ground strip made later starts at 894 and
    // hides the end of the last band.
    constexpr int kBands = 8;
    for (int i = 0; i < kBands; ++i) {
        // Divided by one less than the number of bands so that the first has t = 0 and the last t
        // = 1, which gives both end colours in full.
        const float t = static_cast<float>(i) / (kBands - 1);
        const float top = 110.0f + 100.0f * static_cast<float>(i);
        Make("Sky", layer, {540.0f, top + 50.0f}, {1080.0f, 100.0f}, Shape::Rect,
             {0.07f + 0.07f * t, 0.1f + 0.12f * t, 0.14f + 0.06f * t, 1.0f});
    }
    Make("Moon", layer, {850.0f, 260.0f}, {120.0f, 120.0f}, Shape::Circle, {0.9f, 0.92f, 0.8f, 0.35f});
    Make("MoonCore", layer, {850.0f, 260.0f}, {84.0f, 84.0f}, Shape::Circle, {0.96f, 0.96f, 0.86f, 0.8f});
    const Color hills[3] = {{0.1f, 0.17f, 0.15f, 1.0f}, {0.12f, 0.2f, 0.16f, 1.0f}, {0.11f, 0.18f, 0.15f, 1.0f}};
    // Only the tops of the hills show above the ground.
    const auto hill = [&](float x, float width, float height, Color colour) {
        // Height is the part seen above the ground line at 894. For 120 the shape is 180 tall and
        // centred at 864, so it spans 774 to 954, and the ground strip hides all below 894.
        Make("Hill", layer, {x, 894.0f - height * 0.5f + 30.0f}, {width, height + 60.0f}, Shape::RoundedRect, colour)
            .cornerRadius = height;
    };
    hill(130.0f, 620.0f, 120.0f, hills[0]);
    hill(980.0f, 600.0f, 110.0f, hills[2]);
    hill(560.0f, 820.0f, 84.0f, hills[1]);
    // Has to be made after the hills, since it covers their lower ends. It spans 894 to 966 in the
    // backdrop's colour, so no seam shows below it.
    Make("GroundTop", layer, {540.0f, 930.0f}, {1080.0f, 72.0f}, Shape::Rect, {0.17f, 0.2f, 0.14f, 1.0f});
    Make("GroundEdge", layer, {540.0f, 894.0f}, {1080.0f, 12.0f}, Shape::Rect, {0.26f, 0.31f, 0.19f, 1.0f});
    Make("Puddle", layer, {760.0f, 1120.0f}, {300.0f, 60.0f}, Shape::Circle, {0.13f, 0.19f, 0.19f, 1.0f});
    Make("Puddle", layer, {180.0f, 960.0f}, {200.0f, 36.0f}, Shape::Circle, {0.13f, 0.19f, 0.19f, 1.0f});
    // Reeds along the edge of the ground, from a fixed pattern.
    for (int i = 0; i < 14; ++i) {
        // Sines of the index stand in for chance, so the reeds are the same in each fight and
        // Jitter's sequence isn't used up. Reeds are 77 apart, shifted by up to 20, and 40 to 66
        // tall; the first stands at x 30 and is 53 tall.
        const float x = 30.0f + 77.0f * static_cast<float>(i) + 20.0f * std::sin(static_cast<float>(i) * 2.3f);
        const float h = 40.0f + 26.0f * (0.5f + 0.5f * std::sin(static_cast<float>(i) * 1.7f));
        Make("Reed", layer, {x, 894.0f - h * 0.5f}, {6.0f, h}, Shape::RoundedRect, {0.2f, 0.3f, 0.17f, 1.0f})
            .cornerRadius = 3.0f;
        Make("ReedHead", layer, {x, 894.0f - h}, {10.0f, 22.0f}, Shape::RoundedRect, {0.36f, 0.26f, 0.16f, 1.0f})
            .cornerRadius = 5.0f;
    }
    Make("Tray", layer, {540.0f, 1746.0f}, {1080.0f, 348.0f}, Shape::Rect, {0.08f, 0.07f, 0.09f, 1.0f});
    Make("TrayEdge", layer, {540.0f, 1572.0f}, {1080.0f, 4.0f}, Shape::Rect, {0.42f, 0.35f, 0.24f, 1.0f});
    Make("TopBar", layer, {540.0f, 55.0f}, {1080.0f, 110.0f}, Shape::Rect, {0.06f, 0.06f, 0.08f, 1.0f});
    Make("TopBarEdge", layer, {540.0f, 110.0f}, {1080.0f, 3.0f}, Shape::Rect, {0.42f, 0.35f, 0.24f, 1.0f});
    // The width of 0 means no wrapping, so the text stays on one line around its centre.
    eng::ScreenObject& turn = Make("TurnText", layer, {540.0f, 55.0f}, {0.0f, 60.0f});
    turn.fontSize = 32.0f;
    turn.textColor = kParchment;
    turnText_ = &turn;

    // The piles, each a small stack with its name and count beside it.
    auto pile = [&](const char* name, const char* countName, Vec2 at, const char* image, bool left) {
        eng::ScreenObject& p = Make(name, layer, at, {40.0f, 54.0f});
        p.image = image;
        // The count stands 82 units towards the middle of the screen: to the right of a pile on
        // the left, to the left of one on the right.
        const float side = left ? 1.0f : -1.0f;
        eng::ScreenObject& count = Make(countName, layer, at + Vec2{side * 82.0f, 0.0f}, {120.0f, 36.0f},
                                        Shape::RoundedRect, kInk);
        count.cornerRadius = 18.0f;
        count.outlineWidth = 2.0f;
        count.outlineColor = {0.55f, 0.46f, 0.3f, 1.0f};
        count.fontSize = 22.0f;
        count.textColor = kParchment;
        return &count;
    };
    // Drawn where the board's pile spots are, which the cards fly from and to.
    drawCount_ = pile("DrawPile", "DrawPileCount", FightLayout::kDrawPile, "UI/drawpile", true);
    discardCount_ =
        pile("DiscardPile", "DiscardPileCount", FightLayout::kDiscardPile, "UI/discardpile", false);

    // The mana bar under the orb (the orb is the player's mana text, styled with the player).
    eng::ScreenObject& back = Make("ManaBarBack", layer, {kManaOrbAt.x, kManaOrbAt.y + 74.0f}, {120.0f, 14.0f},
                                   Shape::RoundedRect, kInk);
    back.cornerRadius = 7.0f;
    back.outlineWidth = 2.0f;
    back.outlineColor = {0.35f, 0.45f, 0.7f, 1.0f};
    manaBarBack_ = &back;
    // Leaves a margin of 2 inside the 120 by 14 back. SyncScene uses the same full width of 116
    // and its half, 58, so the numbers there must change with this one.
    eng::ScreenObject& fill = Make("ManaBarFill", layer, back.position, {116.0f, 10.0f}, Shape::RoundedRect,
                                   {0.35f, 0.7f, 1.0f, 1.0f});
    fill.cornerRadius = 5.0f;
    manaBarFill_ = &fill;
}

void FightScreen::BuildOverlay(eng::ScreenObject& layer) {
    // The aiming line: a dashed rule across the screen while a card is held.
    eng::ScreenObject& line = Make("AimingLine", layer, {540.0f, kAimingLineY}, {1080.0f, 4.0f});
    // Positions are relative to the line's centre: 27 dashes 40 apart run from -520 to 520 and so
    // cover the canvas from x 20 to 1060.
    for (int i = 0; i < 27; ++i)
        Make("Dash", line, {-520.0f + 40.0f * static_cast<float>(i), 0.0f}, {24.0f, 4.0f}, Shape::Rect,
             {0.95f, 0.85f, 0.55f, 0.55f});
    line.visible = false;
    aimLine_ = &line;

    // Stands at the overlay's origin, which lets SyncHeldCard write canvas points straight into
    // the dots and the head.
    eng::ScreenObject& arrow = Make("AimArrow", layer, {}, {});
    arrow.visible = false;
    aimArrow_ = &arrow;
    for (int i = 0; i < 14; ++i) {
        // Size and colour are starting values only; SyncHeldCard sets both, and the place,
        // whenever the arrow shows.
        eng::ScreenObject& dot = Make("ArrowDot", arrow, {}, {18.0f, 18.0f}, Shape::Circle, {1, 1, 1, 1});
        arrowDots_.push_back(&dot);
    }
    eng::ScreenObject& head = Make("ArrowHead", arrow, {}, {40.0f, 40.0f}, Shape::RoundedRect, {1, 1, 1, 1});
    head.cornerRadius = 6.0f;
    // A square turned by 45 degrees has a corner in front. SyncHeldCard adds the same 45 to the
    // direction of the curve, so the corner leads.
    head.rotation = 45.0f;
    aimHead_ = &head;

    eng::ScreenObject& hint = Make("Hint", layer, {540.0f, 1340.0f}, {640.0f, 50.0f}, Shape::RoundedRect,
                                   {0.05f, 0.05f, 0.07f, 1.0f});
    hint.cornerRadius = 24.0f;
    hint.fontSize = 26.0f;
    hint.textColor = kParchment;
    hint.visible = false;
    hint_ = &hint;
    // Shares the hint's place. It is larger and made later, so it covers the hint when both are
    // visible, which can happen while a card is aimed.
    eng::ScreenObject& error = Make("CardError", layer, {540.0f, 1340.0f}, {720.0f, 56.0f}, Shape::RoundedRect,
                                    {0.45f, 0.08f, 0.08f, 1.0f});
    error.cornerRadius = 26.0f;
    error.fontSize = 27.0f;
    error.textColor = {1.0f, 0.92f, 0.86f, 1.0f};
    error.outlineWidth = 3.0f;
    error.outlineColor = {1.0f, 0.5f, 0.4f, 1.0f};
    error.visible = false;
    errorText_ = &error;

    // Two keyword panels beside the held card.
    for (size_t i = 0; i < keywordPanels_.size(); ++i) {
        // Place and size are provisional, as SyncHeldCard fits both to the text. The three arrays
        // run in parallel, and index i also picks the board's cardInfoPanels entry.
        eng::ScreenObject& panel = Make("KeywordPanel", layer, {905.0f, 1480.0f}, {330.0f, 180.0f}, Shape::RoundedRect, kPanel);
        panel.cornerRadius = 18.0f;
        panel.outlineWidth = 3.0f;
        panel.outlineColor = kGold;
        panel.visible = false;
        eng::ScreenObject& title = Make("KeywordTitle", panel, {}, {300.0f, 36.0f});
        title.fontSize = 28.0f;
        title.textColor = {1.0f, 0.62f, 0.2f, 1.0f};
        eng::ScreenObject& text = Make("KeywordText", panel, {}, {300.0f, 100.0f});
        text.fontSize = 22.0f;
        text.textColor = kParchment;
        keywordPanels_[i] = &panel;
        keywordTitles_[i] = &title;
        keywordTexts_[i] = &text;
    }

    // The close-up panels of a tapped status or enemy.
    eng::ScreenObject& info = Make("InfoGroup", layer, {540.0f, 960.0f}, {});
    // Stays empty until a close-up is opened. ClosePanels destroys the boxes but keeps this group
    // for the next one.
    info.visible = false;
    infoGroup_ = &info;

    eng::ScreenObject& banner = Make("Banner", layer, {540.0f, 1000.0f}, {});
    banner.visible = false;
    banner_ = &banner;
    Make("BannerBand", banner, {}, {1080.0f, 120.0f}, Shape::Rect, {0.03f, 0.03f, 0.05f, 0.72f});
    eng::ScreenObject& bannerText = Make("BannerText", banner, {}, {1000.0f, 100.0f});
    bannerText.fontSize = 60.0f;
    bannerText.textColor = kParchment;
    bannerText_ = &bannerText;

    eng::ScreenObject& result = Make("Result", layer, {540.0f, 250.0f}, {900.0f, 170.0f}, Shape::RoundedRect, kPanel);
    result.cornerRadius = 30.0f;
    result.outlineWidth = 5.0f;
    result.fontSize = 84.0f;
    result.visible = false;
    result_ = &result;
}

// ---- styling the game's own objects ------------------------------------------------------

void FightScreen::StyleEndTurnButton() {
    // Sets what stays the same through a fight. The x position, colours and label change with the
    // turn and are written by SyncScene each frame.
    GameManager* turns = GameManager::instance;
    eng::Entity* button = turns ? turns->endTurnButton.Get() : nullptr;
    if (!button) return;
    eng::ScreenObject& so = button->Screen();
    so.position.y = kEndTurnY;  // its rest x is the turn manager's
    so.size = {230.0f, 92.0f};
    so.shape = eng::Shape::RoundedRect;
    so.cornerRadius = 28.0f;
    so.outlineWidth = 4.0f;
    so.outlineColor = {0.36f, 0.2f, 0.05f, 1.0f};
    so.fontSize = 34.0f;
}

void FightScreen::StyleStatusIcon(eng::ScreenObject& icon) {
    // A width of 0 is how SyncCombatant recognises an icon not yet styled, so setting the size is
    // also what stops this from running again for the same icon.
    icon.size = {56.0f, 56.0f};
    icon.touchable = true;  // tapped, it opens the status's close-up
    if (eng::ScreenObject* pic = ChildOf(icon, "Icon")) pic->size = {56.0f, 56.0f};
    if (eng::ScreenObject* text = ChildOf(icon, "Text")) {
        text->position = {19.0f, 19.0f};
        text->size = {32.0f, 28.0f};
        text->cornerRadius = 12.0f;
        text->color = {0.04f, 0.03f, 0.05f, 1.0f};
        text->fontSize = 22.0f;
    }
}

void FightScreen::StyleCombatant(Character& character, CombatantView& view, const CombatantWidgets::Widgets& w) {
    eng::ScreenObject& root = character.GetEntity().Screen();
    eng::ScreenTree& tree = engine_->screens;
    // The casts rest on one rule: a character with isPlayer set is a PlayerManager and any other
    // is an Enemy. A further kind of character would need a branch here and in SyncCombatant.
    Enemy* enemy = character.isPlayer ? nullptr : static_cast<Enemy*>(&character);
    PlayerManager* player = character.isPlayer ? static_cast<PlayerManager*>(&character) : nullptr;
    // The player outlives a fight: what an earlier fight's screen made goes first.
    for (const char* mine : {"Figure", "HealthBarBack", "HealthBarTrail", "HealthBarFill"})
        while (eng::ScreenObject* old = root.FindChild(mine)) tree.Destroy(*old);

    if (player) {
        root.position = kPlayerAt;
        view.figure = EnemyFigure::ForPlayer(player->playerClass == Card::Class::SLIME);
    } else {
        // The definition's name chooses the figure; the creature's name serves when that is empty.
        view.figure = EnemyFigure::ForEnemy(enemy->definitionName.empty() ? character.creatureName : enemy->definitionName);
        root.touchable = true;  // tapped, it shows its intention and statuses
    }
    view.figure.Build(root);

    // ArmourChanged repeats 166 and 200 to place its number over the shield, so a change here has
    // to be made there too.
    const float barY = player ? 166.0f : 200.0f;
    eng::ScreenObject* health = w.healthText.Get(tree);
    // Without a health text no bar is made and the three references stay empty, which setFill
    // accepts as nothing to draw.
    if (health) {
        eng::ScreenObject& back = Make("HealthBarBack", root, {0.0f, barY}, {224.0f, 32.0f}, Shape::RoundedRect, kInk);
        back.cornerRadius = 10.0f;
        back.outlineWidth = 3.0f;
        back.outlineColor = {0.5f, 0.42f, 0.3f, 1.0f};
        eng::ScreenObject& trail = Make("HealthBarTrail", root, {0.0f, barY}, {216.0f, 24.0f}, Shape::RoundedRect,
                                        {1.0f, 0.85f, 0.6f, 1.0f});
        trail.cornerRadius = 8.0f;
        eng::ScreenObject& fill = Make("HealthBarFill", root, {0.0f, barY}, {216.0f, 24.0f}, Shape::RoundedRect,
                                       {0.85f, 0.16f, 0.14f, 1.0f});
        fill.cornerRadius = 8.0f;
        // Under the number.
        const int at = health->SiblingIndex();
        back.SetSiblingIndex(at);
        trail.SetSiblingIndex(at + 1);
        fill.SetSiblingIndex(at + 2);
        view.barBack = &back;
        view.barTrail = &trail;
        view.barFill = &fill;
        health->position = {0.0f, barY};
        health->size = {220.0f, 30.0f};
        health->fontSize = 22.0f;
        health->textColor = {1.0f, 1.0f, 1.0f, 1.0f};
    }
    if (eng::ScreenObject* shield = w.armourImage.Get(tree)) {
        shield->position = {-132.0f, barY};
        shield->size = {56.0f, 56.0f};
        // The shield reaches from x -160 to -104 and the bar's back begins at -112, so they
        // overlap by 8; as last sibling the shield is drawn over the bar's end.
        shield->SetAsLastSibling();
        if (eng::ScreenObject* number = w.armourText.Get(tree)) {
            number->position = {0.0f, 2.0f};
            number->fontSize = 26.0f;
            number->textColor = {0.05f, 0.1f, 0.25f, 1.0f};
        }
    }
    if (eng::ScreenObject* name = w.name.Get(tree)) {
        name->position = {0.0f, barY - 34.0f};
        name->size = {260.0f, 30.0f};
        name->fontSize = 24.0f;
        name->textColor = {0.93f, 0.89f, 0.8f, 1.0f};
        name->visible = !player;
    }
    if (eng::ScreenObject* statuses = w.statusContainer.Get(tree)) statuses->position = {0.0f, barY + 58.0f};

    if (enemy) {
        if (eng::ScreenObject* icon = w.intentionImage.Get(tree)) {
            icon->position = {-34.0f, -236.0f};
            icon->size = {76.0f, 76.0f};
            if (eng::ScreenObject* number = w.intentionNumber.Get(tree)) {
                number->position = {70.0f, 2.0f};
                number->size = {92.0f, 50.0f};
                number->shape = Shape::RoundedRect;
                number->cornerRadius = 20.0f;
                number->color = {0.07f, 0.05f, 0.07f, 1.0f};
                number->outlineWidth = 2.0f;
                number->outlineColor = {0.9f, 0.4f, 0.35f, 1.0f};
                number->fontSize = 38.0f;
                number->textColor = {1.0f, 0.88f, 0.82f, 1.0f};
            }
        }
        if (eng::ScreenObject* marker = w.targetSprite.Get(tree)) {
            // Four corner brackets round the aimed enemy.
            marker->shape = Shape::None;
            marker->size = {280.0f, 400.0f};
            marker->position = {0.0f, -20.0f};
            // Brackets are added just to a marker without children, so styling the same marker
            // again doesn't double them.
            if (marker->Children().empty()) {
                const Color red{1.0f, 0.4f, 0.3f, 1.0f};
                for (float sx : {-1.0f, 1.0f})
                    for (float sy : {-1.0f, 1.0f}) {
                        // Each corner gets two bars that run inward. At the top left, (-140,
                        // -200), the flat one is centred at (-118, -200) and the upright one at
                        // (-140, -178), so their ends cross at the corner.
                        const Vec2 corner{sx * 140.0f, sy * 200.0f};
                        Make("Bracket", *marker, corner + Vec2{-sx * 22.0f, 0.0f}, {52.0f, 10.0f}, Shape::RoundedRect, red)
                            .cornerRadius = 5.0f;
                        Make("Bracket", *marker, corner + Vec2{0.0f, -sy * 22.0f}, {10.0f, 52.0f}, Shape::RoundedRect, red)
                            .cornerRadius = 5.0f;
                    }
            }
        }
    }
    if (player) {
        if (eng::ScreenObject* mana = w.manaText.Get(tree)) {
            // A canvas place minus the player's own place gives the offset that the child needs.
            // The coins and relic columns below are placed in the same way.
            mana->position = kManaOrbAt - kPlayerAt;
            mana->size = {124.0f, 124.0f};
            mana->image = "UI/mana";
            mana->fontSize = 36.0f;
            mana->textColor = {1.0f, 1.0f, 1.0f, 1.0f};
        }
        if (eng::ScreenObject* coins = w.coinText.Get(tree)) {
            coins->position = Vec2{120.0f, 55.0f} - kPlayerAt;
            StyleCoinBadge(*coins);
        }
        // The relic columns keep their places on the screen.
        if (eng::ScreenObject* left = w.relicsLeft.Get(tree)) left->position = Vec2{50.0f, 180.0f} - kPlayerAt;
        if (eng::ScreenObject* right = w.relicsRight.Get(tree))
            right->position = Vec2{1020.0f, 180.0f} - kPlayerAt;
        // A slot and its empty filler share an index and a place: x 170, 254, 338 and so on from
        // the player, 40 above its origin.
        for (size_t i = 0; i < w.slimeSlots.size(); ++i) {
            const Vec2 at{170.0f + 84.0f * static_cast<float>(i), -40.0f};
            if (eng::ScreenObject* slot = w.slimeSlots[i].Get(tree)) {
                slot->position = at;
                slot->size = {64.0f, 64.0f};
            }
            if (eng::ScreenObject* filler = w.emptyFillers[i].Get(tree)) {
                filler->position = at;
                filler->size = {70.0f, 70.0f};
                filler->shape = Shape::Circle;
                filler->color = {0.3f, 0.6f, 0.3f, 0.25f};
                filler->outlineWidth = 3.0f;
                filler->outlineColor = {0.55f, 0.9f, 0.5f, 0.7f};
            }
        }
    }
    // Starting values for the posts' differences. Left at 0, the first heal or armour post would
    // float the whole amount as if just gained.
    view.lastHealth = character.currentHealth;
    view.lastArmour = character.currentArmour;
    view.styled = true;
}

void FightScreen::StyleDeathPopup() {
    PlayerManager* player = PlayerManager::instance;
    const CombatantWidgets::Widgets* widgets = player ? widgets_->Of(*player) : nullptr;
    eng::ScreenObject* panel = widgets ? Obj(widgets->resurrectionPanel) : nullptr;
    // Called every frame: until the widgets have made the panel it returns and tries again, and
    // once the panel is dressed it does nothing more.
    if (!panel || deathPopupStyled_) return;
    deathPopupStyled_ = true;
    panel->shape = Shape::None;
    Make("Dim", *panel, {}, {eng::kCanvasWidth, eng::kCanvasHeight}, Shape::Rect, {0.0f, 0.0f, 0.0f, 0.72f});
    eng::ScreenObject& box = Make("DeathBox", *panel, {0.0f, 0.0f}, {780.0f, 560.0f}, Shape::RoundedRect, kPanel);
    box.cornerRadius = 34.0f;
    box.outlineWidth = 5.0f;
    box.outlineColor = {0.8f, 0.3f, 0.25f, 1.0f};
    eng::ScreenObject& title = Make("DeathTitle", box, {0.0f, -180.0f}, {700.0f, 80.0f});
    title.text = Ui("deathTitle", "You have fallen");
    title.fontSize = 58.0f;
    title.textColor = {1.0f, 0.5f, 0.42f, 1.0f};
    eng::ScreenObject& text = Make("DeathText", box, {0.0f, -50.0f}, {680.0f, 150.0f});
    text.text = Ui("deathText", "Your run ends here, unless you rise once more.");
    text.fontSize = 30.0f;
    text.textColor = kParchment;

    // Each button is a world entity because it carries a Button component. Its reference goes to
    // popupButtons_, from where TearDown destroys it.
    auto button = [&](const char* name, float x, const std::string& label, Color colour, std::function<void()> onClick) {
        eng::Entity& entity = engine_->world.Create(name);
        eng::ScreenObject& so = entity.Screen();
        so.SetParent(&box);
        so.position = {x, 160.0f};
        so.size = {300.0f, 100.0f};
        so.shape = Shape::RoundedRect;
        so.cornerRadius = 28.0f;
        so.color = colour;
        so.outlineWidth = 4.0f;
        so.outlineColor = kInk;
        so.text = label;
        so.fontSize = 34.0f;
        so.textColor = kInk;
        so.touchable = true;
        entity.Add<eng::Button>(std::move(onClick));
        popupButtons_.push_back(eng::EntityRef(&entity));
    };
    button("GiveUpButton", -170.0f, Ui("giveUp", "Give up"), {0.86f, 0.5f, 0.42f, 1.0f}, [] {
        if (PlayerManager::instance) PlayerManager::instance->OnGiveUpPressed();
    });
    // Asked once, while the popup is being dressed, and used for the colour alone. A grey button
    // still passes its press to OnResPressed, which has the decision.
    const bool advert = RewardedAdvert::Current()->IsRewardedAdAvailable();
    button("ResurrectButton", 170.0f, Ui("resurrect", "Rise again"),
           advert ? Color{0.5f, 0.85f, 0.5f, 1.0f} : Color{0.45f, 0.47f, 0.45f, 1.0f}, [] {
               if (PlayerManager::instance) PlayerManager::instance->OnResPressed();
           });
}

// ---- the frame -------------------------------------------------------------------------

void FightScreen::Sync() {
    if (!engine_) return;
    // Comes first because the steps below ask widgets_ for each combatant's pieces and skip a
    // combatant that has none.
    widgets_->Sync();
    BoardManager* board = BoardManager::instance;
    // Ids are compared and not addresses, so a new board that happens to lie where the old one did
    // is still noticed. Zero stands for no board and matches the value TearDown leaves.
    const uint64_t boardId = board ? board->GetEntity().Id() : 0;
    if (boardId != boardEntity_) {
        TearDown();
        if (board) Build(*board);
    }
    if (!board_) return;

    const float dt = engine_->clock.deltaTime;
    const float now = static_cast<float>(engine_->clock.time);
    // The steps depend on this order in places: cards are placed before SyncHeldCard reads the
    // aimed card's object for the arrow.
    SyncLayers();
    SyncCombatants(dt, now);
    SyncCards();
    SyncScene();
    SyncHeldCard(now);
    // Banners run on unscaled time, so they also come to an end while the time scale is 0.
    SyncBanners(engine_->clock.unscaledDeltaTime);
    SyncEffects(dt);
    StyleDeathPopup();
    // The shake runs on real time: it moves the whole screen, the death popup with it, so under
    // a pause (the popup sets the time scale to 0) it must still settle.
    SyncShake(engine_->clock.unscaledDeltaTime);
}

void FightScreen::SyncLayers() {
    // Back to front: the scene, the game's objects, the hand, the overlay, the death popup.
    if (eng::ScreenObject* scene = Obj(scene_)) scene->SetAsFirstSibling();
    // Each call puts its object on top of those before, so the last one made ends in front.
    // Repeating this every frame also corrects the order after new objects have joined the tree.
    board_->GetEntity().Screen().SetAsLastSibling();
    if (eng::ScreenObject* overlay = Obj(overlay_)) overlay->SetAsLastSibling();
    if (PlayerManager* player = PlayerManager::instance)
        if (const CombatantWidgets::Widgets* w = widgets_->Of(*player))
            if (eng::ScreenObject* panel = Obj(w->resurrectionPanel)) panel->SetAsLastSibling();
}

namespace {

// Enemies standing closer than their figures are wide are drawn smaller, so that five fit
// side by side: the scale follows the nearest neighbour on the same line.
float CrowdScale(const Enemy& enemy) {
    const BoardManager* board = BoardManager::instance;
    if (!board) return 1.0f;
    const Vec2 at = enemy.GetEntity().Screen().position;
    // A distance no neighbour can have: an enemy alone on its line keeps it and ends at full
    // scale. Dead enemies, and those 200 or more higher or lower, don't count.
    float gap = 1e9f;
    for (const Enemy* other : board->enemyList) {
        if (!other || other == &enemy || other->isDead) continue;
        const Vec2 o = other->GetEntity().Screen().position;
        if (std::fabs(o.y - at.y) < 200.0f) gap = std::min(gap, std::fabs(o.x - at.x));
    }
    // A gap of 290 or more gives full size and 200 gives about 0.69. Below about 180 the scale
    // stays at 0.62, so figures remain readable even if they overlap.
    return std::clamp(gap / 290.0f, 0.62f, 1.0f);
}

}  // namespace

void FightScreen::SyncCombatants(float dt, float now) {
    // A member reused from frame to frame, so the list needn't be allocated each time; it must be
    // cleared before use.
    std::vector<uint64_t>& alive = aliveScratch_;
    alive.clear();
    for (Character* c : Character::AllCharacters()) {
        if (!c || !eng::Engine::HasCurrent()) continue;
        const uint64_t id = c->GetEntity().Id();
        // A character being destroyed is left out of the list, so the loop at the end drops its
        // view and listener in this same frame.
        if (c->GetEntity().IsDestroying()) continue;
        alive.push_back(id);
        const CombatantWidgets::Widgets* widgets = widgets_->Of(*c);
        // Its id is already in the list, so a combatant still waiting for widgets isn't taken for
        // one that has left.
        if (!widgets) continue;  // made at the next frame's start
        auto& view = combatants_[id];
        if (!view) view = std::make_unique<CombatantView>();
        if (!view->styled) StyleCombatant(*c, *view, *widgets);
        // Also true for a new view, whose listenedId is 0, as soon as the character has an id.
        if (view->listenedId != c->id) Listen(*c, *view);
        if (!c->isPlayer && !c->isDead) {
            eng::ScreenObject& so = c->GetEntity().Screen();
            const float target = CrowdScale(static_cast<const Enemy&>(*c));
            // Moves a share of dt * 4 towards the target: from 1 to 0.69 at 0.016 s the first step
            // is about 0.02. The clamp makes a frame longer than a quarter second land on the
            // target and not pass it. The next line ends the easing once 0.002 is left.
            const float s = so.scale.x + (target - so.scale.x) * std::clamp(dt * 4.0f, 0.0f, 1.0f);
            const float settled = std::fabs(s - target) < 0.002f ? target : s;
            so.scale = {settled, settled};
        }
        SyncCombatant(*c, *view, *widgets, dt, now);
    }
    for (auto it = combatants_.begin(); it != combatants_.end();) {
        if (std::find(alive.begin(), alive.end(), it->first) != alive.end()) {
            ++it;
            continue;
        }
        // Erasing the view alone would leave its listener entity in the world, still subscribed.
        StopListening(*it->second);
        it = combatants_.erase(it);
    }
}

void FightScreen::SyncCombatant(Character& character, CombatantView& view, const CombatantWidgets::Widgets& w, float dt,
                                float now) {
    eng::ScreenTree& tree = engine_->screens;

    // Health bar: the trail eases, the fill is the exact share.
    const auto setFill = [](eng::ScreenObject* bar, float share) {
        if (!bar) return;
        share = std::clamp(share, 0.0f, 1.0f);
        // The bar shrinks towards its left end, fixed at -108. At share 0.5 it is 108 wide and
        // centred at -54, so it spans -108 to 0. Half a unit or less is hidden, and the corner
        // radius never exceeds half the width.
        const float w = 216.0f * share;
        bar->visible = w > 0.5f;
        bar->size.x = std::max(w, 1.0f);
        bar->position.x = -108.0f + w * 0.5f;
        bar->cornerRadius = std::min(8.0f, w * 0.5f);
    };
    setFill(view.barTrail.Get(tree), character.healthBarFillValue);
    setFill(view.barFill.Get(tree), character.healthBarGlowFill);
    const bool armoured = character.currentArmour > 0;
    if (eng::ScreenObject* back = view.barBack.Get(tree))
        back->outlineColor = armoured ? kArmourBlue : Color{0.5f, 0.42f, 0.3f, 1.0f};
    if (eng::ScreenObject* shield = w.armourImage.Get(tree)) shield->visible = armoured && !character.isDead;

    // Status icons in rows of four, centred under the bar.
    if (eng::ScreenObject* container = w.statusContainer.Get(tree)) {
        std::vector<eng::ScreenObject*>& shown = shownIconsScratch_;
        shown.clear();
        for (eng::ScreenObject* icon : container->Children()) {
            // A child without an Icon is something other than a status, and neither gets styled
            // nor takes a place in the rows.
            if (!icon->FindChild("Icon")) continue;
            if (icon->size.x == 0.0f) StyleStatusIcon(*icon);
            if (eng::ScreenObject* number = icon->FindChild("Text"))
                number->shape = number->text.empty() ? Shape::None : Shape::RoundedRect;
            // Hidden icons are left out, so the visible ones close up without gaps.
            if (icon->visible) shown.push_back(icon);
        }
        constexpr int kPerRow = 4;
        constexpr float kStep = 58.0f;
        const int count = static_cast<int>(shown.size());
        for (int i = 0; i < count; ++i) {
            const int row = i / kPerRow;
            // The last row may be short and is centred on its own count. With six icons the first
            // row stands at x -87, -29, 29 and 87, and the second at -29 and 29, 58 lower.
            const int inRow = std::min(kPerRow, count - row * kPerRow);
            const int col = i % kPerRow;
            shown[static_cast<size_t>(i)]->position = {
                (static_cast<float>(col) - static_cast<float>(inRow - 1) * 0.5f) * kStep, static_cast<float>(row) * kStep};
        }
    }
    if (character.isPlayer) {
        auto& player = static_cast<PlayerManager&>(character);
        // The slime slots stand over a slime player, and over anyone who holds a slime.
        const bool slots = player.playerClass == Card::Class::SLIME || !player.slimes.empty();
        // The first slot's visibility stands for all of them, so the widgets are called just when
        // the answer changes.
        if (eng::ScreenObject* first = w.slimeSlots[0].Get(tree); first && first->visible != slots)
            widgets_->ShowSlimeSlots(player, slots);
        // The list can hold empty places, hence the test. These icons aren't reached by the loop
        // over the status container, so they are styled here.
        for (CharacterBuffDebuff* slime : player.slimes)
            if (slime) {
                eng::ScreenObject& icon = slime->GetEntity().Screen();
                if (icon.size.x == 0.0f) StyleStatusIcon(icon);
                if (eng::ScreenObject* number = icon.FindChild("Text"))
                    number->shape = number->text.empty() ? Shape::None : Shape::RoundedRect;
            }
    }

    // Changes made without a post (a refill, a new fight) float nothing; a hit is told within
    // one frame.
    view.lastHealth = character.currentHealth;
    view.lastArmour = character.currentArmour;
    // Clears what a loss without a direct-hit post has left, so it can't make the next hit's burst
    // larger or its number look reduced.
    view.hitAmount = 0;
    view.armourTookPart = false;
    view.hitFlash = std::max(0.0f, view.hitFlash - dt * 4.0f);

    // The figure.
    if (character.isPlayer) {
        // playerLunge_ counts down from 0.35 s. The sine is 0 at the start, 1 at 0.175 s left and
        // 0 again at the end, so the figure moves 40 right and 30 up and comes back.
        const float lunge = playerLunge_ > 0.0f ? std::sin(kPi * (1.0f - playerLunge_ / 0.35f)) : 0.0f;
        playerLunge_ = std::max(0.0f, playerLunge_ - dt);
        const Vec2 offset{40.0f * lunge + 6.0f * view.hitFlash * std::sin(now * 60.0f), -30.0f * lunge};
        const float alpha = character.isDead ? 0.5f : 1.0f;
        view.figure.PoseTrack(tree, "idle", now, 1.6f, {1.0f, 1.0f, 1.0f, alpha}, offset, now, view.hitFlash);
    } else {
        auto& enemy = static_cast<Enemy&>(character);
        // An enemy with a figure of its own supplies the pose; otherwise the idle track is played
        // with the enemy's alpha.
        if (enemy.figure) {
            view.figure.Pose(tree, *enemy.figure, now, view.hitFlash);
        } else {
            view.figure.PoseTrack(tree, "idle", now, 1.5f, {1, 1, 1, enemy.figureAlpha}, {}, now, view.hitFlash);
        }
        if (eng::ScreenObject* marker = w.targetSprite.Get(tree); marker && marker->visible) {
            // Swings between 0.96 and 1.04, a little over once a second.
            const float pulse = 1.0f + 0.04f * std::sin(now * 8.0f);
            marker->scale = {pulse, pulse};
        }
    }
}

// ---- what the bus says of a combatant ---------------------------------------------------

void FightScreen::Listen(Character& character, CombatantView& view) {
    // Has to come first: it resets listenedId, and without it the former listener would still hear
    // posts under the old id.
    StopListening(view);
    view.listenedId = character.id;
    // With both ids at 0 SyncCombatants sees no difference, so this isn't entered again until the
    // character receives its id.
    if (character.id == 0) return;  // not set up yet
    eng::Entity& entity = engine_->world.Create("CombatantListener");
    entity.Add<CombatantListener>().combatant = character.GetEntity().Id();
    using ET = ObserverManager::EventType;
    auto& bus = ObserverManager::GetInstance();
    // The keys contain the character's id, so each listener hears one combatant. The listener's
    // entity owns the subscriptions, and they end when StopListening destroys it.
    bus.Subscribe<&CombatantListener::OnHealthLost>(ObserverManager::Key(ET::HPDAMAGETAKEN, character.id), entity);
    bus.Subscribe<&CombatantListener::OnHealed>(ObserverManager::Key(ET::ONHEALGAINED, character.id), entity);
    bus.Subscribe<&CombatantListener::OnArmourUpdated>(ObserverManager::Key(ET::ONARMOURUPDATED, character.id), entity);
    bus.Subscribe<&CombatantListener::OnDirectDamageTaken>(ObserverManager::Key(ET::DIRECTDAMAGETAKEN, character.id),
                                                           entity);
    view.listener = eng::EntityRef(&entity);
    // Taken afresh because a new id can come with refilled health or armour, which shouldn't show
    // as a heal or gain.
    view.lastHealth = character.currentHealth;
    view.lastArmour = character.currentArmour;
}

void FightScreen::StopListening(CombatantView& view) {
    // Does no harm when there is no listener, so Listen can call it for a view that has never
    // listened.
    if (eng::Entity* listener = view.listener.Get(); listener && engine_) engine_->world.Destroy(*listener);
    view.listener = {};
    view.listenedId = 0;
}

std::pair<Character*, FightScreen::CombatantView*> FightScreen::Combatant(uint64_t combatant) {
    // Returns both pointers or neither, so callers need to test just the character. The character
    // is searched for at each call because the view keeps no pointer that could outlast it.
    auto view = combatants_.find(combatant);
    if (view == combatants_.end() || !engine_) return {nullptr, nullptr};
    for (Character* c : Character::AllCharacters())
        if (c && c->GetEntity().Id() == combatant) return {c, view->second.get()};
    return {nullptr, nullptr};
}

namespace {
Vec2 NumberSpot(const Character& character) {
    const eng::ScreenObject& root = character.GetEntity().Screen();
    return root.WorldPosition() + Vec2{0.0f, character.isPlayer ? -150.0f : -130.0f};
}
}  // namespace

void FightScreen::HealthLost(uint64_t combatant, int amount) {
    auto [character, view] = Combatant(combatant);
    // Relies on the armour post of the same hit coming first. A hit of 10 on 4 armour:
    // ArmourChanged floats -4 and sets hitAmount to 4, then this floats -6 in the reduced style
    // and raises it to 10, from which DirectHit takes its size.
    if (!character || amount <= 0) return;
    // Armour that fell in the same hit took part of it.
    const auto kind = view->armourTookPart ? FloatingNumberKind::ReducedDamage : FloatingNumberKind::Damage;
    FloatNumber(NumberSpot(*character) + Vec2{Jitter() * 30.0f, 0.0f}, "-" + std::to_string(amount), kind);
    view->hitFlash = 1.0f;
    view->hitAmount += amount;
    // Kept current so that a heal later in the same frame is measured from the health after this
    // loss.
    view->lastHealth = character->currentHealth;
}

void FightScreen::Healed(uint64_t combatant) {
    auto [character, view] = Combatant(combatant);
    if (!character) return;
    // The post carries no amount, so the gain is the difference since the last known value. A heal
    // at full health gives 0 and floats nothing.
    const int gained = character->currentHealth - view->lastHealth;
    view->lastHealth = character->currentHealth;
    if (gained > 0)
        FloatNumber(NumberSpot(*character) + Vec2{Jitter() * 30.0f, 0.0f}, "+" + std::to_string(gained),
                    FloatingNumberKind::Heal);
}

void FightScreen::ArmourChanged(uint64_t combatant) {
    auto [character, view] = Combatant(combatant);
    if (!character) return;
    const int change = character->currentArmour - view->lastArmour;
    view->lastArmour = character->currentArmour;
    if (change == 0) return;
    if (change < 0) {
        view->armourTookPart = true;
        // The change is negative, so subtracting it adds the armour lost to the hit's total.
        view->hitAmount -= change;
    }
    const Vec2 at = character->GetEntity().Screen().WorldPosition() +
                    Vec2{-132.0f, (character->isPlayer ? 166.0f : 200.0f) - 40.0f};
    // A negative number already brings its minus sign, so a sign is added for gains alone.
    FloatNumber(at, (change > 0 ? "+" : "") + std::to_string(change),
                change > 0 ? FloatingNumberKind::ArmourGained : FloatingNumberKind::ArmourLost);
}

void FightScreen::DirectHit(uint64_t combatant, const Character* attacker) {
    auto [character, view] = Combatant(combatant);
    if (!character) return;
    // A direct hit's post comes last: what it did is known by now.
    const int amount = view->hitAmount;
    // Reset before the return below, so that several hits within one frame are each measured on
    // their own, for the player too.
    view->hitAmount = 0;
    view->armourTookPart = false;
    // The player gets no burst or lunge from this post; bursts on the player come from PlayCue.
    if (character->isPlayer) return;
    // The hit counts as made by a card when the player is the attacker and the board is playing
    // cards at that moment.
    const bool byCard = attacker && attacker->isPlayer && board_ && board_->currentState == BoardState::PLAYINGCARDS;
    const bool slam = byCard && rules::NamedCards::ShowsBrutalSlamHit(board_->lastCardPlayedName);
    // Zero damage gives 0.7, 10 gives 1.2, and 18 or more stays at 1.6. A slam multiplies the
    // result by 1.4, so the largest burst is 2.24.
    const float scale = std::clamp(0.7f + static_cast<float>(amount) / 20.0f, 0.7f, 1.6f) * (slam ? 1.4f : 1.0f);
    Burst(EffectSpot(*character), slam ? Color{1.0f, 0.6f, 0.2f, 1.0f} : Color{1.0f, 0.85f, 0.5f, 1.0f}, scale,
          slam ? kSlam : kHit);
    // Must equal the 0.35 that SyncCombatant divides by, or the lunge wouldn't start from rest.
    if (byCard) playerLunge_ = 0.35f;
}

void FightScreen::SyncCards() { cards_.Sync(*board_, engine_->screens); }

void FightScreen::SyncScene() {
    // The words come from the language table: a text is made again only when its number or
    // the table changes.
    const auto language = static_cast<int64_t>(reinterpret_cast<intptr_t>(LanguageManager::instance));
    // The language is compared by the table's address together with the count, so either change
    // makes the text again. In the other frames no string is built.
    const auto setCount = [&](const eng::ScreenRef& ref, eng::ShownNumbers<2>& shown, const char* key,
                              const char* fallback, size_t n) {
        eng::ScreenObject* count = Obj(ref);
        if (count && shown.Changed(*count, {static_cast<int64_t>(n), language}))
            count->text = Ui(key, fallback) + " " + std::to_string(n);
    };
    setCount(drawCount_, drawShown_, "drawPile", "Draw", DeckManager::Library().size());
    setCount(discardCount_, discardShown_, "discardPile", "Discard", DeckManager::DiscardPile().size());

    const GameManager* turns = GameManager::instance;
    // Turns are counted from 0 and shown from 1. Minus one stands for no turn manager, for which
    // the text is empty.
    if (eng::ScreenObject* turn = Obj(turnText_);
        turn && turnShown_.Changed(*turn, {turns ? turns->turnCount + 1 : int64_t{-1}, language}))
        turn->text = turns ? Ui("turn", "Turn") + " " + std::to_string(turns->turnCount + 1) : std::string();

    if (const PlayerManager* player = PlayerManager::instance) {
        if (eng::ScreenObject* fill = Obj(manaBarFill_)) {
            const float share = std::clamp(player->manaBarFillValue, 0.0f, 1.0f);
            const float w = 116.0f * share;
            fill->visible = w > 0.5f;
            fill->size.x = std::max(w, 1.0f);
            // Keeps the left end at 84 - 58 = 26 while the width changes: at half mana the fill is
            // 58 wide and centred at 55.
            fill->position.x = kManaOrbAt.x - 58.0f + w * 0.5f;
            fill->cornerRadius = std::min(5.0f, w * 0.5f);
        }
    }

    // The end-turn button is lit only when pressing it ends the turn.
    if (eng::Entity* button = turns ? turns->endTurnButton.Get() : nullptr) {
        eng::ScreenObject& so = button->Screen();
        so.position.x = turns->endTurnButtonPlace.Shown().x;  // sliding in and out; its height is the screen's
        // The state alone isn't enough: once the turn has been ended the button goes dark even
        // though the state may still be the player's turn.
        const bool live = turns->currentState == GameState::PLAYERTURN && !turns->turnEnded;
        so.color = live ? Color{0.95f, 0.64f, 0.2f, 1.0f} : Color{0.34f, 0.33f, 0.36f, 1.0f};
        so.textColor = live ? Color{0.14f, 0.08f, 0.03f, 1.0f} : Color{0.75f, 0.72f, 0.68f, 1.0f};
        // After the fight, or once the player is dead, the label stays End Turn though the button
        // is dark, as it is no enemy's turn either.
        const bool over = turns->currentState == GameState::ENDOFCOMBAT ||
                          (PlayerManager::instance && PlayerManager::instance->isDead);
        // The button is the game's: the label is looked up when it changes, and written back
        // whenever the text differs.
        if (endTurnShown_.Changed(so, {live || over ? 1 : 0, language}))
            endTurnLabel_ = live || over ? Ui("endturn", "End Turn") : Ui("enemyTurn", "Enemy Turn");
        if (so.text != endTurnLabel_) so.text = endTurnLabel_;
    }
}

void FightScreen::SyncHeldCard(float now) {
    CardObject* held = board_->selectedCard;
    // Both flags are false when no card is held, so code that runs under one of them can use held
    // without testing it again.
    const bool selected = held && held->currentState == CardObject::State::SELECTED;
    const bool aiming = held && held->currentState == CardObject::State::READYTOPLAY;
    const PlayerManager* player = PlayerManager::instance;

    if (eng::ScreenObject* line = Obj(aimLine_)) {
        line->visible = selected || aiming;
        line->color.a = aiming ? 1.0f : 0.5f + 0.3f * std::sin(now * 5.0f);
    }
    // Gives the reference below something lasting to bind to when there is no player, without
    // copying the text each frame.
    static const std::string kNoError;
    const std::string& error = player ? player->cardErrorText : kNoError;
    if (eng::ScreenObject* e = Obj(errorText_)) {
        e->visible = !error.empty();
        if (e->text != error) e->text = error;
    }
    if (eng::ScreenObject* hint = Obj(hint_)) {
        std::string text;
        // A held card shows one reason at a time: that it can't be played at all comes before the
        // lack of mana, and the general hint comes last. An error text suppresses all three.
        if (error.empty() && selected) {
            if (held->copyOfCard.unPlayable) text = Ui("cannotPlay", "This card can't be played");
            else if (!held->CheckCastCost()) text = Ui("notEnoughMana", "Not enough mana");
            else text = Ui("dragToPlay", "Drag the card up past the line to play it");
        }
        // Replaces what was chosen above and doesn't look at the error. The wording depends on
        // whether the card needs an enemy and whether one is under the pointer.
        if (aiming)
            text = held->copyOfCard.usage == Card::Usage::TARGETENEMY
                       ? (board_->hoveredCharacter ? Ui("releaseOnTarget", "Let go to play it on this enemy")
                                                   : Ui("aimAtEnemy", "Move over an enemy, then let go"))
                       : Ui("releaseToPlay", "Let go to play it");
        hint->visible = !text.empty();
        if (hint->text != text) hint->text = text;
    }

    // The arrow from the aimed card to the pointer.
    eng::ScreenObject* arrow = Obj(aimArrow_);
    const bool showArrow = aiming && held->copyOfCard.usage == Card::Usage::TARGETENEMY;
    if (arrow) {
        arrow->visible = showArrow;
        if (showArrow) {
            // The card's drawn object is preferred, because the arrow should start from what is
            // seen. If the card has none, its motion gives place and scale.
            const eng::ScreenObject* cardScreen = cards_.ObjectOf(*held, engine_->screens);
            const Vec2 at = cardScreen ? cardScreen->WorldPosition() : held->motion.CanvasPosition();
            const float scaleY = cardScreen ? cardScreen->scale.y : held->motion.scale.Shown().y;
            // The middle of the card's top edge: half its height, at the scale it is shown with,
            // above its centre.
            const Vec2 from = at - Vec2{0.0f, held->cardHeight * 0.5f * scaleY};
            Vec2 to = engine_->input.PointerPosition();
            if (Enemy* target = board_->hoveredCharacter)
                to = target->GetEntity().Screen().WorldPosition() - Vec2{0.0f, 60.0f};
            // Lies 160 above the higher of the two ends, so the arrow always bends upward. From y
            // 1500 to y 700 it stands at 540.
            const Vec2 control{(from.x + to.x) * 0.5f, std::min(from.y, to.y) - 160.0f};
            const Color colour = board_->hoveredCharacter ? Color{1.0f, 0.38f, 0.3f, 1.0f} : Color{1.0f, 0.95f, 0.85f, 1.0f};
            const size_t n = arrowDots_.size();
            for (size_t i = 0; i < n; ++i) {
                // With 14 dots t runs from about 0.03 to 0.9, so the dots stay clear of both the
                // card's edge and the head, which sits at t = 1.
                const float t = (static_cast<float>(i) + 0.5f) / static_cast<float>(n + 1);
                const float u = 1.0f - t;
                // A quadratic Bezier curve: the weights add up to 1, and control pulls the line
                // without being touched by it.
                const Vec2 p = from * (u * u) + control * (2.0f * u * t) + to * (t * t);
                if (eng::ScreenObject* dot = arrowDots_[i].Get(engine_->screens)) {
                    dot->position = p;
                    const float s = 10.0f + 10.0f * t;
                    dot->size = {s, s};
                    dot->color = colour;
                }
            }
            if (eng::ScreenObject* head = Obj(aimHead_)) {
                head->position = to;
                head->color = colour;
                const float t = 0.96f;
                // The derivative of the same curve just before its end gives the direction in
                // which the head points. The square's own turn of 45 degrees is added after
                // converting to degrees.
                const Vec2 tangent = (to - control) * (2.0f * t) + (control - from) * (2.0f * (1.0f - t));
                head->rotation = std::atan2(tangent.y, tangent.x) * 180.0f / kPi + 45.0f;
            }
        }
    }

    // The held card's keyword panels, beside it.
    float y = 1390.0f;
    for (size_t i = 0; i < keywordPanels_.size(); ++i) {
        eng::ScreenObject* panel = Obj(keywordPanels_[i]);
        if (!panel) continue;
        const BoardManager::InfoPanel& info = board_->cardInfoPanels[i];
        panel->visible = info.visible && selected;
        // Skipped before y moves on, so a hidden first panel leaves no gap above the second.
        if (!panel->visible) continue;
        eng::ScreenObject* title = Obj(keywordTitles_[i]);
        eng::ScreenObject* text = Obj(keywordTexts_[i]);
        if (title && title->text != info.title) title->text = info.title;
        // The board leaves the description's placeholders in; a card knows no X nor slime strength.
        // Filled in and measured again only when the board's text or the language changes.
        KeywordPanelText& made = keywordPanelTexts_[i];
        // A line count below zero marks a text never measured, so even an empty source passes
        // through here once.
        if (made.source != info.text || made.language != LanguageManager::instance || made.lines < 0) {
            made.source = info.text;
            made.language = LanguageManager::instance;
            made.shown = PanelText(info.text);
            made.lines = EstimateLines(made.shown, 300.0f, 22.0f);
        }
        if (text && text->text != made.shown) text->text = made.shown;
        const int lines = made.lines;
        const float textHeight = 28.0f * static_cast<float>(lines);
        // Room for the title, the text and a margin: three lines give 62 + 84 + 16 = 162. The
        // first panel then spans y 1390 to 1552, and the next starts 14 lower at 1566.
        const float height = 62.0f + textHeight + 16.0f;
        panel->size = {330.0f, height};
        panel->position = {905.0f, y + height * 0.5f};
        if (title) title->position = {0.0f, -height * 0.5f + 32.0f};
        if (text) {
            text->size = {300.0f, textHeight};
            text->position = {0.0f, -height * 0.5f + 58.0f + textHeight * 0.5f};
        }
        y += height + 14.0f;
    }
}

void FightScreen::ShowBanner(const std::string& text, Color colour, float seconds) {
    eng::ScreenObject* banner = Obj(banner_);
    eng::ScreenObject* label = Obj(bannerText_);
    // A banner still running is overwritten: its text, colour and time start anew, and no queue is
    // kept.
    if (!banner || !label) return;
    label->text = text;
    label->textColor = colour;
    banner->visible = true;
    bannerTime_ = 0.0f;
    bannerLife_ = seconds;
}

void FightScreen::SyncBanners(float dt) {
    const GameManager* turns = GameManager::instance;
    const PlayerManager* player = PlayerManager::instance;
    const int state = turns ? static_cast<int>(turns->currentState) : -1;
    // Compared with the last frame's state so that a banner starts once per change. States other
    // than the two turns are remembered without a banner.
    if (state != lastGameState_) {
        if (state == static_cast<int>(GameState::PLAYERTURN))
            ShowBanner(Ui("yourTurn", "Your Turn"), kGold, 1.1f);
        else if (state == static_cast<int>(GameState::ENEMYTURN))
            ShowBanner(Ui("enemyTurn", "Enemy Turn"), {1.0f, 0.55f, 0.45f, 1.0f}, 1.1f);
        lastGameState_ = state;
    }
    if (eng::ScreenObject* banner = Obj(banner_); banner && banner->visible) {
        bannerTime_ += dt;
        // The lower bound keeps a banner with no length from dividing by zero; it ends in the
        // first frame with time in it.
        const float t = bannerTime_ / std::max(bannerLife_, 0.01f);
        // Fades in over the first 15 percent and out over the last 25. For 1.1 s that is about
        // 0.17 s and 0.28 s.
        banner->color.a = t < 0.15f ? t / 0.15f : t > 0.75f ? std::max(0.0f, (1.0f - t) / 0.25f) : 1.0f;
        if (t >= 1.0f) banner->visible = false;
    }

    // How the fight ended.
    if (eng::ScreenObject* result = Obj(result_)) {
        const bool won = turns && turns->currentState == GameState::ENDOFCOMBAT && !(player && player->isDead);
        // Defeat waits until the death popup has closed, as the player may still rise again. Won
        // and lost exclude each other because won needs a living player.
        const bool lost = player && player->isDead && !player->deathPopupOpen;
        result->visible = won || lost;
        if (won) {
            result->text = Ui("victory", "Victory!");
            result->textColor = kGold;
            result->outlineColor = kGold;
        } else if (lost) {
            result->text = Ui("defeat", "Defeat");
            result->textColor = {1.0f, 0.45f, 0.4f, 1.0f};
            result->outlineColor = {0.8f, 0.3f, 0.25f, 1.0f};
        }
    }
}

// ---- effects ---------------------------------------------------------------------------

Vec2 FightScreen::EffectSpot(const Character& character) const {
    // A character without a screen object gets the middle of the canvas, and none is created just
    // to ask for a place.
    const eng::ScreenObject* so = character.GetEntity().ScreenIfAny();
    const Vec2 at = so ? so->WorldPosition() : Vec2{540.0f, 960.0f};
    // The offset counts upward, as the figures are drawn.
    return at + Vec2{character.effectOffSet[0], -character.effectOffSet[1]};
}

void FightScreen::FloatNumber(Vec2 at, const std::string& text, FloatingNumberKind kind) {
    eng::ScreenObject* overlay = Obj(overlay_);
    // Without the overlay the number is dropped, as there is nothing to hang it on.
    if (!overlay) return;
    const FloatingNumberStyle& style = StyleOf(kind);
    // No wrapping width: the number's picture is only as wide as the number. The outline is the
    // number in its dark colour drawn four times, a step off each corner, under the fill (the
    // same picture each time; four copies ring the digits at half the cost of eight).
    eng::ScreenObject& o = Make("FloatingNumber", *overlay, at, {});
    const std::string marked = "<b>" + text + "</b>";
    // The outline's step is a share of the font size, so it keeps its proportion in each style.
    const float r = style.fontSize * kFloatingNumberOutlineShare;
    const auto copy = [&](const char* name, Vec2 offset, Color colour) {
        eng::ScreenObject& digits = Make(name, o, offset, {0.0f, style.fontSize * 1.2f});
        digits.text = marked;
        digits.fontSize = style.fontSize;
        digits.textColor = colour;
    };
    for (const Vec2 corner : {Vec2{-1.0f, -1.0f}, Vec2{1.0f, -1.0f}, Vec2{-1.0f, 1.0f}, Vec2{1.0f, 1.0f}})
        copy("NumberOutline", corner * r, style.outline);
    // Made last so that it lies over the four outline copies.
    copy("NumberFill", {}, style.fill);
    auto e = std::make_unique<Effect>();
    e->object = &o;
    e->life = 1.0f;
    // With a life of 1 s the number rises 110 units and drifts up to 20 to either side, so numbers
    // from one spot spread out.
    e->velocity = {Jitter() * 20.0f, -110.0f};
    e->number = true;
    effects_.push_back(std::move(e));
}

void FightScreen::Burst(Vec2 at, Color colour, float scale, int kind) {
    eng::ScreenObject* overlay = Obj(overlay_);
    if (!overlay) return;
    // The shapes hang under this group, so SyncEffects moves, scales, fades and removes a burst
    // through one object.
    eng::ScreenObject& group = Make("Burst", *overlay, at, {});
    group.scale = {scale, scale};
    auto e = std::make_unique<Effect>();
    e->object = &group;
    switch (kind) {
        case kHit:
        case kSlam: {
            // The fill has alpha 0 so that just the outline shows, leaving the white core visible
            // inside.
            eng::ScreenObject& ring = Make("Ring", group, {}, {120.0f, 120.0f}, Shape::Circle, WithAlpha(colour, 0.0f));
            ring.outlineWidth = 10.0f;
            ring.outlineColor = WithAlpha(colour, 0.95f);
            Make("Core", group, {}, {60.0f, 60.0f}, Shape::Circle, {1.0f, 1.0f, 0.95f, 0.9f});
            for (int i = 0; i < (kind == kSlam ? 8 : 5); ++i) {
                // Spreads the sparks round a circle and shifts each by up to half a step. With
                // five the step is 72 degrees, so a spark may stray by up to 36.
                const float a = 2.0f * kPi * (static_cast<float>(i) + 0.5f * Jitter()) / (kind == kSlam ? 8.0f : 5.0f);
                Make("Spark", group, {std::cos(a) * 80.0f, std::sin(a) * 80.0f}, {18.0f, 18.0f}, Shape::Circle, colour);
            }
            e->life = kind == kSlam ? 0.45f : 0.32f;
            e->grow = 1.4f;
            break;
        }
        case kHeal:
            for (int i = 0; i < 4; ++i) {
                // An object without a shape, used to hold two crossed bars, so a plus sign is
                // placed as one piece.
                eng::ScreenObject& plus = Make("Plus", group, {Jitter() * 70.0f, Jitter() * 40.0f}, {}, Shape::None);
                Make("Bar", plus, {}, {36.0f, 10.0f}, Shape::RoundedRect, colour).cornerRadius = 4.0f;
                Make("Bar", plus, {}, {10.0f, 36.0f}, Shape::RoundedRect, colour).cornerRadius = 4.0f;
            }
            e->life = 0.8f;
            e->velocity = {0.0f, -90.0f};
            break;
        case kBuff:
        case kDebuff:
            for (int i = 0; i < 6; ++i) {
                const float a = 2.0f * kPi * static_cast<float>(i) / 6.0f;
                // Six points on a flattened ring, 70 wide and 30 high from its centre, which reads
                // as a circle lying round the figure.
                Make("Mote", group, {std::cos(a) * 70.0f, std::sin(a) * 30.0f}, {20.0f, 20.0f}, Shape::Circle, colour);
            }
            e->life = 0.7f;
            // Negative y is up: motes of a buff rise, those of a debuff sink.
            e->velocity = {0.0f, kind == kBuff ? -110.0f : 90.0f};
            e->grow = 0.4f;
            break;
        case kGoop:
            for (int i = 0; i < 7; ++i)
                Make("Splat", group, {Jitter() * 60.0f, Jitter() * 40.0f},
                     {30.0f + 20.0f * std::fabs(Jitter()), 26.0f + 16.0f * std::fabs(Jitter())}, Shape::Circle, colour);
            Make("Blob", group, {}, {80.0f, 64.0f}, Shape::Circle, WithAlpha(colour, 0.85f));
            e->life = 0.6f;
            e->grow = 1.0f;
            break;
        default:
            break;
    }
    // The scale is kept because SyncEffects computes the size from it each frame and doesn't build
    // on the last one.
    e->startScale = scale;
    effects_.push_back(std::move(e));
}

void FightScreen::SyncEffects(float dt) {
    eng::ScreenTree& tree = engine_->screens;
    for (auto it = effects_.begin(); it != effects_.end();) {
        Effect& e = **it;
        eng::ScreenObject* o = e.object.Get(tree);
        e.age += dt;
        // Also drops an effect whose object has gone by other means, so the list holds no dead
        // entries.
        if (!o || e.age >= e.life) {
            if (o) tree.Destroy(*o);
            it = effects_.erase(it);
            continue;
        }
        const float t = e.age / e.life;
        o->position = o->position + e.velocity * dt;
        if (e.number) {
            // Numbers rise and fade at their own size (a scaled text is costly to draw).
            o->color.a = t < 0.6f ? 1.0f : (1.0f - t) / 0.4f;
        } else {
            // Growth follows the share of life that has passed, so a hit with grow 1.4 nears 2.4
            // times its first size as it ends.
            const float s = e.startScale * (1.0f + e.grow * t);
            o->scale = {s, s};
            o->color.a = 1.0f - t * t;
        }
        ++it;
    }
}

void FightScreen::SyncShake(float dt) {
    eng::ScreenObject& root = engine_->screens.Root();
    if (shakeTime_ > 0.0f) {
        shakeTime_ = std::max(0.0f, shakeTime_ - dt);
        // Full strength is 14 units, and it falls evenly: with 0.1 s left it is 7. In the last
        // step it is 0, which brings the tree back to its place.
        const float amplitude = 14.0f * (shakeTime_ / 0.2f);
        root.position = {Jitter() * amplitude, Jitter() * amplitude};
    } else if (root.position.x != 0.0f || root.position.y != 0.0f) {
        // Covers a root left displaced while no shake is running; the test above avoids writing to
        // it in quiet frames.
        root.position = {};
    }
}

// ---- close-up panels ---------------------------------------------------------------------

void FightScreen::ClosePanels() {
    eng::ScreenObject* group = Obj(infoGroup_);
    // Without the group there are no boxes to remove, and the state below stays as it was.
    if (!group) return;
    for (const eng::ScreenRef& entry : infoEntries_)
        if (eng::ScreenObject* o = Obj(entry)) engine_->screens.Destroy(*o);
    infoEntries_.clear();
    group->visible = false;
    // A negative time means that no close-up is open; Update tests for this before it spends a
    // press on closing.
    panelsOpenedAt_ = -1.0;
}

namespace {

PanelContent StatusContent(const CharacterBuffDebuff& status, int keywordMode = 0) {
    PanelContent c;
    c.image = "BuffDebuffs/" + std::string(BuffDebuffTypeName(status.type));
    const LanguageManager* lang = LanguageManager::instance;
    const auto keys = LanguageManager::StatusKeys(status.type);
    // The status's own name comes first, then the language table's, and without a table the bare
    // key. The description follows the same order but ends empty.
    const std::string name = !status.name.empty() ? status.name : lang ? lang->Text(keys.name) : keys.name;
    const std::string description = !status.description.empty() ? status.description : lang ? lang->Text(keys.description) : "";
    const std::string x = std::to_string(status.X);
    c.title = LanguageManager::Format(name, x);
    // A slime form's text shows the strength it acts with, from the rule itself.
    c.text = PanelText(description, x, status.isSlime ? std::optional<int>(rules::DamageDealt::SlimeStrength(status)) : std::nullopt,
                       keywordMode);
    return c;
}

// A keyword's own panel: its name and its description, no icon.
PanelContent KeywordContent(const std::string& keyword) {
    // A keyword has two entries in the table, formed by adding .name and .keyworddescription.
    // Without a table the keyword itself becomes the title.
    PanelContent c;
    const LanguageManager* lang = LanguageManager::instance;
    c.title = lang ? lang->Text(keyword + ".name") : keyword;
    c.text = lang ? PanelText(lang->Text(keyword + ".keyworddescription")) : "";
    return c;
}

const char* IntentionName(EnemyAttack::IntentionType type) {
    // The results are stems for language keys: OpenEnemyPanels adds IntentionTitle and
    // IntentionDesc to them. Renaming one would lose its texts.
    switch (type) {
        case EnemyAttack::IntentionType::ATTACK: return "attack";
        case EnemyAttack::IntentionType::ARMORORBUFF: return "armororbuff";
        case EnemyAttack::IntentionType::SPELLCAST: return "spellcast";
        case EnemyAttack::IntentionType::ATTACKANDDEBUFF: return "attackanddebuff";
        case EnemyAttack::IntentionType::QUESTIONMARK: return "questionmark";
        case EnemyAttack::IntentionType::ATTACKANDBUFF: return "attackandbuff";
        case EnemyAttack::IntentionType::SUMMON: return "summon";
        case EnemyAttack::IntentionType::INTERRUPTED: return "interrupted";
        case EnemyAttack::IntentionType::SLEEPING: return "sleeping";
    }
    // Reached for a value outside the listed ones. The switch has no default, so a compiler can
    // warn when a new enumerator lacks a case.
    return "questionmark";
}
}  // namespace

void FightScreen::OpenStatusPanel(const CharacterBuffDebuff& status, int keywordMode) {
    // The previous close-up goes first, so the group never holds boxes of two.
    ClosePanels();
    eng::ScreenObject* group = Obj(infoGroup_);
    if (!group) return;
    const PanelContent c = StatusContent(status, keywordMode);
    const int lines = EstimateLines(c.text, 560.0f, 28.0f);
    // One line would give 90 + 34 + 20 = 144 and is raised to 150, which leaves room for the icon;
    // three lines give 212. The line count is an estimate, so the 20 also serves as slack.
    const float height = std::max(150.0f, 90.0f + 34.0f * static_cast<float>(lines) + 20.0f);
    eng::ScreenObject& box = Make("InfoPanel", *group, {0.0f, 0.0f}, {720.0f, height}, Shape::RoundedRect, kPanel);
    box.cornerRadius = 24.0f;
    box.outlineWidth = 4.0f;
    box.outlineColor = kGold;
    Make("InfoIcon", box, {-300.0f, -height * 0.5f + 60.0f}, {80.0f, 80.0f}).image = c.image;
    eng::ScreenObject& title = Make("InfoTitle", box, {40.0f, -height * 0.5f + 44.0f}, {560.0f, 44.0f});
    title.text = c.title;
    title.fontSize = 36.0f;
    title.textColor = {1.0f, 0.62f, 0.2f, 1.0f};
    eng::ScreenObject& text = Make("InfoText", box, {40.0f, 20.0f}, {560.0f, height - 90.0f});
    text.text = c.text;
    text.fontSize = 28.0f;
    text.textColor = kParchment;
    infoEntries_.push_back(&box);
    group->position = {540.0f, 860.0f};
    group->visible = true;
    // Real time, because Update measures its short delay against it and must do so under a pause
    // too.
    panelsOpenedAt_ = engine_->clock.unscaledTime;
}

void FightScreen::OpenEnemyPanels(const Enemy& enemy) {
    ClosePanels();
    eng::ScreenObject* group = Obj(infoGroup_);
    if (!group) return;
    const LanguageManager* lang = LanguageManager::instance;
    std::vector<PanelContent> contents;
    for (const Enemy::InfoPanel& panel : enemy.InformationPanels()) {
        if (!panel.visible) continue;
        if (panel.isIntention) {
            const std::string base = IntentionName(panel.intention);
            PanelContent c;
            // The picture is chosen by the enumerator's number, so inserting or reordering
            // intentions changes which picture each one gets.
            c.image = "Intentions/" + std::to_string(static_cast<int>(panel.intention));
            // A title missing from the table falls back to the stem, a missing description to an
            // empty text.
            c.title = lang && lang->HasText(base + "IntentionTitle") ? lang->Text(base + "IntentionTitle") : base;
            c.text = lang && lang->HasText(base + "IntentionDesc") ? lang->Text(base + "IntentionDesc") : "";
            contents.push_back(std::move(c));
        } else if (panel.status) {
            // A visible panel that is neither an intention nor tied to a status adds nothing.
            contents.push_back(StatusContent(*panel.status));
        }
    }
    OpenPanels(contents);
}

void FightScreen::OpenZoomPanel(const fightcues::ZoomPanelRequest& request) {
    if (!request.status) return;
    // With a keyword, the status and the keyword are shown as two stacked panels, and keywordMode
    // plays no part; without one, it is passed on to the single panel.
    if (!request.keyword.empty()) OpenKeywordPanels(*request.status, request.keyword);
    else OpenStatusPanel(*request.status, request.keywordMode);
}

void FightScreen::SetHandVisible(bool shown) {
    if (!engine_) return;
    // Falls back on the current board, so a request made before Sync has built the scene still
    // reaches the hand.
    if (BoardManager* board = board_ ? board_ : BoardManager::instance)
        cards_.HandArea(*board, engine_->screens).visible = shown;
}

void FightScreen::OpenKeywordPanels(const CharacterBuffDebuff& status, const std::string& keyword) {
    OpenPanels({StatusContent(status), KeywordContent(keyword)});
}

void FightScreen::OpenPanels(const std::vector<PanelContent>& contents) {
    ClosePanels();
    eng::ScreenObject* group = Obj(infoGroup_);
    if (!group) return;
    // Runs down the stack from the group's origin, at which the first box has its top edge.
    float y = 0.0f;
    std::vector<eng::ScreenObject*> boxes;
    for (const PanelContent& c : contents) {
        const int lines = EstimateLines(c.text, 600.0f, 24.0f);
        // Two lines give 64 + 58 + 16 = 138. The 29 per line returns below in the text's height
        // and, halved as 14.5, in its centre, so the three must change together.
        const float height = 64.0f + 29.0f * static_cast<float>(lines) + 16.0f;
        eng::ScreenObject& box = Make("InfoPanel", *group, {0.0f, y + height * 0.5f}, {780.0f, height}, Shape::RoundedRect,
                                      kPanel);
        box.cornerRadius = 20.0f;
        box.outlineWidth = 3.0f;
        box.outlineColor = kGold;
        Make("InfoIcon", box, {-340.0f, -height * 0.5f + 44.0f}, {64.0f, 64.0f}).image = c.image;
        eng::ScreenObject& title = Make("InfoTitle", box, {40.0f, -height * 0.5f + 32.0f}, {640.0f, 36.0f});
        title.text = c.title;
        title.fontSize = 30.0f;
        title.textColor = {1.0f, 0.62f, 0.2f, 1.0f};
        eng::ScreenObject& text = Make("InfoText", box, {40.0f, -height * 0.5f + 58.0f + 14.5f * static_cast<float>(lines)},
                                       {640.0f, 29.0f * static_cast<float>(lines)});
        text.text = c.text;
        text.fontSize = 24.0f;
        text.textColor = kParchment;
        infoEntries_.push_back(&box);
        boxes.push_back(&box);
        // Ends as the height of the whole stack, from which the group is centred about y 900: two
        // boxes of 138 give 296, so the stack starts at 752.
        y += height + 10.0f;
    }
    // The group centred on the screen, clear of the hand.
    group->position = {540.0f, std::clamp(900.0f - y * 0.5f, 130.0f, 1500.0f - y)};
    group->visible = !boxes.empty();
    panelsOpenedAt_ = engine_->clock.unscaledTime;
}

void FightScreen::Update() {
    if (!board_ || !engine_) return;
    const eng::Input& input = engine_->input;
    // An open close-up closes with the next press, a moment after it opened.
    if (panelsOpenedAt_ >= 0.0 && input.PointerPressedThisFrame() &&
        engine_->clock.unscaledTime - panelsOpenedAt_ > 0.1) {
        // The press is used up by closing: returning here keeps it from opening what lies beneath.
        // The wait of 0.1 s keeps the press that opened a panel from closing it at once.
        ClosePanels();
        pressedEnemy_ = 0;
        return;
    }
    // While a card is held the pointer belongs to it, so an enemy pressed earlier is forgotten and
    // won't open on release.
    if (board_->selectedCard) {
        pressedEnemy_ = 0;
        return;
    }
    const auto enemyUnderPointer = [&]() -> Enemy* {
        const eng::ScreenObject* hit = engine_->screens.HitTest(input.PointerPosition());
        // An owner of 0 means that the object belongs to no entity. An entity without an Enemy
        // component gives null as well, so callers have one test for all misses.
        if (!hit || hit->ownerEntity == 0) return nullptr;
        eng::Entity* e = engine_->world.Find(hit->ownerEntity);
        return e ? e->Get<Enemy>() : nullptr;
    };
    if (input.PointerPressedThisFrame()) {
        const eng::ScreenObject* hit = engine_->screens.HitTest(input.PointerPosition());
        // Forgotten at every press, so a press that ends elsewhere can't be completed by a later
        // release.
        pressedEnemy_ = 0;
        if (!hit) return;
        // A status icon: the icon's own entity, or a counter's icon under a combatant.
        if (hit->ownerEntity != 0) {
            if (eng::Entity* e = engine_->world.Find(hit->ownerEntity)) {
                if (CharacterBuffDebuff* status = e->Get<CharacterBuffDebuff>()) {
                    status->OnBuffDebuffPressed();
                    return;
                }
            }
        }
        // A counter's icon has no status entity of its own to find, so the widgets are asked which
        // counter it shows.
        if (CharacterBuffDebuff* counter = widgets_->CounterOfIcon(*hit)) {
            counter->OnBuffDebuffPressed();
            return;
        }
        // Only remembered here; the panels open on release over the same enemy, so dragging away
        // cancels. An id is kept and not a pointer, since the enemy may be destroyed in between.
        if (Enemy* enemy = enemyUnderPointer(); enemy && !enemy->isDead) pressedEnemy_ = enemy->GetEntity().Id();
    }
    if (input.PointerReleasedThisFrame() && pressedEnemy_ != 0) {
        Enemy* enemy = enemyUnderPointer();
        // The enemy may have died since the press, so that is tested again before its panels are
        // asked for.
        if (enemy && enemy->GetEntity().Id() == pressedEnemy_ && !enemy->isDead) enemy->Show6BuffDebuff();
        pressedEnemy_ = 0;
    }
}

#pragma once
// The fight as a player sees it. While a fight's board exists this draws the board around the
// game's own objects and keeps it in step with the game state, frame by frame:
//   - the scene: the mire behind everything, the draw and discard piles with their counts, the
//     mana orb and bar, the turn counter, the end-turn button's look (lit only when it can be
//     pressed), turn banners, victory and defeat;
//   - the combatants: their widgets made and kept showing their numbers (CombatantWidgets, also
//     off the fight for the player's coins and relics), figures drawn from shapes (EnemyFigure)
//     posed by their animation, health bars from healthBarFillValue, armour badges, the status
//     icons laid out in rows with their numbers, the intention icon and number, the aimed
//     enemy's marker, the slime slots;
//   - the hand: each card's face (CardFace), the held card's keyword panels and error text, the aiming line, and the
//     arrow from a card being aimed to the pointer;
//   - what happens: floating damage, armour and heal numbers and the hit effects, each from the
//     bus post that says so (a listener per combatant hears its health lost, heals, armour
//     changes and direct hits, so two changes in one frame float two numbers); heal, buff,
//     debuff and goop effects, the flash of a status or of the player's armour, the camera
//     shake, the hit flash, the sounds of the fight and its buttons, all from the cues the game
//     posts (fight/FightCues.h, heard by the screen's cue listener: FightScreenCues.cpp);
//   - the death popup with its give-up and resurrect buttons, and the close-up panels that open
//     when a status icon or an enemy is tapped.
//
// Owns: a persistent entity "FightScreen" with two layers under the screen root ("FightScene",
// drawn first, and "FightOverlay", drawn last) and everything in them; an entity
// "ScreenCueListener", subscribed to the fight's cues for as long as the screen lives; an
// entity "CombatantListener" per combatant on the screen, whose bus subscriptions end with it;
// the flashes it starts.
// Called by: the app (Install, once per engine, for the window), the engine's render hook
// (Sync, after every update, routine and tween of the frame).
// Never: changes a rule or a number of the fight. It moves, sizes, colours and shows screen
// objects, and presses only the buttons a person could press.
#include "core/GameSession.h"
#include "engine/Entity.h"
#include "engine/ScreenObject.h"
#include "engine/ShownNumbers.h"
#include "fight/FightCues.h"
#include "presentation/CardFace.h"
#include "presentation/CardView.h"
#include "presentation/CombatantWidgets.h"
#include "presentation/EnemyFigure.h"
#include "presentation/FloatingNumberStyle.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class BoardManager;
class CardObject;
class Character;
class CharacterBuffDebuff;
class Enemy;
namespace eng { class Engine; }

// One panel of a close-up: an icon, a title and a text.
struct PanelContent {
    std::string image;
    std::string title;
    std::string text;
};

class FightScreen : public eng::Component {
public:
    static thread_local FightScreen* instance;

    // The fight screen of this engine: made on the first call, kept for the engine's life.
    static FightScreen& Install(eng::Engine& engine);

    FightScreen();
    ~FightScreen() override;

    // Draws what the game state shows (the engine's render hook calls it once per frame).
    void Sync();

    // Taps on status icons and enemies (close-up panels) and the close of those panels.
    void Update() override;
    void OnDestroy() override;

    // ---- read by tests and benchmarks
    bool Showing() const { return boardEntity_ != 0; }
    // The first object of its layers with that name ("DrawPileCount", "Banner", "AimArrow" ...).
    eng::ScreenObject* Find(const std::string& objectName) const;
    int FloatingNumbersShown() const;
    int EffectsShown() const { return static_cast<int>(effects_.size()); }
    CombatantWidgets& Widgets() { return *widgets_; }

    // ---- what the bus says of a combatant (its listener calls these; `combatant` is the
    // combatant's entity id)
    void HealthLost(uint64_t combatant, int amount);
    void Healed(uint64_t combatant);
    void ArmourChanged(uint64_t combatant);
    void DirectHit(uint64_t combatant, const Character* attacker);

    // ---- what the fight's cues ask of the screen (its cue listener calls these)
    void PlayCue(fightcues::Cue cue, const Character& character);
    // A status's flash at its icon; a new one ends the status's last.
    void FlashStatus(const CharacterBuffDebuff& status);
    // The player's armour flash and the armour sound, the moment armour is gained.
    void FlashPlayerArmour();
    void OpenZoomPanel(const fightcues::ZoomPanelRequest& request);
    void OpenEnemyPanels(const Enemy& enemy);
    void SetHandVisible(bool shown);
    // The cards' objects (each card's object, its face, the containers).
    CardView& Cards() { return cards_; }

    // The hand layout's card size on screen (the game's own card size).
    static constexpr float kCardWidth = 240.0f;
    static constexpr float kCardHeight = 336.0f;

private:
    struct Effect;
    struct CombatantView;

    void Build(BoardManager& board);
    void TearDown();
    void ListenToCues();

    void BuildScene(eng::ScreenObject& layer);
    void BuildOverlay(eng::ScreenObject& layer);
    void StyleEndTurnButton();
    void StyleCombatant(Character& character, CombatantView& view, const CombatantWidgets::Widgets& w);
    void StyleStatusIcon(eng::ScreenObject& icon);
    void StyleDeathPopup();

    void SyncLayers();
    void SyncCombatants(float dt, float now);
    void SyncCombatant(Character& character, CombatantView& view, const CombatantWidgets::Widgets& w, float dt, float now);
    void Listen(Character& character, CombatantView& view);
    void StopListening(CombatantView& view);
    // The combatant and its view of that entity id, while both exist.
    std::pair<Character*, CombatantView*> Combatant(uint64_t combatant);
    void SyncCards();
    void SyncHeldCard(float now);
    void SyncScene();
    void SyncBanners(float dt);
    void SyncEffects(float dt);
    void SyncShake(float dt);

    // Effects: a floating number, a burst of shapes, a flash.
    void FloatNumber(eng::Vec2 at, const std::string& text, FloatingNumberKind kind);
    void Burst(eng::Vec2 at, eng::Color colour, float scale, int kind);
    void ShowBanner(const std::string& text, eng::Color colour, float seconds);
    eng::Vec2 EffectSpot(const Character& character) const;
    // A flash (a status or armour icon popping) under `parent`; it ends early when `owner`
    // goes.
    eng::EntityRef Flash(const std::string& sprite, eng::Vec2 position, eng::ScreenObject* parent,
                         const eng::EntityRef& owner);

    void OpenStatusPanel(const CharacterBuffDebuff& status, int keywordMode = 0);
    // Panels one under the other (an enemy's statuses and intention, a status and a keyword).
    void OpenPanels(const std::vector<PanelContent>& contents);
    // The status's panel with a keyword's panel below (GOOP's "consume").
    void OpenKeywordPanels(const CharacterBuffDebuff& status, const std::string& keyword);
    void ClosePanels();

    eng::ScreenObject* Obj(const eng::ScreenRef& ref) const;
    eng::ScreenObject& Make(const char* objectName, eng::ScreenObject& parent, eng::Vec2 at, eng::Vec2 objectSize,
                            eng::Shape shape = eng::Shape::None, eng::Color colour = {});

    eng::Engine* engine_ = nullptr;
    std::unique_ptr<CombatantWidgets> widgets_;
    eng::EntityRef cueListener_;
    std::map<const CharacterBuffDebuff*, eng::EntityRef> statusFlashes_;  // the last flash of each status
    std::function<void()> previousRender_;
    uint64_t boardEntity_ = 0;
    BoardManager* board_ = nullptr;
    eng::ScreenRef scene_, overlay_;

    // Objects of the layers that change every frame.
    eng::ScreenRef drawCount_, discardCount_, turnText_, manaBarFill_, manaBarBack_;
    eng::ScreenRef aimLine_, aimArrow_, aimHead_, hint_, errorText_;
    std::array<eng::ScreenRef, 2> keywordPanels_{};
    std::array<eng::ScreenRef, 2> keywordTitles_{}, keywordTexts_{};
    // A keyword panel's text as made from the board's text, and its estimated lines.
    struct KeywordPanelText {
        std::string source, shown;
        const void* language = nullptr;
        int lines = -1;  // -1: not made yet
    };
    std::array<KeywordPanelText, 2> keywordPanelTexts_{};
    eng::ScreenRef banner_, bannerText_, result_;
    eng::ScreenRef infoGroup_;
    std::vector<eng::ScreenRef> infoEntries_;
    std::vector<eng::ScreenRef> arrowDots_;
    float bannerTime_ = 0.0f, bannerLife_ = 0.0f;
    int lastGameState_ = -1;
    int lastTurnCount_ = -1;
    // The scene's texts are made again only when what they show changes.
    eng::ShownNumbers<2> drawShown_, discardShown_, turnShown_, endTurnShown_;
    std::string endTurnLabel_;
    // Lists a frame fills, their storage kept from frame to frame.
    std::vector<uint64_t> aliveScratch_;
    std::vector<eng::ScreenObject*> shownIconsScratch_;
    bool deathPopupStyled_ = false;
    std::vector<eng::EntityRef> popupButtons_;

    CardView cards_;
    std::map<uint64_t, std::unique_ptr<CombatantView>> combatants_;  // by the combatant's entity id
    std::vector<std::unique_ptr<Effect>> effects_;

    // Close-up panels and the tap that opens them.
    double panelsOpenedAt_ = -1.0;
    uint64_t pressedEnemy_ = 0;
    float shakeTime_ = 0.0f;
    float playerLunge_ = 0.0f;
    uint32_t noise_ = 0x9E3779B9u;  // the effects' own jitter; never the game's random streams
    float Jitter();
};

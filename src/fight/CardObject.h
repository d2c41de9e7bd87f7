#pragma once
// One card on the fight screen: in the hand, held, aimed, flying to the discard pile, or played
// by the system itself (a duplicate). It owns two private copies of its definition: the printed
// `card`, whose numbers are value expressions, and the working `copyOfCard`, whose numbers are
// the live values the player sees and that resolution uses.
//
// Owns: its state machine and movements, its live numbers and cost, and its event subscriptions
// (they end with the entity).
// Called by: the board (drawing, the deal and discard, aiming, the hand upkeep), the effect queue
// (play, refusal, removal after play), custom effects (costs, duplicates, enemy deaths).
// Never: resolves its own effects; a played card is only queued on the board.
//
// Layout: where a card goes (its hand slot, the read and play spots, the discard pile) comes
// from FightLayout and the board's hand slots, never from where a screen object stands.
// Screen: a card has no screen object of its own. Its container, its order there (below) and
// its motion are all a view needs; the presentation's card view draws it from them and reads
// the state below (copyOfCard, LiveValue, levelBadge, isConditionGlowOn, currentState) without
// writing it. A headless fight makes no screen object for any card.
#include "content/Card.h"
#include "engine/Entity.h"
#include "engine/Routine.h"
#include "engine/ScreenObject.h"
#include "fight/CardMotion.h"
#include "fight/FightLayout.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class BoardManager;
class Character;
class Enemy;

class CardObject : public eng::Component {
public:
    enum class State : int {
        WAITING = 0, INDECK = 1, INHAND = 2, SELECTED = 3, READYTOPLAY = 4,
        INDISCARDPILE = 5, INQUEUE = 6, INQUEUEPLAYED = 7,
    };

    static constexpr float ENLARGE_MULTIPLIER = 1.5f;
    // The hand holds at most this many laid-out cards.
    static constexpr int kHandLimit = 4;
    // Size of a card's face at scale 1, in canvas units (the layout's).
    static constexpr float kCardWidth = FightLayout::kCardWidth;
    static constexpr float kCardHeight = FightLayout::kCardHeight;
    // Every movement of a card takes this long.
    static constexpr float kMoveSeconds = 0.3f;
    // The cards laid out in the hand area (at most 4 after every adjustment) are counted in
    // GameSession::currentHandSize.

    CardObject();
    ~CardObject() override;
    // Cards come and go all fight long: a new one takes the room of one gone.
    static void* operator new(size_t size);
    static void operator delete(void* room, size_t size);
    // Every living card object of the fight, in creation order (the clock asks each whether it
    // has frame work without visiting every entity).
    static const std::vector<CardObject*>& AllCards();
    // Some living card is still moving, fading or spinning.
    static bool AnyMoving();

    Card card{Card::Blank{}};        // both set by Initialize, which follows the object's making
    Card copyOfCard{Card::Blank{}};
    State currentState = State::WAITING;
    bool isPlayed = false;
    bool isDuplicate = false;
    bool blockPlayerInput = false;
    bool isBeingDestroyed = false;
    Character* hoveredCharacter = nullptr;
    std::string beforeSwallowCost = "-5";  // "-5": no cost remembered
    bool isDeadWeightPowerLost = false;
    int originalSiblingIndex = 0;
    float cardWidth = 0.0f;
    float cardHeight = 0.0f;
    eng::Vec2 originalScale{1.0f, 1.0f};
    float initialRotation = 0.0f;
    bool isConditionGlowOn = false;
    // Where the card stands, its scale and alpha, and where they are going: the rules read these.
    CardMotion motion;
    // Which of the board's card containers holds the card, so that a view can draw the cards
    // as they are stacked: the hand (in BoardManager::laidOut order), the read-or-play spot
    // and the discard flight (each in the order the cards entered it, the last on top).
    enum class Container : int { NONE = 0, HAND = 1, PLAYED = 2, DISCARD = 3 };
    Container container = Container::NONE;
    uint64_t containerEntry = 0;  // the board's count of entries when the card entered it
    void EnterContainer(Container into);

    // The level badge the face shows: -1 none, 0 .. 3 for tier1 .. tier4 (tier4 at the highest
    // level).
    int levelBadge = -1;

    // The hooks isAtMaxLevel and onCardPlayedByPlayer are the session's (FightHooks).

    // ---- set-up and state
    void Initialize(const Card& definition, const std::string& customManaCost, bool customDeplete, bool customFading);
    // The same for a printed card the caller has just written into `card` (a draw moves it
    // there straight from the pile).
    void InitializeWrittenCard(const std::string& customManaCost, bool customDeplete, bool customFading);
    virtual void ChangeState(State newState);
    // ChangeState(INDECK) for a card just made and initialised, on its way into the hand: it
    // stands on the draw pile. Its numbers, worked out by Initialize a moment ago, stay.
    void PlaceOnDrawPile();

    // ---- playability and play
    virtual bool CanBePlayed(bool showErrorInfo);
    bool CheckCastCost() const;
    virtual void PlayCard(Character* targetCharacter);
    bool isSlamCard() const;

    // ---- live numbers, text and cost
    // A line's live number (rules/DamageDealt.h and Armour.h); aimed at `target` outside the hand.
    virtual int GetEffectValue(int effectIndex, Character* target) const;
    // The number of line `line` as the player should read it now: the line's value for the
    // enemy being aimed at (a PICKEDTARGET line), else the card's own. Reads the fight as it is
    // at this moment, so a face that shows it is never stale.
    int LiveValue(size_t line) const;
    virtual void UpdateCardEffectParameter();
    void DelayedUpdateCardEffectParameter();  // the same, one frame later
    // SWALLOW: a slam card costs 0 while it is active; the cost it had comes back after.
    void UpdateWorkingCost();
    void SetManaCost(const std::string& cost) { copyOfCard.manaCost = cost; }
    void RandomizeEnergyCost();

    // ---- the hand
    static void ChangeHandSize(int amount);
    void PressedOn();
    void UpdateHandPosition();
    // The same, for the card at `slot` of the board's laid-out cards (the caller knows it).
    void UpdateHandPosition(int slot);
    // The card's slot in the hand (0 when it is not laid out).
    int Slot() const;

    // ---- leaving the hand (each does nothing for a card that is already leaving)
    virtual void SendToHand();
    virtual void Discard();
    virtual void Deplete(bool isDepleteFromHand = false);
    virtual void DiscardPassive();

    // ---- event handlers (subscribed by name)
    void OnArmorGained(const eng::Payload& amount);
    void OnHPDamageTaken();
    void OnAttackCardUsed();
    void OnHpDamageGiven(const eng::Payload& damage);
    void OnEnemyDeath();

    // ---- engine
    void Update() override;  // per-frame input handling
    // Every Update, the first one of a new card included, does something only while
    // HasFrameWork says so (the clock asks every card): a new card needs no frame of its own.
    static constexpr bool kFrameWorkIsAsked = true;
    // Whether the next Update would change anything (the laid-out count, the aimed enemy's
    // numbers, a held card on the other side of the aiming line or let go, a shrunk discarded
    // card, the cost under SWALLOW): while it would, the clock does not jump.
    bool HasFrameWork() const;
    // Whether some living card has (the clock's one question for all of them).
    static bool AnyHasFrameWork();
    // The part of it that reads the pointer: a held card on the other side of the aiming line
    // or let go (or one that cannot be played, which says why every frame).
    bool HeldCardHasFrameWork() const;
    bool IsHeld() const { return currentState == State::SELECTED || currentState == State::READYTOPLAY; }
    // A card whose Update would do nothing until something changes (most cards in the hand and
    // in flight, most frames) rests out of the frame step. What gives it work brings it back,
    // in its place in the order of Updates: its own state change (ChangeState), the aimed
    // enemy changing (WakeAll), and what WakeThoseDue finds. A resting card has no frame work
    // either, so the clock's question passes over it.
    void Wake();
    static void WakeAll();
    // Asked by the board's Update, which comes before every card's, each frame: wakes the cards
    // that have work in this one although nothing told them. One card while the hand size
    // differs from the laid-out count (the first card Update of a frame sets it), those a
    // press lands on, and those in the pile that may now have shrunk enough to go.
    static void WakeThoseDue(const BoardManager& board);
    void OnDestroy() override;
    const eng::HandlerTable& Handlers() const override;

private:
    // The rest of Initialize, once the printed card is in place.
    void SetUpFromCard(const std::string& customManaCost, bool customDeplete);
    void HandleInput();
    // HandleInput would change nothing this frame: no press or release to answer, the same
    // aimed enemy, the card neither held nor on its way out, and its cost already what SWALLOW
    // makes it. It names the cases in which HandleInput does nothing; a step added there that
    // acts without input must be named here too.
    // Each takes the board (BoardManager::instance, or none) from its caller, which has it.
    bool InputStepIsIdle(const BoardManager* board) const;
    // Nothing but a change named at Wake can give the next Update work (a step added to
    // HandleInput that acts on something else must be named here too). A slam card, whose cost
    // follows SWALLOW from frame to frame, never rests; a duplicate played by the system
    // (blockPlayerInput, never cleared) always can.
    bool RestsUntilChange(const BoardManager* board) const;
    // In the pile and shrinking: up to the shown moment known not to be small enough yet
    // (shrinking_), its Update has nothing to do.
    bool ShrinkKnownAhead() const;
    bool resting_ = false;        // out of the frame step until Wake
    bool restingInPile_ = false;  // resting until ShrinkKnownAhead no longer holds
    bool slamLine_ = false;       // isSlamCard (the printed card's lines, set by Initialize)
    bool WorkingCostWouldChange(const BoardManager* board) const;  // what UpdateWorkingCost would do now
    // HasFrameWork past what every card shares (the laid-out count, a scene going).
    bool OwnFrameWork(const BoardManager* board) const;
    // The enemy the held card aims at, if it still exists.
    static Character* AimedEnemy();
    int LiveValue(size_t line, Character* aimed) const;
    void RefreshConditionGlow();
    void MoveInHandSpace(eng::Vec2 handLocal, eng::Vec2 scale);
    void FlyToDiscardSpot();
    void WakeWhenShrunk();  // a frame runs when the shrinking card in the pile is to go
    // The card in the pile has shrunk below the size at which it goes.
    bool ShrunkToGo() const;
    // What WakeWhenShrunk read ahead of the scale's way (start, end, from and to name the way):
    // through shown subtick notBelowThrough the card has not shrunk enough to go.
    struct ShrinkAhead {
        int64_t notBelowThrough = INT64_MIN;
        int64_t start = 0;
        int64_t end = 0;
        float from = 0.0f;
        float to = 0.0f;
    };
    ShrinkAhead shrinking_;
    void SpinOnce();
    static void SpinAgain(uint64_t entityId);  // the end of a half turn
    eng::Routine FadeOutAndDestroy(bool countAsDepleted, bool holdQueue);
    eng::Routine DelayedRefresh();
    bool refreshPending_ = false;  // a DelayedRefresh is waiting for the next frame
    // The one receiver of the five keys every card's numbers follow, for all the cards of a
    // fight that follow them for the same player (CardObject.cpp); 0: this card subscribed itself.
    class Refresher;
    uint64_t refresher_ = 0;
    void FollowRefreshKeys();
    // Some line runs only on a target with GOOP (the printed card's lines, set by Initialize):
    // the card glows while that would hold.
    bool goopLine_ = false;
    // Its name has a rule that may refuse it (set by Initialize): asked at every playability check.
    bool hasPlayRule_ = false;
    // The printed line's number: read once by Initialize when it is a plain integer (the
    // printed card does not change after), else worked out from its expression each time.
    int PrintedValue(size_t line) const;
    static constexpr size_t kPlainLinesKept = 8;
    std::array<int, kPlainLinesKept> plainPrinted_{};
    uint32_t plainPrintedKnown_ = 0;  // bit i: line i's number is plainPrinted_[i]
};

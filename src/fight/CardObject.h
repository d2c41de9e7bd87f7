#pragma once
// One card on the fight screen: in the hand, held, aimed, flying to the discard pile, or played
// by the system itself (a duplicate). It owns two private copies of its definition: the printed
// `card`, whose numbers are value expressions, and the working `copyOfCard`, whose numbers are
// the live values the player sees and that resolution uses.
//
// Owns: its state machine and movements, its face (the entity's screen object and the children
// below), its live numbers and cost, and its event subscriptions (they end with the entity).
// Called by: the board (drawing, the deal and discard, aiming, the hand upkeep), the effect queue
// (play, refusal, removal after play), custom effects (costs, duplicates, enemy deaths).
// Never: resolves its own effects; a played card is only queued on the board.
//
// Screen: the entity's screen object is the card (touchable only in INHAND), with the children
// "Frame", "Background", "Artwork", "Cost", "Title", "Description", "Type", "Level", "Tier1" ..
// "Tier4", "RarityParticles" and "Glow". Its canvas position is Screen().WorldPosition().
#include "content/Card.h"
#include "engine/Entity.h"
#include "engine/Routine.h"
#include "engine/ScreenObject.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

class Character;
class Enemy;

class CardObject : public eng::Component {
public:
    enum class State : int {
        WAITING = 0, INDECK = 1, INHAND = 2, SELECTED = 3, READYTOPLAY = 4,
        INDISCARDPILE = 5, INQUEUE = 6, INQUEUEPLAYED = 7,
    };

    static constexpr float ENLARGE_MULTIPLIER = 1.5f;
    static constexpr float HAND_CARD_GAP = 10.0f;
    // The pointer counts as above the aiming line when its height from the bottom of the
    // screen exceeds this share of the screen height.
    static constexpr float AIMING_LINE_SHARE = 0.20833333f;
    // The hand holds at most this many laid-out cards.
    static constexpr int kHandLimit = 4;
    // Size of a card's face at scale 1, in canvas units.
    static constexpr float kCardWidth = 240.0f;
    static constexpr float kCardHeight = 336.0f;
    // Every movement of a card takes this long.
    static constexpr float kMoveSeconds = 0.3f;
    // The cards laid out in the hand area (at most 4 after every adjustment) are counted in
    // GameSession::currentHandSize.

    CardObject();
    ~CardObject() override;

    Card card;
    Card copyOfCard;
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

    // The face (children of the entity's screen object, made by BuildFace).
    eng::ScreenRef frame, background, artwork, costText, titleText, descriptionText, typeText, levelText;
    std::array<eng::ScreenRef, 4> tiers{};  // tier1 .. tier4
    eng::ScreenRef rarityParticles, conditionGlow;

    // The hooks isAtMaxLevel and onCardPlayedByPlayer are the session's (SessionHooks).

    // ---- set-up and state
    // Makes the face's children (once); called by the board when it creates a card.
    void BuildFace();
    // A card's frame colour by rarity (COMMON to LEGENDARY), for every screen that shows cards.
    static const std::array<eng::Color, Card::kRarityCount>& RarityColors();
    virtual void Initialize(const Card& definition, const std::string& customManaCost, bool customDeplete,
                            bool customFading);
    virtual void ChangeState(State newState);

    // ---- playability and play
    virtual bool CanBePlayed(bool showErrorInfo);
    bool CheckCastCost() const;
    virtual void PlayCard(Character* targetCharacter);
    bool isSlamCard() const;

    // ---- live numbers, text and cost
    virtual int GetEffectValue(int effectIndex, Character* target) const;
    virtual void UpdateCardEffectParameter();
    void DelayedUpdateCardEffectParameter();  // the same, one frame later
    void UpdateCardDescription();
    void UpdateCardVisual();
    void SetManaCost(const std::string& cost) { copyOfCard.manaCost = cost; }
    void RandomizeEnergyCost();

    // ---- the hand
    static void ChangeHandSize(int amount);
    void PressedOn();
    void UpdateHandPosition();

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
    void OnDestroy() override;
    const eng::HandlerTable& Handlers() const override;

private:
    void HandleInput();
    void ShowRarityParticles(bool show);
    void RefreshConditionGlow();
    void MoveInHandSpace(eng::Vec2 handLocal, eng::Vec2 scale);
    void FlyToDiscardSpot();
    void SpinOnce();
    void ReduceCost(int amount);
    eng::Routine FadeOutAndDestroy(bool countAsDepleted, bool holdQueue);
    eng::Routine DelayedRefresh();
    std::string shownCost_;  // the cost text on the face, to colour only on change
};

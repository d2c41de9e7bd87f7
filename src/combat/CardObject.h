#pragma once
// One card on the fight screen: in the hand, held, aimed, flying to the discard pile, or played
// by the system itself (a duplicate). It owns two private copies of its definition: the printed
// `card`, whose numbers are value expressions, and the working `copyOfCard`, whose numbers are
// the live values the player sees and that resolution uses.
#include "combat/Card.h"
#include "engine/Entity.h"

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
    static inline int currentHandSize = 0;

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
    std::string beforeSwallowCost = "-5";
    bool isDeadWeightPowerLost = false;
    int originalSiblingIndex = 0;
    float cardWidth = 0.0f;
    float cardHeight = 0.0f;

    // --- set-up and state
    virtual void Initialize(const Card& definition, const std::string& customManaCost, bool customDeplete,
                            bool customFading);
    virtual void ChangeState(State newState);

    // --- playability and play
    virtual bool CanBePlayed(bool showErrorInfo);
    bool CheckCastCost() const;
    virtual void PlayCard(Character* targetCharacter);
    bool isSlamCard() const;

    // --- live numbers
    virtual int GetEffectValue(int effectIndex, Character* target) const;
    virtual void UpdateCardEffectParameter();

    // --- leaving the hand (each does nothing for a card that is already leaving)
    virtual void SendToHand();
    virtual void Discard();
    virtual void Deplete(bool isDepleteFromHand = false);
    virtual void DiscardPassive();

    void SetManaCost(const std::string& cost) { copyOfCard.manaCost = cost; }
};

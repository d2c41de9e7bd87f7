#pragma once
// The fight's board: the hand, the per-fight counters and the single effect queue that
// everything which changes the fight goes through. One per fight scene (static instance).
// It runs one queue item at a time, only while the flow's lock counter is 0; it never
// decides what a card or a status does, it only orders and paces the work.
#include "core/ObserverManager.h"
#include "engine/Entity.h"
#include "engine/Routine.h"
#include "engine/ScreenObject.h"
#include "fight/EffectResolver.h"
#include "fight/GameState.h"

#include <array>
#include <deque>
#include <functional>
#include <string>
#include <vector>

class Card;
class CardObject;
class Character;
class Enemy;

class BoardManager : public eng::Component {
public:
    BoardManager();
    ~BoardManager() override;
    static thread_local BoardManager* instance;

    // --- lists and state
    std::vector<Enemy*> enemyList;        // living enemies in order of appearance
    std::vector<CardObject*> hand;
    std::vector<std::string> depletedCards;
    // A vector, not a deque: the queue is short, and its room is kept from item to item where a
    // deque would allocate and free a block for every couple of items.
    std::vector<EffectResolver> effectQueue;
    bool isInitialized = false;
    bool firstDealDone = false;  // the hand upkeep waits for the fight's first deal
    BoardState currentState = BoardState::WAITING;
    CardObject* selectedCard = nullptr;
    Enemy* hoveredCharacter = nullptr;
    Enemy* previousHoveredCharacter = nullptr;
    // The name of the card whose effects resolve or resolved last (the card itself may be gone).
    std::string lastCardPlayedName;

    // --- per-fight counters
    bool doubleCast = false;
    bool mirrorFormDoubleCast = false;
    bool necronomiconDoubleCast = false;
    int betaPunchValue = 0;
    bool isSwallowActive = false;
    bool doubleUpUsed = false;
    int focusAmount = 0;
    int livingArmorUsage = 0;
    int totalAmorUsed = 0;
    int numberOfTimesLostHp = 0;
    int totalNumberOfAttackCardsUsed = 0;
    int numberOfAttackCardsUsed = 0;
    int fullyBlockedAttackCount = 0;
    int depleteCount = 0;
    int absorbCount = 0;

    // --- queueing (see EffectQueue.cpp for the insertion rules)
    // Queues effect lines (or a card play, with no lines and options.card):
    //     board.ResolveEffects({Damage(6).On(Holder)},
    //                          {.target = holder, .place = QueuePlace::FRONT, .callback = &GetEntity(),
    //                           .callbackMethod = "Proc"});
    void ResolveEffects(std::vector<CardEffect> effects, ResolveOptions options = {});
    // Queues a special item ("DealCards") or a named effect without lines ("Vitamins") as a
    // follow-up:  board.ResolveCustomEffect("Vitamins", {.callback = &GetEntity(), .callbackMethod = "Proc"});
    void ResolveCustomEffect(std::string customEffectString, CustomEffectOptions options = {});
    void ResolveCustomCardEffect(CardObject* cardObject, std::string customEffectString);
    void ResolveEnemyAttack(Enemy* enemy);
    void ResolveWait(float waitTime);
    void ResolveGameState(GameState gameState);
    // Queues a follow-up that posts `key` with no data when it runs.
    void ResolveObserverMessage(std::string key);
    void ResolveObserverMessage(ObserverManager::EventType event);  // the plain event's key, posted by its event

    // Runs one item; a routine so that its waits pace the fight.
    eng::Routine ProcessEffect(EffectResolver item);
    // After each finished item the session's onItemFinished hook runs (the checked mode runs
    // its invariants there).

    // --- piles and drawing (BoardPiles.cpp)
    void DrawNewCard(const std::string& customManaCost, bool customDeplete = false, bool customFading = false);
    void DrawNewCardByType(const std::string& customManaCost, CardEffect::EffectType type, const std::string& customId);
    void DrawNewDepleteCard(const std::string& customManaCost);
    CardObject* DrawCardFromMainDeck(const Card& card, const std::string& customEnergyCost, bool customDeplete = false,
                                     bool customFading = false);
    CardObject* CreateCardObjectFromCardToPlay(const Card& card);
    CardObject* CreateNewCard(const Card& card);
    void CreateNewCardAndShuffleToDiscard(const Card& card, int count, int index);
    void RemoveCardFromHand(CardObject* card);
    int GetCurrentHandSize() const { return static_cast<int>(hand.size()); }
    void UpdateHandParameters();
    void RandomizeCardCostsAtHand();
    void DepleteRandomCardFromHand(CardObject* cardObject);
    void DepleteAllCardsInHand(CardObject* except);
    bool CheckIfAnyCardIsPlayable();
    // The deal at the start of the player's turn and the discard at its end; each holds the
    // queue lock while it runs (started by ChangeState).
    eng::Routine DrawCards();
    eng::Routine DiscardCards();
    // Per-frame hand upkeep: in WAITING, one card is drawn while the hand holds fewer than 4,
    // and the card at index 4 is discarded while it holds more.
    void HandUpkeep();
    // Aiming: the living enemy nearest the pointer's x becomes the aimed one / none is aimed.
    void UpdateTarget(bool showOutline);
    Enemy* EnemyNearestPointer() const;  // the living enemy whose slot is nearest the pointer's x
    void ResetTarget();
    // The card the player has just picked up; the one held before goes back to the hand.
    void UpdateSelectedCard(CardObject* card);
    // Keyword panels of the held card, as plain data that the fight screen draws.
    struct InfoPanel {
        bool visible = false;
        std::string title;
        std::string text;
    };
    std::array<InfoPanel, 2> cardInfoPanels{};
    void ShowCardInfoWithDelay(CardObject* card, std::vector<std::string> keywords);
    void HideCardInfo();
    // The hand's slots: the cards laid out in the hand area, in slot order (a drawn card takes
    // the last slot; a card put back from being held takes its old one). The hand's layout
    // and its size are read from here.
    std::vector<CardObject*> laidOut;
    void LayOut(CardObject* card, int slot);  // slot < 0: the last one
    void TakeOutOfHandArea(CardObject* card);
    int HandSlotOf(const CardObject* card) const;  // -1 when not laid out
    // The hand card a press at this canvas point lands on: the topmost card in the hand (the
    // last laid out is drawn on top) whose rectangle, from its place and scale, holds the point.
    CardObject* HandCardAt(eng::Vec2 at) const;
    static bool HandCardCovers(const CardObject& card, eng::Vec2 at);  // its face holds the point
    // Where the cards are kept is each card's own data (CardObject::container); the board
    // makes no screen object for them, a view draws them from that data.
    uint64_t containerEntries = 0;  // cards that have entered a container this fight (CardObject::EnterContainer)
    // A drawn card posts DRAWCARDSOUND for the screen (fight/FightCues.h).

    // Is nothing queued, resolving or dealing? (the bot and tests wait for this)
    bool IsIdle() const;
    // Is anything of the fight still on its way: a card moving, fading or spinning, the
    // end-turn button sliding? (the bot lets the hand settle before it moves)
    static bool AnythingMoving();

    void ChangeState(BoardState newState);

    static BoardManager* Get() { return instance; }
    // The stored setting "end the turn by itself when nothing in hand can be played" is
    // GameSession::isAutoEndTurnOn.

    void Initialize();
    // Handlers of the board's own subscriptions.
    void EndOfPlayerTurn();
    void StartOfCombat();
    void IncreaseLostHPCounter();
    void OnAttackCardUsed();
    const eng::HandlerTable& Handlers() const override;

    void Update() override;      // queue pump and aiming
    void LateUpdate() override;  // the duties after every other update: upkeep, auto end of turn
    // Whether this frame's Update or LateUpdate would change anything: the clock does not
    // jump while it would. Each per-frame duty is written as a condition for this reason.
    bool HasFrameWork();
    bool AimHasFrameWork() const;  // the part of it that reads the pointer: the aimed enemy changes
    static bool PointerAboveAimingLine();  // the layout's aiming line
    // Starts the next item when the lock is free (asked every frame: the empty queue is seen here).
    void PumpQueue() {
        if (!effectQueue.empty()) PumpFront();
    }

private:
    // What a queue item is when it comes up: its kind, unless it is dropped (its card is leaving).
    static QueueItemKind KindOf(const EffectResolver& item);
    // The kind of an item with no lines named by `special` ("DealCards", "Discard", ...).
    static QueueItemKind SpecialKind(const std::string& special);
    // What resolving an item of a kind that never waits reads of it: taken out of the queue
    // before it resolves (the resolution may queue items of its own), without moving the rest.
    struct AtOnceItem {
        QueueItemKind kind = QueueItemKind::DROPPED;
        GameState gameState = GameState::WAITING;
        int messageEvent = -1;
        Enemy* enemy = nullptr;
        eng::EntityRef enemyRef;
        CardObject* cardObject = nullptr;
        std::string message;  // a message posted by its key (messageEvent < 0)
    };
    static AtOnceItem TakeAtOnce(QueueItemKind kind, EffectResolver& item);
    void ResolveAtOnce(const AtOnceItem& item);
    void PumpFront();
    // Queues the removal of a played card (DISCARD, DEPLETE or DISCARDPASSIVE) as a follow-up.
    void QueueCardRemoval(CardObject* cardObject, QueueItemKind kind, const char* name);
    // A callback that none of the entity's components would answer is reported at once.
    static void CheckCallback(const eng::Entity* callback, const std::string& method);
    // A new item made in its place in the queue (see EffectQueue.cpp for the rules), for the
    // caller to fill in before anything else touches the queue.
    EffectResolver& Place(QueuePlace place);
    bool AimingHeldCard() const;
    bool CanPumpQueue() const { return !effectQueue.empty() && LockFreeAndLoaded(); }
    bool LockFreeAndLoaded() const;  // the flow's lock is free, the board set up, its scene staying
    bool HandNeedsUpkeep() const;
    bool PlayedCardHasResolved() const;
    bool WantsAutoEndTurn();
    void ApplyLine(const CardEffect& line, int lineIndex, Character* target, EffectResolver& item,
                   bool targetHadGoop, int goopAmount);
    eng::Routine ExtraCasts(CardObject& source, EffectResolver& item);
};

// The board's life, its counters' subscriptions and its per-frame duties. The queue itself is in
// EffectQueue.cpp, the piles and the hand in BoardPiles.cpp.
#include "fight/BoardManager.h"

#include "core/GameSession.h"
#include "core/ObserverManager.h"
#include "engine/Engine.h"
#include "engine/InstancePointers.h"
#include "engine/Log.h"
#include "fight/CardObject.h"
#include "fight/FightSession.h"
#include "fight/GameManager.h"
#include "fight/PlayerManager.h"

thread_local BoardManager* BoardManager::instance = nullptr;
[[maybe_unused]] const bool kBoardManagerCleared = eng::InstancePointers::Register([] { BoardManager::instance = nullptr; });

BoardManager::BoardManager() {
    instance = this;
    effectQueue.reserve(16);  // more than a fight queues at once
}

BoardManager::~BoardManager() {
    if (instance == this) instance = nullptr;
}

const eng::HandlerTable& BoardManager::Handlers() const {
    static const eng::HandlerTable table = eng::HandlerTable::Of<BoardManager>()
                                               .On<&BoardManager::EndOfPlayerTurn>("EndOfPlayerTurn")
                                               .On<&BoardManager::StartOfCombat>("StartOfCombat")
                                               .On<&BoardManager::IncreaseLostHPCounter>("IncreaseLostHPCounter")
                                               .On<&BoardManager::OnAttackCardUsed>("OnAttackCardUsed");
    return table;
}

void BoardManager::Initialize() {
    isInitialized = true;
    hand.clear();
    totalNumberOfAttackCardsUsed = 0;
    numberOfAttackCardsUsed = 0;
    auto& bus = ObserverManager::GetInstance();
    using ET = ObserverManager::EventType;
    bus.Subscribe<&BoardManager::EndOfPlayerTurn>(ObserverManager::Key(ET::ENDOFPLAYERTURN), GetEntity());
    bus.Subscribe<&BoardManager::StartOfCombat>(ObserverManager::Key(ET::STARTOFCOMBAT), GetEntity());
    if (PlayerManager::instance)
        bus.Subscribe<&BoardManager::IncreaseLostHPCounter>(ObserverManager::Key(ET::HPDAMAGETAKEN, PlayerManager::instance->id),
                                                            GetEntity());
    bus.Subscribe<&BoardManager::OnAttackCardUsed>(ObserverManager::Key(ET::ONATTACKCARDUSE), GetEntity());
}

void BoardManager::EndOfPlayerTurn() {
    if (focusAmount > 0) {
        if (PlayerManager::instance) PlayerManager::instance->ApplyBuffDebuff(BuffDebuffType::POWER, -focusAmount);
        focusAmount = 0;
    }
    numberOfAttackCardsUsed = 0;
}

void BoardManager::StartOfCombat() { numberOfTimesLostHp = 0; }
void BoardManager::IncreaseLostHPCounter() { ++numberOfTimesLostHp; }
void BoardManager::OnAttackCardUsed() {
    ++totalNumberOfAttackCardsUsed;
    ++numberOfAttackCardsUsed;
}

void BoardManager::ChangeState(BoardState newState) {
    if (newState == currentState) return;
    currentState = newState;
    if (newState == BoardState::DISCARDINGCARDS) eng::E().StartRoutine(GetEntity(), DiscardCards(), "DiscardCards");
    if (newState == BoardState::DEALINGCARDS) eng::E().StartRoutine(GetEntity(), DrawCards(), "DrawCards");
}

bool BoardManager::IsIdle() const {
    return effectQueue.empty() && Session().lockCount == 0 &&
           (currentState == BoardState::WAITING || currentState == BoardState::ENEMYTURN);
}

bool BoardManager::AimingHeldCard() const {
    const auto& input = eng::E().input;
    const bool playerTurn = GameManager::instance && GameManager::instance->currentState == GameState::PLAYERTURN;
    return playerTurn && selectedCard && selectedCard->copyOfCard.usage == Card::Usage::TARGETENEMY &&
           input.PointerHeld() && PointerAboveAimingLine();
}

bool BoardManager::PointerAboveAimingLine() {
    return FightLayout::AboveAimingLine(eng::E().input.PointerPosition().y);
}

void BoardManager::Update() {
    PumpQueue();
    if (AimingHeldCard()) UpdateTarget(true);
    // The cards come after the board in the frame step.
    CardObject::WakeThoseDue(*this);
}

void BoardManager::LateUpdate() {
    auto& engine = eng::E();
    // 1. Debug: S halves the time scale.
    if (engine.input.KeyPressedThisFrame(eng::Key::S)) engine.clock.timeScale *= 0.5f;
    // 2. The aimed enemy is released unless a targeting card is held above the line (mostly
    // none is aimed: nothing to ask).
    if (hoveredCharacter && !AimingHeldCard()) ResetTarget();
    // 3. Hand upkeep.
    if (HandNeedsUpkeep()) HandUpkeep();
    // 4. A played card has resolved once the queue is empty and unlocked.
    if (PlayedCardHasResolved()) ChangeState(BoardState::WAITING);
    // 5. Automatic end of turn.
    if (WantsAutoEndTurn()) GameManager::instance->OnEndTurnButtonPressed();
}

bool BoardManager::PlayedCardHasResolved() const {
    return currentState == BoardState::PLAYINGCARDS && effectQueue.empty() && Session().lockCount == 0;
}

bool BoardManager::WantsAutoEndTurn() {
    const PlayerManager* player = PlayerManager::instance;
    // The hand's playability is asked last: it is the only costly read, and none of them has effects.
    return FightSession::Current().isAutoEndTurnOn && currentState == BoardState::WAITING && hand.size() == 4 && player &&
           GameManager::instance && player->currentMana < 3 && !CheckIfAnyCardIsPlayable();
}

bool BoardManager::HasFrameWork() {
    // Each duty is asked only where the board's own fields leave it possible: the queue with
    // items, the upkeep and the automatic end of turn while WAITING, the resolution while
    // PLAYINGCARDS, the aim with a card held or an enemy aimed.
    if (CanPumpQueue()) return true;
    const bool waiting = currentState == BoardState::WAITING;
    if (waiting ? HandNeedsUpkeep() : PlayedCardHasResolved()) return true;
    if ((selectedCard || hoveredCharacter) && AimHasFrameWork()) return true;
    return waiting && WantsAutoEndTurn();
}

bool BoardManager::AimHasFrameWork() const {
    if (!AimingHeldCard()) return hoveredCharacter != nullptr;  // the aimed enemy is let go
    // The held card aims at the enemy nearest the pointer.
    const Enemy* nearest = EnemyNearestPointer();
    return nearest && nearest != hoveredCharacter;
}

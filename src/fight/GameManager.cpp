// The turn state machine of a fight. Each request is queued at the end of the effect queue and
// performed when the queue reaches it, so a state changes only after everything before it.
#include "fight/GameManager.h"

#include "core/GameSession.h"
#include "core/ObserverManager.h"
#include "engine/Engine.h"
#include "engine/InstancePointers.h"
#include "engine/Log.h"
#include "fight/BoardManager.h"
#include "fight/Enemy.h"
#include "fight/FightCues.h"
#include "fight/FightSession.h"
#include "fight/PlayerManager.h"

namespace {
// The bool exists only so that Register runs during static initialisation.
[[maybe_unused]] const bool kGameManagerCleared = eng::InstancePointers::Register([] { GameManager::instance = nullptr; });

using ET = ObserverManager::EventType;
constexpr float kButtonSlideSeconds = 1.0f;
constexpr float kButtonAwayX = 810.0f;

void Post(ET type, const eng::Payload& data = {}) { ObserverManager::GetInstance().PostMessage(type, data); }
}  // namespace

GameManager::GameManager() { instance = this; }

GameManager::~GameManager() {
    // Another manager may have taken over the pointer since; only its current holder clears it.
    if (instance == this) instance = nullptr;
}

const eng::HandlerTable& GameManager::Handlers() const {
    static const eng::HandlerTable table =
        eng::HandlerTable::Of<GameManager>().On<&GameManager::OnEndTurnButtonPressed>("OnEndTurnButtonPressed");
    return table;
}

void GameManager::Initialize() {
    turnCount = 0;
    // Only a request: currentState keeps its old value until the queue gets to it.
    ChangeState(GameState::STARTOFCOMBAT);
}

void GameManager::SetEndTurnButton(eng::Entity* button) {
    // A null button is stored as well, which leaves the reference empty and turns later slides
    // into no-ops.
    endTurnButton = eng::EntityRef(button);
    if (!button) return;
    originalPosX = button->Screen().position.x;
    endTurnButtonPlace.Set(button->Screen().position);
}

void GameManager::SlideEndTurnButton(float x) {
    // The fight screen moves the button's screen object along (a headless button stays put).
    if (endTurnButton.Get())
        endTurnButtonPlace.Go({x, endTurnButtonPlace.Shown().y}, kButtonSlideSeconds, eng::Ease::OutQuad);
}

void GameManager::ChangeState(GameState newState) {
    // Without a board there is no queue, and the request is dropped.
    if (BoardManager::instance) BoardManager::instance->ResolveGameState(newState);
}

double GameManager::GetTime() const { return eng::E().clock.time - startTime; }

void GameManager::UpdateGameState(GameState newState) {
    // ENDOFCOMBAT is final: a turn change that arrives after the win is ignored here. A repeated
    // request for the current state is ignored too, so its events are not posted twice.
    if (newState == currentState || currentState == GameState::ENDOFCOMBAT) return;
    currentState = newState;
    BoardManager* board = BoardManager::instance;
    PlayerManager* player = PlayerManager::instance;
    // Most states request their successor themselves. STARTOFPLAYERTURN, PLAYERTURN and
    // ENDOFPLAYERTURN do not: the machine stays in them until the next state is asked for from
    // outside this switch.
    switch (newState) {
        case GameState::WAITING: break;
        case GameState::STARTOFCOMBAT:
            startTime = eng::E().clock.time;
            Post(ET::STARTOFCOMBAT);
            ChangeState(GameState::STARTOFPLAYERTURN);
            break;
        case GameState::STARTOFPLAYERTURN:
            if (player) player->RefillMana();
            Post(ET::STARTOFPLAYERTURN);
            if (board) {
                board->ResolveObserverMessage(ET::STARTOFPLAYERTURN2);
                board->ResolveCustomEffect("DealCards");
            }
            SlideEndTurnButton(originalPosX);
            break;
        case GameState::PLAYERTURN:
            // Cleared here and not at STARTOFPLAYERTURN, so after an ended turn the button stays
            // dead through the enemy turn and the deal that follows.
            turnEnded = false;
            break;
        case GameState::ENDOFPLAYERTURN:
            // ENDOFPLAYERTURN0 goes straight to the bus; the two later events and the discard go
            // through the board, in this order.
            Post(ET::ENDOFPLAYERTURN0);
            if (board) {
                board->ResolveObserverMessage(ET::ENDOFPLAYERTURN);
                board->ResolveObserverMessage(ET::ENDOFPLAYERTURN2);
                board->ChangeState(BoardState::DISCARDINGCARDS);
            }
            break;
        case GameState::STARTOFENEMYTURN:
            Post(ET::STARTOFENEMYTURN);
            ChangeState(GameState::ENEMYTURN);
            break;
        case GameState::ENEMYTURN:
            if (board) {
                // Queueing a move only queues: the list is walked as it stands, without a copy.
                for (Enemy* e : board->enemyList) board->ResolveEnemyAttack(e);
                board->ResolveWait(0.3f);
            }
            // Requested after the attacks and the wait, so the enemy turn ends only when they have
            // resolved.
            ChangeState(GameState::ENDOFENEMYTURN);
            break;
        case GameState::ENDOFENEMYTURN:
            // Raised before the event is posted, so its listeners see the new count: 1 at the end
            // of the first enemy turn, and still 1 during the second player turn.
            ++turnCount;
            Post(ET::ENDOFENEMYTURN);
            ChangeState(GameState::STARTOFPLAYERTURN);
            break;
        case GameState::ENDOFCOMBAT:
            if (player) player->RemoveAllBuffDebuff();
            // Drops everything still pending. This has to come before ENDOFCOMBAT is posted and
            // ENDOFCOMBAT2 is handed to the board, or whatever those two queue would be wiped as
            // well.
            if (board) board->effectQueue.clear();
            Post(ET::ENDOFCOMBAT);
            if (board) board->ResolveObserverMessage(ET::ENDOFCOMBAT2);
            eng::LogInfo("[{:.2f}] the fight is won", GetTime());
            if (const auto& hook = FightSession::Current().hooks.onEncounterWon) hook();
            break;
    }
}

void GameManager::OnEndTurnButtonPressed() {
    if (turnEnded) return;
    fightcues::Post(fightcues::Cue::BUTTONCLICKSOUND);
    // A press outside PLAYERTURN still clicks but ends nothing, and turnEnded stays false, so the
    // button works once the turn opens.
    if (currentState != GameState::PLAYERTURN) return;
    eng::LogInfo("[TE]");
    // Set at once because currentState remains PLAYERTURN until the queue reaches the request;
    // without it a second press would queue another end of turn.
    turnEnded = true;
    SlideEndTurnButton(kButtonAwayX);
    ChangeState(GameState::ENDOFPLAYERTURN);
}

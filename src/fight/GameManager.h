#pragma once
// The turn manager of a fight: owns the turn state machine, refills mana, posts the turn events,
// asks the enemies to act and counts turns. Every state change is itself an item of the board's
// effect queue, so it happens only after everything queued before it has resolved.
// One per fight scene (static instance, nullptr outside a fight).
#include "engine/Entity.h"
#include "fight/GameState.h"
#include "fight/MotionTrack.h"

#include <functional>

class GameManager : public eng::Component {
public:
    GameManager();
    ~GameManager() override;
    static inline thread_local GameManager* instance = nullptr;

    GameState currentState = GameState::WAITING;
    // Completed turn cycles: 0 during the first player turn, raised when an enemy turn ends.
    int turnCount = 0;
    bool turnEnded = false;     // the player has ended the current turn
    double startTime = 0.0;     // engine time when STARTOFCOMBAT was entered
    float originalPosX = 0.0f;  // rest x of the end-turn button
    eng::EntityRef endTurnButton;
    // Where the end-turn button stands on the canvas, sliding out at the end of the player's
    // turn and back at the start of the next (the bot taps it there; the fight screen shows it
    // there).
    MotionTrack endTurnButtonPlace;
    // The end-turn button is still sliding in or out.
    bool ButtonSliding() const { return endTurnButton.Get() && endTurnButtonPlace.Running(); }

    // The encounter manager takes the victory from the session's onEncounterWon hook; the
    // end-turn button's click posts BUTTONCLICKSOUND for the screen.

    void Initialize();                           // turnCount 0, requests STARTOFCOMBAT
    void SetEndTurnButton(eng::Entity* button);  // records its rest position
    void ChangeState(GameState newState);        // a request: queued at the end of the effect queue
    void UpdateGameState(GameState newState);    // performs the change when the queue reaches it
    void OnEndTurnButtonPressed();
    double GetTime() const;                      // seconds since the fight began

    const eng::HandlerTable& Handlers() const override;

private:
    void SlideEndTurnButton(float x);
};

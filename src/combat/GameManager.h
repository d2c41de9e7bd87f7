#pragma once
// The turn manager of a fight: the turn state machine and the turn count. One per fight
// scene (static instance, nullptr outside a fight). Only the state that other pieces read is
// declared here; the turn flow itself lives with the turn manager's implementation.
#include "combat/GameState.h"
#include "engine/Entity.h"

#include <functional>

class GameManager : public eng::Component {
public:
    static inline GameManager* instance = nullptr;

    GameState currentState = GameState::WAITING;
    // Completed turn cycles: 0 during the first player turn, raised when an enemy turn ends.
    int turnCount = 0;
};

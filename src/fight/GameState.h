#pragma once
// The turn states of a fight and the board's own states, with their fixed values.
enum class GameState : int {
    WAITING = 0, STARTOFCOMBAT = 1, STARTOFPLAYERTURN = 2, PLAYERTURN = 3, ENDOFPLAYERTURN = 4,
    STARTOFENEMYTURN = 5, ENEMYTURN = 6, ENDOFENEMYTURN = 7, ENDOFCOMBAT = 8,
};

enum class BoardState : int {
    WAITING = 0, DEALINGCARDS = 1, DISCARDINGCARDS = 2, ENEMYTURN = 3, PLAYINGCARDS = 4,
};

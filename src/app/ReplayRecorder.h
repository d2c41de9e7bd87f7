#pragma once
// Records a game as it is played: every input the game's input hears (pointer and keys, from a
// person's window or from the bot's commands) and every named action, each stamped with the
// clock's unscaled tick it is given for, then the tick and the event-log hash at the end.
// Begin right after the boot, before the first frame; Finish when the game is over, while the
// game still stands. The content hash is the caller's to fill in.
#include "app/ReplayFile.h"
#include "engine/Game.h"

class ReplayRecorder {
public:
    // `header`: the mode, seed, class, difficulty and encounter the game was set up with.
    void Begin(eng::Game& game, Replay header);
    void Finish(eng::Game& game, uint64_t eventHash);

    bool Finished() const { return finished_; }
    Replay& Recorded() { return replay_; }

private:
    Replay replay_;
    bool finished_ = false;
};

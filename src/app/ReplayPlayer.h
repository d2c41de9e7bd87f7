#pragma once
// `--replay FILE` and `--record FILE`: a recorded game played back, headless or in the window,
// and the recording of a game played in the window by a person.
//
// A replay boots the game as the recording did (a fresh install on an in-memory store, the
// recorded seed, class, difficulty and encounter), gives each recorded input to the game at
// its tick through the game's input timeline (the mouse of a replay's window reaches nothing),
// and stops at the recorded end tick. It then says whether the event log matches the recorded
// hash. A recording made on other content says so with both content hashes and is not played.
#include "app/AppOptions.h"
#include "app/WindowApp.h"

#include <iosfwd>

// kExitDone when the event log matches, kExitFailed when it does not (or the window closed
// before the end), kExitCannotDo for a file that cannot be read or was recorded on other content.
int PlayReplay(const AppOptions& options, bool windowed, std::ostream& out, std::ostream& err);

// A person's game in the window, recorded to options.record: a fresh install (nothing is read
// from or saved to the data folder, so the replay starts where the recording did), on the
// given seed or one drawn now. Returns the window's status, or kExitFailed when the file
// cannot be written. `window` may add a frame hook (tests drive the window through it).
int RecordWindowGame(const AppOptions& options, std::ostream& out, std::ostream& err, WindowOptions window = {});

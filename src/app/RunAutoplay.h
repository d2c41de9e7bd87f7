#pragma once
// Whole runs played by the bot, headless: each run is a fresh game booted as a player's (an
// in-memory store), the main menu's new run of the class, then every screen of the run through
// the input a person uses: taps on the map's nodes, the fights played by the bot, taps on the
// reward entries and the card slots (RunChoices picks), and "Back to the Map" on the screens
// that are still placeholders. A run ends at the player's death or when the last boss is beaten
// (the end of the content: the acts whose encounters are not authored yet fight act 1's).
// A run that breaks a fight rule (checked mode), hangs (past 500 turns in a fight, 3,000,000
// frames in the run, or a screen the bot cannot leave) or throws is a failure, printed with its
// seed.
#include "app/Autoplay.h"

#include <iosfwd>
#include <string>
#include <vector>

struct RunResult {
    int seed = 0;
    std::string playerClass;
    int difficulty = 0;
    int act = 1;   // reached, 1 to 3
    int step = 1;  // reached in that act, 1 to 12
    std::string result;  // "WIN", "LOSS", "FAIL", or "STOP" (the act asked for is done)
    std::string end;     // "death", "last-boss", "act-<n>-done", or "failure"
    int fightsWon = 0;
    int deckSize = 0;
    int score = 0;  // as the game-over screen reckons it (RunScore)
    uint64_t frames = 0;
    uint64_t eventHash = 0;  // hash of the run's event log (from the press of the new-run button)
    std::vector<std::string> failures;
    std::string Line() const;
};

struct RunSummary {
    int runs = 0, wins = 0, losses = 0, failures = 0;
    double meanAct = 0.0, meanFightsWon = 0.0;
};

// Plays one run in a fresh game, from the start of the process to the run's end.
RunResult PlayOneRun(const AutoplayOptions& options, int seed, const std::string& playerClass);

// Plays `runs` runs (run i on seed + i; the class alternates unless given), printing each line
// and the summary to `out`.
RunSummary RunWholeRuns(const AutoplayOptions& options, int runs, std::ostream& out);

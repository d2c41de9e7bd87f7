#pragma once
// Headless fights played by the bot: one line per fight and a summary. Each fight is a fresh
// game booted the way a player's is (GameHost::Boot on an in-memory store): the main menu's new
// run of the class on the fight's seed as its map seed and the chosen encounter as its first
// fight, then the map's first fight node. A fight that breaks a rule (checked mode), hangs (past 500 turns or
// 200,000 frames, the boot's included) or throws is a failure, printed with the seed that
// reproduces it.
#include "app/Bot.h"
#include "content/BuffDebuffType.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

class ReplayRecorder;

struct AutoplayOptions {
    std::filesystem::path assets;
    Bot::Policy policy = Bot::Policy::GREEDY;
    int seed = 1;          // the first fight's seed (its run's map seed); fight i uses seed + i
    int fights = 1;
    std::string playerClass;  // "SLIME", "KOBOLD" or "" (alternate)
    std::string encounter;    // "" = every encounter in turn
    bool check = false;
    int difficulty = 0;       // whole runs: the difficulty of each new run
    int stopAfterAct = 0;     // whole runs: end once this act (1 to 3) is done; 0 plays on to the end
    bool clockJump = true;    // skip idle frames (outcomes are unchanged)
    bool coverage = false;    // end with the coverage lines: how many statuses did something
    int jobs = 1;             // threads playing the fights (or runs), one game each; the output is the same
    // Fixture content (encounters, enemies, cards, class decks) read before the assets; the
    // fights are its encounters. Empty: the shipped content alone.
    std::filesystem::path fixtures;
    std::vector<std::string>* eventLog = nullptr;  // when set, every posted key (ids relative), in order
    // When set, the fight's (or the run's) inputs with their ticks and its end are recorded here.
    ReplayRecorder* record = nullptr;
    // Called once the fight's first player turn is reached (its set-up is over): a benchmark
    // counts what the fight itself costs from there.
    std::function<void()> onFightEntered;
};

struct FightResult {
    int seed = 0;
    std::string playerClass;
    std::string encounter;
    std::string result;  // "WIN", "LOSS" or "FAIL"
    int turns = 0;
    int healthLeft = 0;
    int cardsPlayed = 0;
    int endTurns = 0;
    uint64_t frames = 0;
    uint64_t eventHash = 0;  // hash of the fight's event log
    std::array<bool, kBuffDebuffTypeCount> statusesSeen{};  // a handler ran or a read changed a number
    std::vector<std::string> failures;
    std::string Line() const;
};

struct AutoplaySummary {
    int wins = 0, losses = 0, failures = 0;
    uint64_t frames = 0;
    long long cardsPlayed = 0, endTurns = 0;
};

// Plays one fight in a fresh game, from the start of the process to the fight's end. The event
// log hashed is the run's from the press of the new-run button.
FightResult PlayOneFight(const AutoplayOptions& options, int seed, const std::string& playerClass,
                         const std::string& encounter);

// Plays every fight, printing each line and the summary to `out` (and, with `coverage`, the
// lines "coverage: statuses A/B" and "unseen statuses: ..."); returns the summary.
AutoplaySummary RunAutoplay(const AutoplayOptions& options, std::ostream& out);

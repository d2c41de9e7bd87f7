#pragma once
// The command line of `cardmire`.
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>

// Exit statuses of `cardmire`, the same in every mode.
enum ExitStatus : int {
    kExitDone = 0,      // it did what was asked
    kExitFailed = 1,    // it tried and failed: a bot fight broke a rule or hung, the menu never came
    kExitCannotDo = 2,  // it cannot do what was asked: a bad flag or name, no content, no display
};

struct AppOptions {
    std::filesystem::path assets;   // --assets DIR (default: next to the executable, else the source tree)
    std::filesystem::path dataDir;  // --data-dir DIR (default: $XDG_DATA_HOME/cardmire)
    bool headless = false;          // --headless: no window
    std::optional<int> seed;        // --seed N

    // --autoplay: the bot plays fights headless and prints one line per fight.
    bool autoplay = false;
    std::string policy = "greedy";  // --policy random|greedy
    int fights = 1;                 // --fights K
    bool fightsGiven = false;       // --fights was on the command line
    int runs = 0;                   // --runs N: whole runs instead of single fights (0 = fights)
    int difficulty = 0;             // --difficulty D: the difficulty of each run (with --runs)
    bool difficultyGiven = false;
    std::string playerClass;        // --class SLIME|KOBOLD ("" = alternate)
    std::string encounter;          // --encounter NAME ("" = every encounter in turn)
    bool check = false;             // --check: invariant checks after every queue item and frame
    bool everyTick = false;         // --every-tick: the bot's clock steps every tick instead of jumping
    bool coverage = false;          // --coverage: end with what the fights reached (statuses)
    std::optional<int> jobs;        // --jobs N: threads playing the seeds (default: the cores)
    std::filesystem::path fixtures; // --fixtures [DIR]: play the fixture encounters (default
                                    // DIR: tests/fixtures/statuses beside the assets folder)
    std::string fight;              // --fight NAME: open the window straight into that encounter
    // --record FILE: with --autoplay, the one fight or run the bot plays; else the game played
    // in the window. The seed, class, difficulty, content hash, every input with its tick and
    // the event-log hash at the end.
    std::filesystem::path record;
    // --replay FILE: plays a recording back (in the window when there is a display and no
    // --headless) and says whether the event log matches the recorded hash.
    std::filesystem::path replay;
    bool exitRequested = false;     // --help or --version was answered
    int exitCode = 0;
};

// Parses argv; prints help, version or errors itself (exitRequested is then set, with
// kExitCannotDo for a flag it cannot take).
AppOptions ParseCommandLine(int argc, char** argv);
// The same, printing to the given streams: it touches no file and no folder.
AppOptions ParseCommandLine(int argc, char** argv, std::ostream& out, std::ostream& err);

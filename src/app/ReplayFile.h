#pragma once
// A recorded game: how it was set up, every input with its tick, and how it ended. A small
// JSON file, one input a line:
//
//   {
//     "format": "cardmire-replay", "version": 1,
//     "mode": "fight",            "fight": one bot fight, "run": one bot run, "game": a game
//                                 played in the window (the menu's buttons choose the class)
//     "seed": 7, "class": "SLIME", "difficulty": 0, "encounter": "Act1_1",
//     "content": "9c1f...",       the ContentHash of the assets it was recorded on
//     "inputs": [
//       {"tick": 131, "down": [540.0, 1620.5]},   pointer down, move, up (canvas coordinates)
//       {"tick": 132, "move": [512.0, 1400.0]},
//       {"tick": 140, "keydown": 45},             keys by their eng::Key number
//       {"tick": 901, "action": "give-up"}        a press with no pointer form
//     ],
//     "end": 1204,                the tick the recording stopped at
//     "hash": "4be0..."           the event-log hash there
//   }
//
// Ticks are the clock's unscaled ticks (sixtieths of a second from the boot), never falling.
// Reading refuses, with a message that says what is wrong where, anything else: not JSON, an
// unknown format or version, a missing or mistyped key, a tick out of order or past the end,
// an end past 100 hours of play, an unknown key number or action.
#include "engine/Input.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

struct ReplayInput {
    int64_t tick = 0;
    std::optional<eng::InputEvent> event;  // else a named action
    std::string action;
};

struct Replay {
    // Every member has an initialiser so that designated initialisers may leave any out.
    std::string mode = {};         // "fight", "run" or "game"
    int seed = 1;
    std::string playerClass = {};  // "SLIME" or "KOBOLD"; "" in a game
    int difficulty = 0;
    std::string encounter = {};    // a fight's encounter
    std::string content = {};      // the content hash, as hex
    std::vector<ReplayInput> inputs = {};
    int64_t endTick = 0;
    uint64_t eventHash = 0;
};

struct ReplayRead {
    std::optional<Replay> replay;
    std::string error;  // why there is none
};

std::string ReplayToJson(const Replay& replay);
ReplayRead ReplayFromJson(const std::string& text);

// "" when written, else why not. The path is only ever opened as the one file it names.
std::string WriteReplayFile(const Replay& replay, const std::filesystem::path& file);
ReplayRead ReadReplayFile(const std::filesystem::path& file);

#pragma once
// One game, assembled the one way: the game session, the engine on its store and the content,
// then either the real boot (start-up, main menu and the whole flow) or a fight on a board of
// its own. The window, the headless modes, the bot, DevFight, the benchmarks and the tests all
// create one of these instead of building the session, the engine and the scenes by hand:
//
//     GameHost host({.assets = dir, .seed = 7});
//     host.Boot();                          // the main menu after the start-up frames
//     // or
//     host.BuildFight({.encounter = "Act1_1"});  host.StartFight();
//
// The session comes first and goes last, so it outlives every entity of the engine.
#include "content/Card.h"
#include "core/GameSession.h"
#include "core/RunData.h"
#include "engine/Game.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class BoardManager;
class Enemy;
class MasterManager;
class PlayerManager;

struct GameHostOptions {
    std::filesystem::path assets = {};
    // Content read before the assets' own (the bot's fixture content); empty = none.
    std::filesystem::path overlay = {};
    // Where the game's parsed content (cards, statuses, texts, enemies, encounters) is kept:
    // null = read and parsed for this game alone; eng::ContentCache::Shared(assets, overlay) =
    // one copy for every game of the process on those folders (the bot's fights); or a cache
    // the caller made, to share between its own games. What a game changes stays its own.
    std::shared_ptr<eng::ContentCache> content = {};
    std::filesystem::path dataDir = {};  // empty: an in-memory store (a fresh install), no log file
    // A fixed seed: a fight on its own seeds the streams with it; a booted game gives it to every
    // new run as its map seed (the map re-seeds the streams from it at each node).
    std::optional<int> seed = {};
    bool clockJump = false;  // skip idle frames (outcomes are unchanged)
    // False for a game nobody will see (the bot's): its screens build only what is touched or
    // read by the rules (eng::Engine::drawn). Outcomes are unchanged.
    bool drawn = true;
    // The encounter of a booted game's first fight: the one the map's first fight node leads
    // to in every new run ("" = the one the map draws).
    std::string firstEncounter = {};
    // The difficulty the main menu's new-run buttons start a run at (until the class screen
    // offers the choice).
    int newRunDifficulty = 0;
};

// A fight on a board of its own: a run record of the class (its starting deck, health and mana
// unless given), the board, the player and the enemies of an encounter asset or of a list.
struct HandMadeFight {
    Card::Class playerClass = Card::Class::KOBOLD;
    std::optional<std::vector<std::string>> deck = {};  // unset: the class's starting deck
    std::optional<int> health = {};              // unset: the class's starting health
    std::optional<int> mana = {};                // unset: the class's starting mana
    int coin = 0;
    int difficulty = 0;
    std::string encounter = {};                  // an encounter asset...
    std::vector<std::string> enemyClasses = {};  // ...or enemies standing side by side
    bool player = true;  // false: no player is stood up (a test stands combatants of its own)
};

class GameHost {
    // First: the session outlives the run record and the engine.
    GameHostOptions options_;
    GameSession session_;

public:
    explicit GameHost(GameHostOptions options);
    ~GameHost();
    GameHost(const GameHost&) = delete;
    GameHost& operator=(const GameHost&) = delete;

    // The real boot: the managers, every scene and the start-up, which runs on the next frames
    // and ends in the main menu.
    MasterManager& Boot();

    // A fight without the flow around it: the content, the run record, the board, the player
    // and the enemies; StartFight() then begins it. An encounter that cannot be read stands
    // nobody up (enemies stays empty).
    void BuildFight(const HandMadeFight& fight);
    void StartFight();

    // The engine goes and the session stays, for tests of what must end with the engine.
    void CloseEngine();

    eng::Game& Game() { return *game_; }  // (not after CloseEngine)
    eng::Engine& Engine() { return game_->GetEngine(); }
    GameSession& Session() { return session_; }
    const GameHostOptions& Options() const { return options_; }

    // The hand-made fight's pieces (empty in a booted game).
    PlayerManager* player = nullptr;
    BoardManager* board = nullptr;
    std::vector<Enemy*> enemies;
    GameData run;  // the hand-made fight's run record

private:
    std::unique_ptr<eng::Game> game_;
};

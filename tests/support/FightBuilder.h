#pragma once
// The one way a test makes a fight by hand. Options say what stands on the board; the fight is
// built on a GameHost exactly as the game builds one (its content, the seeded streams, the run
// record, the board with its turn manager and end-turn button, the player, the enemies). Two
// styles use it:
//   - Fight (support/Fight.h) plays it through taps and drags, as a person would;
//   - BoardTest (support/Board.h) calls the fight's pieces directly and steps the board frame by
//     frame.
// Tests of rules build on the tests' own content (kRuleContent and the other data sets of
// tests/fixtures); only tests whose subject is the shipped content build on CARDMIRE_TEST_ASSETS.
#include "app/GameHost.h"
#include "content/Card.h"
#include "fight/BoardManager.h"
#include "fight/GameManager.h"
#include "fight/PlayerRelics.h"
#include "support/RuleContent.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace testsupport {

// A relic set the test decides: what is held (with its X) and every proc, in order.
class FakeRelics : public PlayerRelics {
public:
    std::map<RelicType, int> held;  // type -> X
    std::vector<RelicType> procs;
    void Give(RelicType type, int x = 0) { held[type] = x; }
    bool Has(RelicType type) const override { return held.count(type) != 0; }
    int GetX(RelicType type) const override {
        auto it = held.find(type);
        return it == held.end() ? 0 : it->second;
    }
    void Proc(RelicType type) override {
        procs.push_back(type);
        if (type == RelicType::POCKETWATCH) held[type] = -1;  // the watch marks itself used
    }
    int ProcCount(RelicType type) const { return static_cast<int>(std::count(procs.begin(), procs.end(), type)); }
};

struct FightOptions {
    Card::Class playerClass = Card::Class::KOBOLD;
    int seed = 1;
    std::vector<std::string> deck = {};  // the run deck, by card name
    // The run record, which the real player reads.
    int health = 80;
    int mana = 3;
    int coin = 0;
    int difficulty = 0;
    std::string encounter = {};             // an encounter asset...
    std::vector<std::string> enemies = {};  // ...or enemy classes standing side by side
    std::filesystem::path assets = kRuleContent;  // the content the fight reads
    bool player = true;       // false: no player, the test stands its own combatants
    bool fakeRelics = false;  // the builder's FakeRelics stand in for the player's own
};

// What a built fight holds; the host owns all of it.
struct BuiltFight {
    PlayerManager* player = nullptr;  // none without options.player
    BoardManager* board = nullptr;
    GameManager* turns = nullptr;
    std::vector<Enemy*> enemies;
};

// The host a fight of these options runs on: its content and seed, an in-memory store.
inline GameHostOptions HostOptions(const FightOptions& options) {
    return {.assets = options.assets, .seed = options.seed};
}

// Builds the fight on a host made from HostOptions(options); nothing runs until the test starts
// the fight or steps the board. `relics` stand in for the player's own when options.fakeRelics.
inline BuiltFight BuildFight(GameHost& host, const FightOptions& options, FakeRelics& relics) {
    host.BuildFight({.playerClass = options.playerClass,
                     .deck = options.deck,
                     .health = options.health,
                     .mana = options.mana,
                     .coin = options.coin,
                     .difficulty = options.difficulty,
                     .encounter = options.encounter,
                     .enemyClasses = options.enemies,
                     .player = options.player});
    if (options.fakeRelics) PlayerRelics::SetCurrent(&relics);
    return {.player = host.player, .board = host.board, .turns = GameManager::instance, .enemies = host.enemies};
}

}  // namespace testsupport

#pragma once
// A board stood up by hand, for tests that call the fight's pieces directly and step the engine
// frame by frame (a fight played through the input path is a Fight, support/Fight.h):
//
//     class PilesTest : public testsupport::BoardTest {
//         PilesTest() : BoardTest({.health = 50, .texts = true}) {}
//     };
//
// It makes, in this order: the seeded streams, the texts and live card values if asked, the run
// record, the board and the turn manager (the player's turn), the real player from the run
// record unless the test stands its own combatants and a fake relic set; enemies come after, plain
// (AddEnemy) or of the catalogue by definition (Catalogue). Nothing runs by itself: a test steps
// or sets the state it needs.
#include "content/Card.h"
#include "content/LanguageManager.h"
#include "core/GameSession.h"
#include "core/RandomManager.h"
#include "core/RunData.h"
#include "fight/BoardManager.h"
#include "fight/CardObject.h"
#include "fight/CharacterBuffDebuff.h"
#include "fight/EffectLines.h"
#include "fight/Enemy.h"
#include "fight/EnemyFactory.h"
#include "fight/GameManager.h"
#include "fight/LiveValues.h"
#include "fight/PlayerManager.h"
#include "fight/PlayerRelics.h"
#include "support/EngineFixture.h"
#include "support/RuleContent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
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

// A card of the test's own: a slime card played straight (no aim) unless changed.
inline Card MakeCard(std::string name, std::string cost, std::vector<CardEffect> lines = {},
                     Card::Type type = Card::Type::ATTACK) {
    Card c;
    c.name = std::move(name);
    c.title = c.name;
    c.description = "";
    c.manaCost = std::move(cost);
    c.effects = std::move(lines);
    c.type = type;
    c.usage = Card::Usage::DIRECT;
    c.cardClass = Card::Class::SLIME;
    return c;
}

struct BoardOptions {
    std::filesystem::path assets = CARDMIRE_TEST_ASSETS;  // or a data set of tests/fixtures
    int seed = 1234;
    // The run record, which the real player reads.
    int health = 80;
    int mana = 3;
    int coin = 0;
    Card::Class playerClass = Card::Class::SLIME;
    std::string scene = "BoardScene";        // where the board, the turn manager and added enemies stand
    std::string playerScene = "PlayerScene";  // "": no player, the test stands its own combatants
    bool fakeRelics = true;                   // `relics` stands in for the player's own
    bool texts = false;                       // the English texts and the live card values
};

class BoardTest : public EngineTest {
protected:
    explicit BoardTest(BoardOptions options = {}) : EngineTest(options.assets) {
        RandomManager::Get().InitializeFromSeed(options.seed);
        if (options.texts) {
            LiveValues::Install();
            language = std::make_unique<LanguageManager>(engine->assets);
            language->InitializeLanguage("english");
        }
        run.maxHp = options.health;
        run.currentHp = options.health;
        run.maxMana = options.mana;
        run.coin = options.coin;
        run.playerClass = options.playerClass;
        RunData::SetCurrent(&run);

        scene = options.scene;
        board = &world().Create("Board", scene).Add<BoardManager>();
        turns = &world().Create("Turns", scene).Add<GameManager>();
        turns->currentState = GameState::PLAYERTURN;
        if (!options.playerScene.empty()) player = &CreatePlayer(options.playerScene);
        if (options.fakeRelics) PlayerRelics::SetCurrent(&relics);
    }
    ~BoardTest() override {
        RunData::SetCurrent(nullptr);
        CloseEngine();  // before the run record, the relics, the texts and the recorders it reads
    }

    // A plain enemy of the given health standing on the board (no moves of its own).
    Enemy* AddEnemy(float x = 540.0f, int health = 40) {
        Enemy& e = world().Create("Enemy", scene).Add<Enemy>();
        e.GetEntity().Screen().position = {x, 700.0f};
        e.baseMaxHealth = health;
        e.currentHealth = health;
        e.creatureName = "Dummy";
        e.Character::Initialize();
        board->enemyList.push_back(&e);
        return &e;
    }
    // An enemy of the catalogue from its definition, after its first frame.
    Enemy& Catalogue(const std::string& className, eng::Vec2 at = {540.0f, 640.0f}) {
        Enemy* enemy = EnemyFactory::Spawn(className, className, at, "Encounter");
        EXPECT_NE(enemy, nullptr) << className;
        Step();
        return *enemy;
    }

    int Power() const { return player && player->power ? player->power->X : 0; }
    std::vector<std::string> HandNames() const {
        std::vector<std::string> names;
        for (const CardObject* c : board->hand) names.push_back(c->card.name);
        return names;
    }

    GameData run;
    FakeRelics relics;
    std::unique_ptr<LanguageManager> language;
    std::string scene;
    BoardManager* board = nullptr;
    GameManager* turns = nullptr;
    PlayerManager* player = nullptr;
};

}  // namespace testsupport

#pragma once
// A fight stood up by the tests' one builder (support/FightBuilder.h), for tests that call the
// fight's pieces directly and step the engine frame by frame (a fight played through the input
// path is a Fight, support/Fight.h):
//
//     class PilesTest : public testsupport::BoardTest {
//         PilesTest() : BoardTest({.health = 50, .fakeRelics = true}) {}
//     };
//
// The builder makes the seeded streams, the content (cards, statuses, texts and live card
// values), the run record, the board and its turn manager, the real player unless the test
// stands its own combatants, and the enemies of the options; more come after, plain (AddEnemy)
// or of the catalogue by definition (Catalogue). The turn manager starts in the player's turn.
// Nothing runs by itself: a test steps or sets the state it needs.
#include "content/Card.h"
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
#include "fight/PlayerManager.h"
#include "run/FightSetup.h"
#include "support/EngineFixture.h"
#include "support/FightBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace testsupport {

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

class BoardTest : public EngineTest {
protected:
    explicit BoardTest(const FightOptions& options) : EngineTest(HostOptions(options)), run(host.run) {
        const BuiltFight built = BuildFight(host, options, relics);
        board = built.board;
        turns = built.turns;
        player = built.player;
        turns->currentState = GameState::PLAYERTURN;
    }
    ~BoardTest() override { CloseEngine(); }  // before the relics and the recorders it reads

    // A plain enemy of the given health standing on the board (no moves of its own).
    Enemy* AddEnemy(float x = 540.0f, int health = 40) {
        Enemy& e = world().Create("Enemy", FightSetup::kBoardScene).Add<Enemy>();
        e.GetEntity().Screen().position = {x, 700.0f};
        e.slot.centre = {x, 700.0f};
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

    GameData& run;  // the host's
    FakeRelics relics;
    BoardManager* board = nullptr;
    GameManager* turns = nullptr;
    PlayerManager* player = nullptr;
};

}  // namespace testsupport

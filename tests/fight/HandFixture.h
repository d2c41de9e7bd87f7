#pragma once
// A small fight for the piles and the hand cards: a board and a turn manager in the board scene,
// the player from a run record, enemies standing side by side, the English texts, the live card
// values and a fake relic set. Nothing runs by itself: a test sets the turn state it needs.
#include "content/LanguageManager.h"
#include "content/ValueSource.h"
#include "core/GameSession.h"
#include "core/RandomManager.h"
#include "core/RunData.h"
#include "fight/BoardManager.h"
#include "fight/CardObject.h"
#include "fight/CharacterBuffDebuff.h"
#include "fight/DeckManager.h"
#include "fight/EffectLines.h"
#include "fight/Enemy.h"
#include "fight/GameManager.h"
#include "fight/LiveValues.h"
#include "fight/PlayerManager.h"
#include "fight/PlayerRelics.h"
#include "run/MasterManager.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace handtest {

using namespace lines;  // the line builders: Damage(6).On(Picked)

using Effect = CardEffect::EffectType;
using Target = CardEffect::TargetType;
using State = CardObject::State;

class FakeRelics : public PlayerRelics {
public:
    std::set<RelicType> held;
    bool Has(RelicType type) const override { return held.count(type) != 0; }
};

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

// A plain attack aimed at one enemy.
inline Card Strike(std::string name = "Strike", std::string cost = "1") {
    Card c = MakeCard(std::move(name), std::move(cost), {Damage(6).On(Picked)});
    c.usage = Card::Usage::TARGETENEMY;
    return c;
}

class HandTest : public testsupport::EngineTest {
protected:
    HandTest() {
        RandomManager::Get().InitializeFromSeed(4242);
        LiveValues::Install();
        language = std::make_unique<LanguageManager>(engine->assets);
        language->InitializeLanguage("english");
        run.maxHp = 50;
        run.currentHp = 50;
        run.maxMana = 3;
        run.playerClass = Card::Class::SLIME;
        RunData::SetCurrent(&run);

        board = &world().Create("Board", "BoardScene").Add<BoardManager>();
        turns = &world().Create("Turns", "BoardScene").Add<GameManager>();
        player = &CreatePlayer("PlayerScene");
        PlayerRelics::SetCurrent(&relics);
        player->currentMana = 3;
        board->Initialize();
        board->firstDealDone = true;  // these tests fill the hand through the upkeep, without a deal
    }
    ~HandTest() override {
        RunData::SetCurrent(nullptr);
        CloseEngine();  // before the run record, the relics and the texts it reads
    }

    Enemy* AddEnemy(float x, int health = 40) {
        Enemy& e = world().Create("Enemy", "BoardScene").Add<Enemy>();
        e.GetEntity().Screen().position = {x, 700.0f};
        e.baseMaxHealth = health;
        e.currentHealth = health;
        e.creatureName = "Dummy";
        e.Character::Initialize();
        board->enemyList.push_back(&e);
        return &e;
    }

    void SetDeck(std::vector<Card> cards) {
        DeckManager::BaseLibrary() = std::move(cards);
        DeckManager::InitializeLibrary();
    }

    CardObject* Give(const Card& card, const std::string& cost = "-1") {
        return board->DrawCardFromMainDeck(card, cost);
    }

    // Long enough for every 0.3 s movement to land.
    void Settle() { Step(24); }
    bool RunUntil(const std::function<bool()>& done, int maxFrames = 600) {
        for (int i = 0; i < maxFrames && !done(); ++i) Step();
        return done();
    }

    static eng::Vec2 At(const CardObject* c) { return c->GetEntity().Screen().WorldPosition(); }

    std::vector<std::string> HandNames() const {
        std::vector<std::string> names;
        for (const CardObject* c : board->hand) names.push_back(c->card.name);
        return names;
    }
    static std::vector<std::string> Names(const std::vector<Card>& pile) {
        std::vector<std::string> names;
        for (const Card& c : pile) names.push_back(c.name);
        return names;
    }
    std::string Text(const std::string& key) const { return language->Text(key); }
    int Power() const { return player->power ? player->power->X : 0; }

    GameData run;
    FakeRelics relics;
    std::unique_ptr<LanguageManager> language;
    BoardManager* board = nullptr;
    GameManager* turns = nullptr;
    PlayerManager* player = nullptr;
};

}  // namespace handtest

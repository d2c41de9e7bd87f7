#pragma once
// A seeded fight in one line, played through the same input path as a person:
//   Fight f = Fight::with({"Strike", "Guard"}, {"BlueGeonid"});
//   f.Begin();                       // runs until the first player turn
//   f.PlayCard("Strike", f.enemies[0]);  // drags the card above the line over the enemy
//   f.EndTurn();                     // taps the end-turn button
#include "core/GameSession.h"
#include "core/ObserverManager.h"
#include "core/RandomManager.h"
#include "core/RunData.h"
#include "engine/Game.h"
#include "fight/BoardManager.h"
#include "fight/CardObject.h"
#include "fight/DeckManager.h"
#include "fight/Enemy.h"
#include "fight/GameManager.h"
#include "fight/PlayerManager.h"
#include "run/FightSetup.h"
#include "run/MasterManager.h"

#include <string>
#include <vector>

namespace testsupport {

struct FightOptions {
    Card::Class playerClass = Card::Class::KOBOLD;
    int seed = 1;
    int health = 80;
    int mana = 3;
    int difficulty = 0;
    std::string encounter = {};  // an encounter asset instead of the enemy list
};

class Fight {
public:
    using Options = FightOptions;

    static Fight with(std::vector<std::string> deck, std::vector<std::string> enemyClasses, Options options = {}) {
        return Fight(std::move(deck), std::move(enemyClasses), std::move(options));
    }
    static Fight encounter(std::vector<std::string> deck, std::string name, Options options = {}) {
        options.encounter = std::move(name);
        return Fight(std::move(deck), {}, std::move(options));
    }

    ~Fight() {
        RunData::SetCurrent(nullptr);
        game.reset();  // before the run record it reads
    }
    Fight(const Fight&) = delete;
    Fight& operator=(const Fight&) = delete;

    eng::Game& G() { return *game; }
    eng::Engine& E() { return game->GetEngine(); }

    // Runs until the first player turn (the enemies have set up and the hand is dealt).
    bool Begin(double maxSeconds = 20.0) {
        FightSetup::StartFight();
        return WaitForPlayerTurn(maxSeconds);
    }

    bool IsPlayerTurnIdle() const {
        return GameManager::instance && GameManager::instance->currentState == GameState::PLAYERTURN &&
               BoardManager::instance->currentState == BoardState::WAITING &&
               BoardManager::instance->effectQueue.empty() && Session().lockCount == 0 &&
               !game->GetEngine().tweens.AnyRunning();
    }
    bool WaitForPlayerTurn(double maxSeconds = 20.0) {
        return game->RunUntil([this] { return IsPlayerTurnIdle() || Over(); }, maxSeconds);
    }
    bool Won() const { return GameManager::instance && GameManager::instance->currentState == GameState::ENDOFCOMBAT; }
    bool Over() const { return Won() || (player && player->isDead); }

    CardObject* HandCard(const std::string& name) const {
        for (CardObject* c : board->hand)
            if (c->card.name == name && c->currentState == CardObject::State::INHAND) return c;
        return nullptr;
    }

    // Drags the card from its place in the hand to above the aiming line over the enemy (or the
    // middle of the screen) and lets go, then waits until the player may act again.
    bool PlayCard(CardObject* card, Enemy* target = nullptr) {
        if (!card) return false;
        const eng::Vec2 from = card->GetEntity().Screen().WorldPosition();
        const float x = target ? target->GetEntity().Screen().WorldPosition().x : 540.0f;
        game->Drag(from.x, from.y, x, 700.0f, 6);
        WaitForPlayerTurn();
        return true;
    }
    bool PlayCard(const std::string& name, Enemy* target = nullptr) { return PlayCard(HandCard(name), target); }

    void EndTurn() {
        const eng::Vec2 p = GameManager::instance->endTurnButton->Screen().WorldPosition();
        game->Tap(p.x, p.y);
    }

    GameSession session;  // first: a fresh game, which outlives the engine
    std::unique_ptr<eng::Game> game;
    GameData run;
    PlayerManager* player = nullptr;
    BoardManager* board = nullptr;
    std::vector<Enemy*> enemies;

private:
    Fight(std::vector<std::string> deck, std::vector<std::string> enemyClasses, Options options) {
        game = std::make_unique<eng::Game>(eng::Game::Options{.assets = CARDMIRE_TEST_ASSETS});
        RandomManager::Get().InitializeFromSeed(options.seed);
        run.playerClass = options.playerClass;
        run.maxHp = options.health;
        run.currentHp = options.health;
        run.maxMana = options.mana;
        run.difficultyLevel = options.difficulty;
        RunData::SetCurrent(&run);
        auto& engine = game->GetEngine();
        FightSetup::LoadContent(engine);
        DeckManager::SetBaseLibrary(deck);
        FightSetup::BuildBoardScene(engine);
        board = BoardManager::instance;
        player = &CreatePlayer(FightSetup::kPlayerScene);
        if (!options.encounter.empty())
            enemies = FightSetup::BuildEncounter(engine, options.encounter, options.encounter);
        else
            enemies = SpawnEncounter(FightSetup::MakeEncounter(enemyClasses), "Encounter");
    }
};

}  // namespace testsupport

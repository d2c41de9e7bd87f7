#pragma once
// A seeded fight in one line, played through the same input path as a person:
//   Fight f = Fight::with({"Strike", "Guard"}, {"BlueGeonid"});
//   f.Begin();                       // runs until the first player turn
//   f.PlayCard("Strike", f.enemies[0]);  // drags the card above the line over the enemy
//   f.EndTurn();                     // taps the end-turn button
// The fight comes from the tests' one builder (support/FightBuilder.h) on a GameHost of its own,
// without the flow around it.
#include "app/GameHost.h"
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
#include "support/FightBuilder.h"

#include <memory>
#include <string>
#include <vector>

namespace testsupport {

class Fight {
public:
    using Options = FightOptions;

    static Fight with(std::vector<std::string> deck, std::vector<std::string> enemyClasses, Options options = {}) {
        options.deck = std::move(deck);
        options.enemies = std::move(enemyClasses);
        return Fight(options);
    }
    static Fight encounter(std::vector<std::string> deck, std::string name, Options options = {}) {
        options.deck = std::move(deck);
        options.encounter = std::move(name);
        return Fight(options);
    }

    Fight(const Fight&) = delete;
    Fight& operator=(const Fight&) = delete;

    eng::Game& G() { return host->Game(); }
    eng::Engine& E() { return host->Engine(); }

    // Runs until the first player turn (the enemies have set up and the hand is dealt).
    bool Begin(double maxSeconds = 20.0) {
        host->StartFight();
        return WaitForPlayerTurn(maxSeconds);
    }

    bool IsPlayerTurnIdle() {
        return GameManager::instance && GameManager::instance->currentState == GameState::PLAYERTURN &&
               BoardManager::instance->currentState == BoardState::WAITING &&
               BoardManager::instance->effectQueue.empty() && Session().lockCount == 0 && !BoardManager::AnythingMoving();
    }
    bool WaitForPlayerTurn(double maxSeconds = 20.0) {
        return G().RunUntil([this] { return IsPlayerTurnIdle() || Over(); }, maxSeconds);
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
        const eng::Vec2 from = card->motion.CanvasPosition();
        const float x = target ? target->GetEntity().Screen().WorldPosition().x : 540.0f;
        G().Drag(from.x, from.y, x, 700.0f, 6);
        WaitForPlayerTurn();
        return true;
    }
    bool PlayCard(const std::string& name, Enemy* target = nullptr) { return PlayCard(HandCard(name), target); }

    void EndTurn() {
        const eng::Vec2 p = GameManager::instance->endTurnButton->Screen().WorldPosition();
        G().Tap(p.x, p.y);
    }

    FakeRelics relics;  // the player's relics when options.fakeRelics (first: it outlives the host)
    std::unique_ptr<GameHost> host;  // the session, the engine and the fight's run record
    GameData& run;
    PlayerManager* player = nullptr;
    BoardManager* board = nullptr;
    std::vector<Enemy*> enemies;

private:
    explicit Fight(const Options& options)
        : host(std::make_unique<GameHost>(HostOptions(options))), run(host->run) {
        const BuiltFight built = BuildFight(*host, options, relics);
        player = built.player;
        board = built.board;
        enemies = built.enemies;
    }
};

}  // namespace testsupport

#include "app/DevFight.h"

#include "app/WindowApp.h"
#include "app/GameHost.h"
#include "engine/Game.h"
#include "engine/Log.h"
#include "fight/BoardManager.h"
#include "fight/CardObject.h"
#include "fight/DeckManager.h"
#include "fight/Enemy.h"
#include "fight/PlayerManager.h"
#include "presentation/FightScreen.h"
#include "presentation/SoundManager.h"
#include "fight/FightSession.h"
#include "run/FightSetup.h"

#include <iostream>

int RunDevFight(const AppOptions& options) {
    // RunApp has refused a bad name, missing content and a missing display before this.
    GameHost host({.assets = options.assets, .seed = options.seed});
    if (!SoundManager::instance) SoundManager::Create(host.Engine(), OpenAudio(options.assets));
    DevFight fight(host, options);
    WindowOptions w;
    w.title = "Cardmire - " + options.fight;
    // F12 saves a picture of the window into the data folder (or the current one).
    w.screenshotDir = (options.dataDir.empty() ? std::filesystem::current_path() : options.dataDir) / "screenshots";
    // A lost fight closes its window once the defeat has been seen.
    w.onFrame = [&fight] {
        if (fight.Finished()) CloseWindow();
    };
    const int rc = RunWindowed(host.Game(), w);
    if (rc == 0 && fight.Lost()) std::cout << "The fight is lost: " << options.fight << "\n";
    return rc;
}

// ---- the fight without the window -----------------------------------------------------------

namespace {

// Stops the fight once the player has died for good. The board stops at once (it neither pumps
// its queue nor deals again); the routines under way, the board's item and the enemies' moves,
// end in the frame's late update, before they would resume, and never from inside one of them.
class FightStopper : public eng::Component {
public:
    double lostAt = -1.0;

    void OnFinalDeath() {
        lostAt = GetEntity().GetWorld().GetEngine().clock.unscaledTime;
        if (BoardManager* board = BoardManager::instance) board->enabled = false;
    }
    bool Lost() const { return lostAt >= 0.0; }

    void LateUpdate() override {
        if (!Lost() || stopped_) return;
        stopped_ = true;
        eng::Engine& engine = GetEntity().GetWorld().GetEngine();
        if (BoardManager* board = BoardManager::instance) {
            engine.routines.StopAllOf(board->GetEntity().Id());
            for (Enemy* enemy : board->enemyList)
                if (enemy) engine.routines.StopNamed(enemy->GetEntity().Id(), "Act");
        }
        eng::LogInfo("the fight has stopped: the player has died for good");
    }

private:
    bool stopped_ = false;
};

}  // namespace

DevFight::DevFight(GameHost& host, const AppOptions& options) : engine_(host.Engine()) {
    eng::Engine& engine = host.Engine();
    // The fight screen is there before the board, so it sees every piece of the fight made.
    FightScreen::Install(engine);
    host.BuildFight({.playerClass = options.playerClass == "SLIME" ? Card::Class::SLIME : Card::Class::KOBOLD,
                     .encounter = options.fight});
    player_ = host.player;

    eng::Entity& stopper = engine.world.Create("DevFightStopper");
    FightStopper& stop = stopper.Add<FightStopper>();
    stopper_ = stopper.Id();
    FightSession::Current().hooks.onFinalDeath = [&stop] { stop.OnFinalDeath(); };
    host.StartFight();
}

DevFight::~DevFight() { FightSession::Current().hooks.onFinalDeath = nullptr; }

bool DevFight::Lost() const {
    eng::Entity* e = engine_.world.Find(stopper_);
    const FightStopper* stop = e ? e->Get<FightStopper>() : nullptr;
    return stop && stop->Lost();
}

bool DevFight::Finished() const {
    eng::Entity* e = engine_.world.Find(stopper_);
    const FightStopper* stop = e ? e->Get<FightStopper>() : nullptr;
    return stop && stop->Lost() && engine_.clock.unscaledTime - stop->lostAt >= kDefeatShownSeconds;
}

#include "app/DevFight.h"

#include "app/WindowApp.h"
#include "content/CardCatalog.h"
#include "engine/Game.h"
#include "engine/Log.h"
#include "fight/BoardManager.h"
#include "fight/CardObject.h"
#include "fight/DeckManager.h"
#include "fight/Enemy.h"
#include "fight/PlayerManager.h"
#include "presentation/FightScreen.h"
#include "presentation/SoundManager.h"
#if defined(CARDMIRE_WITH_WINDOW)
#include "presentation/sdl/SyntheticEvents.h"
#endif
#include "core/GameSession.h"
#include "core/RandomManager.h"
#include "core/RunData.h"
#include "fight/FightSession.h"
#include "run/FightSetup.h"

#include <iostream>

int RunDevFight(const AppOptions& options) {
    // RunApp has refused a bad name, missing content and a missing display before this.
    GameSession session;  // before the engine: it outlives every entity
    eng::Game game({.assets = options.assets});
    eng::Engine& engine = game.GetEngine();
    if (!SoundManager::instance) SoundManager::Create(engine, OpenAudio(options.assets));
    DevFight fight(engine, options);
    WindowOptions w;
    w.title = "Cardmire - " + options.fight;
    // F12 saves a picture of the window into the data folder (or the current one).
    w.screenshotDir = (options.dataDir.empty() ? std::filesystem::current_path() : options.dataDir) / "screenshots";
    // A lost fight closes its window once the defeat has been seen.
#if defined(CARDMIRE_WITH_WINDOW)
    w.onFrame = [&fight] {
        if (fight.Finished()) synthetic::Quit();
    };
#endif
    const int rc = RunWindowed(game, w);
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

DevFight::DevFight(eng::Engine& engine, const AppOptions& options) : engine_(engine) {
    RandomManager::Get().InitializeFromSeed(options.seed.value_or(1));
    FightSetup::LoadContent(engine);
    const Card::Class cls = options.playerClass == "SLIME" ? Card::Class::SLIME : Card::Class::KOBOLD;
    run_.playerClass = cls;
    std::vector<std::string> deck;
    if (auto props = CardCatalog::LoadClassProperties(engine.assets, cls)) {
        run_.maxHp = run_.currentHp = props->startingHP;
        run_.maxMana = props->startingMana;
        deck = props->startingCardNames;
    }
    RunData::SetCurrent(&run_);
    DeckManager::SetBaseLibrary(deck);
    FightScreen::Install(engine);
    FightSetup::BuildBoardScene(engine);
    player_ = &CreatePlayer(FightSetup::kPlayerScene);
    FightSetup::BuildEncounter(engine, options.fight, options.fight);

    eng::Entity& stopper = engine.world.Create("DevFightStopper");
    FightStopper& stop = stopper.Add<FightStopper>();
    stopper_ = stopper.Id();
    FightSession::Current().hooks.onFinalDeath = [&stop] { stop.OnFinalDeath(); };
    FightSetup::StartFight();
}

DevFight::~DevFight() {
    FightSession::Current().hooks.onFinalDeath = nullptr;
    if (RunData::Get() == &run_) RunData::SetCurrent(nullptr);
}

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

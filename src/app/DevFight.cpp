#include "app/DevFight.h"

#include "app/BootCheck.h"
#include "app/WindowApp.h"
#include "combat/CardCatalog.h"
#include "combat/CardObject.h"
#include "combat/DeckManager.h"
#include "combatants/PlayerManager.h"
#include "engine/Game.h"
#include "engine/Log.h"
#include "presentation/FightScreen.h"
#include "presentation/SoundManager.h"
#include "run/FightSetup.h"
#include "run/RandomManager.h"
#include "run/RunData.h"

#include <iostream>

int RunDevFight(const AppOptions& options) {
    // RunApp has checked the name and the content; the same refusal as every windowed mode.
    if (!DisplayAvailable()) {
        std::cerr << BootCheck::kNoDisplay << "\n";
        return kExitCannotDo;
    }
    eng::Game game({.assets = options.assets});
    auto& engine = game.GetEngine();
    RandomManager::Get().InitializeFromSeed(options.seed.value_or(1));
    FightSetup::LoadContent(engine);
    const Card::Class cls = options.playerClass == "SLIME" ? Card::Class::SLIME : Card::Class::KOBOLD;
    GameData run;
    run.playerClass = cls;
    std::vector<std::string> deck;
    if (auto props = CardCatalog::LoadClassProperties(engine.assets, cls)) {
        run.maxHp = run.currentHp = props->startingHP;
        run.maxMana = props->startingMana;
        deck = props->startingCardNames;
    }
    RunData::current = &run;
    DeckManager::SetBaseLibrary(deck);
    if (!SoundManager::instance) SoundManager::Create(engine, OpenAudio(options.assets));
    FightScreen::Install(engine);
    FightSetup::BuildBoardScene(engine);
    CreatePlayer(FightSetup::kPlayerScene);
    FightSetup::BuildEncounter(engine, options.fight, options.fight);
    FightSetup::StartFight();
    WindowOptions w;
    w.title = "Cardmire - " + options.fight;
    // F12 saves a picture of the window into the data folder (or the current one).
    w.screenshotDir = (options.dataDir.empty() ? std::filesystem::current_path() : options.dataDir) / "screenshots";
    const int rc = RunWindowed(game, w);
    RunData::current = nullptr;
    return rc;
}

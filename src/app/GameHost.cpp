/*
 * Wires a session, an engine and a run record into one game. The constructor creates the engine
 * from the options, then either Boot hands it on to the full start-up, or BuildFight lays out a
 * single board that StartFight sets going. Both ways end in CloseEngine, which the destructor
 * calls too.
 */
#include "app/GameHost.h"

#include "app/GameBoot.h"
#include "content/CardCatalog.h"
#include "core/RandomManager.h"
#include "fight/BoardManager.h"
#include "fight/DeckManager.h"
#include "fight/PlayerManager.h"
#include "run/EncounterData.h"
#include "run/FightSetup.h"

GameHost::GameHost(GameHostOptions options) : options_(std::move(options)) {
    game_ = std::make_unique<eng::Game>(eng::Game::Options{
        .assets = options_.assets,
        .overlay = options_.overlay,
        .content = options_.content,
        .dataDir = options_.dataDir,
        .clockJump = options_.clockJump});
    game_->GetEngine().drawn = options_.drawn;
    // The clock never jumps over a fight's frame-by-frame work; without a board this says no.
    game_->needsFrames = FightSetup::NeedsFrames;
    game_->pointerNeedsFrames = FightSetup::PointerNeedsFrames;
}

GameHost::~GameHost() { CloseEngine(); }

// May run twice, once by hand and again from the destructor: resetting an empty game_ does
// nothing.
void GameHost::CloseEngine() {
    // Nothing the engine tears down may read this host's run record.
    if (session_.runRecord == &run) RunData::SetCurrent(nullptr);
    game_.reset();
}

MasterManager& GameHost::Boot() {
    GameBoot::Options boot;
    boot.runSeed = options_.seed;
    boot.firstEncounter = options_.firstEncounter;
    boot.newRunDifficulty = options_.newRunDifficulty;
    return GameBoot::Boot(*game_, boot);
}

void GameHost::BuildFight(const HandMadeFight& fight) {
    eng::Engine& engine = Engine();
    // Without a seed the streams start from 1, before any content or board is built.
    RandomManager::Get().InitializeFromSeed(options_.seed.value_or(1));
    FightSetup::LoadContent(engine);

    run.playerClass = fight.playerClass;
    // A given deck wins even when it is empty; the class's cards step in only when it is unset.
    std::vector<std::string> deck = fight.deck.value_or(std::vector<std::string>{});
    if (auto props = CardCatalog::LoadClassProperties(engine.assets, fight.playerClass)) {
        run.maxHp = run.currentHp = props->startingHP;
        run.maxMana = props->startingMana;
        if (!fight.deck) deck = props->startingCardNames;
    }
    // Comes after the class's values so that given ones override them: health 10 sets both maximum
    // and current health to 10.
    if (fight.health) run.maxHp = run.currentHp = *fight.health;
    if (fight.mana) run.maxMana = *fight.mana;
    run.coin = fight.coin;
    run.difficultyLevel = fight.difficulty;
    RunData::SetCurrent(&run);

    DeckManager::SetBaseLibrary(deck);
    FightSetup::BuildBoardScene(engine);
    board = BoardManager::instance;
    if (fight.player) player = &CreatePlayer(FightSetup::kPlayerScene);
    // A named encounter wins; enemyClasses is then ignored.
    if (!fight.encounter.empty())
        enemies = FightSetup::BuildEncounter(engine, fight.encounter, fight.encounter);
    else
        enemies = SpawnEncounter(FightSetup::MakeEncounter(fight.enemyClasses), "Encounter");
}

void GameHost::StartFight() { FightSetup::StartFight(); }

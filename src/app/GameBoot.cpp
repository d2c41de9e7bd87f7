#include "app/GameBoot.h"

#include "content/CardCatalog.h"
#include "content/LanguageManager.h"
#include "content/StatusTemplates.h"
#include "core/GameSession.h"
#include "core/RandomManager.h"
#include "core/RunData.h"
#include "core/SaveLoadManager.h"
#include "engine/Log.h"
#include "fight/BoardManager.h"
#include "fight/DeckManager.h"
#include "fight/FightSession.h"
#include "fight/GameManager.h"
#include "fight/LiveValues.h"
#include "fight/PlayerManager.h"
#include "fight/Relic.h"
#include "presentation/LootScreen.h"
#include "run/FightSetup.h"
#include "run/LootManager.h"
#include "run/MasterManager.h"
#include "run/PlaceholderScreens.h"

#include <memory>

namespace GameBoot {

namespace {

using State = MasterManager::State;

// The long-lived managers live on the master entity and die with the engine.
struct LongLived : eng::Component {
    std::unique_ptr<SaveLoadManager> saves;
    std::unique_ptr<LanguageManager> language;
    ~LongLived() override {
        if (FightSession* fight = FightSession::Find()) {
            fight->hooks.onEncounterWon = nullptr;
            fight->hooks.onFinalDeath = nullptr;
        }
    }
};

GameData* Run() { return RunData::Get(); }

void LoadCardLibrary(eng::Engine& engine, LongLived& ll) {
    std::vector<Card> cards = CardCatalog::LoadFolder(engine.assets, "Cards/Classes");
    for (Card& c : CardCatalog::LoadFolder(engine.assets, "Cards")) cards.push_back(std::move(c));
    std::vector<CardData> owned = ll.saves->LoadOwnedCardsData(cards, &cards);
    // Every later copy of a card shows the level the player owns, and its texts in the language.
    DeckManager::Initialize(std::move(cards), std::move(owned));
    if (ll.language)
        for (Card& c : DeckManager::ClassCards()) ll.language->WriteCardTexts(c, c.name);
    eng::LogInfo("start-up: card library of {} cards, {} owned records", DeckManager::ClassCards().size(),
                 DeckManager::CardDataList().size());
}

// The steps of the first frame, in order; each logs its line so the order can be read back.
void Startup(eng::Engine& engine, LongLived& ll) {
    SaveLoadManager& saves = *ll.saves;
    saves.LoadSettingsData();
    saves.ApplyLanguageDefault();
    eng::LogInfo("start-up: settings loaded (language {})", saves.settingsSaveData.languageString);
    if (saves.HasStoredPlayerData()) saves.LogDiagnosticBundle();
    ll.language = std::make_unique<LanguageManager>(engine.assets);
    ll.language->InitializeLanguage(saves.settingsSaveData.languageString);
    eng::LogInfo("start-up: language table loaded");
    saves.LoadPlayerData();
    eng::LogInfo("start-up: player data loaded");
    saves.LoadGameData();
    eng::LogInfo("start-up: run data loaded ({})", saves.gameData ? "a run is in progress" : "no run");
    LoadCardLibrary(engine, ll);
    StatusTemplates::Shared();
    eng::LogInfo("start-up: relic table of {} types", static_cast<int>(RelicType::NONE) - 1);
    LiveValues::Install();
    FightSession::Current().isAutoEndTurnOn = saves.settingsSaveData.isAutoEndTurnOn;
}

void LinkSaves(LongLived& ll) {
    SaveLoadManager::Links& links = ll.saves->links;
    links.player = []() -> std::optional<SaveLoadManager::PlayerSnapshot> {
        PlayerManager* p = PlayerManager::instance;
        if (!p) return std::nullopt;
        SaveLoadManager::PlayerSnapshot s;
        s.maxMana = p->GetBaseMaxMana();
        s.currentHp = p->currentHealth;
        s.maxHp = p->GetBaseMaxHealth();
        s.coin = p->GetCoinAmount();
        for (const Relic* r : p->relics) s.relics.emplace_back(r->type, r->X);
        return s;
    };
    links.runDeck = []() -> std::optional<std::vector<std::string>> {
        if (!PlayerManager::instance) return std::nullopt;
        std::vector<std::string> names;
        for (const Card& c : DeckManager::BaseLibrary()) names.push_back(c.name);
        return names;
    };
    // Before the library is built there is no list to give (an empty one would wipe the store's).
    links.ownedCards = []() -> const std::vector<CardData>* {
        const std::vector<CardData>& owned = DeckManager::CardDataList();
        return owned.empty() ? nullptr : &owned;
    };
}

// A node of the map was chosen: the streams are re-seeded from the run's place.
void SeedFromMap() {
    if (GameData* run = Run())
        RandomManager::Get().InitializeFromSeed(
            RandomManager::RunSeed(run->mapStateData.seed, run->currentAct, run->mapStateData.currentStep));
    if (SaveLoadManager::instance) SaveLoadManager::instance->LogDiagnosticBundle();
}

// The screen that ends a node moves the map on and stores the run.
void FinishNode(bool save) {
    if (GameData* run = Run()) ++run->mapStateData.currentStep;
    if (save && SaveLoadManager::instance) SaveLoadManager::instance->SaveGameData();
}

void RegisterScreens(eng::Engine& engine, MasterManager& flow) {
    FightSetup::RegisterScenes(engine);
    MasterManager* f = &flow;
    // The shared background: the placeholder screens paint their own panel and the fight screen
    // its own scenery, so it holds no picture of its own yet.
    engine.scenes.Register("Background0", [](eng::Engine& e, const std::string& scene) { e.world.Create("Background", scene); });
    engine.scenes.Register("MainMenuScene", [f](eng::Engine& e, const std::string& scene) {
        std::vector<PlaceholderScreens::ButtonSpec> buttons;
        SaveLoadManager* saves = SaveLoadManager::instance;
        if (saves && saves->gameData) buttons.push_back({"Continue", [f] { f->StartMap(); }});
        for (Card::Class cls : {Card::Class::SLIME, Card::Class::KOBOLD}) {
            const std::string label = cls == Card::Class::SLIME ? "New Run: Slime" : "New Run: Kobold";
            buttons.push_back({label, [f, cls] {
                                   if (SaveLoadManager::instance) SaveLoadManager::instance->InitializeGameData(cls);
                                   f->StartMap();
                               }});
        }
        std::string notice;
        if (saves)
            if (auto n = saves->TakeRecoveredNotice()) notice = *n;
        PlaceholderScreens::Build(e, scene, "Cardmire", notice, buttons);
    });
    engine.scenes.Register("MapScene", [f](eng::Engine& e, const std::string& scene) {
        const GameData* run = Run();
        const std::string where = run ? "Act " + std::to_string(run->currentAct + 1) + ", step " +
                                            std::to_string(run->mapStateData.currentStep + 1)
                                      : "No run";
        PlaceholderScreens::Build(e, scene, "The Map", where,
                                  {{"Fight", [f] { SeedFromMap(); f->StartEncounter("Act1_1"); }},
                                   {"Event", [f] { SeedFromMap(); f->StartEvent(); }},
                                   {"Rest", [f] { SeedFromMap(); f->StartRest(); }},
                                   {"Shop", [f] { SeedFromMap(); f->StartShop(); }},
                                   {"Main Menu", [f] { f->StartMainMenu(); }}});
    });
    engine.scenes.Register("EventScene", [f](eng::Engine& e, const std::string& scene) {
        PlaceholderScreens::Build(e, scene, "An Event", "Something stirs in the mire.",
                                  {{"Back to the Map", [f] { FinishNode(false); f->StartMap(); }}});
    });
    engine.scenes.Register("RestScene", [f](eng::Engine& e, const std::string& scene) {
        PlaceholderScreens::Build(e, scene, "Rest Site", "A quiet fire.",
                                  {{"Back to the Map", [f] { FinishNode(true); f->StartMap(); }}});
    });
    engine.scenes.Register("ShopScene", [f](eng::Engine& e, const std::string& scene) {
        PlaceholderScreens::Build(e, scene, "Shop", "The shelves are bare today.",
                                  {{"Back to the Map", [f] { FinishNode(true); f->StartMap(); }}});
    });
    engine.scenes.Register(LootManager::kScene,
                           [](eng::Engine& e, const std::string& scene) { LootScreen::Build(e, scene); });
    // Declared scenes that no transition asks for; they stay plain screens.
    engine.scenes.Register("GameOverScene", [f](eng::Engine& e, const std::string& scene) {
        PlaceholderScreens::Build(e, scene, "Game Over", "", {{"Main Menu", [f] { f->StartMainMenu(); }}});
    });
    engine.scenes.Register("TreasureScene", [f](eng::Engine& e, const std::string& scene) {
        PlaceholderScreens::Build(e, scene, "Treasure", "", {{"Back to the Map", [f] { f->StartMap(); }}});
    });
    engine.scenes.Register("PackOpenScene", [f](eng::Engine& e, const std::string& scene) {
        PlaceholderScreens::Build(e, scene, "Card Packs", "", {{"Main Menu", [f] { f->StartMainMenu(); }}});
    });
}

void WireFlow(eng::Engine& engine, MasterManager& flow, LongLived& ll) {
    MasterManager::Hooks& h = flow.hooks;
    h.playerSceneLoaded = [] {
        if (const GameData* run = Run()) DeckManager::SetBaseLibrary(run->baseLibraryCardList);
    };
    h.boardSceneLoaded = [] { DeckManager::InitializeLibrary(); };
    h.encounterSceneLoaded = [] { FightSetup::StartFight(); };
    h.arrangePlayerDisplay = [](State state) {
        PlayerManager* p = PlayerManager::instance;
        if (p && state == State::MAP) p->HardResetArmour();
    };
    h.playerIsDead = [] { return PlayerManager::instance && PlayerManager::instance->isDead; };
    h.playerSceneUnloading = [] { PlayerManager::instance = nullptr; };
    h.boardSceneUnloading = [] {
        BoardManager::instance = nullptr;
        GameManager::instance = nullptr;
    };
    h.saveRun = [] {
        if (SaveLoadManager::instance) SaveLoadManager::instance->SaveGameData();
    };
    h.analyticsEvent = [](const std::string& name) {
        Session().analyticsEvents.push_back(name);
        eng::LogInfo("analytics: {}", name);
    };
    h.currentAct = [] { return Run() ? Run()->currentAct : 0; };
    h.currentStep = [] { return Run() ? Run()->mapStateData.currentStep : 0; };
    h.difficulty = [] { return Run() ? Run()->difficultyLevel : 0; };
    flow.onStartup = [&engine, &ll] { Startup(engine, ll); };
    flow.startupLoaderObjects = {"Sound", "Texts", "Cards"};

    // A won fight moves the map on, stores the run and returns to the map.
    MasterManager* f = &flow;
    FightSession::Current().hooks.onEncounterWon = [f, &engine] {
        engine.StartRoutine(f->GetEntity(), [](MasterManager* flowManager) -> eng::Routine {
            co_await eng::Seconds{1.0f};
            if (GameData* run = Run()) ++run->mapStateData.normalFightCount;
            FinishNode(true);
            flowManager->StartMap();
        }(f), "EncounterWon");
    };
    // The final death ends the run (the results screen comes later) and opens the main menu.
    FightSession::Current().hooks.onFinalDeath = [f, &engine] {
        if (SaveLoadManager::instance) SaveLoadManager::instance->ResetGameData();
        engine.StartRoutine(f->GetEntity(), [](MasterManager* flowManager) -> eng::Routine {
            co_await eng::RealSeconds{1.0f};
            flowManager->StartMainMenu();
        }(f), "RunLost");
    };
}

}  // namespace

MasterManager& Boot(eng::Game& game) {
    eng::Engine& engine = game.GetEngine();
    eng::Entity& master = engine.world.Create("Master");
    LongLived& ll = master.Add<LongLived>();
    MasterManager& flow = master.Add<MasterManager>();
    RandomManager::Get();
    ll.saves = std::make_unique<SaveLoadManager>(*engine.prefs, &engine.assets, game.storeOpening);
    LinkSaves(ll);
    RegisterScreens(engine, flow);
    WireFlow(engine, flow, ll);
    game.isIdle = [] {
        const MasterManager* m = MasterManager::instance;
        return m && !m->IsBusy() && Session().lockCount == 0;
    };
    return flow;
}

const std::vector<std::string>& AnalyticsEvents() { return Session().analyticsEvents; }

bool RunUntilSettled(eng::Game& game, int state, double maxSeconds) {
    return game.RunUntil(
        [state] {
            const MasterManager* m = MasterManager::instance;
            return m && static_cast<int>(m->currentState) == state && !m->IsBusy() && Session().lockCount == 0;
        },
        maxSeconds);
}

bool TapButton(eng::Game& game, const std::string& label) {
    eng::Entity* b = PlaceholderScreens::FindButton(game.GetEngine(), label);
    if (!b) return false;
    const eng::Vec2 p = b->Screen().WorldPosition();
    game.Tap(p.x, p.y);
    return true;
}

}  // namespace GameBoot

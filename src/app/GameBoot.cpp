#include "app/GameBoot.h"

#include "app/BotCommand.h"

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
#include "fight/FightCues.h"
#include "fight/FightSession.h"
#include "fight/GameManager.h"
#include "fight/LiveValues.h"
#include "fight/PlayerManager.h"
#include "fight/Relic.h"
#include "presentation/CoinBadge.h"
#include "presentation/CombatantWidgets.h"
#include "presentation/LootScreen.h"
#include "presentation/SoundManager.h"
#include "run/EncounterData.h"
#include "run/EncounterManager.h"
#include "run/FightSetup.h"
#include "run/LootManager.h"
#include "run/MapManager.h"
#include "run/MasterManager.h"
#include "run/PlaceholderScreens.h"

#include <memory>
#include <optional>
#include <stdexcept>

namespace GameBoot {

namespace {

using State = MasterManager::State;

// The long-lived managers live on the master entity and die with the engine.
struct LongLived : eng::Component {
    std::unique_ptr<SaveLoadManager> saves;
    std::unique_ptr<LanguageManager> language;
    std::optional<int> runSeed;  // every new run's map seed, when fixed
    std::string firstEncounter;  // every new run's first fight, when chosen
    int newRunDifficulty = 0;    // the main menu's new runs
    ~LongLived() override {
        if (FightSession* fight = FightSession::Find()) {
            fight->hooks.onEncounterWon = nullptr;
            fight->hooks.onFinalDeath = nullptr;
        }
    }
};

GameData* Run() { return RunData::Get(); }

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
    FightSetup::LoadCardLibrary(engine, ll.saves.get());
    eng::LogInfo("start-up: card library loaded");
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
    // The end of an act: the player's health back to its maximum (the run record's when no
    // player stands).
    links.refillPlayerHealth = [saves = ll.saves.get()] {
        if (PlayerManager* p = PlayerManager::instance) p->RefillHealth();
        else if (saves->gameData) saves->gameData->currentHp = saves->gameData->maxHp;
    };
    // Music off at start: the ambience is silent (the window's sound manager, when there is one).
    links.setAmbienceVolume = [](float volume) {
        if (SoundManager* sound = SoundManager::instance) sound->SetAmbienceVolume(volume);
    };
    // Until the event catalogue exists there are no event definitions and every new run's
    // event lists stay empty; the map's event nodes open the placeholder screen.
    links.initializeEventDictionary = [] { eng::LogInfo("events: no event catalogue yet, the dictionary is empty"); };
    links.initializeAvailableEventLists = [](MapSaveData&) {
        eng::LogInfo("events: no event catalogue yet, the new run's event lists stay empty");
    };
}

// The screen that ends a node moves the map on and stores the run.
void FinishNode(bool save) {
    if (GameData* run = Run()) ++run->mapStateData.currentStep;
    if (save && SaveLoadManager::instance) SaveLoadManager::instance->SaveGameData();
}

// The map screen with its three nodes, and the way back to the menu until the in-run menu exists.
void BuildMapScene(eng::Engine& e, const std::string& scene, MasterManager& flow) {
    MasterManager* f = &flow;
    MapManager& map = CreateMapManager(scene);
    map.hooks.showRewards = [](std::vector<RewardData> rewards) { LootManager::ShowRewards(std::move(rewards)); };
    map.hooks.buttonClick = [] { fightcues::Post(fightcues::Cue::BUTTONCLICKSOUND); };
    PlaceholderScreens::AddButton(e, scene, {"Main Menu", [f] { f->StartMainMenu(); }}, eng::kCanvasWidth * 0.5f, 1700.0f);
    // The map covers the player's scene, so it shows the run's coins on a badge of its own.
    if (e.drawn) CoinBadge::Create(scene);
}

// An encounter scene: its enemies, and the fight's encounter manager with the ways out of it.
void BuildEncounterScene(eng::Engine& e, const std::string& scene, MasterManager& flow) {
    const auto data = EncounterData::Shared(e.assets, scene);
    if (data) SpawnEncounter(*data, scene);
    EncounterManager& encounter = CreateEncounterManager(scene, data ? data->eventCoinAmount : 0);
    MasterManager* f = &flow;
    encounter.hooks.showRewards = [](std::vector<RewardData> rewards) { LootManager::ShowRewards(std::move(rewards)); };
    encounter.hooks.backToMap = [f] { f->StartMap(); };
    encounter.hooks.analyticsEvent = f->hooks.analyticsEvent;
    // Until the game-over screen exists: the run ends at once, a plain results line, the menu.
    encounter.hooks.runWon = [f, &e, scene] {
        const int coins = PlayerManager::instance ? PlayerManager::instance->GetCoinAmount() : 0;
        eng::LogInfo("run results: won, the last boss beaten with {} coins", coins);
        if (SaveLoadManager::instance) SaveLoadManager::instance->ResetGameData();
        PlaceholderScreens::Build(e, scene, "Victory", "The run is won: the last boss is beaten with " +
                                                          std::to_string(coins) + " coins.",
                                  {{"Main Menu", [f] { f->StartMainMenu(); }}});
    };
}

// A screen of the flow: built for the game's flow, the one current on this thread (a factory
// keeps no game of its own, so one table serves every game on the same content).
using FlowScreen = void (*)(eng::Engine&, const std::string& scene, MasterManager& flow);
eng::SceneManager::Factory ForFlow(FlowScreen build) {
    return [build](eng::Engine& e, const std::string& scene) {
        MasterManager* flow = MasterManager::instance;
        if (!flow) throw std::logic_error("the screen " + scene + " is built without a game flow");
        build(e, scene, *flow);
    };
}

void BuildMainMenu(eng::Engine& e, const std::string& scene, MasterManager& flow) {
    MasterManager* f = &flow;
    std::vector<PlaceholderScreens::ButtonSpec> buttons;
    SaveLoadManager* saves = SaveLoadManager::instance;
    if (saves && saves->gameData)
        buttons.push_back({"Continue", [f] { StartGame(*f, static_cast<Card::Class>(0), 0, false); }});
    // Until the class screen has its difficulty choice, a new run is of the boot's difficulty
    // (the normal one unless the bot or a test asks for another).
    const LongLived* ll = f->GetEntity().Get<LongLived>();
    const int difficulty = ll ? ll->newRunDifficulty : 0;
    for (Card::Class cls : {Card::Class::SLIME, Card::Class::KOBOLD}) {
        buttons.push_back({NewRunLabel(cls), [f, cls, difficulty] { StartGame(*f, cls, difficulty, true); }});
    }
    std::string notice;
    if (saves)
        if (auto n = saves->TakeRecoveredNotice()) notice = *n;
    PlaceholderScreens::Build(e, scene, "Cardmire", notice, buttons);
}

// A placeholder screen whose one button finishes the node (stored or not) and goes back to the map.
template <bool kSaves>
void BuildNodeScreen(eng::Engine& e, const std::string& scene, MasterManager& flow, const std::string& title,
                     const std::string& text) {
    MasterManager* f = &flow;
    PlaceholderScreens::Build(e, scene, title, text, {{"Back to the Map", [f] { FinishNode(kSaves); f->StartMap(); }}});
}

// Every scene of the loop, made once for the content the games read: the encounter scenes are
// those the assets hold.
eng::SceneManager::FactoryTable MakeScreens(eng::Engine& engine) {
    eng::SceneManager::FactoryTable screens;
    FightSetup::AddScenes(screens);
    for (const std::string& name : FightSetup::EncounterNames(engine)) screens[name] = ForFlow(BuildEncounterScene);
    // The shared background: the placeholder screens paint their own panel and the fight screen
    // its own scenery, so it holds no picture of its own yet (and nothing at all unseen).
    screens["Background0"] = [](eng::Engine& e, const std::string& scene) {
        if (e.drawn) e.world.Create("Background", scene);
    };
    screens["MainMenuScene"] = ForFlow(BuildMainMenu);
    screens["MapScene"] = ForFlow(BuildMapScene);
    screens["EventScene"] = ForFlow([](eng::Engine& e, const std::string& scene, MasterManager& f) {
        BuildNodeScreen<false>(e, scene, f, "An Event", "Something stirs in the mire.");
    });
    screens["RestScene"] = ForFlow([](eng::Engine& e, const std::string& scene, MasterManager& f) {
        BuildNodeScreen<true>(e, scene, f, "Rest Site", "A quiet fire.");
    });
    screens["ShopScene"] = ForFlow([](eng::Engine& e, const std::string& scene, MasterManager& f) {
        BuildNodeScreen<true>(e, scene, f, "Shop", "The shelves are bare today.");
    });
    screens[LootManager::kScene] = [](eng::Engine& e, const std::string& scene) { LootScreen::Build(e, scene); };
    // Declared scenes that no transition asks for; they stay plain screens.
    screens["GameOverScene"] = ForFlow([](eng::Engine& e, const std::string& scene, MasterManager& flow) {
        MasterManager* f = &flow;
        PlaceholderScreens::Build(e, scene, "Game Over", "", {{"Main Menu", [f] { f->StartMainMenu(); }}});
    });
    screens["TreasureScene"] = ForFlow([](eng::Engine& e, const std::string& scene, MasterManager& flow) {
        MasterManager* f = &flow;
        PlaceholderScreens::Build(e, scene, "Treasure", "", {{"Back to the Map", [f] { f->StartMap(); }}});
    });
    screens["PackOpenScene"] = ForFlow([](eng::Engine& e, const std::string& scene, MasterManager& flow) {
        MasterManager* f = &flow;
        PlaceholderScreens::Build(e, scene, "Card Packs", "", {{"Main Menu", [f] { f->StartMainMenu(); }}});
    });
    return screens;
}

// The table is kept with the parsed content: every game on that content (the bot's fights)
// shares one, a game with content of its own makes its own.
void RegisterScreens(eng::Engine& engine) {
    engine.scenes.UseShared(engine.assets.Cached<eng::SceneManager::FactoryTable>(
        "scene factories", "boot", [&engine] { return MakeScreens(engine); }));
}

// The player's head-up display per screen: on the map the armour is gone, the coins show and
// the relic bars do not; on the event, rest and shop screens the coins show; in a fight the
// relic bars show and the coins do not. (The settings buttons come with the in-run menu.)
// Only a screen has the widgets (CombatantWidgets); the armour goes headless too.
void ArrangePlayerDisplay(State state) {
    PlayerManager* p = PlayerManager::instance;
    if (!p) return;
    const bool offFight = state == State::MAP || state == State::EVENT || state == State::REST || state == State::SHOP;
    if (state == State::MAP) p->HardResetArmour();
    const bool keepsRelicBars = state == State::EVENT || state == State::REST || state == State::SHOP;
    if (CombatantWidgets* widgets = CombatantWidgets::Current())
        widgets->ArrangePlayerDisplay(offFight, keepsRelicBars ? std::nullopt : std::optional<bool>(state != State::MAP));
}

void WireFlow(eng::Engine& engine, MasterManager& flow, LongLived& ll) {
    MasterManager::Hooks& h = flow.hooks;
    h.playerSceneLoaded = [] {
        if (const GameData* run = Run()) DeckManager::SetBaseLibrary(run->baseLibraryCardList);
    };
    h.encounterSceneLoaded = [] { FightSetup::StartFight(); };
    h.arrangePlayerDisplay = ArrangePlayerDisplay;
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

    MasterManager* f = &flow;
    // A won fight: the encounter manager does the bookkeeping and shows the rewards.
    FightSession::Current().hooks.onEncounterWon = [] {
        if (EncounterManager* encounter = EncounterManager::instance) encounter->EncounterWonInvoke();
    };
    // The final death ends the run (the results screen comes later) and opens the main menu.
    FightSession::Current().hooks.onFinalDeath = [f, &engine] {
        if (EncounterManager* encounter = EncounterManager::instance) {
            eng::LogInfo("analytics EncounterLost: damageTaken={} encounterName={}", encounter->startingHp,
                         encounter->AnalyticsName());
            if (f->hooks.analyticsEvent) f->hooks.analyticsEvent("EncounterLost");
        }
        if (SaveLoadManager::instance) SaveLoadManager::instance->ResetGameData();
        engine.StartRoutine(f->GetEntity(), [](MasterManager* flowManager) -> eng::Routine {
            co_await eng::RealSeconds{1.0f};
            flowManager->StartMainMenu();
        }(f), "RunLost");
    };
}

}  // namespace

MasterManager& Boot(eng::Game& game, const Options& options) {
    eng::Engine& engine = game.GetEngine();
    eng::Entity& master = engine.world.Create("Master");
    LongLived& ll = master.Add<LongLived>();
    MasterManager& flow = master.Add<MasterManager>();
    RandomManager::Get();
    ll.saves = std::make_unique<SaveLoadManager>(*engine.prefs, &engine.assets, game.storeOpening);
    ll.saves->logsDiagnostics = !game.GetOptions().dataDir.empty();  // only a data directory has a log file
    LinkSaves(ll);
    ll.runSeed = options.runSeed;
    ll.firstEncounter = options.firstEncounter;
    ll.newRunDifficulty = options.newRunDifficulty;
    RegisterScreens(engine);
    WireFlow(engine, flow, ll);
    game.isIdle = [] {
        const MasterManager* m = MasterManager::instance;
        return m && !m->IsBusy() && Session().lockCount == 0;
    };
    return flow;
}

void StartGame(MasterManager& flow, Card::Class playerClass, int difficulty, bool fresh) {
    SaveLoadManager* saves = SaveLoadManager::instance;
    if (!saves) return;
    if (fresh || !saves->gameData) {
        saves->InitializeGameData(playerClass, false);  // written once, below, with the boot's choices
        GameData& run = *saves->gameData;
        const LongLived* ll = flow.GetEntity().Get<LongLived>();  // both live on the master entity
        if (ll && ll->runSeed) run.mapStateData.seed = *ll->runSeed;
        if (ll && !ll->firstEncounter.empty()) run.mapSaveData.availableInitialEncountersAct1 = {ll->firstEncounter};
        run.difficultyLocked = true;
        run.difficultyLevel = difficulty;
        saves->SavePlayerData();
        saves->SaveGameDataJson();
        eng::LogInfo("new run: class {}, difficulty {}, map seed {}", static_cast<int>(run.playerClass),
                     run.difficultyLevel, run.mapStateData.seed);
    }
    saves->playerData.lastSelectedClassId = static_cast<int>(playerClass);
    saves->SaveSettingsData();
    flow.StartMap();
}

std::string NewRunLabel(Card::Class playerClass) {
    return playerClass == Card::Class::SLIME ? "New Run: Slime" : "New Run: Kobold";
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

// A choice made through the bot's command layer, ticked until its tap is over.
bool TapThrough(eng::Game& game, const BotCommand& choice) {
    if (!BotCommands::Apply(game, choice)) return false;
    game.RunFrames(2);
    return true;
}

bool TapMapNode(eng::Game& game, int index) { return TapThrough(game, BotCommand::ChooseNode(index)); }

bool TapEntity(eng::Game& game, const std::string& name) { return TapThrough(game, BotCommand::Choose(name)); }

bool CollectRewards(eng::Game& game, const RewardChoice& choose) {
    // Each touch takes one entry; a card or relic entry opens a choice, touched once the touch
    // guard has passed.
    for (int touches = 0; touches < 32; ++touches) {
        LootManager* loot = LootManager::instance;
        if (!loot || loot->isBlocked) return true;
        if (loot->isPickingReward) {
            game.RunFor(LootManager::kTouchGuardSeconds + 0.1);
            loot = LootManager::instance;
            if (!loot || !loot->isPickingReward) continue;
            const bool tapped = choose ? TapEntity(game, choose(*loot))
                                       : TapEntity(game, "Loot:Card0") || TapEntity(game, "Loot:Skip");
            if (!tapped) return false;
        } else if (!loot->entries.empty()) {
            if (!TapEntity(game, "Loot:Entry" + std::to_string(loot->entries.front().id))) return false;
        }
        game.RunFrames(2);
    }
    return LootManager::instance == nullptr || LootManager::instance->isBlocked;
}

bool TapButton(eng::Game& game, const std::string& label) {
    eng::Entity* button = PlaceholderScreens::FindButton(game.GetEngine(), label);
    return button && TapThrough(game, BotCommand::Choose(button->Name()));
}

}  // namespace GameBoot

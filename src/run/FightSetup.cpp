#include "run/FightSetup.h"

#include "content/CardCatalog.h"
#include "content/LanguageManager.h"
#include "content/StatusTemplates.h"
#include "core/GameSession.h"
#include "core/SaveLoadManager.h"
#include "engine/Button.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "fight/BoardManager.h"
#include "fight/CardObject.h"
#include "fight/DeckManager.h"
#include "fight/Enemy.h"
#include "fight/GameManager.h"
#include "fight/LiveValues.h"
#include "fight/PlayerManager.h"
#include "run/LootManager.h"
#include "run/MasterManager.h"

#include <algorithm>

#include <memory>

namespace FightSetup {

namespace {
// Marks an engine whose content is loaded and owns the language table it loaded (it reads the
// engine's assets, so it lives and dies with that engine).
struct LoadedContent : eng::Component {
    std::unique_ptr<LanguageManager> language;
};

// The class cards as the first game on a shared library left them with its owned records. Every
// later game with the same records (a fresh install's: every bot game) shares the table, when
// making it logged nothing: a shared table would not say it again for each game.
struct PreparedClassCards {
    // As the saves gave them: a fresh install's is the shared first-start list itself, which a
    // later fresh install's list is known to be by its address alone.
    std::shared_ptr<const std::vector<CardData>> ownedCards;
    std::shared_ptr<const ClassCardTable> table;
    std::shared_ptr<const OwnedCardTable> owned;
    bool shareable = false;
};

void InitializeShared(eng::Engine& engine, const LanguageManager& texts, const CardCatalog::Library& library,
                      std::shared_ptr<const std::vector<CardData>> owned) {
    bool madeHere = false;
    const auto prepared = engine.assets.Cached<PreparedClassCards>("class cards", texts.LoadedTable(), [&] {
        madeHere = true;
        const unsigned problemsBefore = eng::problemsLoggedOnThisThread;
        auto table = std::make_shared<const ClassCardTable>(DeckManager::Prepare(library.cards, *owned));
        auto records = std::make_shared<const OwnedCardTable>(OwnedCardTable::Of(*owned));
        return PreparedClassCards{owned, std::move(table), std::move(records),
                                  eng::problemsLoggedOnThisThread == problemsBefore};
    });
    const auto sameOwned = [&] { return prepared->ownedCards == owned || *prepared->ownedCards == *owned; };
    if (madeHere || (prepared->shareable && sameOwned()))
        DeckManager::Initialize(prepared->table, prepared->owned);
    else
        DeckManager::Initialize(library.cards, *owned);
}

}  // namespace

void LoadContent(eng::Engine& engine, const std::string& language) {
    if (engine.world.FindByName("LoadedContent")) return;
    auto& content = engine.world.Create("LoadedContent").Add<LoadedContent>();
    if (!LanguageManager::instance) {
        content.language = std::make_unique<LanguageManager>(engine.assets);
        content.language->InitializeLanguage(language);
    }
    LoadCardLibrary(engine, nullptr);
    StatusTemplates::Shared();
    LiveValues::Install();
}

void LoadCardLibrary(eng::Engine& engine, SaveLoadManager* saves) {
    const LanguageManager* texts = LanguageManager::instance;
    // With the cached language table the library comes with its texts written, shared by every
    // game on this content, and so are its class cards while the owned records are the same.
    if (texts && texts->TableIsShared() && texts->ReadsFrom(engine.assets)) {
        const auto library = CardCatalog::SharedLibrary(engine.assets, *texts);
        const auto firstStart = engine.assets.Cached<std::vector<CardData>>(
            "first-start owned cards", texts->LoadedTable(),
            [&] { return SaveLoadManager::FirstStartOwnedCards(library->cards); });
        auto owned = saves ? saves->LoadSharedOwnedCards(library->cards, firstStart)
                           : std::make_shared<const std::vector<CardData>>();
        InitializeShared(engine, *texts, *library, std::move(owned));
        for (const std::string& key : library->missingKeys) texts->Text(key);  // logs each gap once
    } else {
        std::vector<Card> cards = CardCatalog::LoadFolder(engine.assets, "Cards/Classes");
        for (const Card& c : *CardCatalog::SharedFolder(engine.assets, "Cards")) cards.push_back(c);
        std::vector<CardData> owned = saves ? saves->LoadOwnedCardsData(cards, &cards) : std::vector<CardData>{};
        DeckManager::Initialize(std::move(cards), std::move(owned));
        if (texts)
            for (Card& c : DeckManager::MutableClassCards()) texts->WriteCardTexts(c, c.name);
    }
    eng::LogInfo("card library: {} cards, {} owned records", DeckManager::ClassCards().size(),
                 DeckManager::CardDataList().size());
}

void BuildBoardScene(eng::Engine& engine, const std::string& sceneName) {
    eng::Entity& boardEntity = engine.world.Create("Board", sceneName);
    boardEntity.Screen().position = {0.0f, 0.0f};
    boardEntity.Add<BoardManager>();
    GameManager& turn = boardEntity.Add<GameManager>();

    eng::Entity& button = engine.world.Create("EndTurnButton", sceneName);
    eng::ScreenObject& so = button.Screen();
    so.position = {930.0f, 1430.0f};
    so.size = {230.0f, 96.0f};
    so.shape = eng::Shape::RoundedRect;
    so.cornerRadius = 24.0f;
    so.color = {0.93f, 0.62f, 0.18f, 1.0f};
    so.touchable = true;
    so.text = LanguageManager::instance ? LanguageManager::instance->Text("endturn") : "End Turn";
    so.fontSize = 34.0f;
    so.textColor = {0.12f, 0.08f, 0.04f, 1.0f};
    button.Add<eng::Button>([] {
        if (GameManager::instance) GameManager::instance->OnEndTurnButtonPressed();
    });
    turn.SetEndTurnButton(&button);
}

EncounterData MakeEncounter(const std::vector<std::string>& enemyClasses, const std::string& name) {
    EncounterData data;
    data.name = name;
    const float n = static_cast<float>(enemyClasses.size());
    for (size_t i = 0; i < enemyClasses.size(); ++i) {
        EncounterData::Entry e;
        e.enemyClass = enemyClasses[i];
        e.definition = enemyClasses[i];
        // Side by side across the upper half, centred on the canvas.
        const float spacing = n > 3 ? 200.0f : 300.0f;
        e.position = {540.0f + (static_cast<float>(i) - (n - 1.0f) * 0.5f) * spacing, 640.0f};
        data.enemies.push_back(std::move(e));
    }
    return data;
}

std::vector<Enemy*> BuildEncounter(eng::Engine& engine, const std::string& encounterName, const std::string& sceneName) {
    const auto data = EncounterData::Shared(engine.assets, encounterName);
    if (!data) return {};
    return SpawnEncounter(*data, sceneName);
}

void StartFight() {
    // Number the run deck's cards so that the checked mode can follow each of them.
    for (size_t i = 0; i < DeckManager::BaseLibrary().size(); ++i)
        DeckManager::BaseLibrary()[i].instanceId = static_cast<int>(i) + 1;
    DeckManager::InitializeLibrary();
    if (BoardManager::instance) BoardManager::instance->Initialize();
    if (GameManager::instance) GameManager::instance->Initialize();
}

bool NeedsFrames() {
    // The flow's own per-frame step: a scene operation it may start now.
    if (const MasterManager* flow = MasterManager::instance; flow && flow->HasFrameWork()) return true;
    if (const LootManager* loot = LootManager::instance; loot && loot->HasFrameWork()) return true;
    BoardManager* board = BoardManager::instance;
    if (!board) return false;
    if (board->HasFrameWork()) return true;
    for (const Character* c : Character::AllCharacters())
        if (c->HasFrameWork()) return true;
    return CardObject::AnyHasFrameWork();
}

bool PointerNeedsFrames() {
    const BoardManager* board = BoardManager::instance;
    if (!board) return false;
    if (board->AimHasFrameWork()) return true;
    for (const CardObject* card : CardObject::AllCards())
        if (card->IsHeld() && card->HasFrameWork()) return true;
    return false;
}

std::vector<std::string> EncounterNames(eng::Engine& engine) { return engine.assets.List(EncounterData::kFolder); }

void AddScenes(eng::SceneManager::FactoryTable& table) {
    table[kBoardScene] = [](eng::Engine& e, const std::string& scene) { BuildBoardScene(e, scene); };
    table[kPlayerScene] = [](eng::Engine&, const std::string& scene) { CreatePlayer(scene); };
}

}  // namespace FightSetup

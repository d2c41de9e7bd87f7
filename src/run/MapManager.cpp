/*
 * Works out the nodes of the run's current step, puts them on the buttons and turns a press into
 * the next screen. Show picks the nodes and writes the counters; a button's press comes back
 * through Press, whose handlers run PressCommon first and then do their own part. Fights draw an
 * encounter name from a pool and pass it to MasterManager, as events, rests and shops pass their
 * request. A treasure stays on the map: its rewards go to a hook, and the event that ends them
 * calls Show again. Both choosing nodes and pressing one re-seed the random streams from seed, act
 * and step.
 */
#include "run/MapManager.h"

#include "core/ObserverManager.h"
#include "fight/PlayerRelics.h"
#include "engine/Engine.h"
#include "engine/InstancePointers.h"
#include "engine/Log.h"
#include "fight/DeckManager.h"
#include "content/LanguageManager.h"
#include "core/RewardedAdvert.h"
#include "core/SaveLoadManager.h"
#include "run/EncounterManager.h"
#include "run/EncounterPools.h"
#include "core/GameSession.h"
#include "run/MasterManager.h"
#include "core/RandomManager.h"
#include "core/RunData.h"
#include "core/TuningValues.h"

thread_local MapManager* MapManager::instance = nullptr;
[[maybe_unused]] const bool kMapManagerCleared = eng::InstancePointers::Register([] { MapManager::instance = nullptr; });

namespace {

using T = MapButton::MapNodeType;
constexpr int kLastStep = 11;

int MapDraw(int min, int maxExcluded) { return RandomManager::Get().Range(min, maxExcluded, RandomManager::RandomType::Map); }

// Puts the streams at a start that depends on seed, act and step alone, so draws made earlier in
// the run cannot shift the ones that follow.
void Reseed(const GameData& run) {
    RandomManager::Get().InitializeFromSeed(
        RandomManager::RunSeed(run.mapStateData.seed, run.currentAct, run.mapStateData.currentStep));
}

bool ChallengeOn(const GameData& run, DailyChallangeData challenge) {
    return run.isDailyChallangeModeOn && run.dailyChallange == challenge;
}

}  // namespace

MapManager::MapManager() { instance = this; }
// A newer manager may already have taken the pointer; clearing it then would hide the live one.
MapManager::~MapManager() {
    if (instance == this) instance = nullptr;
}

// The chances fall with each elite or event already counted. Integer division gives elites 35, 17,
// 11 percent after 0, 1, 2 of them, and the ELITE challenge doubles that to 70, 34, 22. Events get
// 30, 23, 15, 8, 0 percent for counts 0 to 4, and a negative value beyond that, which no draw can
// fall below.
std::vector<T> MapManager::RandomRule(const GameData& run, int d, int e, int f) {
    const MapStateData& m = run.mapStateData;
    const int step = m.currentStep;
    int eliteChance = 35 / (m.eliteFightCount + 1);
    if (ChallengeOn(run, DailyChallangeData::ELITE)) eliteChance *= 2;
    const int eventChance = 30 - static_cast<int>(static_cast<float>(m.eventCount) * 7.5f);
    std::vector<T> nodes;
    if (e < eliteChance) nodes.push_back(T::ELITEFIGHT);
    if (f < eventChance) nodes.push_back(T::RANDOMEVENT);
    // A shop is certain while the act number exceeds the shops visited: act 1 with no visit gives
    // 1 - 0 = 1. Otherwise d from 0 to 4 still grants one, 5 draws in 100.
    if (step == 8 && run.currentAct >= 1) {
        if (run.currentAct - m.shopsVisitCount >= 1 || d <= 4) nodes.push_back(T::SHOP);
    } else if (step == 10) {
        if (nodes.size() <= 2 && !ChallengeOn(run, DailyChallangeData::CAMPSITE)) nodes.push_back(T::REST);
    }
    // A normal fight fills up unless elite, event and shop already make three. If it is the only
    // node it is doubled, so the player still sees two buttons. For example, e = 10 and f = 50
    // with both counts at 0 give an elite and a normal fight at step 3.
    if (nodes.size() <= 2) nodes.push_back(T::NORMALFIGHT);
    if (nodes.size() == 1) nodes.push_back(nodes.front());
    return nodes;
}

// The random rule with its draws: d, e, f in this order, then one more set aside, so the
// stream stands where it always has.
std::vector<T> MapManager::RandomNodes(const GameData& run) {
    const int d = MapDraw(0, 100);
    const int e = MapDraw(0, 100);
    const int f = MapDraw(0, 100);
    std::vector<T> nodes = RandomRule(run, d, e, f);
    (void)MapDraw(0, 3);
    return nodes;
}

std::vector<T> MapManager::DecideNodeTypes(const GameData& run) {
    // Comes before the switch, so steps with fixed nodes leave the streams at the same start as
    // the random ones.
    Reseed(run);
    const int step = run.mapStateData.currentStep;
    switch (step) {
        case 0:
        case 2: return {T::NORMALFIGHT, T::NORMALFIGHT};
        case 1: return {T::RANDOMEVENT, T::NORMALFIGHT};
        case 6:
            if (ChallengeOn(run, DailyChallangeData::CAMPSITE)) return {T::ELITEFIGHT, T::NORMALFIGHT};
            return {T::REST, T::REST};
        case 7: return {T::TREASURE, T::TREASURE};
        case 9:
            if (run.mapStateData.eliteFightCount == 0) return {T::ELITEFIGHT, T::ELITEFIGHT};
            return RandomNodes(run);
        case kLastStep: return {T::BOSS};
        default: return RandomNodes(run);
    }
}

void MapManager::DecideMapNodes() {
    const GameData* run = RunData::Get();
    if (!run) {
        for (MapButton* b : mapButtons) b->SetShown(false);
        return;
    }
    const std::vector<T> nodes = DecideNodeTypes(*run);
    // Visibility is set for the whole row before a type is given, since MapButton::Initialize
    // counts the shown buttons to find its place. A single BOSS node leaves only button 0 shown,
    // which then sits in the centre.
    for (size_t i = 0; i < mapButtons.size(); ++i) mapButtons[i]->SetShown(i < nodes.size());
    for (size_t i = 0; i < nodes.size() && i < mapButtons.size(); ++i) mapButtons[i]->SetCurrentmapNodeType(nodes[i]);
}

void MapManager::SetCounters() {
    eng::ScreenTree& tree = eng::E().screens;
    eng::ScreenObject* chapter = chapterProgressText.Get(tree);
    eng::ScreenObject* stage = stageProgressText.Get(tree);
    if (!chapter && !stage) return;  // a map nobody sees shows no counters
    const GameData* run = RunData::Get();
    const int act = run ? run->currentAct : 0;
    const int step = run ? run->mapStateData.currentStep : 0;
    const LanguageManager* texts = LanguageManager::instance;
    const auto word = [texts](const char* key) { return texts ? texts->Text(key) : std::string(key); };
    // Act and step are stored from 0 and shown from 1: act 0, step 5 reads 1/3 and 6/12. Without a
    // language manager the key itself stands in for the word.
    if (chapter) chapter->text = word("act") + " " + std::to_string(act + 1) + "/3";
    if (stage) stage->text = word("stage") + " " + std::to_string(step + 1) + "/12";
}

void MapManager::Show() {
    DecideMapNodes();
    SetCounters();
}

void MapManager::PressCommon(T type) {
    eng::LogDebug("Map node: {}", MapButton::NodeWord(type));
    if (SaveLoadManager* saves = SaveLoadManager::instance) saves->LogDiagnosticBundle();
    if (hooks.buttonClick) hooks.buttonClick();
    const GameData* run = RunData::Get();
    if (!run) return;
    // Re-seeds before the handler makes its own draws, so what a node yields, such as a treasure's
    // coins, does not depend on what was drawn while the map was open.
    Reseed(*run);
    const bool firstGame = SaveLoadManager::instance ? SaveLoadManager::instance->playerData.isFirstGame : true;
    // With an interval of 4, the presses at steps 3 and 7 show an advert. The interval is a
    // divisor and must not be 0. The boss is left out because BossPressed decides on its own
    // advert, whatever the step. A missing save manager counts as a first game, which shows none.
    if (type != T::BOSS && !firstGame && (run->mapStateData.currentStep + 1) % TuningValues::Get().AdInterval() == 0)
        RewardedAdvert::Current()->ShowInterstitialAd();
}

void MapManager::Press(T type) {
    switch (type) {
        case T::NORMALFIGHT: NormalFightPressed(); break;
        case T::ELITEFIGHT: EliteFightPressed(); break;
        case T::RANDOMEVENT: RandomEventPressed(); break;
        case T::REST: RestPressed(); break;
        case T::SHOP: ShopPressed(); break;
        case T::TREASURE: TreasurePressed(); break;
        case T::BOSS: BossPressed(false); break;
    }
}

void MapManager::StartPoolFight(int encounterType) {
    using Kind = EncounterPools::Kind;
    using E = EncounterManager::EncounterType;
    GameData* run = RunData::Get();
    if (!run || run->currentAct < 0 || run->currentAct > 2) return;
    const auto type = static_cast<E>(encounterType);
    EncounterManager::SetEncounterType(type);
    Kind kind = Kind::BOSS;
    // Steps 0 to 2 draw from the INITIAL pool, later ones from NORMAL. The kind starts as BOSS, so
    // a type that is neither normal nor elite keeps it.
    if (type == E::NORMAL) kind = run->mapStateData.currentStep < 3 ? Kind::INITIAL : Kind::NORMAL;
    else if (type == E::ELITE) kind = Kind::ELITE;
    const eng::AssetStore* assets = eng::Engine::HasCurrent() ? &eng::E().assets : nullptr;
    const auto name = EncounterPools::Draw(run->mapSaveData, run->currentAct, kind, assets);
    // Without a name the flow is not asked for a scene and the player stays on the map, though the
    // encounter type has already been set.
    if (!name) return;
    eng::LogInfo("map: encounter {}", *name);
    if (MasterManager* flow = MasterManager::instance) flow->StartEncounter(*name);
}

void MapManager::NormalFightPressed() {
    PressCommon(T::NORMALFIGHT);
    StartPoolFight(static_cast<int>(EncounterManager::EncounterType::NORMAL));
}

void MapManager::EliteFightPressed() {
    PressCommon(T::ELITEFIGHT);
    StartPoolFight(static_cast<int>(EncounterManager::EncounterType::ELITE));
}

// Passing true skips the boss's advert; a press on the map node passes false.
void MapManager::BossPressed(bool overrideAd) {
    PressCommon(T::BOSS);
    const bool firstGame = SaveLoadManager::instance ? SaveLoadManager::instance->playerData.isFirstGame : true;
    if (!overrideAd && !firstGame) RewardedAdvert::Current()->ShowInterstitialAd();
    StartPoolFight(static_cast<int>(EncounterManager::EncounterType::BOSS));
}

void MapManager::RandomEventPressed() {
    PressCommon(T::RANDOMEVENT);
    EncounterManager::SetEncounterType(EncounterManager::EncounterType::NORMAL);
    if (GameData* run = RunData::Get()) ++run->questDataFromRun.eventsVisited;
    if (MasterManager* flow = MasterManager::instance) flow->StartEvent();
}

void MapManager::RestPressed() {
    PressCommon(T::REST);
    if (MasterManager* flow = MasterManager::instance) flow->StartRest();
}

void MapManager::ShopPressed() {
    PressCommon(T::SHOP);
    if (MasterManager* flow = MasterManager::instance) flow->StartShop();
}

void MapManager::TreasurePressed() {
    PressCommon(T::TREASURE);
    std::vector<RewardData> rewards;
    rewards.emplace_back(LootManager::RewardType::COIN,
                         RandomManager::Get().Range(80, 120, RandomManager::RandomType::Loot));
    rewards.emplace_back(LootManager::RewardType::RELIC, RelicType::NONE);
    if (PlayerRelics::PlayerHas(RelicType::RINGOFSILVIANUS)) {
        // A missing curse card is logged and left out; the coins and the relic are still handed
        // over.
        if (const Card* card = DeckManager::FindCard(curse)) rewards.emplace_back(LootManager::RewardType::CURSE, *card);
        else eng::LogError("treasure: the curse card '{}' is not in the card library", curse);
    }
    if (hooks.showRewards) hooks.showRewards(std::move(rewards));
    ObserverManager::GetInstance().Subscribe<&MapManager::OnTreasureLootFinished>(
        ObserverManager::Key(ObserverManager::EventType::ONLOOTREWARDFINISHED), GetEntity());
}

// A treasure changes no scene, so nothing else rebuilds the map here; Show reads the run again and
// offers the nodes of whatever step it then holds.
void MapManager::OnTreasureLootFinished() { Show(); }

const eng::HandlerTable& MapManager::Handlers() const {
    static const eng::HandlerTable table =
        eng::HandlerTable::Of<MapManager>().On<&MapManager::OnTreasureLootFinished>("OnTreasureLootFinished");
    return table;
}

namespace {

void AddMapPanel(eng::Entity& entity, MapManager& map) {
    eng::Engine& engine = eng::E();
    eng::ScreenObject& panel = entity.Screen();
    panel.position = {eng::kCanvasWidth * 0.5f, eng::kCanvasHeight * 0.5f};
    panel.size = {static_cast<float>(eng::kCanvasWidth), static_cast<float>(eng::kCanvasHeight)};
    panel.shape = eng::Shape::Rect;
    panel.color = {0.09f, 0.13f, 0.12f, 1.0f};

    eng::ScreenObject& chapter = engine.screens.Create("ChapterProgressText", &panel);
    chapter.position = {0.0f, -700.0f};
    chapter.size = {600.0f, 110.0f};
    chapter.fontSize = 72.0f;
    chapter.textColor = {0.96f, 0.86f, 0.55f, 1.0f};
    eng::ScreenObject& stage = engine.screens.Create("StageProgressText", &panel);
    stage.position = {0.0f, -590.0f};
    stage.size = {600.0f, 80.0f};
    stage.fontSize = 46.0f;
    stage.textColor = {0.85f, 0.88f, 0.92f, 1.0f};
    map.chapterProgressText = &chapter;
    map.stageProgressText = &stage;
}

}  // namespace

MapManager& CreateMapManager(const std::string& sceneName) {
    eng::Engine& engine = eng::E();
    eng::Entity& entity = engine.world.Create("MapManager", sceneName);
    MapManager& map = entity.Add<MapManager>();
    // The panel and the counters are only for the eye; the node buttons are pressed either way.
    if (engine.drawn) AddMapPanel(entity, map);
    // The array must be filled before Show, because DecideMapNodes uses its entries without a null
    // check. The order of creation is the left-to-right order.
    for (int i = 0; i < 3; ++i) map.mapButtons[static_cast<size_t>(i)] = &MapButton::Create(sceneName, i);
    map.Show();
    return map;
}

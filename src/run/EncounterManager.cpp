/*
 * Carries a fight from victory to its consequences. EncounterWonInvoke reports the win and starts
 * a delayed routine, in which EncounterWon does the bookkeeping and returns an Outcome that Act
 * passes to the installed hooks. If rewards are shown, the end of the overlay comes back through
 * the observer bus to OnLootFinished, which leads to the map. The kind of fight and the promised
 * extras are kept in the run session, so they can be set before a manager exists; the other
 * numbers belong to this one fight.
 */
#include "run/EncounterManager.h"

#include "core/ObserverManager.h"
#include "fight/PlayerRelics.h"
#include "fight/PlayerManager.h"
#include "engine/Engine.h"
#include "engine/InstancePointers.h"
#include "engine/Log.h"
#include "engine/Routine.h"
#include "run/RunSession.h"
#include "core/RandomManager.h"
#include "core/RunData.h"

thread_local EncounterManager* EncounterManager::instance = nullptr;
// Evaluated for its side effect, the registration of a callback that empties the pointer. The
// pointer is per thread, so the callback clears the one of the thread it runs on.
[[maybe_unused]] const bool kEncounterManagerCleared = eng::InstancePointers::Register([] { EncounterManager::instance = nullptr; });

namespace {
constexpr float kWonDelay = 1.0f;     // from the victory to the bookkeeping
constexpr float kEscapeDelay = 0.75f; // from an escape to the map
// Acts count from 0, so 2 is the third act.
constexpr int kLastAct = 2;

// The upper bound is passed on as excluded: Gold(15, 25) asks for 15 to 24. Rolling on the Loot
// stream keeps these draws apart from the Map stream used for picking encounters.
int Gold(int min, int maxExcluded) { return RandomManager::Get().Range(min, maxExcluded, RandomManager::RandomType::Loot); }
}  // namespace

EncounterManager::EncounterManager() { instance = this; }
EncounterManager::~EncounterManager() {
    // Cleared only if it still points here. A newer manager may have registered itself before this
    // one is destroyed, and its pointer must survive.
    if (instance == this) instance = nullptr;
}

EncounterManager::EncounterType EncounterManager::encounterType() {
    return static_cast<EncounterType>(RunSession::Current().encounterType);
}
void EncounterManager::SetEncounterType(EncounterType type) {
    RunSession::Current().encounterType = static_cast<int>(type);
}
// This and the next accessor hand out references into the session, so assigning to them changes
// what the next won fight pays.
int& EncounterManager::extraCoinReward() { return RunSession::Current().extraCoinReward; }
RelicType& EncounterManager::extraRelicReward() { return RunSession::Current().extraRelicReward; }

std::string EncounterManager::AnalyticsName() const {
    return "T" + std::to_string(RunData::Difficulty()) + "_" + encounterName;
}

void EncounterManager::EncounterWonInvoke() {
    const int health = PlayerManager::instance ? PlayerManager::instance->currentHealth : 0;
    // The damage is the net loss since the start: 50 at the start and 38 now gives 12, and a
    // player who ends healthier gives a negative number.
    eng::LogInfo("analytics EncounterWon: damageTaken={} encounterName={}", startingHp - health, AnalyticsName());
    if (hooks.analyticsEvent) hooks.analyticsEvent("EncounterWon");
    // The manager is passed as a parameter and not captured: the coroutine frame keeps its
    // parameters, whereas captures would die with the temporary lambda before the wait is over.
    eng::E().StartRoutine(GetEntity(), [](EncounterManager* self) -> eng::Routine {
        co_await eng::Seconds{kWonDelay};
        self->Act(self->EncounterWon());
    }(this), "EncounterWon");
}

// Meant to run once per victory, since every further call would roll gold and move the counters
// again.
EncounterManager::Outcome EncounterManager::EncounterWon() {
    Outcome out;
    PlayerManager* player = PlayerManager::instance;
    // Comes before the early returns, so armour is dropped after an escape and a won run too.
    if (player) player->ResetArmour();
    // An escape is settled first, before any counter moves. The extras promised in the session are
    // not touched, so they stay for a later win.
    if (darklingEscape) {
        darklingEscape = false;
        out.result = Result::ESCAPED;
        return out;
    }
    GameData* run = RunData::Get();
    const EncounterType type = encounterType();
    // Read before the switch below, which may advance the run's act. The manager's own copy serves
    // only when there is no run record.
    const int act = run ? run->currentAct : currentAct;
    if (type == EncounterType::BOSS && act == kLastAct) {
        out.result = Result::RUN_WON;
        return out;
    }

    int gold = 0;
    switch (type) {
        case EncounterType::NORMAL:
            gold = Gold(15, 25);
            if (run) ++run->mapStateData.normalFightCount;
            break;
        case EncounterType::ELITE:
            gold = Gold(40, 60);
            if (run) {
                ++run->questDataFromRun.elitesKilled;
                ++run->mapStateData.eliteFightCount;
            }
            break;
        case EncounterType::BOSS:
            gold = Gold(100, 150);
            if (run) {
                ++run->questDataFromRun.bossKilled;
                ++run->currentAct;
                run->mapStateData.currentStep = -1;  // the reward overlay brings it to 0
                run->mapStateData.eliteFightCount = 0;
                // Tests the act already advanced: beating the boss of act 1 makes it 2, which
                // marks the third act as reached.
                if (run->currentAct == kLastAct) run->questDataFromRun.act3Reached = 1;
            }
            if (player) player->Heal(player->GetMaxHealth());
            break;
    }

    // Entries are added in display order. The Aztec gold bonus applies to the rolled gold alone: a
    // roll of 20 gives 26.6 and pays 26, while event, mugged and extra gold stay separate entries
    // at face value.
    std::vector<RewardData>& r = out.rewards;
    if (eventCoinAmount > 0) r.push_back(RewardData(LootManager::RewardType::COIN, eventCoinAmount));
    // Aztec gold pays a third more, worked out in double precision and cut toward zero.
    r.push_back(RewardData(LootManager::RewardType::COIN, PlayerRelics::PlayerHas(RelicType::AZTECGOLD)
                                      ? static_cast<int>(static_cast<double>(gold) * 1.33)
                                      : gold));
    if (muggedCoin > 0) r.push_back(RewardData(LootManager::RewardType::COIN, muggedCoin));
    r.push_back(RewardData(LootManager::RewardType::CARD, false, Card::Rarity::COMMON));
    if (type == EncounterType::ELITE) {
        r.push_back(RewardData(LootManager::RewardType::RELIC, RelicType::NONE));
        if (PlayerRelics::PlayerHas(RelicType::HORSESHOE)) r.push_back(RewardData(LootManager::RewardType::RELIC, RelicType::NONE));
    }
    if (type == EncounterType::BOSS) r.push_back(RewardData(LootManager::RewardType::BOSS, 0));
    // The reference leads into the session, so setting it to 0 there uses up the promise;
    // otherwise the next win would pay it again.
    if (int& extra = extraCoinReward(); extra > 0) {
        r.push_back(RewardData(LootManager::RewardType::COIN, extra));
        extra = 0;
    }
    if (RelicType& extra = extraRelicReward(); extra != RelicType::NONE) {
        r.push_back(RewardData(LootManager::RewardType::RELIC, extra));
        extra = RelicType::NONE;
    }
    return out;
}

// Changes nothing in the run itself. Each hook is tested before the call, so an outcome whose hook
// is not installed simply ends here.
void EncounterManager::Act(const Outcome& outcome) {
    switch (outcome.result) {
        case Result::ESCAPED:
            eng::LogInfo("the enemy escaped: no rewards");
            // This wait follows the one in EncounterWonInvoke, so the map comes 1.75 s after the
            // victory.
            eng::E().StartRoutine(GetEntity(), [](EncounterManager* self) -> eng::Routine {
                co_await eng::Seconds{kEscapeDelay};
                if (self->hooks.backToMap) self->hooks.backToMap();  // EndEncounter
            }(this), "EndEncounter");
            break;
        case Result::RUN_WON:
            eng::LogInfo("the last boss is beaten: the run is won");
            if (hooks.runWon) hooks.runWon();
            break;
        case Result::REWARDS:
            if (hooks.showRewards) hooks.showRewards(std::move(outcome.rewards));
            break;
    }
}

void EncounterManager::OnLootFinished() {
    // The slime slots are the fight screen's: it shows them while a fight is on.
    if (hooks.backToMap) hooks.backToMap();
}

void EncounterManager::Update() {
    if (started_) return;
    started_ = true;
    // Refreshes the fallback act that EncounterWon uses; without a run record it stays as it was.
    if (const GameData* run = RunData::Get()) currentAct = run->currentAct;
    StopUpdates();
}

const eng::HandlerTable& EncounterManager::Handlers() const {
    static const eng::HandlerTable table =
        eng::HandlerTable::Of<EncounterManager>().On<&EncounterManager::OnLootFinished>("OnLootFinished");
    return table;
}

// Call it once the player exists: the starting health is read here, and without a player it stays
// 0 and distorts the damage reported later. The hooks are still empty on return.
EncounterManager& CreateEncounterManager(const std::string& sceneName, int eventCoinAmount) {
    eng::Entity& entity = eng::E().world.Create("EncounterManager", sceneName);
    EncounterManager& manager = entity.Add<EncounterManager>();
    manager.encounterName = sceneName;
    manager.eventCoinAmount = eventCoinAmount;
    ObserverManager::GetInstance().Subscribe<&EncounterManager::OnLootFinished>(
        ObserverManager::Key(ObserverManager::EventType::ONLOOTREWARDFINISHED), entity);
    if (PlayerManager::instance) manager.startingHp = PlayerManager::instance->currentHealth;
    return manager;
}

// The won fight's bookkeeping: the counters, the act's end with its full heal, the last boss,
// the gold with AZTECGOLD and the second relic with HORSESHOE, the escape; and the pools, which
// give no encounter twice before they are refilled and fall back while content is missing.
#include "app/GameHost.h"
#include "engine/Log.h"
#include "fight/PlayerRelics.h"
#include "run/EncounterManager.h"
#include "run/EncounterPools.h"
#include "support/Fight.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using testsupport::Fight;
using Type = EncounterManager::EncounterType;
using Kind = LootManager::RewardType;

// Stands in for the player's relics, so a test decides by editing a set which relics count as
// held.
class HeldRelics final : public PlayerRelics {
public:
    std::set<RelicType> held;
    bool Has(RelicType type) const override { return held.count(type) > 0; }
};

std::vector<Kind> Kinds(const std::vector<RewardData>& rewards) {
    std::vector<Kind> kinds;
    // The order is kept, because the tests pin the order in which rewards are offered.
    for (const RewardData& r : rewards) kinds.push_back(r.rewardType);
    return kinds;
}

// The first Loot draw of the seed, in [min, max).
int FirstLootDraw(int seed, int min, int max) {
    // Seeding again puts the generator back to its start, so the next Loot number is the first one
    // of that seed.
    RandomManager::Get().InitializeFromSeed(seed);
    return RandomManager::Get().Range(min, max, RandomManager::RandomType::Loot);
}

// A fight with its encounter manager. The fight is declared first, and members are built in that
// order, so the game exists before the manager is created in it.
struct Won {
    Fight f = Fight::with({"Strike"}, {"BlueGeonid"});
    EncounterManager& manager = CreateEncounterManager("Encounter", 0);
    EncounterManager::Outcome Win(Type type) {
        // The type is static state and not an argument, so it has to be set before each win;
        // otherwise the type of the previous win would still apply.
        EncounterManager::SetEncounterType(type);
        return manager.EncounterWon();
    }
};

TEST(EncounterManagerTest, TheActOneBossEndsTheActWithAFullHeal) {
    Won w;
    // Nonzero step, elite count and lost health are set up first, so that the resets and the heal
    // below have something to change.
    w.f.run.mapStateData.currentStep = 11;
    w.f.run.mapStateData.eliteFightCount = 2;
    w.f.player->currentHealth = 20;
    const auto out = w.Win(Type::BOSS);
    EXPECT_EQ(out.result, EncounterManager::Result::REWARDS);
    // Acts count from 0, so the run has moved from the first act to the second.
    EXPECT_EQ(w.f.run.currentAct, 1);
    EXPECT_EQ(w.f.run.mapStateData.currentStep, -1) << "the reward overlay brings it to 0";
    EXPECT_EQ(w.f.run.mapStateData.eliteFightCount, 0);
    EXPECT_EQ(w.f.run.questDataFromRun.bossKilled, 1);
    EXPECT_EQ(w.f.player->currentHealth, w.f.player->GetMaxHealth());
    ASSERT_EQ(Kinds(out.rewards), (std::vector<Kind>{Kind::COIN, Kind::CARD, Kind::BOSS}));
    // Boss gold lies in the half-open range from 100 to 149, so the test holds for whatever is
    // drawn.
    EXPECT_GE(out.rewards[0].amount, 100);
    EXPECT_LT(out.rewards[0].amount, 150);
}

TEST(EncounterManagerTest, TheLastBossWinsTheRunWithoutRewards) {
    Won w;
    // Index 2 is the third and last act; a boss won here ends the run and leaves act and step as
    // they were.
    w.f.run.currentAct = 2;
    w.f.run.mapStateData.currentStep = 11;
    const auto out = w.Win(Type::BOSS);
    EXPECT_EQ(out.result, EncounterManager::Result::RUN_WON);
    EXPECT_TRUE(out.rewards.empty());
    EXPECT_EQ(w.f.run.currentAct, 2);
    EXPECT_EQ(w.f.run.mapStateData.currentStep, 11);
}

TEST(EncounterManagerTest, AztecGoldPaysAThirdMoreAndHorseshoeASecondRelic) {
    Won w;
    HeldRelics relics;
    // Keeps a pointer to a local object, so it is set back to null at the end of the test, before
    // relics goes away.
    PlayerRelics::SetCurrent(&relics);
    relics.held = {RelicType::AZTECGOLD};
    // Looks for a seed whose first gold draw is exactly 15, the low end of the range, so that the
    // bonus can be checked as one number.
    int seed = 0;
    while (FirstLootDraw(seed, 15, 25) != 15) ++seed;
    // The search has used up the draw, so the generator is seeded once more and the win draws the
    // 15 again.
    RandomManager::Get().InitializeFromSeed(seed);
    auto out = w.Win(Type::NORMAL);
    EXPECT_EQ(out.rewards.at(0).rewardType, Kind::COIN);
    EXPECT_EQ(out.rewards.at(0).amount, 19) << "15 x 1.33 = 19.95, cut to 19";
    EXPECT_EQ(w.f.run.mapStateData.normalFightCount, 1);

    // The set is replaced, not extended: AZTECGOLD no longer counts, and the second RELIC comes
    // from HORSESHOE alone.
    relics.held = {RelicType::HORSESHOE};
    out = w.Win(Type::ELITE);
    EXPECT_EQ(Kinds(out.rewards), (std::vector<Kind>{Kind::COIN, Kind::CARD, Kind::RELIC, Kind::RELIC}));
    EXPECT_EQ(w.f.run.mapStateData.eliteFightCount, 1);
    EXPECT_EQ(w.f.run.questDataFromRun.elitesKilled, 1);

    // An event's promises are paid after the next won fight, then forgotten.
    relics.held.clear();
    // The accessor returns a reference to static state, so the promise is stored by assignment and
    // outlasts a single encounter.
    EncounterManager::extraCoinReward() = 150;
    EncounterManager::extraRelicReward() = RelicType::HORSESHOE;
    w.manager.eventCoinAmount = 7;
    out = w.Win(Type::NORMAL);
    // In order: the event's 7 coins, the fight's own gold, the card, the promised 150 coins and
    // the promised relic. HORSESHOE is the prize here and is not held, so it adds nothing itself.
    ASSERT_EQ(Kinds(out.rewards), (std::vector<Kind>{Kind::COIN, Kind::COIN, Kind::CARD, Kind::COIN, Kind::RELIC}));
    EXPECT_EQ(out.rewards[0].amount, 7);
    EXPECT_EQ(out.rewards[3].amount, 150);
    EXPECT_EQ(out.rewards[4].relic, RelicType::HORSESHOE);
    EXPECT_EQ(EncounterManager::extraCoinReward(), 0);
    EXPECT_EQ(EncounterManager::extraRelicReward(), RelicType::NONE);
    PlayerRelics::SetCurrent(nullptr);
}

TEST(EncounterManagerTest, AnEscapeGivesNothingAndReturnsToTheMapLater) {
    Won w;
    int backToMap = 0;
    std::vector<RewardData> shown;
    w.manager.hooks.backToMap = [&] { ++backToMap; };
    w.manager.hooks.showRewards = [&](std::vector<RewardData> r) { shown = std::move(r); };
    w.manager.darklingEscape = true;
    // A full copy, taken before the win, to compare the counters and the step with afterwards.
    const GameData before = w.f.run;
    EncounterManager::SetEncounterType(Type::ELITE);
    w.manager.EncounterWonInvoke();
    // The two waits add up to 1.0 + 0.75 = 1.75 seconds. At 1.5 nothing may have happened; 0.4
    // later, at 1.9, the map must have been called once.
    w.f.G().RunFor(1.5);
    EXPECT_EQ(backToMap, 0) << "0.75 s after the bookkeeping, which waits 1.0 s";
    w.f.G().RunFor(0.4);
    EXPECT_EQ(backToMap, 1);
    EXPECT_TRUE(shown.empty());
    // The flag is used up, so the next won fight pays normally.
    EXPECT_FALSE(w.manager.darklingEscape);
    EXPECT_EQ(w.f.run.mapStateData, before.mapStateData) << "no counter moves, the step stays";
}

TEST(EncounterManagerTest, APoolGivesEachEncounterOnceBeforeItIsRefilled) {
    GameHost game({});
    MapSaveData pools;
    std::set<std::string> met;
    // A set drops repeats, so nine draws giving nine names proves that none came twice. No asset
    // store is passed in this test.
    for (int i = 0; i < 9; ++i) met.insert(EncounterPools::Draw(pools, 0, EncounterPools::Kind::NORMAL, nullptr).value());
    EXPECT_EQ(met.size(), 9u) << "Act1_5 to Act1_13, none twice";
    EXPECT_TRUE(pools.availableNormalEncountersAct1.empty());
    // The tenth draw finds the pool empty, refills it with all nine names and takes one, so the
    // name is already known and eight remain.
    EXPECT_EQ(met.count(EncounterPools::Draw(pools, 0, EncounterPools::Kind::NORMAL, nullptr).value()), 1u);
    EXPECT_EQ(pools.availableNormalEncountersAct1.size(), 8u) << "refilled, one drawn";
}

// The tests' own content holds one normal encounter of the first act and no boss.
TEST(EncounterManagerTest, APoolWithoutContentFallsBackAndSaysSoOnce) {
    GameHost host({.assets = testsupport::kRuleContent});
    eng::LogCapture log;
    MapSaveData pools;
    // Here the asset store is passed, so the pool can tell that no boss encounter has content.
    const auto first = EncounterPools::Draw(pools, 0, EncounterPools::Kind::BOSS, &host.Engine().assets);
    const auto second = EncounterPools::Draw(pools, 0, EncounterPools::Kind::BOSS, &host.Engine().assets);
    ASSERT_TRUE(first && second);
    // The fallback for a missing boss must be one of the normal encounters of the same act.
    const std::vector<std::string> normal = EncounterPools::Names(0, EncounterPools::Kind::NORMAL);
    EXPECT_NE(std::find(normal.begin(), normal.end(), *first), normal.end()) << *first;
    EXPECT_TRUE(pools.availableBossEncountersAct1.empty());
    // Two draws ran into the same gap, but the message appears once.
    EXPECT_EQ(log.Count("encounter pool act 1 boss has no encounters yet"), 1u);
}

}  // namespace

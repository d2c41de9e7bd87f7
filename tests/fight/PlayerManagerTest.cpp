// The player: set-up from the run, maximum health, mana, coins, slimes, lick, the end of a
// fight, death and resurrection.
#include "core/GameSession.h"
#include "core/RewardedAdvert.h"
#include "fight/FightFixture.h"
#include "fight/FightSession.h"
#include "fight/PlayerRelics.h"
#include "fight/Relic.h"
#include "fight/RelicFactory.h"
#include "support/Fight.h"

#include <gtest/gtest.h>

using namespace fighttest;
using E = ObserverManager::EventType;
using T = BuffDebuffType;

namespace {

// Adds nothing of its own to the fixture; it is the shared base from which the parameterised and
// the death tests below derive.
class PlayerTest : public FightTest {};

// Reads the slots from front to back. A new slime enters at slot 0, so the result runs from newest
// to oldest.
std::vector<T> SlotTypes(const PlayerManager& p) {
    std::vector<T> types;
    for (const CharacterBuffDebuff* s : p.slimes) types.push_back(s->type);
    return types;
}

TEST_F(PlayerTest, SetUpTakesTheRunsNumbersAndRecreatesItsRelicsInOrder) {
    run.maxHp = 70;
    run.currentHp = 95;  // more than the maximum: capped
    run.maxMana = 4;
    run.playerClass = Card::Class::KOBOLD;
    run.relicDataList = {{RelicType::COGWHEEL, 0}, {RelicType::PIPE, 3}};
    player->Initialize();
    // The relic count of 2 checked below holds only if set-up drops the earlier relics before it
    // reads the run's list again.
    player->Initialize();  // a second set-up does not double the relics

    EXPECT_EQ(player->baseMaxMana, 4);
    EXPECT_EQ(player->GetMaxHealth(), 70);
    EXPECT_EQ(player->currentHealth, 70);
    EXPECT_EQ(player->GetClass(), Card::Class::KOBOLD);
    ASSERT_EQ(player->relics.size(), 2u);
    EXPECT_EQ(player->relics[0]->type, RelicType::COGWHEEL);
    EXPECT_EQ(player->relics[1]->type, RelicType::PIPE);
    EXPECT_EQ(player->GetRelicFromType(RelicType::PIPE)->X, 3);
    EXPECT_EQ(player->GetRelicFromType(RelicType::GARLIC), nullptr);
    // Set-up must not go through the same counting as GainRelic, or each rebuild would add to the
    // quest's number; the gain further down raises it to 1.
    EXPECT_EQ(run.questDataFromRun.collectedRelicCount, 0);  // re-created, not collected
    // The fight's relic questions are answered from the player's list.
    EXPECT_TRUE(PlayerRelics::PlayerHas(RelicType::PIPE));
    EXPECT_EQ(PlayerRelics::Current()->GetX(RelicType::PIPE), 3);

    player->GainRelic(RelicType::GARLIC, 0);
    EXPECT_EQ(run.questDataFromRun.collectedRelicCount, 1);
    ASSERT_NE(player->GetRelicFromType(RelicType::GARLIC), nullptr);
    // Relics outlive the fight scenes.
    EXPECT_EQ(player->GetRelicFromType(RelicType::GARLIC)->GetEntity().scene, "");
}

TEST_F(PlayerTest, ChangingTheMaximumMovesHealthAlong) {
    player->GainMaxHealth(-10);  // 80 -> 70
    player->currentHealth = 50;
    // The result is dropped, so the call can matter only for what the getter does inside. It
    // stands between setting health to 50 and the next change of the maximum.
    player->GetMaxHealth();
    player->GainMaxHealth(4);  // 74
    EXPECT_EQ(player->GetMaxHealth(), 74);
    EXPECT_EQ(player->currentHealth, 54);
    player->currentHealth = 65;
    // A loss only caps health: 74 - 14 = 60, and 65 is cut to 60. Moving health down by the full
    // 14 would have left 51.
    player->GainMaxHealth(-14);  // 60
    EXPECT_EQ(player->GetMaxHealth(), 60);
    EXPECT_EQ(player->currentHealth, 60);
}

TEST_F(PlayerTest, ManaIsPaidOnlyWhenAffordableAndRefilledPerTurn) {
    player->currentMana = 2;
    EXPECT_FALSE(player->TryUseMana(3));
    EXPECT_EQ(player->currentMana, 2);
    EXPECT_EQ(player->lastUsedCardsManaCost, 3);  // noted also when refused
    EXPECT_TRUE(player->TryUseMana(2));
    EXPECT_EQ(player->currentMana, 0);
    player->GainMana(5);
    EXPECT_EQ(player->currentMana, 5);  // gains are not capped

    player->currentMana = 2;
    player->RefillMana();
    // The 2 mana left over are lost, because a refill sets mana to the turn's amount of 3 and does
    // not add to it. With the relic below the same start gives 2 + 3 = 5.
    EXPECT_EQ(player->currentMana, 3);
    player->GainRelic(RelicType::PIPE, 0);
    player->currentMana = 2;
    player->RefillMana();
    EXPECT_EQ(player->currentMana, 5);  // PIPE carries the rest over
}

TEST_F(PlayerTest, CoinsNeverGoBelowZero) {
    Listen({K(E::ONJADEAMOUNTCHANGED)});
    // The return value is what was really taken: the purse holds 30, so asking for 50 yields 30
    // and leaves 0.
    EXPECT_EQ(player->LoseCoin(50), 30);
    EXPECT_EQ(player->GetCoinAmount(), 0);
    EXPECT_EQ(HeardCount(K(E::ONJADEAMOUNTCHANGED)), 1);
    player->GainCoinAmount(12);
    EXPECT_EQ(run.coin, 12);
    EXPECT_EQ(HeardCount(K(E::ONJADEAMOUNTCHANGED)), 2);

    // With no current run there is no purse: reading gives 0 and a loss takes nothing, so callers
    // need no check of their own.
    RunData::SetCurrent(nullptr);
    EXPECT_EQ(player->GetCoinAmount(), 0);
    EXPECT_EQ(player->LoseCoin(5), 0);
}

// One kind of slime in the oldest slot, with the totals expected once it has been absorbed. The
// player starts from 50 health and no POWER.
struct FourthSplitCase {
    const char* name;
    T oldest;
    int power;
    int health;
};

class FourthSplit : public PlayerTest, public ::testing::WithParamInterface<FourthSplitCase> {};

// The slots hold three slimes: a fourth absorbs the oldest first, then takes slot 0.
TEST_P(FourthSplit, AbsorbsTheOldestThenTakesSlotZero) {
    const FourthSplitCase& c = GetParam();
    Listen({K(E::ONABSORB)});
    player->currentHealth = 50;
    // The slime under test goes in first, so that the two that follow push it to the last slot,
    // where the fourth finds it.
    player->Split(c.oldest);
    player->ApplyBuffDebuff(T::CHAOTICSLIME, 0);  // the status path leads to the same slots
    player->Split(T::DEFENDERSLIME);
    // An assertion, since the rest means nothing if the starting order is wrong. The outer
    // parentheses keep the commas in the braces from being read as further macro arguments.
    ASSERT_EQ(SlotTypes(*player), (std::vector<T>{T::DEFENDERSLIME, T::CHAOTICSLIME, c.oldest}));

    player->Split(T::ACIDICSLIME);
    EXPECT_EQ(SlotTypes(*player), (std::vector<T>{T::ACIDICSLIME, T::DEFENDERSLIME, T::CHAOTICSLIME}));
    // Absorbing the brute gives 1 POWER and no health; the devourer gives 2 POWER and 10 health,
    // 50 to 60.
    EXPECT_EQ(X(*player, T::POWER), c.power);
    EXPECT_EQ(player->currentHealth, c.health);
    // Filling the three slots absorbs nothing, so the single message comes from the fourth split.
    EXPECT_EQ(HeardCount(K(E::ONABSORB)), 1);
    EXPECT_EQ(board->absorbCount, 1);
    EXPECT_TRUE(player->buffDebuffs.empty());  // slimes live in the slots only
}

// The lambda makes each case's name the suffix of its test, so names must be unique and hold no
// spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(Cases, FourthSplit,
                         ::testing::Values(FourthSplitCase{"Brute", T::BRUTESLIME, 1, 50},
                                           FourthSplitCase{"Devourer", T::DEVOURERSLIME, 2, 60}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerTest, AbsorbAllTakesEverySlime) {
    Listen({K(E::ONABSORB)});
    player->AbsorbAll();  // empty slots: nothing
    EXPECT_EQ(HeardCount(K(E::ONABSORB)), 0);
    // Three slimes just fill the slots without pushing one out, so the three absorbs counted below
    // all come from AbsorbAll.
    for (T t : {T::BRUTESLIME, T::CHAOTICSLIME, T::DEFENDERSLIME}) player->Split(t);
    player->AbsorbAll();
    EXPECT_TRUE(player->slimes.empty());
    EXPECT_EQ(X(*player, T::POWER), 3);
    EXPECT_EQ(HeardCount(K(E::ONABSORB)), 3);
    EXPECT_EQ(board->absorbCount, 3);
}

TEST_F(PlayerTest, LickQueuesGoopFirstAndRemembersEachCardOnce) {
    Listen({K(E::ONLICK)});
    // Without an entry already in the queue, adding the goop at the front or at the back would
    // look the same.
    board->ResolveGameState(GameState::ENDOFPLAYERTURN);  // something already waiting
    Card tongue;
    tongue.name = "Tongue Lash";
    player->Lick(&tongue);
    player->Lick(&tongue);
    // A lick without a card still counts and still posts its message, but leaves nothing to
    // remember: three licks, one card in the list.
    player->Lick(nullptr);

    EXPECT_EQ(player->lickCount, 3);
    EXPECT_EQ(HeardCount(K(E::ONLICK)), 3);
    ASSERT_EQ(player->lickCardList.size(), 1u);
    EXPECT_EQ(player->lickCardList[0].name, "Tongue Lash");
    // Front and back must be two different entries for the checks on each to prove an order.
    ASSERT_GE(board->effectQueue.size(), 2u);
    const EffectResolver& first = board->effectQueue.front();
    ASSERT_EQ(first.effects.size(), 1u);
    const CardEffect& goop = first.effects[0];
    EXPECT_EQ(goop.effectType, CardEffect::EffectType::BUFFDEBUFF);
    EXPECT_EQ(goop.buffDebuffType, T::GOOP);
    EXPECT_EQ(goop.value, "4");
    EXPECT_EQ(goop.repeatAmount, "1");
    EXPECT_EQ(goop.targetType, CardEffect::TargetType::RANDOM);
    // The state change queued before the licks is still last, so the goop was placed ahead of it.
    EXPECT_TRUE(board->effectQueue.back().changeGameState);

    // Both the count and the remembered cards belong to one fight; the start of the next clears
    // them.
    ObserverManager::GetInstance().PostMessage(K(E::STARTOFCOMBAT));
    EXPECT_EQ(player->lickCount, 0);
    EXPECT_TRUE(player->lickCardList.empty());
}

TEST_F(PlayerTest, UniqueDebuffCountCountsFlaggedDebuffsAndNegativeCounters) {
    player->ApplyBuffDebuff(T::WEAK, 2);
    player->ApplyBuffDebuff(T::EXPOSED, 0);    // a debuff at 0 still counts
    player->ApplyBuffDebuff(T::THORN, -1);     // a buff below 0 does not
    player->ApplyBuffDebuff(T::POWER, -2);
    // WEAK, EXPOSED at 0 and POWER at -2 make 3. THORN at -1 adds nothing, so a negative counter
    // alone is not enough; the type must be one that turns harmful below 0, as POWER and TOUGHNESS
    // do.
    EXPECT_EQ(player->GetUniqueDebuffCount(), 3);
    player->ApplyBuffDebuff(T::TOUGHNESS, -1);
    EXPECT_EQ(player->GetUniqueDebuffCount(), 4);
}

TEST_F(PlayerTest, TheEndOfAFightUndoesTheFightsMaximumAndKeepsTheProportion) {
    player->LoseMaxHealth(10);  // 80 -> 70 for this fight
    player->GetMaxHealth();
    player->currentHealth = 35;
    player->currentMana = 2;
    player->Split(T::BRUTESLIME);
    player->ApplyBuffDebuff(T::WEAK, 1);
    player->ApplyBuffDebuff(T::POWER, 2);

    // The message restores the maximum and empties the mana. Health is scaled by the fight's
    // maximum of 70, so that value must still be known when the 80 comes back.
    ObserverManager::GetInstance().PostMessage(K(E::ENDOFCOMBAT));
    EXPECT_EQ(player->GetMaxHealth(), 80);
    EXPECT_EQ(player->currentHealth, 40);  // 35 / 70 x 80
    EXPECT_EQ(player->currentMana, 0);

    player->RemoveAllBuffDebuff();  // the turn flow's part of the fight's end
    // Slimes sit in their own list, apart from the other statuses, so the removal has to clear
    // both.
    EXPECT_TRUE(player->slimes.empty());
    EXPECT_TRUE(player->buffDebuffs.empty());
    EXPECT_EQ(X(*player, T::POWER), 0);
}

TEST_F(PlayerTest, DailyChallengesAtTheStartOfAFight) {
    run.isDailyChallangeModeOn = true;
    run.dailyChallange = DailyChallangeData::WEAK;
    ObserverManager::GetInstance().PostMessage(K(E::STARTOFCOMBAT));
    // One challenge value brings two statuses, WEAK and EXPOSED, at 2 each.
    EXPECT_EQ(X(*player, T::WEAK), 2);
    EXPECT_EQ(X(*player, T::EXPOSED), 2);

    run.dailyChallange = DailyChallangeData::DECAY;
    ObserverManager::GetInstance().PostMessage(K(E::STARTOFCOMBAT));
    // The decay is queued as an effect and not dealt at once, so the test reads the queue instead
    // of the player's health.
    ASSERT_FALSE(board->effectQueue.empty());
    const CardEffect& decay = board->effectQueue.front().effects.at(0);
    EXPECT_EQ(decay.effectType, CardEffect::EffectType::DAMAGE);
    EXPECT_EQ(decay.value, "3");
    EXPECT_EQ(decay.targetType, CardEffect::TargetType::SELF);
}

// ---- death and resurrection

class FakeAdverts : public RewardedAdvert {
public:
    bool ready = true;
    // Holds the reward until the test calls it, which leaves a moment to look at the player while
    // the advert is still showing.
    std::function<void()> pending;
    bool IsRewardedAdAvailable() const override { return ready; }
    void ShowRewarded(std::function<void()> onReward) override { pending = std::move(onReward); }
};

class DeathTest : public PlayerTest {
protected:
    DeathTest() {
        // The hook captures this fixture and counts the deaths that end the run, as opposed to
        // those that open the popup.
        FightSession::Current().hooks.onFinalDeath = [this] { ++finalDeaths; };
        Listen({K(E::ONPLAYERDEATH, *player)});
    }
    // The current advert is a global pointer, and a test points it at a local object. Resetting it
    // here keeps that pointer from reaching the next test.
    ~DeathTest() override { RewardedAdvert::SetCurrent(nullptr); }
    // 500 is far above the maximum of 80, so one hit kills from whatever health a test has left;
    // there is no attacker.
    void Kill() { player->TakeDamage(500, nullptr, false); }
    int finalDeaths = 0;
};

TEST_F(DeathTest, FirstDeathPausesForThePopupAndGivingUpEndsTheRun) {
    Kill();
    EXPECT_TRUE(player->isDead);
    EXPECT_TRUE(player->deathPopupOpen);
    EXPECT_EQ(engine->clock.timeScale, 0.0f);
    EXPECT_EQ(finalDeaths, 0);
    // The panel fades in on real time although the game is paused.
    Step(6);
    EXPECT_NEAR(player->resurrectionPanelAlpha, 0.4f, 0.01f);
    // Six steps brought 0.4, so 26 at that pace would pass 1; the exact 1.0 shows that the fade
    // stops there.
    Step(20);
    EXPECT_EQ(player->resurrectionPanelAlpha, 1.0f);

    player->OnResPressed();  // no advert: nothing happens
    EXPECT_TRUE(player->deathPopupOpen);
    EXPECT_FALSE(player->adShowing);

    player->OnGiveUpPressed();
    EXPECT_FALSE(player->deathPopupOpen);
    // Giving up also uses the run's one offer, just as accepting it does.
    EXPECT_TRUE(run.isResurrected);
    EXPECT_EQ(engine->clock.timeScale, 1.0f);
    EXPECT_EQ(X(*player, T::INVINCIBLE), 1);
    EXPECT_TRUE(player->isDead);
    EXPECT_EQ(finalDeaths, 1);
    // One message covers the whole death: neither the popup nor giving up posts a second.
    EXPECT_EQ(HeardCount(K(E::ONPLAYERDEATH, *player)), 1);
    player->OnGiveUpPressed();  // a second press does nothing
    EXPECT_EQ(finalDeaths, 1);
}

TEST_F(DeathTest, AnAdvertResurrectsWithAThird) {
    FakeAdverts adverts;
    RewardedAdvert::SetCurrent(&adverts);
    Kill();
    player->OnResPressed();
    EXPECT_TRUE(player->adShowing);
    // Calling an empty std::function throws, so make sure that the button really handed over a
    // reward first.
    ASSERT_TRUE(adverts.pending);
    adverts.pending();
    EXPECT_FALSE(player->isDead);
    // 80 x 0.33 is 26.4, and the fraction is dropped.
    EXPECT_EQ(player->currentHealth, 26);  // 80 x 0.33
    EXPECT_FALSE(player->deathPopupOpen);
    EXPECT_TRUE(run.isResurrected);
    EXPECT_EQ(engine->clock.timeScale, 1.0f);

    Kill();  // the offer is used: this death is final
    EXPECT_FALSE(player->deathPopupOpen);
    EXPECT_EQ(finalDeaths, 1);
}

TEST_F(DeathTest, ResurrectionDuringTheEnemyTurnAlsoGivesInvincible) {
    player->currentHealth = 0;
    // The death is set by hand, not through TakeDamage, so no popup opens and Resurrect is tested
    // alone.
    player->isDead = true;
    turns->currentState = GameState::ENEMYTURN;
    player->Resurrect(0.5f);
    EXPECT_FALSE(player->isDead);
    EXPECT_EQ(player->currentHealth, 40);
    EXPECT_EQ(X(*player, T::INVINCIBLE), 1);

    // INVINCIBLE from the first half would still be there and spoil the last check, which expects
    // none on the player's turn.
    player->RemoveAllBuffDebuff();
    turns->currentState = GameState::PLAYERTURN;
    player->currentHealth = 0;
    player->Resurrect(0.5f);
    EXPECT_EQ(player->currentHealth, 40);
    EXPECT_FALSE(player->HasBuffDebuff(T::INVINCIBLE));
}

// A stand-in for the feather's own rule: half health back, then it is used up.
class TestFeather : public Relic {
public:
    void Proc() override {
        PlayerManager::instance->Resurrect(0.5f);
        X = -1;
    }
};

TEST_F(DeathTest, TheFeatherRevivesOnceBeforeThePopupIsOffered) {
    RelicFactory::Register<TestFeather>(RelicType::PHOENIXSFEATHER);
    player->GainRelic(RelicType::PHOENIXSFEATHER, 0);
    RelicFactory::Unregister(RelicType::PHOENIXSFEATHER);
    Kill();
    EXPECT_FALSE(player->isDead);
    EXPECT_EQ(player->currentHealth, 40);
    EXPECT_FALSE(player->deathPopupOpen);
    Kill();
    // The feather's revival does not use up the run's offer, so the second death still opens the
    // popup.
    EXPECT_TRUE(player->deathPopupOpen);
}

}  // namespace

// The end of a fight keeps health's share of the maximum in whole numbers: an unchanged maximum
// leaves it exactly as it was (in single precision 49/75 came back as 48, 53/100 as 52), and a
// maximum that drops back takes floor(health x new / old).
TEST(PlayerEndOfFightTest, HealthKeepsItsShareOfTheMaximumExactly) {
    // The bonus raises the maximum for the fight only; health is the value on the raised maximum,
    // just before the fight ends.
    struct Case { int maxHp, health, fightBonus, expected; };
    // The last case drops from 100 to 80: 50 x 80 / 100 = 40. The others have no bonus and must
    // come back unchanged.
    for (const Case c : {Case{75, 49, 0, 49}, Case{100, 53, 0, 53}, Case{100, 59, 0, 59}, Case{70, 70, 0, 70},
                         Case{80, 50, 20, 40}}) {
        // Each case builds a fight of its own, so no health or modifier carries over from the one
        // before.
        testsupport::Fight f = testsupport::Fight::with({"Strike"}, {"BlueGeonid"},
                                                                  {.health = c.maxHp, .assets = testsupport::kRuleContent});
        f.player->combatMaxHealthModifier = c.fightBonus;
        f.player->GetMaxHealth();
        // Set after the bonus and the read of the maximum, so that neither can move the health the
        // case starts from.
        f.player->currentHealth = c.health;
        f.player->EndOfCombat();
        EXPECT_EQ(f.player->currentHealth, c.expected) << c.health << "/" << c.maxHp + c.fightBonus;
    }
}

// The receiving side of a hit, armour and healing.
#include "core/GameSession.h"
#include "fight/CombatantFixture.h"
#include "fight/FightSession.h"

#include <gtest/gtest.h>

using namespace combatanttest;
using E = ObserverManager::EventType;
using T = BuffDebuffType;

namespace {

// One row sets up the enemy's statuses and the player's relics, then describes the hit. cardName
// matters because GOOP treats one card differently, and direct because EXPOSED and GOOP skip
// indirect hits.
struct ModifierCase {
    const char* name;
    std::vector<std::pair<T, int>> statuses;  // on the enemy
    std::vector<RelicType> playerRelics;
    bool direct;
    const char* cardName;
    int damage;
    int expected;
};

class TargetModifiers : public CombatantTest, public ::testing::WithParamInterface<ModifierCase> {};

TEST_P(TargetModifiers, APlayerHitOnAnEnemy) {
    const ModifierCase& c = GetParam();
    for (auto [type, amount] : c.statuses) enemy->ApplyBuffDebuff(type, amount);
    for (RelicType r : c.playerRelics) relics.Give(r);
    // Only the calculation is called, so a row tests the modifiers alone, without armour or health
    // loss.
    EXPECT_EQ(enemy->CalculateDamageTaken(c.damage, player, c.direct, c.cardName), c.expected);
}

// EXPOSED turns 10 into 15, or 17 with the mushroom. GOOP adds its amount, 8 + 3 = 11, and twice
// that for Brutal Slam, 8 + 6 = 14. With both, EXPOSED comes first: 8 becomes 12, then 15; the
// other way round, 11 x 1.5 would give 16. HARDSHELL halves and drops the fraction but leaves at
// least 1, so 9 becomes 4 while 3 and 1 both become 1; its amount of 2 is not subtracted. A
// negative hit ends at 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, TargetModifiers,
    ::testing::Values(
        ModifierCase{"Plain", {}, {}, true, "Strike", 10, 10},
        ModifierCase{"ExposedWithMagicMushroom", {{T::EXPOSED, 1}}, {RelicType::MAGICMUSHROOM}, true, "Strike", 10, 17},
        ModifierCase{"ExposedWithoutMushroom", {{T::EXPOSED, 1}}, {}, true, "Strike", 10, 15},
        ModifierCase{"ExposedIgnoredOnIndirectHit", {{T::EXPOSED, 1}}, {}, false, "", 10, 10},
        ModifierCase{"GoopBrutalSlamCountsTwice", {{T::GOOP, 3}}, {}, true, "Brutal Slam", 8, 14},
        ModifierCase{"GoopOtherCard", {{T::GOOP, 3}}, {}, true, "Strike", 8, 11},
        ModifierCase{"GoopIndirect", {{T::GOOP, 3}}, {}, false, "", 8, 8},
        ModifierCase{"ExposedBeforeGoop", {{T::EXPOSED, 1}, {T::GOOP, 3}}, {}, true, "Strike", 8, 15},
        ModifierCase{"HardShellThree", {{T::HARDSHELL, 2}}, {}, true, "Strike", 3, 1},
        ModifierCase{"HardShellOne", {{T::HARDSHELL, 2}}, {}, true, "Strike", 1, 1},
        ModifierCase{"HardShellNine", {{T::HARDSHELL, 2}}, {}, true, "Strike", 9, 4},
        ModifierCase{"NegativeHitIsZero", {}, {}, true, "Strike", -4, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The difficulty extra of an enemy attacker is rounded half up; a player attacker adds nothing.
TEST_F(CombatantTest, EnemyDifficultyExtraIsRoundedHalfUp) {
    // TestEnemy hands this field back from CalculateAdditionalDamage. 1.5 rounds to 2 and gives
    // 12, 1.4 rounds to 1 and gives 11; cutting off the fraction would give 11 for both.
    enemy->additionalDamage = 1.5f;
    EXPECT_EQ(player->CalculateDamageTaken(10, enemy, true), 12);
    enemy->additionalDamage = 1.4f;
    EXPECT_EQ(player->CalculateDamageTaken(10, enemy, true), 11);
    enemy->additionalDamage = 1.4f;
    EXPECT_EQ(player->CalculateDamageTaken(10, enemy, false), 11);  // added for any hit
    // Without an attacker there is nobody to ask for an extra, and the damage stays as it came.
    EXPECT_EQ(player->CalculateDamageTaken(10, nullptr, true), 10);
}

// An enemy move arrives uncalculated and gets the target's modifiers inside TakeDamage; a
// card's hit arrives calculated and is not modified twice.
TEST_F(CombatantTest, TakeDamageAppliesModifiersOnlyWhenNotYetCalculated) {
    player->ApplyBuffDebuff(T::EXPOSED, 2);
    // The last argument says whether the damage is already calculated. Here it is not, so EXPOSED
    // raises 10 to 15.
    player->TakeDamage(10, enemy, true, false);
    EXPECT_EQ(player->currentHealth, 50 - 15);

    enemy->ApplyBuffDebuff(T::EXPOSED, 2);
    // Already calculated, so 10 lands as 10 although the enemy is EXPOSED. Modifying it again
    // would cost 15.
    enemy->TakeDamage(10, player, true, true);
    EXPECT_EQ(enemy->currentHealth, 40 - 10);
    // The statistic belongs to the attacking player and counts only the hit on the enemy, not the
    // one the player took before.
    EXPECT_EQ(player->statistics[RunStatistic::DAMAGEDEALT], 10);
}

// armourEventData is not the armour left. It is the amount blocked when nothing gets through, and
// 0 as soon as health is lost: 9 armour against 4 posts 4, but 5 against 8 posts 0 although 5 were
// absorbed.
struct ArmourCase {
    const char* name;
    int armour;
    int hit;
    int healthLost;
    int armourLeft;
    int blockedCount;
    int armourEventData;
};

class ArmourBlock : public CombatantTest, public ::testing::WithParamInterface<ArmourCase> {};

TEST_P(ArmourBlock, ArmourAbsorbsFirst) {
    const ArmourCase& c = GetParam();
    enemy->currentArmour = c.armour;
    Listen({K(E::ONARMOURUPDATED, enemy), K(E::HPDAMAGETAKEN, enemy), K(E::DIRECTDAMAGEGIVEN, player)});
    enemy->TakeDamage(c.hit, player, true, true);
    EXPECT_EQ(enemy->currentHealth, 40 - c.healthLost);
    EXPECT_EQ(enemy->currentArmour, c.armourLeft);
    // A hit counts as fully blocked when it costs no health, which includes a hit of 0 on an enemy
    // without armour.
    EXPECT_EQ(board->fullyBlockedAttackCount, c.blockedCount);
    // The armour event comes first, even when there was no armour to change. The health event
    // appears only for a real loss, and the attacker's event closes the list even with 0.
    std::vector<std::string> expected{K(E::ONARMOURUPDATED, enemy) + ":" + std::to_string(c.armourEventData)};
    if (c.healthLost > 0) expected.push_back(K(E::HPDAMAGETAKEN, enemy) + ":" + std::to_string(c.healthLost));
    expected.push_back(K(E::DIRECTDAMAGEGIVEN, player) + ":" + std::to_string(c.healthLost));
    EXPECT_EQ(log, expected);
    // The sound depends on the armour before the hit, so it plays for a partial block as well as
    // for a full one.
    EXPECT_EQ(CueCount(enemy, fightcues::Cue::ARMORDAMAGESOUND), c.armour > 0 ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, ArmourBlock,
                         ::testing::Values(ArmourCase{"FullBlock", 5, 5, 0, 0, 1, 5},
                                           ArmourCase{"PartialBlock", 5, 8, 3, 0, 0, 0},
                                           ArmourCase{"ArmourLeftOver", 9, 4, 0, 5, 1, 4},
                                           ArmourCase{"NoArmour", 0, 6, 6, 0, 0, 0},
                                           ArmourCase{"ZeroHitCountsAsBlocked", 0, 0, 0, 0, 1, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// 995 + 10 would be 1005 and stops at 999. Without a board the gain is dropped as a whole, not
// just left uncounted.
TEST_F(CombatantTest, ArmourIsCappedAndNeedsABoard) {
    enemy->currentArmour = 995;
    enemy->GainArmour(10);
    EXPECT_EQ(enemy->currentArmour, 999);

    BoardManager::instance = nullptr;  // outside a fight
    player->GainArmour(5);
    EXPECT_EQ(player->currentArmour, 0);
}

TEST_F(CombatantTest, PlayerArmourGainFeedsTheBoardAndTheRun) {
    Listen({K(E::ONARMOURGAINED), K(E::ONARMOURUPDATED, player)});
    player->GainArmour(6);
    // Both totals belong to the player's side: the board's sum and the run statistic take the 6,
    // and the enemy's 4 further down leaves the board's sum alone.
    EXPECT_EQ(board->totalAmorUsed, 6);
    EXPECT_EQ(player->statistics[RunStatistic::ARMORGAINED], 6);
    // The general event, whose key has no id, goes out before the one keyed to the player.
    EXPECT_EQ(log, (std::vector<std::string>{K(E::ONARMOURGAINED) + ":6", K(E::ONARMOURUPDATED, player) + ":6"}));
    enemy->GainArmour(4);
    EXPECT_EQ(board->totalAmorUsed, 6);
}

// Each row starts with 7 armour. creatureName is part of the rule, as an enemy named Warforged
// keeps its armour without any status.
struct ResetCase {
    const char* name;
    bool onPlayer;
    const char* creatureName;
    bool hoarder;
    bool dragonHelm;
    int armourAfter;
};

class ArmourReset : public CombatantTest, public ::testing::WithParamInterface<ResetCase> {};

TEST_P(ArmourReset, AtTheEndOfTheOpponentsTurn) {
    const ResetCase& c = GetParam();
    // The casts give both branches the common type Character*, which the conditional operator
    // needs for two unrelated subclasses.
    Character* who = c.onPlayer ? static_cast<Character*>(player) : static_cast<Character*>(enemy);
    who->creatureName = c.creatureName;
    if (c.hoarder) who->ApplyBuffDebuff(T::HOARDER, 1);
    if (c.dragonHelm) relics.Give(RelicType::DRAGONHELM);
    who->currentArmour = 7;
    // Drops whatever was heard during setup, so that the count below covers only the end of the
    // turn.
    cues->heard.clear();
    // Binds the handler by its name to this one combatant. The same event serves player and enemy
    // here, so the rows differ only in who listens and what they carry.
    ObserverManager::GetInstance().AddObserver(K(E::ENDOFENEMYTURN), "EndOfOpponentTurn", who->GetEntity());
    ObserverManager::GetInstance().PostMessage(K(E::ENDOFENEMYTURN));
    EXPECT_EQ(who->currentArmour, c.armourAfter);
    EXPECT_EQ(CueCount(who, fightcues::Cue::PROCSOUND), c.hoarder ? 1 : 0);  // HOARDER procs instead
}

// DRAGONHELM halves 7 to 3, dropping the fraction. HOARDER outranks it and keeps all 7, and the
// relic does nothing for an enemy, which loses everything.
INSTANTIATE_TEST_SUITE_P(Cases, ArmourReset,
                         ::testing::Values(ResetCase{"PlayerLosesAll", true, "", false, false, 0},
                                           ResetCase{"HoarderKeepsAll", true, "", true, true, 7},
                                           ResetCase{"DragonHelmHalves", true, "", false, true, 3},
                                           ResetCase{"EnemyLosesAll", false, "BlueGeonid", false, true, 0},
                                           ResetCase{"WarforgedKeepsAll", false, "Warforged", false, false, 7}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CombatantTest, InvincibleTargetIgnoresTheWholeHit) {
    enemy->ApplyBuffDebuff(T::INVINCIBLE, 1);
    enemy->currentArmour = 3;
    // The armour event is on the list because an ordinary hit posts it even when it blocks
    // nothing. An empty log therefore shows that the hit ended before armour was looked at.
    Listen({K(E::DIRECTDAMAGETAKEN, enemy), K(E::DIRECTDAMAGETAKEN), K(E::ONARMOURUPDATED, enemy)});
    enemy->TakeDamage(20, player, true, false);
    // A second hit, indirect and without an attacker, meets the same single INVINCIBLE: the first
    // hit has not used it up.
    enemy->TakeDamage(20, nullptr, false, false);
    EXPECT_EQ(enemy->currentHealth, 40);
    EXPECT_EQ(enemy->currentArmour, 3);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(player->statistics[RunStatistic::DAMAGEDEALT], 0);
}

// healthLost is the loss after both relics. The bracelet is expected to proc in each row, so only
// the count for HOLYBONE varies.
struct RelicLossCase {
    const char* name;
    bool direct;
    int hit;
    int healthLost;
    int holyBoneProcs;
};

class PlayerLossRelics : public CombatantTest, public ::testing::WithParamInterface<RelicLossCase> {};

TEST_P(PlayerLossRelics, CopperBraceletThenHolyBone) {
    const RelicLossCase& c = GetParam();
    relics.Give(RelicType::COPPERBRACELET);
    relics.Give(RelicType::HOLYBONE);
    Listen({K(E::PLAYERLOSEHP), K(E::HPDAMAGETAKEN, player)});
    // An indirect hit goes in without an attacker. The damage is passed as calculated, which
    // leaves the two relics as the only thing that changes it.
    player->TakeDamage(c.hit, c.direct ? enemy : nullptr, c.direct, true);
    EXPECT_EQ(player->currentHealth, 50 - c.healthLost);
    EXPECT_EQ(relics.ProcCount(RelicType::COPPERBRACELET), 1);
    EXPECT_EQ(relics.ProcCount(RelicType::HOLYBONE), c.holyBoneProcs);
    const std::string lost = std::to_string(c.healthLost);
    // A loss brought to nothing is no loss: nothing is posted, so nothing counts it.
    const std::vector<std::string> posted =
        c.healthLost == 0 ? std::vector<std::string>{}
                          : std::vector<std::string>{K(E::PLAYERLOSEHP) + ":" + lost, K(E::HPDAMAGETAKEN, player) + ":" + lost};
    EXPECT_EQ(log, posted);
}

// The bracelet takes off 3 first, and the bone then cuts a small direct loss to 1. Direct 8
// becomes 5, then 1; direct 9 becomes 6, too much for the bone. Direct 4 is already 1 after the
// bracelet, yet the bone still procs. Indirect 8 stops at 5, since the bone ignores indirect hits.
// Direct 2 falls to 0, not below, and leaves the bone nothing to act on.
INSTANTIATE_TEST_SUITE_P(Cases, PlayerLossRelics,
                         ::testing::Values(RelicLossCase{"DirectFour", true, 4, 1, 1},
                                           RelicLossCase{"DirectEight", true, 8, 1, 1},
                                           RelicLossCase{"DirectNine", true, 9, 6, 0},
                                           RelicLossCase{"IndirectEight", false, 8, 5, 0},
                                           RelicLossCase{"DirectTwoBraceletMakesZeroAndNothingIsLost", true, 2, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CombatantTest, PocketWatchCancelsOnlyTheFirstLoss) {
    relics.Give(RelicType::POCKETWATCH, 0);
    Listen({K(E::PLAYERLOSEHP), K(E::HPDAMAGETAKEN, player)});
    player->TakeDamage(6, enemy, true, true);
    EXPECT_EQ(player->currentHealth, 50);
    // A cancelled loss is silent: neither the general event nor the one keyed to the player is
    // posted.
    EXPECT_TRUE(log.empty());
    // The same hit again now costs its full 6, and the proc count stays at 1.
    player->TakeDamage(6, enemy, true, true);
    EXPECT_EQ(player->currentHealth, 44);
    EXPECT_EQ(relics.ProcCount(RelicType::POCKETWATCH), 1);
}

// One card hit of 7 on an enemy with 2 armour, event by event.
TEST_F(CombatantTest, EventOrderOfOneHit) {
    enemy->currentArmour = 2;
    // Subscribes to the keys of both combatants and their statuses, so an unexpected extra event
    // fails the comparison just as a missing one does.
    ListenToAll();
    enemy->TakeDamage(7, player, true, true);
    // Armour takes 2 of the 7, and the health events carry the remaining 5. The armour event
    // carries 0 because health was lost. DIRECTDAMAGETAKEN carries the attacker instead of a
    // number and goes out twice, first under the enemy's id and then without one. Listeners that
    // read the payload depend on these types.
    EXPECT_EQ(log, (std::vector<std::string>{
                       K(E::ONARMOURUPDATED, enemy) + ":0",
                       K(E::HPDAMAGETAKEN, enemy) + ":5",
                       K(E::DIRECTHPDAMAGETAKEN, enemy) + ":5",
                       K(E::DIRECTHPDAMAGEGIVEN, player) + ":5",
                       K(E::DIRECTDAMAGETAKEN, enemy) + At(player),
                       K(E::DIRECTDAMAGETAKEN) + At(player),
                       K(E::DIRECTDAMAGEGIVEN, player) + ":5",
                   }));
    EXPECT_EQ(enemy->currentHealth, 35);
    EXPECT_EQ(enemy->GetMaxHealth(), 40);

    // An indirect hit on the player without an attacker: no direct events at all.
    log.clear();
    player->TakeDamage(4, nullptr, false, false);
    EXPECT_EQ(log, (std::vector<std::string>{K(E::ONARMOURUPDATED, player) + ":0", K(E::PLAYERLOSEHP) + ":4",
                                             K(E::HPDAMAGETAKEN, player) + ":4"}));
    EXPECT_EQ(CueCount(player, fightcues::Cue::CAMERASHAKE), 0);
    // The same amount, but direct and from an enemy: only now does the camera shake, and the count
    // of 1 shows the earlier hit added nothing.
    player->TakeDamage(4, enemy, true, false);
    EXPECT_EQ(CueCount(player, fightcues::Cue::CAMERASHAKE), 1);
    EXPECT_EQ(CueCount(player, fightcues::Cue::TAKEDAMAGEANIMATION), 1);
}

TEST_F(CombatantTest, DeathComesBeforeTheEventsOfTheKillingLoss) {
    Listen({K(E::HPDAMAGETAKEN, enemy)});
    // 55 against 40 health: the health stops at 0, while Die and the event both carry the full 55,
    // overkill included.
    enemy->TakeDamage(55, player, true, true);
    EXPECT_EQ(enemy->currentHealth, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"Die(55)", K(E::HPDAMAGETAKEN, enemy) + ":55"}));

    // A dead combatant loses, heals and takes statuses no more.
    log.clear();
    // These calls rely on isDead, which TestEnemy sets in its own Die. TestPlayer's Die only logs,
    // so the same steps on the player would not start from a dead combatant.
    enemy->LoseHealth(5, player, true);
    enemy->Heal(10);
    enemy->ApplyBuffDebuff(T::WEAK, 1);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(enemy->currentHealth, 0);
    EXPECT_FALSE(enemy->HasBuffDebuff(T::WEAK));
}

// healed is what remains of a heal of 10 after the factors. inEncounter matters because
// POMEGRANATE works only during a fight.
struct HealCase {
    const char* name;
    bool lessHeal;
    bool pomegranate;
    bool inEncounter;
    int healed;
};

class PlayerHeal : public CombatantTest, public ::testing::WithParamInterface<HealCase> {};

TEST_P(PlayerHeal, FactorsApplyInOrderAndTruncate) {
    const HealCase& c = GetParam();
    // Low enough that even the largest heal, 15, stays under the maximum of 50, so the cap never
    // hides a factor.
    player->currentHealth = 20;
    player->lessHeal = c.lessHeal;
    player->inEncounter = c.inEncounter;
    if (c.pomegranate) relics.Give(RelicType::POMEGRANATE);
    Listen({K(E::ONHEALGAINED, player)});
    player->Heal(10);
    EXPECT_EQ(player->currentHealth, 20 + c.healed);
    EXPECT_EQ(player->statistics[RunStatistic::HEALRESTORED], c.healed);
    EXPECT_EQ(relics.ProcCount(RelicType::POMEGRANATE), c.pomegranate && c.inEncounter ? 1 : 0);
    // The event names the healed character, not the amount, and is posted once whichever factors
    // applied.
    EXPECT_EQ(log, (std::vector<std::string>{K(E::ONHEALGAINED, player) + At(player)}));
}

// The challenge cuts 10 to 6 and POMEGRANATE adds half, making 15 alone or 9 after the cut.
// Outside a fight the relic neither heals more nor procs.
INSTANTIATE_TEST_SUITE_P(Cases, PlayerHeal,
                         ::testing::Values(HealCase{"Plain", false, false, true, 10},
                                           HealCase{"LessHeal", true, false, true, 6},
                                           HealCase{"Pomegranate", false, true, true, 15},
                                           HealCase{"LessHealThenPomegranate", true, true, true, 9},
                                           HealCase{"PomegranateOutsideAFight", false, true, false, 10}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CombatantTest, HealIsCappedButCountsInFull) {
    player->currentHealth = 45;
    // Only 5 of the 10 fit below the maximum, yet the statistic takes all 10.
    player->Heal(10);
    EXPECT_EQ(player->currentHealth, 50);
    EXPECT_EQ(player->statistics[RunStatistic::HEALRESTORED], 10);
    EXPECT_EQ(player->GetMaxHealth(), 50);

    // Fight-only maximum health.
    player->LoseMaxHealth(8);
    EXPECT_EQ(player->GetMaxHealth(), 42);
    // Refills to the reduced maximum, 50 - 8 = 42, and not to the base of 50.
    player->RefillHealth();
    EXPECT_EQ(player->currentHealth, 42);
}

// Event keys contain the id, so two combatants sharing one would hear each other's events. The
// counter holds the last id given out, and a new combatant gets exactly one more than the enemy.
TEST_F(CombatantTest, IdsAreUniqueAndGrow) {
    EXPECT_GT(enemy->id, player->id);
    auto& another = world().Create("Another").Add<TestEnemy>();
    another.Initialize();
    EXPECT_EQ(another.id, FightSession::Current().idCounter);
    EXPECT_EQ(another.id, enemy->id + 1);
}

}  // namespace

namespace {

TEST_F(CombatantTest, HealthBarEasesTowardTheShareWhileTheGlowJumps) {
    enemy->TakeDamage(20, player, true, true);
    Step();
    // 20 of 40 health is a share of 0.5. After one frame the glow is already there, while the bar
    // is still somewhere between 1 and 0.5.
    EXPECT_FLOAT_EQ(enemy->healthBarGlowFill, 0.5f);
    EXPECT_GT(enemy->healthBarFillValue, 0.5f);
    EXPECT_LT(enemy->healthBarFillValue, 1.0f);
    // Plenty of frames for the bar to settle. The check allows only float rounding, so the bar
    // must really arrive and not just come close.
    Step(600);
    EXPECT_FLOAT_EQ(enemy->healthBarFillValue, 0.5f);
}

}  // namespace

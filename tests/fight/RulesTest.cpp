// The rules files as plain functions: what the card faces and the status panels will call
// without a hand card, and the reads that the statuses still to come will call.
#include "fight/CombatantFixture.h"
#include "fight/rules/Armour.h"
#include "fight/rules/DamageDealt.h"
#include "fight/rules/DamageTaken.h"

#include <gtest/gtest.h>

using namespace combatanttest;
using T = BuffDebuffType;

namespace {

// A card's live numbers come from the player's state alone; aimed, the target's modifiers
// follow, with the card's name (a goop doubler counts the goop twice).
TEST_F(CombatantTest, CardNumbersNeedNoHandCard) {
    namespace dealt = rules::DamageDealt;
    player->ApplyBuffDebuff(T::POWER, 2);
    EXPECT_EQ(dealt::CardLine(6, player), 8);
    player->ApplyBuffDebuff(T::WEAK, 1);
    EXPECT_EQ(dealt::CardLine(6, player), 6);  // trunc(8 x 0.75)
    enemy->ApplyBuffDebuff(T::GOOP, 3);
    EXPECT_EQ(dealt::CardLine(6, player, enemy, "Strike"), 9);
    EXPECT_EQ(dealt::CardLine(6, player, enemy, "Brutal Slam"), 12);
    EXPECT_EQ(dealt::CardLine(-20, player), 0);
    EXPECT_EQ(dealt::CardLine(6, nullptr), 6);

    player->ApplyBuffDebuff(T::TOUGHNESS, 1);
    EXPECT_EQ(rules::Armour::CardLine(5, player), 6);
    player->ApplyBuffDebuff(T::FRAGILE, 1);
    EXPECT_EQ(rules::Armour::CardLine(5, player), 4);  // trunc(6 x 0.75)
}

struct SlimeCase {
    const char* name;
    T form;
    int slimeX;
    int efficiency;  // 0: the player has none
    int expected;
};

class SlimeStrength : public CombatantTest, public ::testing::WithParamInterface<SlimeCase> {};

TEST_P(SlimeStrength, IsTheFormsBaseAndThePlayersEfficiency) {
    const SlimeCase& c = GetParam();
    if (c.efficiency) player->ApplyBuffDebuff(T::EFFICIENCY, c.efficiency);
    EXPECT_EQ(rules::DamageDealt::SlimeStrength(c.form, c.slimeX, player), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, SlimeStrength,
                         ::testing::Values(SlimeCase{"Brute", T::BRUTESLIME, 3, 3, 6},
                                           SlimeCase{"ChaoticHalfRoundedUp", T::CHAOTICSLIME, 2, 3, 4},
                                           SlimeCase{"ChaoticEven", T::CHAOTICSLIME, 2, 4, 4},
                                           SlimeCase{"NoEfficiency", T::DEFENDERSLIME, 5, 0, 5}),
                         [](const auto& info) { return std::string(info.param.name); });

// The helmet pays before the rolling strike, which pays before health; "{SLAM}" shows 3 only
// when health pays.
TEST_F(CombatantTest, WhoPaysForASlam) {
    using rules::DamageTaken::SlamPayer;
    namespace taken = rules::DamageTaken;
    EXPECT_EQ(taken::WhoPaysForSlam(player), SlamPayer::HEALTH);
    EXPECT_EQ(taken::SlamSelfDamage(player), 3);
    player->ApplyBuffDebuff(T::ROLLINGSTRIKE, 2);
    EXPECT_EQ(taken::WhoPaysForSlam(player), SlamPayer::ROLLINGSTRIKE);
    EXPECT_EQ(taken::SlamSelfDamage(player), 0);
    relics.Give(RelicType::WRESTLINGHELMET);
    EXPECT_EQ(taken::WhoPaysForSlam(player), SlamPayer::WRESTLINGHELMET);
    EXPECT_EQ(taken::WhoPaysForSlam(nullptr), SlamPayer::WRESTLINGHELMET);
    EXPECT_TRUE(relics.procs.empty()) << "asking who pays costs nothing";
}

TEST_F(CombatantTest, RelentlessGoopSavesTheGoop) {
    enemy->ApplyBuffDebuff(T::GOOP, 4);
    EXPECT_TRUE(rules::DamageTaken::GoopIsConsumed(*enemy));
    enemy->ApplyBuffDebuff(T::RELENTLESSGOOP, 1);
    EXPECT_FALSE(rules::DamageTaken::GoopIsConsumed(*enemy));
}

}  // namespace

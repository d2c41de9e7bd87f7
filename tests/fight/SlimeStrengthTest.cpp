// A slime form's strength: its slimeX plus the player's EFFICIENCY, half of it rounded up for
// the chaotic slime (whose act hits every enemy).
#include "fight/CharacterBuffDebuff.h"
#include "fight/PlayerManager.h"
#include "fight/rules/DamageDealt.h"
#include "support/Fight.h"

#include <gtest/gtest.h>

TEST(SlimeStrengthTest, SlimeXPlusTheEfficiencyShareOfTheForm) {
    struct Case {
        BuffDebuffType form;
        int efficiency;  // 0: the player has none
        int strength;
    };
    const Case cases[] = {
        {BuffDebuffType::BRUTESLIME, 0, 3},   {BuffDebuffType::BRUTESLIME, 3, 6},
        {BuffDebuffType::CHAOTICSLIME, 0, 2}, {BuffDebuffType::CHAOTICSLIME, 3, 4},  // 2 + (3 + 1) / 2
        {BuffDebuffType::CHAOTICSLIME, 4, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(BuffDebuffTypeName(c.form)) + " efficiency " + std::to_string(c.efficiency));
        testsupport::Fight f = testsupport::Fight::with({"Strike", "Strike", "Strike", "Strike"}, {"BlueGeonid"},
                                                        {.playerClass = Card::Class::SLIME, .assets = testsupport::kRuleContent});
        ASSERT_TRUE(f.Begin());
        if (c.efficiency) f.player->ApplyBuffDebuff(BuffDebuffType::EFFICIENCY, c.efficiency);
        f.player->ApplyBuffDebuff(c.form, 0);  // splits the form off into the slots
        ASSERT_FALSE(f.player->slimes.empty());
        EXPECT_EQ(rules::DamageDealt::SlimeStrength(*f.player->slimes.front()), c.strength);
    }
}

// The combatants' widgets: made and written by the screen from the fight's numbers, and not at
// all without a screen.
#include "fight/CharacterBuffDebuff.h"
#include "fight/Relic.h"
#include "presentation/CombatantWidgets.h"
#include "presentation/FightScreen.h"
#include "support/Fight.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using testsupport::Fight;
using T = BuffDebuffType;

// Finds the widgets the installed screen keeps for a combatant, so FightScreen::Install must have
// run, and a frame too if the widgets are to exist. A missing set is reported as a failure, but
// the test goes on with an empty set instead of following a null pointer.
const CombatantWidgets::Widgets& Of(const Character& c) {
    const CombatantWidgets::Widgets* w = FightScreen::instance->Widgets().Of(c);
    EXPECT_NE(w, nullptr) << "no widgets yet";
    // Static because the function returns a reference, which must outlive the call.
    static const CombatantWidgets::Widgets none;
    return w ? *w : none;
}

// May return null when the reference leads to no object. Text checks for that; tests that use the
// result directly rely on the widget being there.
eng::ScreenObject* Obj(const eng::ScreenRef& ref) { return ref.Get(eng::E().screens); }

std::string Text(const eng::ScreenRef& ref) {
    const eng::ScreenObject* o = Obj(ref);
    return o ? o->text : "<none>";
}

// The number a status icon shows.
std::string IconNumber(const CharacterBuffDebuff& status) {
    // The picture and the number are children of the same icon, so the number is reached through
    // the picture's parent.
    const eng::ScreenObject* pic = FightScreen::instance->Widgets().StatusPicture(status);
    const eng::ScreenObject* text = pic ? pic->Parent()->FindChild("Text") : nullptr;
    return text ? text->text : "<none>";
}

}  // namespace

// No FightScreen is installed here. The status and the relic are given because each would need an
// icon, and the frames give anything that makes widgets late the time to do so.
TEST(CombatantWidgetsTest, WithoutAScreenNoWidgetIsMade) {
    Fight f = Fight::with({"Strike", "Strike", "Strike", "Strike"}, {"BlueGeonid"});
    ASSERT_TRUE(f.Begin());
    f.player->ApplyBuffDebuff(T::WEAK, 2);
    f.player->GainRelic(RelicType::GARLIC, 0);
    f.G().RunFrames(3);
    for (const Character* c : {static_cast<const Character*>(f.player), static_cast<const Character*>(f.enemies[0])}) {
        const eng::ScreenObject& root = c->GetEntity().Screen();
        for (const char* widget : {"HealthBarText", "ArmourImage", "CharacterName", "BuffDebuffContainer", "Intention",
                                   "ManaBarText", "CoinText", "RelicContainerLeft", "SlimeSlot0"})
            EXPECT_EQ(root.FindChild(widget), nullptr) << widget;
    }
    // ScreenIfAny may answer null, and null is the result wanted: the status and the relic exist
    // in the fight with no screen object of their own.
    EXPECT_EQ(f.player->GetBuffDebuffFromType(T::WEAK)->GetEntity().ScreenIfAny(), nullptr);
    EXPECT_EQ(f.player->relics.back()->GetEntity().ScreenIfAny(), nullptr);
    EXPECT_EQ(eng::E().screens.FindByName("ResurrectionPanel"), nullptr);
}

TEST(CombatantWidgetsTest, TheWidgetsShowTheFightsNumbers) {
    Fight f = Fight::with({"Strike", "Strike", "Strike", "Strike"}, {"BlueGeonid"});
    FightScreen::Install(f.E());
    ASSERT_TRUE(f.Begin());
    Enemy& enemy = *f.enemies[0];
    PlayerManager& player = *f.player;

    // Health and mana are written straight into the fields, so no call announces the change. The
    // one frame run below has to pick up the numbers by reading them.
    enemy.currentHealth -= 3;
    enemy.GainArmour(7);
    player.currentMana = 2;
    player.GainCoinAmount(12);
    player.ApplyBuffDebuff(T::WEAK, 2);
    player.ApplyBuffDebuff(T::POWER, -1);
    f.G().RunFrames(1);

    const auto& e = Of(enemy);
    EXPECT_EQ(Text(e.healthText), std::to_string(enemy.currentHealth) + " / " + std::to_string(enemy.GetMaxHealth()));
    EXPECT_EQ(Text(e.armourText), "7");
    EXPECT_EQ(Text(e.name), enemy.creatureName);
    EXPECT_EQ(Text(e.intentionNumber), enemy.IntentionNumberText());
    EXPECT_EQ(Obj(e.intentionImage)->visible, enemy.intentionVisible);

    const auto& p = Of(player);
    EXPECT_EQ(Text(p.manaText), "2 / " + std::to_string(player.baseMaxMana));
    EXPECT_EQ(Text(p.coinText), std::to_string(player.GetCoinAmount()));
    EXPECT_EQ(IconNumber(*player.GetBuffDebuffFromType(T::WEAK)), "2");
    // A counter's icon shows only off zero, a loss in red.
    const eng::ScreenObject* power = Obj(p.counterIcons[0]);
    EXPECT_TRUE(power->visible);
    EXPECT_EQ(IconNumber(*player.power), "-1");
    // Compares the channels instead of an exact colour, so the shade of red may change without
    // breaking the test.
    EXPECT_GT(power->FindChild("Text")->textColor.r, power->FindChild("Text")->textColor.g);
    EXPECT_FALSE(Obj(p.counterIcons[1])->visible);  // TOUGHNESS at 0

    // A dead enemy's bar, name and intention go at once.
    enemy.TakeDamage(999, &player, false);
    f.G().RunFrames(1);
    // Without this return, the references below could lead to objects already gone, and Obj would
    // hand back null to be followed.
    if (enemy.GetEntity().IsDestroying()) return;  // gone already with its widgets
    EXPECT_FALSE(Obj(e.healthText)->visible);
    EXPECT_FALSE(Obj(e.name)->visible);
    EXPECT_FALSE(Obj(e.intentionImage)->visible);
}

TEST(CombatantWidgetsTest, RelicsAlternateColumnsStartingRight) {
    Fight f = Fight::with({"Strike", "Strike", "Strike", "Strike"}, {"BlueGeonid"});
    FightScreen::Install(f.E());
    ASSERT_TRUE(f.Begin());
    // The player may already hold relics from the start of the fight, so the columns are checked
    // against this count plus the three new ones.
    const size_t before = f.player->relics.size();
    for (RelicType r : {RelicType::PIPE, RelicType::GARLIC, RelicType::QUILL}) f.player->GainRelic(r, 0);
    f.G().RunFrames(1);
    const auto& p = Of(*f.player);
    const size_t right = Obj(p.relicsRight)->Children().size();
    const size_t left = Obj(p.relicsLeft)->Children().size();
    EXPECT_EQ(right + left, before + 3);
    // Filling in turn from the right leaves the columns equal for an even total and the right one
    // ahead by one for an odd total: 3 relics stand 2 and 1, 4 stand 2 and 2.
    EXPECT_TRUE(right == left || right == left + 1) << right << " right, " << left << " left";
    // Each relic's icon is its own entity's: a tap on it reaches the relic.
    for (const Relic* relic : f.player->relics) {
        const eng::ScreenObject* icon = relic->GetEntity().ScreenIfAny();
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->image, "Relics/" + std::string(RelicTypeName(relic->type)));
    }
}

// Slot 0 holds the newest slime; a fourth split absorbs the oldest and the others move along.
TEST(CombatantWidgetsTest, SlimesStandInTheirSlotsByAge) {
    Fight f = Fight::with({"Strike", "Strike", "Strike", "Strike"}, {"BlueGeonid"});
    FightScreen::Install(f.E());
    ASSERT_TRUE(f.Begin());
    for (T slime : {T::BRUTESLIME, T::CHAOTICSLIME, T::DEFENDERSLIME}) {
        // Each split gets its own frame, so every slime has an icon in a slot before the next one
        // pushes it along.
        f.player->Split(slime);
        f.G().RunFrames(1);
    }
    // Before this split the slots hold DEFENDERSLIME, CHAOTICSLIME and BRUTESLIME. Afterwards they
    // hold ACIDICSLIME, DEFENDERSLIME and CHAOTICSLIME, and BRUTESLIME, the oldest, is absorbed.
    f.player->Split(T::ACIDICSLIME);
    f.G().RunFrames(1);
    const auto& p = Of(*f.player);
    ASSERT_EQ(f.player->slimes.size(), 3u);
    EXPECT_EQ(f.player->slimes[0]->type, T::ACIDICSLIME);
    for (size_t i = 0; i < f.player->slimes.size(); ++i) {
        const eng::ScreenObject* icon = f.player->slimes[i]->GetEntity().ScreenIfAny();
        ASSERT_NE(icon, nullptr);
        // The icon must hang under the slot that matches the slime's place in the list, so a slime
        // that moves along has to take its icon to a new parent.
        EXPECT_EQ(icon->Parent(), Obj(p.slimeSlots[i])) << i;
    }
    EXPECT_TRUE(Obj(p.slimeSlots[0])->visible);  // shown while the player holds a slime
}

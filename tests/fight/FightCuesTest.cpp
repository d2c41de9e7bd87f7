// What a fight tells the screen is posted on the bus: a fight with no screen at all hears every
// cue there, about the right combatant, in the order the rules ask for them.
#include "fight/CombatantFixture.h"
#include "fight/FightCues.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace combatanttest;
using T = BuffDebuffType;

namespace {

// One happening and the exact text of the cues it must post. The whole text is compared, so a
// missing, extra or misplaced cue fails the case.
struct CueCase {
    const char* name;
    std::function<void(TestPlayer& player, TestEnemy& enemy)> act;
    const char* heard;  // cue@whom[:detail] ...
};

class FightCuesTest : public CombatantTest {
protected:
    // Joins the log into one line, for example PROCEFFECT@enemy:WEAK DEBUFFSOUND@enemy. A cue
    // about neither combatant gets no @ part, so a wrong id shows up as a mismatch.
    std::string Heard() const {
        std::string text;
        for (const testsupport::CueLog::Heard& h : cues->heard) {
            if (!text.empty()) text += ' ';
            text += ObserverManager::Name(h.cue);
            if (h.combatant == player->id) text += "@player";
            if (h.combatant == enemy->id) text += "@enemy";
            if (!h.detail.empty()) text += ":" + h.detail;
        }
        return text;
    }
};

TEST_F(FightCuesTest, EachHappeningPostsItsCuesWithNoScreenInstalled) {
    // The cases share one player and one enemy and run in this order, so state carries over: the
    // last one needs the THORN that the buff case gave, and moving it up would leave it no status
    // to fire.
    const CueCase cases[] = {
        {"an enemy's direct hit on the player", [](TestPlayer& p, TestEnemy& e) { p.TakeDamage(5, &e, true, true); },
         "CAMERASHAKE@player DAMAGESOUND@player TAKEDAMAGEANIMATION@player"},
        {"an indirect loss shakes nothing", [](TestPlayer& p, TestEnemy&) { p.TakeDamage(5, nullptr, false, false); },
         "DAMAGESOUND@player"},
        {"a hit the armour stops",
         [](TestPlayer& p, TestEnemy& e) {
             // 10 armour covers all 4 damage, so no health is lost and only the armour sound is
             // posted.
             e.currentArmour = 10;
             e.TakeDamage(4, &p, true, true);
         },
         "ARMORDAMAGESOUND@enemy"},
        {"a hit through the armour",
         [](TestPlayer& p, TestEnemy& e) {
             // Set afresh, whatever the case before left: 3 of the 5 damage is stopped and 2 gets
             // through, hence both sounds, armour first.
             e.currentArmour = 3;
             e.TakeDamage(5, &p, true, true);
         },
         "ARMORDAMAGESOUND@enemy DAMAGESOUND@enemy"},
        {"a heal", [](TestPlayer&, TestEnemy& e) { e.Heal(3); }, "HEALSOUND@enemy"},
        {"a buff on the player", [](TestPlayer& p, TestEnemy&) { p.ApplyBuffDebuff(T::THORN, 1); },
         "PROCEFFECT@player:THORN BUFFSOUND@player"},
        {"a debuff on an enemy", [](TestPlayer&, TestEnemy& e) { e.ApplyBuffDebuff(T::WEAK, 2); },
         "PROCEFFECT@enemy:WEAK DEBUFFSOUND@enemy DEBUFFEFFECT@enemy"},
        {"goop on an enemy", [](TestPlayer&, TestEnemy& e) { e.ApplyBuffDebuff(T::GOOP, 2); },
         "PROCEFFECT@enemy:GOOP GOOPEFFECT@enemy"},
        {"a status that fires (the THORN given above)",
         [](TestPlayer& p, TestEnemy&) { p.GetBuffDebuffFromType(T::THORN)->Proc(); },
         "PROCSOUND@player PROCEFFECT@player:THORN"},
    };
    for (const CueCase& c : cases) {
        // Drops the cues of the case before, but not its effects on the combatants.
        cues->heard.clear();
        c.act(*player, *enemy);
        EXPECT_EQ(Heard(), c.heard) << c.name;
    }
    // The bus carried them with no fight screen: nothing else heard them.
    EXPECT_EQ(ObserverManager::GetInstance().ReceiverCount(ObserverManager::Key(fightcues::Cue::DAMAGESOUND)), 1u);
}

}  // namespace

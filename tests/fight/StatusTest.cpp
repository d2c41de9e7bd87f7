// Giving, stacking, blocking, counting down and removing statuses.
#include "fight/CombatantFixture.h"

#include <gtest/gtest.h>

using namespace combatanttest;
using E = ObserverManager::EventType;
using T = BuffDebuffType;

namespace {

// The log holds events in the order they were posted, not in the order given to Listen, so the
// expected vector also pins which event comes first.
TEST_F(CombatantTest, SecondApplicationStacksIntoOneStatus) {
    // Given before Listen, so the posts made by creating the status stay out of the log.
    enemy->ApplyBuffDebuff(T::WEAK, 1);
    Listen({K(E::ONBUFFDEBUFFUPDATED, enemy, T::WEAK), K(E::ONDEBUFFAPPLIED, enemy)});
    enemy->ApplyBuffDebuff(T::WEAK, 2);
    EXPECT_EQ(X(enemy, T::WEAK), 3);
    EXPECT_EQ(enemy->buffDebuffs.size(), 1u);
    // The application is announced before the update, and the update carries the new total, 1 + 2
    // = 3, not the amount added.
    EXPECT_EQ(log, (std::vector<std::string>{K(E::ONDEBUFFAPPLIED, enemy) + At(enemy),
                                             K(E::ONBUFFDEBUFFUPDATED, enemy, T::WEAK) + ":3"}));
    EXPECT_FALSE(enemy->HasBuffDebuff(T::EXPOSED));
}

// The relic has to be held before the WEAK is given, because it reacts to the application. One
// WEAK brings one EXPOSED.
TEST_F(CombatantTest, SwissKnifeAddsExposedToAWeakenedEnemy) {
    relics.Give(RelicType::SWISSKNIFE);
    enemy->ApplyBuffDebuff(T::WEAK, 1);
    EXPECT_EQ(X(enemy, T::EXPOSED), 1);
    EXPECT_EQ(relics.ProcCount(RelicType::SWISSKNIFE), 1);
    player->ApplyBuffDebuff(T::WEAK, 1);  // only enemies
    EXPECT_FALSE(player->HasBuffDebuff(T::EXPOSED));
}

TEST_F(CombatantTest, BarrierBlocksOneHarmfulChangeAndIsUsedUp) {
    enemy->ApplyBuffDebuff(T::BARRIER, 1);
    Listen({K(E::ONBUFFDEBUFFUPDATED, enemy, T::WEAK), K(E::ONBUFFDEBUFFUPDATED, enemy, T::BARRIER),
            K(E::ONDEBUFFAPPLIED, enemy)});
    // Drops the cues left by giving the BARRIER, so the count below covers the blocked WEAK alone.
    cues->heard.clear();
    enemy->ApplyBuffDebuff(T::WEAK, 2);
    EXPECT_FALSE(enemy->HasBuffDebuff(T::WEAK));
    EXPECT_FALSE(enemy->HasBuffDebuff(T::BARRIER));
    // A blocked debuff still makes its sound, although it posts no event.
    EXPECT_EQ(CueCount(enemy, fightcues::Cue::DEBUFFSOUND), 1);
    // The barrier's own removal is announced; nothing about WEAK.
    EXPECT_EQ(log, (std::vector<std::string>{K(E::ONBUFFDEBUFFUPDATED, enemy, T::BARRIER) + ":0"}));

    // The same call again, now with the barrier used up: WEAK lands with its full 2, which shows
    // that nothing of the first attempt was kept.
    log.clear();
    enemy->ApplyBuffDebuff(T::WEAK, 2);
    EXPECT_EQ(X(enemy, T::WEAK), 2);
    EXPECT_EQ(log, (std::vector<std::string>{K(E::ONDEBUFFAPPLIED, enemy) + At(enemy),
                                             K(E::ONBUFFDEBUFFUPDATED, enemy, T::WEAK) + ":2"}));
}

// The sign of the change decides, not the kind of status: WEAK +3 is stopped and takes BARRIER
// from 2 to 1, while WEAK -1 passes and takes WEAK from 1 to 0 at no cost to the barrier.
TEST_F(CombatantTest, BarrierAlsoShieldsAnExistingStatusButNotABeneficialChange) {
    enemy->ApplyBuffDebuff(T::WEAK, 1);
    enemy->ApplyBuffDebuff(T::BARRIER, 2);
    enemy->ApplyBuffDebuff(T::WEAK, 3);  // harmful: blocked, costs the barrier 1
    EXPECT_EQ(X(enemy, T::WEAK), 1);
    EXPECT_EQ(X(enemy, T::BARRIER), 1);
    enemy->ApplyBuffDebuff(T::WEAK, -1);  // beneficial: goes through
    EXPECT_EQ(X(enemy, T::WEAK), 0);
    EXPECT_TRUE(enemy->HasBuffDebuff(T::WEAK));  // 0 does not remove it
    EXPECT_EQ(X(enemy, T::BARRIER), 1);
}

// The order matters here: the WEAK uses up the only barrier point first, so the EXPOSED that
// follows meets no barrier and lands.
TEST_F(CombatantTest, SwissKnifeExposedFollowsEvenABlockedWeak) {
    relics.Give(RelicType::SWISSKNIFE);
    enemy->ApplyBuffDebuff(T::BARRIER, 1);
    enemy->ApplyBuffDebuff(T::WEAK, 1);
    EXPECT_FALSE(enemy->HasBuffDebuff(T::WEAK));
    EXPECT_EQ(X(enemy, T::EXPOSED), 1);  // the barrier was spent on the WEAK
    EXPECT_EQ(relics.ProcCount(RelicType::SWISSKNIFE), 1);
}

// POWER and TOUGHNESS are counters held in the combatant's own power and toughness members.
// Lowering them is harmful, yet it neither is blocked nor costs a BARRIER point.
TEST_F(CombatantTest, PowerAndToughnessIgnoreBarriers) {
    enemy->ApplyBuffDebuff(T::BARRIER, 1);
    Listen({K(E::ONBUFFDEBUFFUPDATED, enemy, T::POWER)});
    enemy->ApplyBuffDebuff(T::POWER, -3);
    enemy->ApplyBuffDebuff(T::TOUGHNESS, -2);
    EXPECT_EQ(enemy->power->X, -3);
    EXPECT_EQ(enemy->toughness->X, -2);
    EXPECT_EQ(X(enemy, T::BARRIER), 1);
    // The single entry is the BARRIER.
    EXPECT_TRUE(enemy->buffDebuffs.size() == 1);  // the counters are never in the list
    EXPECT_EQ(log, (std::vector<std::string>{K(E::ONBUFFDEBUFFUPDATED, enemy, T::POWER) + ":-3"}));

    player->ApplyBuffDebuff(T::POWER, 2);
    player->ApplyBuffDebuff(T::POWER, -1);
    // Losses count against the statistic: 2 gained and 1 lost leave 1, not 2.
    EXPECT_EQ(player->statistics[RunStatistic::POWERGAINED], 1);
}

// On the player a BARRIER of 1 stops two debuffs: WEAK is blocked for free, FRAGILE is blocked and
// takes the barrier from 1 to 0, and only the second FRAGILE lands. On an enemy the first block
// already costs a point.
TEST_F(CombatantTest, BarrierOnThePlayerSkipsItsFirstUse) {
    player->ApplyBuffDebuff(T::BARRIER, 1);
    player->ApplyBuffDebuff(T::WEAK, 1);
    EXPECT_FALSE(player->HasBuffDebuff(T::WEAK));
    EXPECT_EQ(X(player, T::BARRIER), 1);  // the first block does not count
    player->ApplyBuffDebuff(T::FRAGILE, 1);
    EXPECT_FALSE(player->HasBuffDebuff(T::FRAGILE));
    EXPECT_FALSE(player->HasBuffDebuff(T::BARRIER));
    player->ApplyBuffDebuff(T::FRAGILE, 1);
    EXPECT_TRUE(player->HasBuffDebuff(T::FRAGILE));
}

TEST_F(CombatantTest, GarlicKeepsWeakOffThePlayer) {
    relics.Give(RelicType::GARLIC);
    Listen({K(E::ONBUFFDEBUFFUPDATED, player, T::WEAK), K(E::ONDEBUFFAPPLIED, player)});
    player->ApplyBuffDebuff(T::WEAK, 2);
    EXPECT_FALSE(player->HasBuffDebuff(T::WEAK));
    // The relic stops the WEAK before any event is posted, so listeners never learn of the
    // attempt. Only the relic's proc count shows it.
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(relics.ProcCount(RelicType::GARLIC), 1);
    enemy->ApplyBuffDebuff(T::WEAK, 2);  // enemies are not protected
    EXPECT_EQ(X(enemy, T::WEAK), 2);
}

// A WEAK 1 given to the player in the enemy turn lasts through the next player turn.
TEST_F(CombatantTest, CountdownSkipsTheFirstCallOnAPlayerStatusOnly) {
    player->ApplyBuffDebuff(T::WEAK, 1);
    enemy->ApplyBuffDebuff(T::WEAK, 1);
    CharacterBuffDebuff* playerWeak = player->GetBuffDebuffFromType(T::WEAK);
    // Taken while the status is alive. After the removal the handle must read as empty, while its
    // id can still be used to ask the world whether the entity is gone.
    eng::EntityRef playerWeakEntity(&playerWeak->GetEntity());

    // The first call on the player's status only uses up the skip, so X stays 1. The enemy's
    // status, also given with 1, drops to 0 and goes on its first call.
    player->GetBuffDebuffFromType(T::WEAK)->DecreaseAndRemoveIfZero();  // next player turn start
    EXPECT_EQ(X(player, T::WEAK), 1);
    enemy->GetBuffDebuffFromType(T::WEAK)->DecreaseAndRemoveIfZero();
    EXPECT_FALSE(enemy->HasBuffDebuff(T::WEAK));

    player->GetBuffDebuffFromType(T::WEAK)->DecreaseAndRemoveIfZero();  // the turn after
    EXPECT_FALSE(player->HasBuffDebuff(T::WEAK));
    EXPECT_FALSE(playerWeakEntity);  // gone at once for handle holders, destroyed at frame end
    // Removal only marks the entity, so a frame has to end before the world stops finding it.
    Step();
    EXPECT_EQ(world().Find(playerWeakEntity.Id()), nullptr);
}

// The countdown lowers first and then tests for zero or below: 2 becomes 1 and stays, while 1, 0
// and -3 become 0, -1 and -4 and are removed. A test for exactly zero would miss the last two.
TEST_F(CombatantTest, ACountdownToZeroOrBelowRemovesTheStatus) {
    // Left in place, a WEAK at -1 would count on for ever and still answer "has WEAK".
    for (const int start : {2, 1, 0, -3}) {
        enemy->ApplyBuffDebuff(T::WEAK, start);
        CharacterBuffDebuff* weak = enemy->GetBuffDebuffFromType(T::WEAK);
        weak->DecreaseAndRemoveIfZero();
        EXPECT_EQ(enemy->HasBuffDebuff(T::WEAK), start > 1) << start;
        if (start > 1) {
            EXPECT_EQ(X(enemy, T::WEAK), start - 1);
        }
        // Clears the survivor of the pass that starts at 2. Otherwise the next application would
        // stack on the 1 left over, giving 1 + 1 = 2 instead of a start of 1.
        if (CharacterBuffDebuff* left = enemy->GetBuffDebuffFromType(T::WEAK)) enemy->RemoveBuffDebuff(left);
    }
    enemy->ApplyBuffDebuff(T::WEAK, 0);  // reaching 0 by an application keeps it, blank
    EXPECT_TRUE(enemy->HasBuffDebuff(T::WEAK));
}

TEST_F(CombatantTest, NumbersStayWithinLimits) {
    struct Case {
        int start;
        int add;
        int expected;
    };
    // Results are held within -999 to 999, both ends included: 998 + 5 = 1003 becomes 999, while
    // -990 - 9 = -999 is exact. In the last two cases the plain sum, such as 999 + 2147483000 =
    // 2147483999, does not fit a 32-bit int, so the limit has to hold without relying on an int
    // sum.
    for (const Case& c : {Case{5, 1195, 999}, Case{998, 5, 999}, Case{0, -1500, -999}, Case{-990, -8, -998},
                          Case{-990, -9, -999}, Case{999, 2147483000, 999}, Case{-999, -2147483000, -999}}) {
        // A bare status with no holder, so AddAmount must work on X alone.
        CharacterBuffDebuff s;
        s.X = c.start;
        s.AddAmount(c.add);
        EXPECT_EQ(s.X, c.expected) << c.start << " + " << c.add;
    }
    enemy->ApplyBuffDebuff(T::THORN, 1200);  // also on the first application
    EXPECT_EQ(X(enemy, T::THORN), 999);
    enemy->ApplyBuffDebuff(T::POWER, 1200);
    // The counters obey the same limits: POWER stands at 999 after the first change, and 999 -
    // 3000 = -2001 is held at -999.
    enemy->ApplyBuffDebuff(T::POWER, -3000);
    EXPECT_EQ(enemy->power->X, -999);
}

// What is lifted depends on the kind of status together with its sign, which is why both a
// negative buff and a negative debuff are set up here.
TEST_F(CombatantTest, RemoveAllDebuffsLiftsWhatHurts) {
    enemy->ApplyBuffDebuff(T::WEAK, 2);
    enemy->ApplyBuffDebuff(T::POWER, -1);
    enemy->ApplyBuffDebuff(T::TOUGHNESS, -2);
    enemy->ApplyBuffDebuff(T::THORN, 3);
    enemy->ApplyBuffDebuff(T::BERSERK, -1);  // a buff below 0 hurts
    enemy->ApplyBuffDebuff(T::GOOP, -2);     // a debuff below 0 does not
    enemy->ApplyBuffDebuff(T::BARRIER, 1);
    enemy->RemoveAllDebuffs();
    EXPECT_FALSE(enemy->HasBuffDebuff(T::WEAK));
    EXPECT_FALSE(enemy->HasBuffDebuff(T::BERSERK));
    EXPECT_EQ(enemy->power->X, 0);
    // The counters differ: negative POWER goes back to 0, but negative TOUGHNESS is left as it
    // was.
    EXPECT_EQ(enemy->toughness->X, -2);
    EXPECT_EQ(X(enemy, T::THORN), 3);
    EXPECT_EQ(X(enemy, T::GOOP), -2);
    EXPECT_EQ(X(enemy, T::BARRIER), 1);
}

TEST_F(CombatantTest, RemoveAllBuffDebuffClearsEverything) {
    enemy->ApplyBuffDebuff(T::WEAK, 2);
    enemy->ApplyBuffDebuff(T::THORN, 2);
    enemy->ApplyBuffDebuff(T::POWER, 4);
    const eng::EntityRef weakEntity(&enemy->GetBuffDebuffFromType(T::WEAK)->GetEntity());
    // Listens on the general key and on WEAK's own key, to show that clearing posts once for the
    // whole combatant and not once for each status.
    Listen({K(E::ONBUFFDEBUFFUPDATED), K(E::ONBUFFDEBUFFUPDATED, enemy, T::WEAK)});
    enemy->RemoveAllBuffDebuff();
    EXPECT_TRUE(enemy->buffDebuffs.empty());
    // POWER is not in buffDebuffs, so emptying the list would not reset it; the clearing has to do
    // that separately.
    EXPECT_EQ(enemy->power->X, 0);
    EXPECT_EQ(log, (std::vector<std::string>{K(E::ONBUFFDEBUFFUPDATED) + ":0"}));
    EXPECT_FALSE(weakEntity);

    log.clear();
    player->ApplyBuffDebuff(T::THORN, 2);
    player->RemoveAllBuffDebuff();  // the player's clearing is silent
    EXPECT_TRUE(log.empty());
}

// A removal posts the number the status still had, here 2 and 1, and not 0. The player's THORN
// goes without a post, while INVINCIBLE is announced on the player too.
TEST_F(CombatantTest, RemovalIsAnnouncedForEnemiesAndForInvincible) {
    enemy->ApplyBuffDebuff(T::THORN, 2);
    player->ApplyBuffDebuff(T::THORN, 2);
    player->ApplyBuffDebuff(T::INVINCIBLE, 1);
    Listen({K(E::ONBUFFDEBUFFUPDATED, enemy, T::THORN), K(E::ONBUFFDEBUFFUPDATED, player, T::THORN),
            K(E::ONBUFFDEBUFFUPDATED, player, T::INVINCIBLE)});
    enemy->RemoveBuffDebuff(enemy->GetBuffDebuffFromType(T::THORN));
    player->RemoveBuffDebuff(player->GetBuffDebuffFromType(T::THORN));
    player->RemoveBuffDebuff(player->GetBuffDebuffFromType(T::INVINCIBLE));
    // A null status is accepted and changes nothing, so a caller may pass on the result of a
    // failed lookup.
    player->RemoveBuffDebuff(nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{K(E::ONBUFFDEBUFFUPDATED, enemy, T::THORN) + ":2",
                                             K(E::ONBUFFDEBUFFUPDATED, player, T::INVINCIBLE) + ":1"}));
}

TEST_F(CombatantTest, EnemiesRefreshTheirIntentionsWhenThePlayersDefenceChanges) {
    enemy->intentionUpdates = 0;
    player->ApplyBuffDebuff(T::INVINCIBLE, 1);
    EXPECT_EQ(enemy->intentionUpdates, 1);

    // The player's EXPOSED ends by its countdown at the player turn's start, before PLAYERTURN:
    // its removal refreshes the intentions in every turn state.
    for (GameState state : {GameState::STARTOFPLAYERTURN, GameState::ENEMYTURN, GameState::PLAYERTURN}) {
        // Each pass removes the status, so it has to be given again for the next turn state.
        player->ApplyBuffDebuff(T::EXPOSED, 1);
        turns->currentState = state;
        // Reset after the application, so that only refreshes caused by the removal are counted.
        enemy->intentionUpdates = 0;
        player->RemoveBuffDebuff(player->GetBuffDebuffFromType(T::EXPOSED));
        EXPECT_EQ(enemy->intentionUpdates, 1) << static_cast<int>(state);
    }

    enemy->intentionUpdates = 0;
    enemy->hasNextIntention = false;  // no next move, nothing to refresh
    enemy->ApplyBuffDebuff(T::INVINCIBLE, 1);
    EXPECT_EQ(enemy->intentionUpdates, 0);
}

TEST_F(CombatantTest, GoopGrowsByThePlayersStickyGoopAndIsAnnounced) {
    player->ApplyBuffDebuff(T::STICKYGOOP, 2);
    Listen({K(E::ONGOOPAPPLIED), K(E::ONDEBUFFAPPLIED, enemy), K(E::ONBUFFDEBUFFUPDATED, enemy, T::GOOP)});
    cues->heard.clear();
    enemy->ApplyBuffDebuff(T::GOOP, 4);
    // The amount given and the player's STICKYGOOP add up: 4 + 2 = 6.
    EXPECT_EQ(X(enemy, T::GOOP), 6);
    // ONGOOPAPPLIED comes last, after the update that carries the enlarged total of 6.
    EXPECT_EQ(log, (std::vector<std::string>{K(E::ONDEBUFFAPPLIED, enemy) + At(enemy),
                                             K(E::ONBUFFDEBUFFUPDATED, enemy, T::GOOP) + ":6",
                                             K(E::ONGOOPAPPLIED) + At(enemy)}));
    // GOOP has an effect cue of its own, which takes the place of the usual debuff sound.
    EXPECT_EQ(CueCount(enemy, fightcues::Cue::GOOPEFFECT), 1);
    EXPECT_EQ(CueCount(enemy, fightcues::Cue::DEBUFFSOUND), 0);

    log.clear();
    player->ApplyBuffDebuff(T::GOOP, 1);  // on the player: sticky too, but no ONGOOPAPPLIED
    EXPECT_EQ(X(player, T::GOOP), 3);
    EXPECT_FALSE(Heard(K(E::ONGOOPAPPLIED)));
}

// Three first applications tell the cases apart: a buff on the player, a buff on an enemy and a
// debuff on the player. Only the two on the player reach the log.
TEST_F(CombatantTest, BuffAndDebuffEventsOnCreation) {
    Listen({K(E::ONBUFFGAINED), K(E::ONDEBUFFAPPLIED, player), K(E::ONDEBUFFAPPLIED, enemy)});
    player->ApplyBuffDebuff(T::THORN, 1);
    enemy->ApplyBuffDebuff(T::THORN, 1);  // an enemy's buff is not announced
    player->ApplyBuffDebuff(T::HEX, 1);
    EXPECT_EQ(log, (std::vector<std::string>{K(E::ONBUFFGAINED) + At(player), K(E::ONDEBUFFAPPLIED, player) + At(player)}));
    EXPECT_EQ(CueCount(enemy, fightcues::Cue::BUFFEFFECT), 1);
    EXPECT_EQ(CueCount(player, fightcues::Cue::BUFFEFFECT), 0);  // effect objects only on enemies
    EXPECT_EQ(CueCount(player, fightcues::Cue::BUFFSOUND), 1);
    EXPECT_EQ(CueCount(player, fightcues::Cue::DEBUFFSOUND), 1);
}

TEST_F(CombatantTest, SmallSlimesSplitOffTheOthersBecomeStatuses) {
    Listen({K(E::ONBUFFDEBUFFUPDATED, player, T::BRUTESLIME), K(E::ONBUFFGAINED)});
    player->ApplyBuffDebuff(T::BRUTESLIME, 0);
    // This slime is handed on as a split and does not become a status, so it posts neither of the
    // events listened for.
    EXPECT_EQ(player->splits, std::vector<T>{T::BRUTESLIME});
    EXPECT_FALSE(player->HasBuffDebuff(T::BRUTESLIME));
    EXPECT_TRUE(log.empty());

    player->ApplyBuffDebuff(T::MEGASLIME, 0);
    CharacterBuffDebuff* mega = player->GetBuffDebuffFromType(T::MEGASLIME);
    ASSERT_NE(mega, nullptr);
    EXPECT_TRUE(mega->isSlime);
    // The slime's own number is set on creation, even though the amount applied was 0.
    EXPECT_GT(mega->slimeX, 0);
}

// A catalogue status: created from the factory, subscribes on its first frame, answers the
// effect queue's named calls.
class CountingThorn : public CharacterBuffDebuff {
public:
    // The counters are static because the factory creates the object, and because OnRemoved has to
    // be read after the status has left its holder.
    static inline int subscribed = 0;
    static inline int applied = 0;
    static inline int removed = 0;
    void OnApplied() override { ++applied; }
    void Subscribe() override { ++subscribed; }
    void OnRemoved() override { ++removed; }
};

// Registers CountingThorn for THORN before each test body and takes it out again afterwards.
class StatusFactoryTest : public CombatantTest {
protected:
    StatusFactoryTest() {
        // Static counters keep their values from one test to the next, so they start again from
        // zero here.
        CountingThorn::subscribed = CountingThorn::applied = CountingThorn::removed = 0;
        StatusFactory::Register<CountingThorn>(T::THORN);
    }
    // The registration is not tied to this object, so without this call a later test in the same
    // process would still get a CountingThorn for THORN.
    ~StatusFactoryTest() override { StatusFactory::Unregister(T::THORN); }
};

TEST_F(StatusFactoryTest, SubclassLivesThroughItsHooks) {
    player->ApplyBuffDebuff(T::THORN, 2);
    // The cast succeeds only if the factory built the registered subclass and not a plain status.
    auto* thorn = dynamic_cast<CountingThorn*>(player->GetBuffDebuffFromType(T::THORN));
    ASSERT_NE(thorn, nullptr);
    EXPECT_EQ(CountingThorn::applied, 1);
    EXPECT_EQ(CountingThorn::subscribed, 0);  // not during the frame it was created in
    Step();
    Step();
    EXPECT_EQ(CountingThorn::subscribed, 1);
    EXPECT_EQ(thorn->ShownNumber(), 2);

    cues->heard.clear();
    EXPECT_EQ(thorn->GetEntity().Call("Proc"), 1);
    // The proc sound depends on the status's own flag, so the expected count follows the flag and
    // does not assume its default.
    EXPECT_EQ(CueCount(player, fightcues::Cue::PROCSOUND), thorn->showEffectOnProc ? 1 : 0);
    // Called by name and without arguments, the status takes itself off its holder, and OnRemoved
    // runs once.
    EXPECT_EQ(thorn->GetEntity().Call("RemoveBuffDebuff"), 1);
    EXPECT_FALSE(player->HasBuffDebuff(T::THORN));
    EXPECT_EQ(CountingThorn::removed, 1);
}

// A status is an entity of its own, so destroying the holder has to take it along. The id is noted
// first because the status cannot be reached through the enemy afterwards.
TEST_F(CombatantTest, StatusesGoWithTheirHolder) {
    enemy->ApplyBuffDebuff(T::WEAK, 1);
    const eng::EntityRef weak(&enemy->GetBuffDebuffFromType(T::WEAK)->GetEntity());
    world().Destroy(enemy->GetEntity());
    Step();
    EXPECT_EQ(world().Find(weak.Id()), nullptr);
}

}  // namespace

namespace {

// A slime in the player's slots is out of buffDebuffs but still goes with the player.
TEST_F(CombatantTest, StatusesOutsideTheListGoWithTheirHolderToo) {
    // Added directly, because ApplyBuffDebuff would turn this slime into a split and give no
    // status to hold on to.
    CharacterBuffDebuff* slime = player->AddNewBuffDebuff(T::BRUTESLIME, 0, nullptr);
    ASSERT_NE(slime, nullptr);
    // Takes only the pointer out of the list and leaves the entity alive, so cleanup that walked
    // buffDebuffs alone would miss it.
    std::erase(player->buffDebuffs, slime);
    const eng::EntityRef slimeEntity(&slime->GetEntity());
    world().Destroy(player->GetEntity());
    Step();
    EXPECT_EQ(world().Find(slimeEntity.Id()), nullptr);
}

}  // namespace

// The status catalogue's edge cases, each in the smallest fight that shows it, and the countdowns
// as one table.
#include "core/RandomManager.h"
#include "fight/StatusFixture.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using namespace statustest;
using E = ObserverManager::EventType;
using RT = RandomManager::RandomType;

namespace {

// ---- countdowns -----------------------------------------------------------------------

struct CountdownCase {
    const char* name;
    T type;
    Who holder;
    int x;
    E event;
    // How often the event is posted. The posts follow each other without a frame between them, so
    // the counting has to happen in the handler itself.
    int posts;
    int left;  // X after the posts, or -1: the status is gone
};
// Lets gtest print a failing case by its name.
std::ostream& operator<<(std::ostream& os, const CountdownCase& c) { return os << c.name; }

class Countdowns : public StatusFightTest, public ::testing::WithParamInterface<CountdownCase> {};

// Gives the status, posts the event the given number of times and then reads X once. Only the end
// result is checked, so a rule about a step in between needs a row of its own, as WEAK has for its
// first and second turn start.
TEST_P(Countdowns, CountAndEnd) {
    const CountdownCase& c = GetParam();
    Give(c.holder, c.type, c.x);
    for (int i = 0; i < c.posts; ++i) Post(K(c.event));
    // Gives a status that has run out the frame in which its removal takes effect.
    Step();
    const CharacterBuffDebuff* s = Of(c.holder).FindStatus(c.type);
    if (c.left < 0) {
        EXPECT_EQ(s, nullptr);
    } else {
        // Stops the test here if the status is gone, since the next line reads through the
        // pointer.
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->X, c.left);
    }
}

// On the player the first turn start only marks WEAK, EXPOSED and FRAGILE: WEAK 3 reads 3, 2, 1
// over three starts, and FRAGILE 2 is gone after the third. On an enemy the end of its turn counts
// at once, so EXPOSED 2 falls to 1. INVINCIBLE has no such grace and ends at the first start.
// OVERLOAD counts up instead, from 3 to 6 over three cards, and when emptied it stays on its
// holder at 0, which is why gone is written as -1.
INSTANTIATE_TEST_SUITE_P(
    Catalogue, Countdowns,
    ::testing::Values(
        // The Blue Geonid's WEAK on the player: the first turn start only marks it, then it fades.
        CountdownCase{"WeakOnThePlayerSkipsItsFirstTurnStart", T::WEAK, Who::PLAYER, 1, E::STARTOFPLAYERTURN, 1, 1},
        CountdownCase{"WeakOnThePlayerEndsAtTheSecond", T::WEAK, Who::PLAYER, 1, E::STARTOFPLAYERTURN, 2, -1},
        CountdownCase{"WeakThreeOnThePlayerFallsEachTurn", T::WEAK, Who::PLAYER, 3, E::STARTOFPLAYERTURN, 3, 1},
        CountdownCase{"WeakOnAnEnemyFadesAfterItsTurn", T::WEAK, Who::ENEMY, 1, E::ENDOFENEMYTURN, 1, -1},
        CountdownCase{"WeakOnAnEnemyIgnoresThePlayersTurnStart", T::WEAK, Who::ENEMY, 1, E::STARTOFPLAYERTURN, 1, 1},
        CountdownCase{"ExposedOnAnEnemy", T::EXPOSED, Who::ENEMY, 2, E::ENDOFENEMYTURN, 1, 1},
        CountdownCase{"ExposedOnThePlayer", T::EXPOSED, Who::PLAYER, 1, E::STARTOFPLAYERTURN, 2, -1},
        CountdownCase{"FragileOnThePlayer", T::FRAGILE, Who::PLAYER, 2, E::STARTOFPLAYERTURN, 3, -1},
        CountdownCase{"InvincibleCountsFromTheFirstTurnStart", T::INVINCIBLE, Who::PLAYER, 1, E::STARTOFPLAYERTURN, 1, -1},
        CountdownCase{"OverloadCountsCards", T::OVERLOAD, Who::ENEMY, 3, E::ONCARDUSE, 3, 6},
        CountdownCase{"OverloadIsEmptiedAtTheTurnEnd", T::OVERLOAD, Who::ENEMY, 3, E::ENDOFPLAYERTURN, 1, 0},
        CountdownCase{"AcidicFormEndsAtTheTurnStart", T::ACIDICFORM, Who::PLAYER, 2, E::STARTOFPLAYERTURN, 1, -1}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- goop ---------------------------------------------------------------------------

TEST_F(StatusFightTest, GoopIsConsumedByTheFirstDirectHitUnlessRelentlessGoopSavesIt) {
    // The loss expected from the second hit of 5: the bare 5 when the goop is already used up, or
    // 5 + 4 = 9 when RELENTLESSGOOP has kept it for one more hit.
    struct Case {
        bool relentless;
        int secondHit;
    };
    Listen({K(E::ONCONSUME)});
    for (const Case c : {Case{false, 5}, Case{true, 9}}) {
        // Each case gets a new enemy, so neither the health lost nor the statuses left by the case
        // before can affect it.
        ScriptedEnemy& target = Scripted(Move({Damage(1).On(Picked)}));
        target.ApplyBuffDebuff(T::GOOP, 4);
        if (c.relentless) target.ApplyBuffDebuff(T::RELENTLESSGOOP, 1);
        // The statuses subscribe in their first frame, so the hit has to wait for it.
        Step();
        // Forgets the messages heard so far, so the count below belongs to the first hit alone.
        heard.clear();
        const int health = target.currentHealth;
        target.TakeDamage(5, player, true);
        Step();
        EXPECT_EQ(target.currentHealth, health - 9) << c.relentless;
        // The consume is announced once in both cases, even when the goop itself stays. Listeners
        // can't take the message as proof that the goop is gone.
        EXPECT_EQ(HeardCount(K(E::ONCONSUME)), 1);
        EXPECT_FALSE(target.HasBuffDebuff(T::RELENTLESSGOOP));
        // RELENTLESSGOOP pays with itself: after the first hit it is gone and the goop is still
        // there, so the second hit then consumes the goop as usual.
        EXPECT_EQ(target.HasBuffDebuff(T::GOOP), c.relentless);
        target.TakeDamage(5, player, true);
        Step();
        EXPECT_EQ(target.currentHealth, health - 9 - c.secondHit) << c.relentless;
        EXPECT_FALSE(target.HasBuffDebuff(T::GOOP));
    }
}

TEST_F(StatusFightTest, StickyGoopRaisesTheGoopOfALick) {
    Give(Who::PLAYER, T::STICKYGOOP, 2);
    player->Lick(nullptr);
    // The goop is read only after the queue has run, since the queue stands still until then.
    Resolve();
    EXPECT_EQ(X(*enemy, T::GOOP), 6);
}

// ---- slime forms ----------------------------------------------------------------------

TEST_F(StatusFightTest, SlimeFormsShowAndDealTheirStrengthWithEfficiency) {
    // With two enemies in the fight the forms can be told apart: the brute strikes once in all,
    // the chaotic slime strikes both.
    ScriptedEnemy& second = Scripted(Move({Damage(1).On(Picked)}));
    Give(Who::PLAYER, T::EFFICIENCY, 3);
    CharacterBuffDebuff& brute = Give(Who::PLAYER, T::BRUTESLIME, 0);
    EXPECT_EQ(brute.ShownNumber(), 6);  // slimeX 3 + 3
    // The sum of both healths is compared, so the check holds whichever enemy the brute picks, and
    // it fails if both are hit.
    const int both = enemy->currentHealth + second.currentHealth;
    Post(K(E::ENDOFPLAYERTURN));
    Resolve();
    EXPECT_EQ(enemy->currentHealth + second.currentHealth, both - 6);

    player->Absorb();
    CharacterBuffDebuff& chaotic = Give(Who::PLAYER, T::CHAOTICSLIME, 0);
    EXPECT_EQ(chaotic.ShownNumber(), 4);  // slimeX 2 + half of 3, rounded up
    // Health is read again here because the brute's hit has already lowered one of the two.
    const int before = enemy->currentHealth;
    const int secondBefore = second.currentHealth;
    Post(K(E::ONCOMMAND));
    Resolve();
    EXPECT_EQ(enemy->currentHealth, before - 4);
    EXPECT_EQ(second.currentHealth, secondBefore - 4);
}

TEST_F(StatusFightTest, ASlimesNumberFollowsEfficiencyWhenItChanges) {
    // Applied directly, because Give would run a frame first and the number has to be right before
    // that.
    player->ApplyBuffDebuff(T::BRUTESLIME, 0);
    ASSERT_EQ(player->slimes.size(), 1u);
    EXPECT_EQ(player->slimes[0]->ShownNumber(), 3) << "shown from the moment the slime splits off";
    CharacterBuffDebuff& brute = *player->slimes[0];
    // After this frame the slime is settled in its slot, and the change of EFFICIENCY below is
    // then checked without another one.
    Step();
    player->ApplyBuffDebuff(T::EFFICIENCY, 2);  // no frame needed: the change itself refreshes it
    EXPECT_EQ(brute.ShownNumber(), 5);
}

TEST_F(StatusFightTest, ApocalypseSlimeNeverPicksTheLastOfSeveralEnemies) {
    Give(Who::PLAYER, T::APOCALYPSESLIME, 0);  // a form put on by a status line sits in the list
    Post(K(E::ONCOMMAND));
    // One item makes three entries, its head and its two lines. The size is asserted first because
    // the entries are read by index.
    ASSERT_EQ(Queued().size(), 3u);
    EXPECT_EQ(Queued()[0], "item Proc on enemy") << "one enemy: that enemy";
    EXPECT_EQ(Queued()[1], "DAMAGE 8 PICKED");
    EXPECT_EQ(Queued()[2], "BUFFDEBUFF EXPOSED 1 PICKED x2");

    // The order in which these two join matters, since the form leaves out whichever enemy stands
    // last.
    ScriptedEnemy& second = Scripted(Move({Damage(1).On(Picked)}));
    ScriptedEnemy& last = Scripted(Move({Damage(1).On(Picked)}));
    std::set<Character*> picked;
    // The comparison below demands that both eligible enemies turn up, so the draw is repeated
    // often enough to make missing one of them all but impossible.
    for (int i = 0; i < 40; ++i) {
        // Emptied in each pass, so that front() is the item of this pass.
        board->effectQueue.clear();
        Post(K(E::ONCOMMAND));
        // Damage and debuff have to share one item, as that is what makes them land on the same
        // random enemy.
        ASSERT_EQ(board->effectQueue.size(), 1u);
        picked.insert(board->effectQueue.front().targetCharacter);
    }
    EXPECT_EQ(picked, (std::set<Character*>{enemy, &second}));
    EXPECT_FALSE(picked.count(&last));
}

TEST_F(StatusFightTest, BurnoutAbsorbsEverySlimeAtTheNextTurnStart) {
    for (int i = 0; i < 3; ++i) player->ApplyBuffDebuff(T::BRUTESLIME, 0);
    ASSERT_EQ(player->slimes.size(), 3u);
    Give(Who::PLAYER, T::BURNOUT, 1);
    Post(K(E::STARTOFPLAYERTURN));
    Step();
    EXPECT_TRUE(player->slimes.empty());
    // Three slimes were absorbed and the player ends with POWER 3.
    EXPECT_EQ(X(*player, T::POWER), 3);
    EXPECT_FALSE(player->HasBuffDebuff(T::BURNOUT));
}

// ---- counters ---------------------------------------------------------------------------

TEST_F(StatusFightTest, HarvestEssenceGivesARandomDebuffEverySixthCardFromTheEnemyCombatStream) {
    // Here X is the card counter itself, so it starts at 0 and can be read directly: 5 after five
    // cards, back to 0 with the sixth.
    Give(Who::PLAYER, T::HARVESTESSENCE, 0);
    // A copy taken before any card is played. A reference would follow the live states and the
    // comparison at the end could never fail for the other streams.
    const auto streams = RandomManager::Get().randomStateList;
    for (int i = 0; i < 5; ++i) Post(K(E::ONCARDUSE), player);
    EXPECT_TRUE(Queued().empty());
    EXPECT_EQ(X(*player, T::HARVESTESSENCE), 5);
    Post(K(E::ONCARDUSE), player);
    const std::vector<std::string> queued = Queued();
    ASSERT_EQ(queued.size(), 2u);
    // The debuff is random, so any of the five lines will do. The amount belongs to the debuff:
    // HEX comes with 1, OVERLOAD with 0 and the others with 2. The line is entry 1, behind the
    // item's head.
    const std::set<std::string> debuffs{"BUFFDEBUFF FRAGILE 2 PICKED", "BUFFDEBUFF WEAK 2 PICKED",
                                        "BUFFDEBUFF EXPOSED 2 PICKED", "BUFFDEBUFF HEX 1 PICKED",
                                        "BUFFDEBUFF OVERLOAD 0 PICKED"};
    EXPECT_TRUE(debuffs.count(queued[1])) << queued[1];
    EXPECT_EQ(X(*player, T::HARVESTESSENCE), 0);
    const auto& now = RandomManager::Get().randomStateList;
    // The EnemyCombat stream must have moved and each other one must be untouched. A draw from the
    // wrong stream would change later results that depend on that stream.
    for (size_t i = 0; i < now.size(); ++i)
        EXPECT_EQ(now[i] == streams[i], i != static_cast<size_t>(RT::EnemyCombat)) << "stream " << i;
    Post(K(E::ONCARDUSE), static_cast<Character*>(enemy));  // cards of others do not count
    EXPECT_EQ(X(*player, T::HARVESTESSENCE), 0);
}

TEST_F(StatusFightTest, SkippingStonesHitsEveryEnemyOnTheFifthCardOfATurn) {
    // X is the damage, while the number shown is a separate card count, so a status given with 5
    // still shows 0.
    CharacterBuffDebuff& stones = Give(Who::PLAYER, T::SKIPPINGSTONES, 5);
    EXPECT_EQ(stones.ShownNumber(), 0);
    for (int i = 0; i < 4; ++i) Post(K(E::ONCARDUSE), player);
    EXPECT_EQ(stones.ShownNumber(), 4);
    // It blinks at four cards, one short of the hit, and stops when the fifth sets the count back.
    EXPECT_TRUE(stones.isBlinking);
    EXPECT_TRUE(Queued().empty());
    Post(K(E::ONCARDUSE), player);
    EXPECT_EQ(Queued(), (std::vector<std::string>{"item Proc on player", "DAMAGE 5 AOE"}));
    EXPECT_EQ(stones.ShownNumber(), 0);
    EXPECT_FALSE(stones.isBlinking);
    // One more card brings the count to 1. Without it the count would already be 0 and the turn
    // start would prove nothing.
    Post(K(E::ONCARDUSE), player);
    Post(K(E::STARTOFPLAYERTURN));
    EXPECT_EQ(stones.ShownNumber(), 0);
}

TEST_F(StatusFightTest, PileUpShowsTheGainsAndKeepsItsStrengthHidden) {
    CharacterBuffDebuff& pile = Give(Who::PLAYER, T::PILEUP, 3);
    EXPECT_EQ(pile.ShownNumber(), 0);
    // Each gain counts once whatever its size: five gains of 4 reach the fifth step, which queues
    // TOUGHNESS by X and sets the shown count back to 0.
    for (int i = 0; i < 5; ++i) Post(K(E::ONARMOURGAINED), 4);
    EXPECT_EQ(Queued(), (std::vector<std::string>{"item Proc on player", "BUFFDEBUFF TOUGHNESS 3 SELF"}));
    EXPECT_EQ(pile.ShownNumber(), 0);
    board->effectQueue.clear();
    Post(K(E::ONARMOURGAINED), 4);
    // Raises the hidden X from 3 to 5 in the middle of a count. The shown 1 stays, so four more
    // gains complete the five, and the line then queued gives TOUGHNESS 5.
    player->ApplyBuffDebuff(T::PILEUP, 2);
    EXPECT_EQ(pile.ShownNumber(), 1) << "an application does not move the shown count";
    for (int i = 0; i < 4; ++i) Post(K(E::ONARMOURGAINED), 4);
    EXPECT_EQ(Queued(), (std::vector<std::string>{"item Proc on player", "BUFFDEBUFF TOUGHNESS 5 SELF"}));
    // Leaves the count at 1, so the reset at the end of the turn has something to clear.
    Post(K(E::ONARMOURGAINED), 4);
    Post(K(E::ENDOFPLAYERTURN));
    EXPECT_EQ(pile.ShownNumber(), 0);
}

TEST_F(StatusFightTest, TimeMasterEndsThePlayersTurnAtTheFifteenthCardOfTheFight) {
    Give(Who::ENEMY, T::TIMEMASTER, 0);
    // Seven cards before the turn start and seven after it add up to fourteen, one short of the
    // limit.
    for (int i = 0; i < 14; ++i) {
        if (i == 7) Post(K(E::STARTOFPLAYERTURN));  // turns do not reset it
        Post(K(E::ONCARDUSE), player);
    }
    EXPECT_FALSE(turns->turnEnded);
    EXPECT_EQ(X(*enemy, T::POWER), 0);
    Post(K(E::ONCARDUSE), player);
    // No frame runs and no queue is resolved after the fifteenth card, so ending the turn, the
    // POWER and the reset of the counter all have to happen within the event.
    EXPECT_TRUE(turns->turnEnded);
    EXPECT_EQ(X(*enemy, T::POWER), 2);
    EXPECT_EQ(X(*enemy, T::TIMEMASTER), 0);
}

TEST_F(StatusFightTest, WritheKillsItsHolderAfterXTurnStarts) {
    // X 1 must kill at the very first turn start, with no grace as WEAK has on the player. X 6
    // shows that a longer count is neither cut short nor overrun.
    for (const int x : {1, 6}) {
        ScriptedEnemy& target = Scripted(Move({Damage(1).On(Picked)}));
        target.ApplyBuffDebuff(T::WRITHE, x);
        Step();
        for (int i = 1; i <= x; ++i) {
            Post(K(E::STARTOFPLAYERTURN));
            // Checked after every turn start, so dying too early fails as well as dying too late.
            EXPECT_EQ(target.isDead, i == x) << "WRITHE " << x << ", turn start " << i;
        }
    }
}

// ---- hits and armour --------------------------------------------------------------------

TEST_F(StatusFightTest, ReadinessOnAnEnemyEndsOnceItsArmourHasArrived) {
    Give(Who::ENEMY, T::READINESS, 3);
    Post(K(E::STARTOFENEMYTURN));
    // A frame passes while the queue stands still. The removal hangs on the queued item, not on
    // the frame, so the status has to outlast it.
    Step();
    EXPECT_TRUE(enemy->HasBuffDebuff(T::READINESS)) << "queued, not yet resolved";
    Resolve();
    EXPECT_EQ(enemy->currentArmour, 3);
    EXPECT_FALSE(enemy->HasBuffDebuff(T::READINESS));
}

TEST_F(StatusFightTest, WoodShellArmoursItsHolderAfterTheFirstHit) {
    Give(Who::ENEMY, T::WOODSHELL, 4);
    const int health = enemy->currentHealth;
    // The shell answers the hit by queueing its armour, so the full 6 comes off the health first
    // and the armour counts only from the next hit on.
    enemy->TakeDamage(6, player, true);
    EXPECT_EQ(enemy->currentHealth, health - 6) << "the hit lands unprotected";
    Resolve();
    EXPECT_EQ(enemy->currentArmour, 4);
    EXPECT_FALSE(enemy->HasBuffDebuff(T::WOODSHELL));
}

TEST_F(StatusFightTest, ThornAndSpikyFormBothAnswerOneHitTheLaterSubscriberFirst) {
    // The order of these two lines decides the order of the queue checked below, because a status
    // subscribes during the frame Give runs.
    Give(Who::PLAYER, T::THORN, 3);
    Give(Who::PLAYER, T::SPIKYFORM, 2);
    const int health = enemy->currentHealth;
    player->TakeDamage(5, enemy, true);
    ASSERT_EQ(board->effectQueue.size(), 2u);
    EXPECT_EQ(board->effectQueue[0].callbackObject->Name(), "SPIKYFORM");
    EXPECT_EQ(board->effectQueue[1].callbackObject->Name(), "THORN");
    Resolve();
    // Both answers land on the attacker, 3 from THORN and 2 from SPIKYFORM.
    EXPECT_EQ(enemy->currentHealth, health - 5);
}

TEST_F(StatusFightTest, GreedLicksOnItsHoldersHitsAtMostItsStartingNumberATurn) {
    Give(Who::ENEMY, T::GREED, 2);
    // The third hit finds the allowance of 2 used up and adds no lick.
    for (int i = 0; i < 3; ++i) player->TakeDamage(1, enemy, true);
    EXPECT_EQ(player->lickCount, 2);
    enemy->ApplyBuffDebuff(T::GREED, 1);  // raises the number it returns to
    Post(K(E::STARTOFPLAYERTURN));
    // The turn start restores the allowance to the raised number, 3. Of these four hits three
    // lick, which makes 2 + 3 = 5 in all.
    for (int i = 0; i < 4; ++i) player->TakeDamage(1, enemy, true);
    EXPECT_EQ(player->lickCount, 5);
}

// ---- what the enemies show ---------------------------------------------------------------

TEST_F(StatusFightTest, TheEnemiesShowTheirPlainDamageAgainOnceThePlayersExposedFades) {
    ScriptedEnemy& hitter = Scripted(Move({Damage(10).On(Picked)}));
    hitter.UpdateIntention();
    // Read from the display instead of being assumed, so the test compares the numbers with each
    // other and not with the 10 of the move.
    const int plain = std::stoi(hitter.IntentionNumberText());
    Give(Who::PLAYER, T::EXPOSED, 1);
    // EXPOSED adds half in whole numbers, so a plain 10 would show as 15.
    EXPECT_EQ(hitter.IntentionNumberText(), std::to_string(plain * 3 / 2));
    turns->currentState = GameState::STARTOFPLAYERTURN;  // the countdown comes before PLAYERTURN
    Post(K(E::STARTOFPLAYERTURN));
    // The second post is needed because the first turn start only marks an EXPOSED on the player.
    // No frame follows, so the fading itself has to refresh what the enemies show.
    Post(K(E::STARTOFPLAYERTURN));
    EXPECT_FALSE(player->HasBuffDebuff(T::EXPOSED));
    EXPECT_EQ(hitter.IntentionNumberText(), std::to_string(plain));
}

}  // namespace

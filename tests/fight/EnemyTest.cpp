// The enemy framework: health scaling, the damage of a move and its intention, acting with
// paced lines and the queue lock, targets and streams, death and the end of the fight, and the
// decision rules of the catalogue's first-act enemies (on definitions of the tests' own).
#include "core/GameSession.h"
#include "engine/SkeletonAnimation.h"
#include "fight/DeckManager.h"
#include "fight/enemies/Monodrome.h"
#include "fight/FightFixture.h"
#include "fight/PlayerRelics.h"

#include <gtest/gtest.h>

using namespace fighttest;
using E = ObserverManager::EventType;
using T = BuffDebuffType;
using Fx = CardEffect::EffectType;
using To = CardEffect::TargetType;
using Intent = EnemyAttack::IntentionType;

namespace {

// Adds nothing to FightTest; it names the suite and is the base that MoveDamage, ActTest and
// Patterns extend, so they all share the real player, the Scripted and Listen helpers and the
// heard log.
class EnemyTest : public FightTest {};

// ---- health

struct HealthCase {
    const char* name;
    int h1;
    int difficulty;
    float multiplier;
    bool bulky;
    int expected;
};

// Needs no board: ScaledHealth is static and works from its arguments alone, so the cases run
// without the fight fixture.
class HealthScaling : public ::testing::TestWithParam<HealthCase> {};

// The order of the steps matters because fractions are dropped: 41 x 1.5 = 61.5 becomes 61, while
// the difficulty growth is rounded by adding 0.5 before its cut. The bulky case gives 40 x 1.15 =
// 46.
TEST_P(HealthScaling, GrowsWithDifficultyThenTheMultiplier) {
    const HealthCase& c = GetParam();
    EXPECT_EQ(Enemy::ScaledHealth(c.h1, c.difficulty, c.multiplier, c.bulky), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HealthScaling,
    ::testing::Values(HealthCase{"Difficulty0", 40, 0, 1.0f, false, 40},
                      HealthCase{"Difficulty3", 40, 3, 1.0f, false, 46},  // 40 + int(6.305 + 0.5)
                      HealthCase{"GrowthRoundsHalfUp", 10, 3, 1.0f, false, 12},  // 10 + int(1.576 + 0.5)
                      HealthCase{"MultiplierTruncates", 41, 0, 1.5f, false, 61},
                      HealthCase{"BulkyAfterTheMultiplier", 40, 0, 1.0f, true, 46}),
    [](const auto& info) { return std::string(info.param.name); });

// A base health of 40 may vary by 5% either way, so 38 and 42 are both allowed. Each pass reseeds
// and makes a new enemy, which starts at full health.
TEST_F(EnemyTest, HealthIsDrawnWithinFivePercentFromTheEnemyStream) {
    std::vector<int> seen;
    for (int seed = 1; seed <= 40; ++seed) {
        RandomManager::Get().InitializeFromSeed(seed);
        // Held by value, not by reference, so the comparison after the enemy is made sees the
        // state from before the draw.
        const auto combatBefore = RandomManager::Get().randomStateList[static_cast<int>(RandomManager::RandomType::Combat)];
        const auto enemyBefore = RandomManager::Get().randomStateList[static_cast<int>(RandomManager::RandomType::Enemy)];
        ScriptedEnemy& e = Scripted(Move({}));
        EXPECT_GE(e.baseMaxHealth, 38);
        EXPECT_LE(e.baseMaxHealth, 42);
        EXPECT_EQ(e.currentHealth, e.baseMaxHealth);
        // An enemy's health must not disturb the Combat stream; otherwise adding an enemy would
        // change the later combat draws of the same seed.
        EXPECT_EQ(RandomManager::Get().randomStateList[static_cast<int>(RandomManager::RandomType::Combat)], combatBefore);
        EXPECT_NE(RandomManager::Get().randomStateList[static_cast<int>(RandomManager::RandomType::Enemy)], enemyBefore);
        seen.push_back(e.baseMaxHealth);
    }
    // The range checks alone would also pass if every enemy had exactly 40; a spread over the 40
    // seeds shows that the health really varies.
    EXPECT_GT(*std::max_element(seen.begin(), seen.end()), *std::min_element(seen.begin(), seen.end()));
}

// The challenge is read while the enemy is being set up, so each setting has to be in place before
// the Catalogue call that should feel it.
TEST_F(EnemyTest, DailyChallengesStrengthenEveryEnemyAtSetUp) {
    run.isDailyChallangeModeOn = true;
    run.currentAct = 1;
    run.dailyChallange = DailyChallangeData::EMPOWER;
    Enemy& empowered = Catalogue("SneakyGrung");
    EXPECT_EQ(X(empowered, T::EMPOWER), 2);  // the act index + 1
    EXPECT_FALSE(empowered.HasBuffDebuff(T::BARRIER));

    run.dailyChallange = DailyChallangeData::BULKY;
    // The same seed is set again before the plain MadGrung below, so both draw the same base
    // health and differ only by the 1.15 of BULKY.
    RandomManager::Get().InitializeFromSeed(99);
    Enemy& bulky = Catalogue("MadGrung");
    EXPECT_EQ(X(bulky, T::BARRIER), 1);
    EXPECT_EQ(X(bulky, T::BERSERK), 1);  // the class's own status comes after the common set-up
    // Switching the mode off is enough to get a plain enemy; dailyChallange still says BULKY.
    run.isDailyChallangeModeOn = false;
    RandomManager::Get().InitializeFromSeed(99);
    Enemy& plain = Catalogue("MadGrung");
    // Repeats the float product and the cut to int, because a product worked out in another
    // precision could land on the other side of a whole number.
    EXPECT_EQ(bulky.baseMaxHealth, static_cast<int>(static_cast<float>(plain.baseMaxHealth) * 1.15f));
}

// ---- damage and intention

struct DamageCase {
    const char* name;
    int value;
    int power;
    bool weak;
    bool diamondBody;
    bool quill;
    int difficulty;
    // Percentage taken off at difficulty 0: a nerf of 20 turns 10 into 80 x 10 / 100 = 8. It fades
    // as the difficulty rises; at 3 the case with a nerf of 30 still deals more than its base 10.
    int nerf;
    int dealt;  // CalculateDamage
    int shown;  // after the player's side (the difficulty extra)
};

class MoveDamage : public EnemyTest, public ::testing::WithParamInterface<DamageCase> {};

// Checks one hit in three places: CalculateDamage, the number over the enemy, and the health the
// player really loses. The last two must agree, and both contain the difficulty extra that
// CalculateDamage leaves out.
TEST_P(MoveDamage, ShownAndDealtAlike) {
    const DamageCase& c = GetParam();
    // Difficulty, nerf, relic and DIAMONDBODY come before the enemy, since its set-up already
    // decides the move and shows a number. Cases without POWER or WEAK apply nothing afterwards
    // that would refresh it.
    run.difficultyLevel = c.difficulty;
    TuningValues::Get().enemy_initial_damage_nerf = c.nerf;
    if (c.quill) player->GainRelic(RelicType::QUILL, 0);
    if (c.diamondBody) player->ApplyBuffDebuff(T::DIAMONDBODY, 1);
    ScriptedEnemy& e = Scripted(Move({Damage(c.value).On(Picked)}));
    if (c.power) e.ApplyBuffDebuff(T::POWER, c.power);
    if (c.weak) e.ApplyBuffDebuff(T::WEAK, 1);

    EXPECT_EQ(e.CalculateDamage(), c.dealt);
    EXPECT_EQ(e.IntentionNumberText(), std::to_string(c.shown));  // refreshed by the WEAK and POWER updates
    const int before = player->currentHealth;
    e.Act();
    EXPECT_EQ(before - player->currentHealth, c.shown);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MoveDamage,
    ::testing::Values(
        // int(0.75 x 0.85 x 12) = 7, then int(70 x 7 / 100) = 4
        DamageCase{"WeakDiamondBodyDifficulty0", 10, 2, true, true, false, 0, 30, 4, 4},
        // a = 12, g = 1.23, n = 10: int(90 x 13 / 100) = 11, plus int(2 x 0.05 x 12 + 0.5) = 1
        DamageCase{"Difficulty2", 10, 2, false, false, false, 2, 30, 11, 12},
        DamageCase{"FullFromDifficulty3", 10, 0, false, false, false, 3, 30, 11, 13},
        DamageCase{"WeakWithQuill", 10, 0, true, false, true, 0, 0, 6, 6},
        DamageCase{"BuiltInNerf", 10, 0, false, false, false, 0, 20, 8, 8}),
    [](const auto& info) { return std::string(info.param.name); });

// PreCalculateDamage still returns the line's plain value of 10, but CalculateDamage depends on
// the current run and falls back to 0 without one.
TEST_F(EnemyTest, NoRunMeansNoDamage) {
    ScriptedEnemy& e = Scripted(Move({Damage(10).On(Picked)}));
    RunData::SetCurrent(nullptr);
    EXPECT_EQ(e.PreCalculateDamage(), 10);
    EXPECT_EQ(e.CalculateDamage(), 0);
}

// The text is the damage, followed by x and the repeat count when the line repeats. It is empty
// when the first line is not a DAMAGE line, though the icon still follows the move's intention
// type.
TEST_F(EnemyTest, IntentionNumberFollowsTheFirstLine) {
    TuningValues::Get().enemy_initial_damage_nerf = 0;
    ScriptedEnemy& multi = Scripted(Move({Damage(6).On(Picked).Repeat(3)}));
    EXPECT_EQ(multi.IntentionNumberText(), "6x3");
    EXPECT_EQ(multi.intentionIcon, static_cast<int>(Intent::ATTACK));
    ScriptedEnemy& buff = Scripted(Move({Armour(5).Self(), Damage(9).On(Picked)},
                                        Intent::ATTACKANDBUFF));
    EXPECT_TRUE(buff.intentionVisible);
    EXPECT_EQ(buff.IntentionNumberText(), "");  // a later DAMAGE line shows nothing ...
    EXPECT_EQ(buff.CalculateDamage(), 5);  // ... and deals the first line's value
    EXPECT_EQ(buff.intentionIcon, static_cast<int>(Intent::ATTACKANDBUFF));

    // EXPOSED on the player raises 6 to 9, a factor of 1.5, and the enemy's text follows without
    // the test asking for a refresh.
    player->ApplyBuffDebuff(T::EXPOSED, 1);  // the player's side is part of the number
    EXPECT_EQ(multi.IntentionNumberText(), "9x3");
}

// One status on the player has to reach every enemy's text, not just one. The repeat count stays,
// so 5 x 2 reads 0x2 rather than a bare 0.
TEST_F(EnemyTest, InvincibleDropsEveryIntentionToZeroAtOnce) {
    TuningValues::Get().enemy_initial_damage_nerf = 0;
    ScriptedEnemy& a = Scripted(Move({Damage(8).On(Picked)}));
    ScriptedEnemy& b = Scripted(Move({Damage(5).On(Picked).Repeat(2)}));
    player->ApplyBuffDebuff(T::INVINCIBLE, 1);
    EXPECT_EQ(a.IntentionNumberText(), "0");
    EXPECT_EQ(b.IntentionNumberText(), "0x2");
}

// ---- acting

class ActTest : public EnemyTest {
protected:
    // With the nerf at 0 a line of 4 takes exactly 4 health. Only the player's own
    // DIRECTDAMAGETAKEN key is heard, so each entry in the log stands for one hit on the player.
    ActTest() {
        TuningValues::Get().enemy_initial_damage_nerf = 0;
        Listen({K(E::DIRECTDAMAGETAKEN, *player)});
    }
    // Turns the clock times in the log into seconds since the given moment, which must be read
    // from the same engine clock before the enemy acts.
    std::vector<double> HitTimes(double since) const {
        std::vector<double> times;
        for (const Heard& h : heard) times.push_back(h.time - since);
        return times;
    }
};

// The first hit lands inside Act, the others follow 0.15 s apart, and the lock goes another 0.15 s
// after the last: 0, 0.15, 0.30, then free at 0.45. The player ends at 80 - 3 x 4 = 68.
TEST_F(ActTest, RepeatedHitsArePacedAndTheLockIsHeldUntilAfterTheLast) {
    ScriptedEnemy& e = Scripted(Move({Damage(4).On(Picked).Repeat(3)}));
    const double start = engine->clock.time;
    e.Act();
    EXPECT_EQ(Session().lockCount, 1);
    const int frames = StepUntilUnlocked();
    const std::vector<double> times = HitTimes(start);
    ASSERT_EQ(times.size(), 3u);
    EXPECT_NEAR(times[0], 0.0, 1e-6);
    EXPECT_NEAR(times[1], 0.15, 0.02);
    EXPECT_NEAR(times[2], 0.30, 0.02);
    EXPECT_NEAR(frames * testsupport::kStep, 0.45, 0.02);
    EXPECT_EQ(player->currentHealth, 80 - 12);
    ASSERT_TRUE(e.previousAttack.has_value());
}

// With a figure and an animation name the first line waits 0.3 s, so nothing is heard when Act
// returns. The lock then ends at 0.3 + 0.15 = 0.45 s. The intention is hidden as soon as the move
// starts.
TEST_F(ActTest, AnAnimatedEnemyLeadsWithItsAnimation) {
    EnemyAttack move = Move({Damage(4).On(Picked)});
    move.animationName = "Attack";
    ScriptedEnemy& e = Scripted(move, /*withFigure=*/true);
    const double start = engine->clock.time;
    e.Act();
    EXPECT_EQ(e.figure->CurrentName(), "Attack");
    // The return to idle is queued behind the attack from the start, so the figure does not stay
    // in its last pose.
    ASSERT_EQ(e.figure->Queued().size(), 1u);
    EXPECT_EQ(e.figure->Queued().front().name, "idle");
    EXPECT_FALSE(e.intentionVisible);
    EXPECT_TRUE(heard.empty());
    const int frames = StepUntilUnlocked();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_NEAR(HitTimes(start)[0], 0.3, 0.02);
    EXPECT_NEAR(frames * testsupport::kStep, 0.45, 0.02);
}

// Even with a figure, an INTERRUPTED move resolves inside Act. It leaves the stunned loop playing
// and the intention on show, where an ordinary move would replace the first and hide the second.
TEST_F(ActTest, AnInterruptedMoveHasNoLead) {
    EnemyAttack move = Move({Damage(4).On(Picked)}, Intent::INTERRUPTED, "Interrupted");
    ScriptedEnemy& e = Scripted(move, /*withFigure=*/true);
    e.figure->Play("stunned_1", true);
    e.Act();
    EXPECT_EQ(heard.size(), 1u);  // resolved at once
    EXPECT_EQ(e.figure->CurrentName(), "stunned_1");
    EXPECT_TRUE(e.intentionVisible);
    StepUntilUnlocked();
}

TEST_F(ActTest, ADeadEnemyDoesNothingAndAVanishedBoardStopsTheLines) {
    ScriptedEnemy& dead = Scripted(Move({Damage(4).On(Picked)}));
    // Sets the flag directly, without a killing blow, so that only the check at the start of Act
    // is tested: no lock may be taken, since nothing would follow to release it.
    dead.isDead = true;
    dead.Act();
    EXPECT_EQ(Session().lockCount, 0);

    ScriptedEnemy& e = Scripted(Move({Damage(4).On(Picked).Repeat(3)}));
    e.Act();
    EXPECT_EQ(heard.size(), 1u);
    // The first hit has landed and two are still waiting. Once the board is gone they must be
    // dropped, yet the lock must still come back to 0 or the fight would stay blocked.
    world().Destroy(board->GetEntity());
    Step();
    StepUntilUnlocked();
    EXPECT_EQ(heard.size(), 1u);
    EXPECT_EQ(Session().lockCount, 0);
}

TEST_F(ActTest, RandomTargetsDrawFromTheEnemyCombatStream) {
    ScriptedEnemy& healer = Scripted(Move({Heal(5).On(RandomEnemy)}));
    ScriptedEnemy& other = Scripted(Move({}));
    // Both are lowered to 10 so that a heal of 5 has room to show on whichever is picked.
    healer.currentHealth = 10;
    other.currentHealth = 10;
    auto& streams = RandomManager::Get().randomStateList;
    const auto combat = streams[static_cast<int>(RandomManager::RandomType::Combat)];
    // The index the stream will give, read from a copy of it.
    const auto enemyCombat = streams[static_cast<int>(RandomManager::RandomType::EnemyCombat)];
    // The upper bound is exclusive, so the draw gives 0 or 1, the place of healer or other in the
    // order they were made. This draw advances the real stream, so the saved state is put back
    // before the enemy acts.
    const int expected = RandomManager::Get().Range(0, 2, RandomManager::RandomType::EnemyCombat);
    streams[static_cast<int>(RandomManager::RandomType::EnemyCombat)] = enemyCombat;

    healer.Act();
    EXPECT_EQ(streams[static_cast<int>(RandomManager::RandomType::Combat)], combat);
    EXPECT_NE(streams[static_cast<int>(RandomManager::RandomType::EnemyCombat)], enemyCombat);
    EXPECT_EQ((expected == 0 ? healer : other).currentHealth, 15);
    EXPECT_EQ((expected == 0 ? other : healer).currentHealth, 10);
    StepUntilUnlocked();
}

// One move mixes Self, AllEnemies and Picked. AllEnemies includes the enemy that acts, so both it
// and its ally gain 2 POWER, while Picked stands for the player.
TEST_F(ActTest, LinesReachTheirTargets) {
    ScriptedEnemy& e = Scripted(Move({Armour(6).Self(), Buff(T::POWER, 2).On(AllEnemies),
                                      Buff(T::WEAK, 1).On(Picked),
                                      Draw().Value(1).On(Picked)}));
    ScriptedEnemy& ally = Scripted(Move({}));
    e.Act();
    StepUntilUnlocked();
    EXPECT_EQ(e.currentArmour, 6);
    EXPECT_EQ(X(e, T::POWER), 2);
    EXPECT_EQ(X(ally, T::POWER), 2);
    EXPECT_EQ(X(*player, T::WEAK), 1);
}

TEST_F(ActTest, TheNextEnemysEntryWaitsForTheLock) {
    ScriptedEnemy& first = Scripted(Move({Damage(4).On(Picked).Repeat(2)}));
    ScriptedEnemy& second = Scripted(Move({Damage(4).On(Picked)}));
    // The board must count as initialized, and its queue must hold nothing left from set-up, so
    // that the two attacks are the only entries it works through.
    board->isInitialized = true;
    board->effectQueue.clear();
    const double start = engine->clock.time;
    board->ResolveEnemyAttack(&first);
    board->ResolveEnemyAttack(&second);
    // Waits for an empty queue as well as a free lock: between the two moves the lock can be 0
    // while the second attack is still queued. The limit of 120 frames stops a stuck queue from
    // hanging the test.
    for (int i = 0; i < 120 && !(board->effectQueue.empty() && Session().lockCount == 0); ++i) Step();
    const std::vector<double> times = HitTimes(start);
    ASSERT_EQ(times.size(), 3u);
    EXPECT_NEAR(times[1] - times[0], 0.15, 0.02);
    // The second move starts only after the first has let go, 0.15 s after its last hit.
    EXPECT_GE(times[2] - times[1], 0.15);
    EXPECT_LT(times[2] - times[1], 0.25);
}

// ---- death

TEST_F(EnemyTest, TheLastNonMinionDyingEndsTheFightAndMinionsNeverActAgain) {
    ScriptedEnemy& leader = Scripted(Move({Damage(4).On(Picked)}));
    std::vector<ScriptedEnemy*> minions;
    for (int i = 0; i < 2; ++i) {
        minions.push_back(&Scripted(Move({Damage(4).On(Picked)})));
        // MINION is applied with an amount of 0; having the status is what counts, not its number.
        minions.back()->ApplyBuffDebuff(T::MINION, 0);
    }
    Listen({K(E::ONENEMYDEATH), K(E::ONENEMYDEATH, leader), K(E::ONNONMINIONENEMYDEATH, leader),
            K(E::ONNONMINIONENEMYDEATH)});
    board->effectQueue.clear();

    leader.TakeDamage(500, player, true);
    std::vector<std::string> keys;
    for (const Heard& h : heard) keys.push_back(h.key);
    // Each event goes out under the common key and under the leader's own. ONENEMYDEATH is common
    // first, ONNONMINIONENEMYDEATH is own first, and handlers that rely on this order would notice
    // a swap.
    EXPECT_EQ(keys, (std::vector<std::string>{K(E::ONENEMYDEATH), K(E::ONENEMYDEATH, leader),
                                              K(E::ONNONMINIONENEMYDEATH, leader), K(E::ONNONMINIONENEMYDEATH)}));
    for (const Heard& h : heard) {
        EXPECT_EQ(h.who, &leader);
        EXPECT_FALSE(h.whoWasDead);  // the handlers still see it alive
    }
    EXPECT_TRUE(leader.isDead);
    EXPECT_EQ(run.questDataFromRun.enemiesKilled, 1);
    // The dead leader leaves the list at once, although its entity lives on to fade out. The two
    // minions stay listed but can no longer act.
    EXPECT_EQ(board->enemyList, (std::vector<Enemy*>{minions[0], minions[1]}));
    ASSERT_FALSE(board->effectQueue.empty());
    EXPECT_TRUE(board->effectQueue.back().changeGameState);
    EXPECT_EQ(board->effectQueue.back().gameState, GameState::ENDOFCOMBAT);

    minions[0]->Act();
    EXPECT_EQ(Session().lockCount, 0);
    EXPECT_EQ(player->currentHealth, 80);

    // It ignores further hits, fades out and goes.
    leader.TakeDamage(5, player, true);
    // The reference can be asked whether the entity still exists; using leader itself after the
    // fade would touch a destroyed object.
    const eng::EntityRef ref(&leader.GetEntity());
    Step(70);
    EXPECT_FALSE(ref);
}

TEST_F(EnemyTest, AMinionDyingBesideItsLeaderEndsNothing) {
    Scripted(Move({}));
    ScriptedEnemy& minion = Scripted(Move({}));
    minion.ApplyBuffDebuff(T::MINION, 0);
    Listen({K(E::ONNONMINIONENEMYDEATH)});
    board->effectQueue.clear();
    minion.TakeDamage(500, player, true);
    EXPECT_EQ(HeardCount(K(E::ONNONMINIONENEMYDEATH)), 0);
    EXPECT_TRUE(board->effectQueue.empty());
}

// An enemy that joins during ENEMYTURN is on the board at once but has no move, so it cannot act
// in the turn it appeared. The ENDOFENEMYTURN message makes it decide, exactly once.
TEST_F(EnemyTest, AnEnemyMadeInTheEnemyTurnDecidesWhenTheTurnEnds) {
    turns->currentState = GameState::ENEMYTURN;
    ScriptedEnemy& late = Scripted(Move({Damage(4).On(Picked)}));
    EXPECT_FALSE(late.nextAttack.has_value());
    EXPECT_EQ(board->enemyList.back(), &late);
    ObserverManager::GetInstance().PostMessage(K(E::ENDOFENEMYTURN));
    EXPECT_TRUE(late.nextAttack.has_value());
    EXPECT_EQ(late.decisions, 1);
}

// With initializeNow the summon is set up before Summon returns. A second set-up on its first
// frame would draw its health again and could list it twice, so both are checked after 60 frames.
TEST_F(EnemyTest, ASummonJoinsFadedInAsAMinion) {
    ScriptedEnemy& summoner = Scripted(Move({}));
    Enemy* skull = summoner.Summon("FlyingSkull", "FlyingSkull", {300.0f, 600.0f}, /*initializeNow=*/true);
    ASSERT_NE(skull, nullptr);
    EXPECT_TRUE(skull->HasBuffDebuff(T::MINION));
    EXPECT_EQ(board->enemyList.back(), skull);
    EXPECT_EQ(skull->GetEntity().scene, summoner.GetEntity().scene);
    EXPECT_FLOAT_EQ(skull->figureAlpha, 0.25f);
    const int health = skull->baseMaxHealth;
    Step(60);
    EXPECT_FLOAT_EQ(skull->figureAlpha, 1.0f);
    EXPECT_EQ(skull->baseMaxHealth, health);  // its first frame does not set it up again
    EXPECT_EQ(std::count(board->enemyList.begin(), board->enemyList.end(), skull), 1);
}

// Settled, an enemy's frame step has nothing to do; each change it shows brings it back.
TEST_F(EnemyTest, ASettledEnemyWakesForEachChangeItShows) {
    Scripted(Move({}));  // the fight goes on when the other dies
    ScriptedEnemy& e = Scripted(Move({}), /*withFigure=*/true);
    const eng::EntityRef ref(&e.GetEntity());
    Step(60);
    e.TakeDamage(e.currentHealth / 2, player, true);
    Step();
    // Right after the hit the two bar values are apart; they must meet again once the bar has
    // settled. Long waits separate the changes so that each one finds the enemy at rest.
    EXPECT_GT(e.healthBarFillValue, e.healthBarGlowFill) << "the bar eases";
    Step(600);
    EXPECT_FLOAT_EQ(e.healthBarFillValue, e.healthBarGlowFill);
    e.ActivateHighlight(true);
    Step(20);
    EXPECT_GT(e.figure->color.r, 0.2f) << "the aim's pulse";
    e.DeActivateHighlight();
    Step();
    EXPECT_EQ(e.figure->color.r, 1.0f);
    Step(60);
    e.TakeDamage(10000, player, true);
    Step(120);
    EXPECT_FALSE(ref) << "faded out and gone";
}

TEST_F(EnemyTest, AHitShakesTheFigureAndItComesBackToRest) {
    ScriptedEnemy& e = Scripted(Move({}), /*withFigure=*/true);
    e.figure->position = {1.0f, 2.0f, 0.0f};
    e.TakeDamage(1, player, true);
    // The rest position is stored when the hit lands. The shake swings more than 0.3 to each side
    // of it and must end on exactly the same values, or repeated hits would make the figure drift.
    EXPECT_EQ(e.animationStartingPos, (std::array<float, 3>{1.0f, 2.0f, 0.0f}));
    float leftmost = 1.0f, rightmost = 1.0f;
    for (int i = 0; i < 240; ++i) {
        Step();
        leftmost = std::min(leftmost, e.figure->position[0]);
        rightmost = std::max(rightmost, e.figure->position[0]);
    }
    EXPECT_LT(leftmost, 0.7f);
    EXPECT_GT(rightmost, 1.3f);
    EXPECT_EQ(e.figure->position, (std::array<float, 3>{1.0f, 2.0f, 0.0f}));
}

TEST_F(EnemyTest, TheInformationPanelsShowTheIntentionThenStatusesThenCounters) {
    ScriptedEnemy& e = Scripted(Move({Damage(4).On(Picked)}, Intent::ATTACKANDDEBUFF));
    e.ApplyBuffDebuff(T::WEAK, 1);
    e.ApplyBuffDebuff(T::POWER, 2);
    auto panels = e.InformationPanels();
    EXPECT_TRUE(panels[0].isIntention);
    EXPECT_EQ(panels[0].intention, Intent::ATTACKANDDEBUFF);
    // POWER was applied after WEAK but is not an ordinary status here: it and TOUGHNESS are the
    // counters, placed after the statuses, and a counter at 0 keeps its panel hidden.
    EXPECT_EQ(panels[1].status->type, T::WEAK);
    EXPECT_EQ(panels[2].status->type, T::POWER);
    EXPECT_TRUE(panels[2].visible);
    EXPECT_EQ(panels[3].status->type, T::TOUGHNESS);
    EXPECT_FALSE(panels[3].visible);  // at 0
    EXPECT_FALSE(panels[4].visible);

    for (T t : {T::EXPOSED, T::BARRIER, T::THORN, T::BERSERK}) e.ApplyBuffDebuff(t, 1);
    panels = e.InformationPanels();
    // WEAK, EXPOSED, BARRIER, THORN and BERSERK now fill panels 1 to 5 in the order they were
    // applied, which pushes out POWER although it still stands at 2.
    EXPECT_EQ(panels[5].status->type, T::BERSERK);  // five statuses leave no room for the counters
}

// ---- the catalogue's decisions

struct PatternCase {
    const char* enemyClass;
    std::vector<std::string> moves;  // the first is decided at set-up
    T startingStatus;
    int startingX;
};

class Patterns : public EnemyTest, public ::testing::WithParamInterface<PatternCase> {};

// The first move comes from set-up, so DecideNextIntention is called only for the later ones. The
// enemy never acts in between, which means the pattern moves on with each decision alone.
TEST_P(Patterns, MovesInOrder) {
    const PatternCase& c = GetParam();
    Enemy& e = Catalogue(c.enemyClass);
    std::vector<std::string> seen;
    for (size_t i = 0; i < c.moves.size(); ++i) {
        if (i > 0) e.DecideNextIntention();
        ASSERT_TRUE(e.nextAttack.has_value());
        seen.push_back(e.nextAttack->name);
    }
    EXPECT_EQ(seen, c.moves);
    // POWER marks a case with no starting status to check; its startingX of 0 is never read.
    if (c.startingStatus != T::POWER) {
        EXPECT_EQ(X(e, c.startingStatus), c.startingX);
    }
}

// The longer lists run through the pattern twice to show that it starts over: YellowGeonid repeats
// two strikes and a lash, FlyingSkull three scratches and a sonicScream.
INSTANTIATE_TEST_SUITE_P(
    Catalogue, Patterns,
    ::testing::Values(
        PatternCase{"BlueGeonid", {"hook", "strike", "hook", "strike"}, T::POWER, 0},
        PatternCase{"YellowGeonid", {"strike", "strike", "lash", "strike", "strike", "lash"}, T::POWER, 0},
        PatternCase{"FlyingSkull", {"scratch", "scratch", "scratch", "sonicScream", "scratch", "scratch", "scratch", "sonicScream"},
                    T::POWER, 0},
        PatternCase{"MageGrung", {"charge", "fireball", "charge", "fireball"}, T::POWER, 0},
        PatternCase{"SneakyGrung", {"stab", "stab", "stab"}, T::POWER, 0},
        PatternCase{"MadGrung", {"bite", "bite", "bite"}, T::BERSERK, 1},
        PatternCase{"Monodrome", {"slash", "stab", "slash", "stab"}, T::POWER, 0}),
    [](const auto& info) { return std::string(info.param.enemyClass); });

TEST_F(EnemyTest, MonodromesStabLeavesAWound) {
    // The cast is unchecked and relies on the factory making a Monodrome for this name; it is
    // needed to reach the wound member.
    auto& monodrome = static_cast<Monodrome&>(Catalogue("Monodrome"));
    Card wound;
    wound.name = "Wound";
    wound.type = Card::Type::HANDICAP;
    monodrome.wound = wound;
    // The discard pile is reached through a static call and is not tied to this enemy, so it is
    // emptied before the count and again at the end, leaving no card for a later test.
    DeckManager::DiscardPile().clear();
    monodrome.Act();  // slash
    StepUntilUnlocked();
    monodrome.DecideNextIntention();
    monodrome.Act();  // stab
    StepUntilUnlocked();
    ASSERT_EQ(DeckManager::DiscardPile().size(), 1u);
    EXPECT_EQ(DeckManager::DiscardPile()[0].name, "Wound");
    DeckManager::DiscardPile().clear();
}

}  // namespace

/*
 * Checks that random draws repeat from a seed and stay separate per stream. RandomManager keeps a
 * saved state for each stream, while eng::Random is one generator shared by the process; a draw
 * through the manager continues from its stream's saved state and leaves the shared generator
 * standing there. Tests therefore seed or set the state before comparing numbers, because earlier
 * draws move it. The rest pins range ends, exact outputs, run seed arithmetic and how long the
 * current instance lasts.
 */
#include "core/GameSession.h"
#include "core/RandomManager.h"
#include "engine/Random.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

using RT = RandomManager::RandomType;

// A range of a million values makes it unlikely that two different sequences match by chance.
std::vector<int> Draws(RandomManager& m, RT type, int count) {
    std::vector<int> values;
    for (int i = 0; i < count; ++i) values.push_back(m.Range(0, 1000000, type));
    return values;
}

// A state whose next number is exactly `next` (x = 0 makes the step w ^ (w >> 19), which
// w = n ^ (n >> 19) inverts for 32 bits).
eng::Random::State StateGiving(uint32_t next) { return {0, 1, 1, next ^ (next >> 19)}; }

}  // namespace

TEST(RandomManagerTest, SameSeedGivesSameSequenceOnEveryStream) {
    RandomManager m;
    auto run = [&] {
        m.InitializeFromSeed(1234);
        std::vector<int> all;
        // Taking one draw per stream in turn makes each stream resume after the others have moved
        // the shared generator.
        for (int round = 0; round < 5; ++round)
            for (int t = 0; t < RandomManager::kStreamCount; ++t) all.push_back(m.Range(0, 1000000, static_cast<RT>(t)));
        return all;
    };
    EXPECT_EQ(run(), run());

    // Stream i is the sequence of seed + i, and the generator is left at seed + 8.
    m.InitializeFromSeed(1234);
    EXPECT_EQ(eng::Random::state(), eng::Random::StateFromSeed(1242));
    EXPECT_EQ(m.randomStateList.at(3), eng::Random::StateFromSeed(1237));
    EXPECT_NE(m.randomStateList.at(0), m.randomStateList.at(1));
}

TEST(RandomManagerTest, DrawsOnOneStreamLeaveTheOthersAlone) {
    RandomManager m;
    m.InitializeFromSeed(77);
    const auto lootAlone = Draws(m, RT::Loot, 10);

    m.InitializeFromSeed(77);
    std::vector<int> lootMixed;
    for (int i = 0; i < 10; ++i) {
        Draws(m, RT::DrawCard, 3);
        // The manager must reload Loot's saved state before its next draw, or this extra draw
        // would shift the loot sequence.
        eng::Random::Range(0, 100);  // a presentation draw on the process-wide generator
        lootMixed.push_back(m.Range(0, 1000000, RT::Loot));
        m.Range(0.0f, 1.0f, RT::Combat);
    }
    EXPECT_EQ(lootAlone, lootMixed);
}

TEST(RandomManagerTest, GeneratorIsLeftWhereTheStreamStands) {
    RandomManager m;
    m.InitializeFromSeed(5);
    m.Range(0, 10, RT::Map);
    EXPECT_EQ(eng::Random::state(), m.randomStateList.at(static_cast<size_t>(RT::Map)));
}

TEST(RandomManagerTest, StreamsStartEqualUntilSeeded) {
    eng::Random::InitState(9);
    RandomManager m;
    EXPECT_EQ(Draws(m, RT::Enemy, 5), Draws(m, RT::Shop, 5));
}

TEST(RandomManagerTest, IntegerRangeExcludesMax) {
    RandomManager m;
    m.InitializeFromSeed(3);
    for (int i = 0; i < 200; ++i) EXPECT_EQ(m.Range(0, 1, RT::Combat), 0);
    for (int i = 0; i < 200; ++i) {
        const int v = m.Range(-3, 4, RT::Combat);
        EXPECT_GE(v, -3);
        EXPECT_LT(v, 4);
    }
    // An empty or reversed range returns its minimum.
    EXPECT_EQ(m.Range(5, 5, RT::Combat), 5);
    EXPECT_EQ(m.Range(5, 2, RT::Combat), 5);
}

TEST(RandomManagerTest, RangeEndsAreReachedExactly) {
    // The smallest and the largest raw number map onto the ends of each range.
    struct Case {
        uint32_t next;
        int intMin, intMax, intExpected;
        float floatMin, floatMax, floatExpected;
    };
    // The top raw number must give 9 for 5 to 10. A plain remainder would give 4294967295 % 5 = 0
    // and so 5, while scaling gives 4 and so 9. Float ranges, unlike integer ones, include their
    // maximum.
    const Case cases[] = {
        {0u, 5, 10, 5, -1.5f, 2.25f, -1.5f},
        {0xFFFFFFFFu, 5, 10, 9, -1.5f, 2.25f, 2.25f},
        {0xFFFFFFFFu, INT_MIN, INT_MAX, INT_MAX - 1, 0.1f, 0.7f, 0.7f},
        {0u, INT_MIN, INT_MAX, INT_MIN, 0.1f, 0.7f, 0.1f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.next);
        eng::Random::SetState(StateGiving(c.next));
        EXPECT_EQ(eng::Random::Range(c.intMin, c.intMax), c.intExpected);
        // The integer draw advanced the state, so it is set again to give the float draw the same
        // raw number.
        eng::Random::SetState(StateGiving(c.next));
        EXPECT_EQ(eng::Random::Range(c.floatMin, c.floatMax), c.floatExpected);
    }

    RandomManager m;
    m.InitializeFromSeed(11);
    for (int i = 0; i < 500; ++i) {
        const float v = m.Range(2.5f, 3.5f, RT::Event);
        EXPECT_GE(v, 2.5f);
        EXPECT_LE(v, 3.5f);
    }
}

TEST(RandomManagerTest, ZeroStateDoesNotFreezeTheGenerator) {
    // All zeros is a fixed point of the xorshift step: it would return 0 forever, so SetState has
    // to store something else.
    eng::Random::SetState({});
    EXPECT_NE(eng::Random::state(), eng::Random::State{});
    EXPECT_NE(eng::Random::Next(), eng::Random::Next());
}

TEST(RandomManagerTest, Seed42IsStable) {
    // Pinned numbers: a change here means every saved run and replay would change too.
    eng::Random::InitState(42);
    EXPECT_EQ(eng::Random::Next(), 0xD2F9822Cu);
    EXPECT_EQ(eng::Random::Next(), 0xDF64F10Eu);
    EXPECT_EQ(eng::Random::Next(), 0xF13B69DBu);

    RandomManager m;
    m.InitializeFromSeed(42);
    std::vector<int> enemy, loot;
    for (int i = 0; i < 5; ++i) enemy.push_back(m.Range(0, 100, RT::Enemy));
    for (int i = 0; i < 5; ++i) loot.push_back(m.Range(0, 100, RT::Loot));
    EXPECT_EQ(enemy, (std::vector<int>{86, 46, 4, 64, 22}));
    EXPECT_EQ(loot, (std::vector<int>{78, 67, 63, 40, 39}));

    // Reseeding repeats Loot's first draw: 0.783 as a fraction is the 78 drawn above from 0 to
    // 100.
    m.InitializeFromSeed(42);
    EXPECT_FLOAT_EQ(m.Range(0.0f, 1.0f, RT::Loot), 0.783089161f);
}

TEST(RandomManagerTest, RunSeedSpansTwelveStepsPerAct) {
    const int s = 4321;
    // The offset is 12 * (second argument + 1) + third argument, so 2 and 11 give 36 + 11 = 47.
    // Arguments 1, 0 and 0, 12 share the offset 24.
    EXPECT_EQ(RandomManager::RunSeed(s, 0, 0), s + 12);
    EXPECT_EQ(RandomManager::RunSeed(s, 1, 0), s + 24);
    EXPECT_EQ(RandomManager::RunSeed(s, 0, 12), s + 24);
    EXPECT_EQ(RandomManager::RunSeed(s, 2, 11), s + 47);
}

TEST(RandomManagerTest, GetAnswersTheSessionsStreamsAndRefusesOutsideOne) {
    // This needs no session alive beforehand; the one below registers its streams while it lives
    // and clears the pointer when its scope ends.
    EXPECT_THROW(RandomManager::Get(), std::logic_error);
    {
        GameSession session;
        EXPECT_EQ(&RandomManager::Get(), &session.random);
        EXPECT_EQ(RandomManager::instance, &session.random);
        EXPECT_EQ(session.random.randomStateList.size(), 9u);
    }
    EXPECT_EQ(RandomManager::instance, nullptr);
}

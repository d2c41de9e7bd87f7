// The bot's choices between fights and the run's score: tables of cases.
#include "app/RunChoices.h"
#include "run/RunScore.h"

#include <gtest/gtest.h>

namespace {

using Node = MapButton::MapNodeType;

// Every sample carries the same name, so two cards in these tables differ only in type, rarity,
// build and cost. The cost is text because "X" is a cost as well as a number.
Card MakeCard(Card::Type type, Card::Rarity rarity, Card::Build build, const char* cost) {
    Card c;
    c.name = "Sample";
    c.type = type;
    c.rarity = rarity;
    c.build = build;
    c.manaCost = cost;
    return c;
}

// The cards are identical common attacks at cost 1, so a test varies just the deck's size or
// build. Pass no negative size: the cast would turn it into a huge count.
std::vector<Card> Deck(int size, Card::Build build = Card::Build::SLAM_ARMOR) {
    return std::vector<Card>(static_cast<size_t>(size), MakeCard(Card::Type::ATTACK, Card::Rarity::COMMON, build, "1"));
}

}  // namespace

TEST(RunChoicesTest, TheMapNodeFollowsTheNodeValuesAndTheHealth) {
    struct Case {
        std::vector<Node> nodes;
        int health, maxHealth, expected;
    };
    // The expected value is an index into nodes, or -1 when there are none. At 40 of 70 the player
    // is still above half, about 57 percent, yet the elite is already refused, so that choice
    // needs more health than merely staying clear of the rest.
    const std::vector<Case> cases = {
        {{Node::NORMALFIGHT, Node::ELITEFIGHT}, 70, 70, 1},        // healthy: the elite
        {{Node::NORMALFIGHT, Node::ELITEFIGHT}, 40, 70, 0},        // hurt: the normal fight
        {{Node::NORMALFIGHT, Node::REST, Node::SHOP}, 30, 70, 1},  // below half: the rest
        {{Node::NORMALFIGHT, Node::REST, Node::SHOP}, 60, 70, 0},
        {{Node::RANDOMEVENT, Node::TREASURE}, 10, 70, 1},
        {{Node::NORMALFIGHT, Node::NORMALFIGHT}, 50, 70, 0},  // ties: the leftmost
        {{Node::BOSS}, 1, 70, 0},
        {{}, 70, 70, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(RunChoices::PickNode(c.nodes, c.health, c.maxHealth), c.expected);
}

TEST(RunChoicesTest, TheRewardCardFitsTheBuildAndTheCurveAndASwollenDeckSkips) {
    const Card fit = MakeCard(Card::Type::ABILITY, Card::Rarity::COMMON, Card::Build::SLAM_ARMOR, "1");
    const Card offBuild = MakeCard(Card::Type::ABILITY, Card::Rarity::COMMON, Card::Build::GOOP_POWER, "1");
    const Card dear = MakeCard(Card::Type::ABILITY, Card::Rarity::COMMON, Card::Build::SLAM_ARMOR, "X");
    const Card curse = MakeCard(Card::Type::HANDICAP, Card::Rarity::COMMON, Card::Build::GENERAL, "0");
    // Each rival differs from fit in one field, the build here and the cost on the next line, so
    // the gap in score can only come from that field.
    EXPECT_GT(RunChoices::CardScore(fit, Deck(10)), RunChoices::CardScore(offBuild, Deck(10)));
    EXPECT_GT(RunChoices::CardScore(fit, Deck(10)), RunChoices::CardScore(dear, Deck(10)));
    EXPECT_LT(RunChoices::CardScore(curse, Deck(10)), 0.0);

    // The result is a position among the slots, empty ones included, so the fitting card is 1
    // here.
    const std::vector<std::optional<Card>> slots = {offBuild, fit, std::nullopt};
    EXPECT_EQ(RunChoices::PickCard(slots, Deck(10), true), 1);
    // Thirty cards are 15 past the mark, enough to sink both offered cards below skipping.
    EXPECT_EQ(RunChoices::PickCard(slots, Deck(30), true), std::nullopt) << "past 15 cards every card costs a point";
    EXPECT_EQ(RunChoices::PickCard(slots, Deck(30), false), 1) << "an unskippable choice takes the best";
    // The curse scores below zero, yet it is the one card on offer and skipping is barred, so it
    // is taken.
    EXPECT_EQ(RunChoices::PickCard({std::nullopt, curse, std::nullopt}, Deck(10), false), 1);
    // With nothing on offer the answer is empty even when the choice cannot be skipped.
    EXPECT_EQ(RunChoices::PickCard({std::nullopt, std::nullopt, std::nullopt}, Deck(10), false), std::nullopt);
}

TEST(RunScoreTest, BaseByOutcomeAndActThenKillsThenATenthPerDifficulty) {
    struct Case {
        bool won;
        int act, elites, enemies, difficulty, expected;
    };
    // The act counts from 0, an elite is worth 50 and an enemy 5. A win's base of 1000 replaces
    // the act's base: act 2 adds 500 to a lost run but nothing to the won one. The difficulty's
    // share is taken in whole numbers, so 15 at difficulty 1 gains 15 / 10 = 1 and gives 16.
    const std::vector<Case> cases = {
        {true, 2, 2, 30, 0, 1250},  // 1000 + 100 + 150
        {false, 0, 0, 10, 0, 50},   // no base in act 1
        {false, 1, 1, 20, 3, 520},  // (250 + 50 + 100) + 3 x 400 / 10
        {false, 2, 0, 0, 1, 550},   // 500 + 50
        {false, 0, 0, 3, 1, 16},    // 15 + 1.5 cut toward zero
    };
    for (const Case& c : cases)
        EXPECT_EQ(RunScore::Calculate(c.won, c.act, c.elites, c.enemies, c.difficulty), c.expected)
            << c.won << " act " << c.act << " d " << c.difficulty;
}

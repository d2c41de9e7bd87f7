/*
 * Checks how the text of a card line becomes a number, through two separate readers: GetValue for
 * amounts, which knows arithmetic, and GetRepeat for repeat counts, which does not. Tables pair a
 * text with the integer it should give. The first table runs with no game at all; the tests that
 * set live numbers make a GameHost, then a FakeValueSource, then fill its fields and evaluate.
 */
#include "app/GameHost.h"
#include "content/CardEffect.h"
#include "core/GameSession.h"
#include "support/FakeValueSource.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

struct ExpressionCase {
    const char* text;
    int expected;
};

// GoogleTest finds this by the argument's namespace, so it must stay beside ExpressionCase.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const ExpressionCase& c, std::ostream* os) { *os << '"' << c.text << "\" -> " << c.expected; }

class ValueExpressionTest : public ::testing::TestWithParam<ExpressionCase> {};

TEST_P(ValueExpressionTest, EvaluatesWithoutAFight) {
    EXPECT_EQ(CardEffect::GetValue(GetParam().text), GetParam().expected);
}

// The loosest operator splits first, so "10-2+3" is 10 - (2+3) = 5, and equal operators run left
// to right: 20/3 = 6, then 6/2 = 3. A missing operand counts as 0. The whole text is tried as a
// number before any split; otherwise "-2147483648" would become 0 minus a number that does not
// fit, which is 0.
INSTANTIATE_TEST_SUITE_P(
    Rules, ValueExpressionTest,
    ::testing::Values(
        ExpressionCase{"", 0}, ExpressionCase{"{UNKNOWN}", 0}, ExpressionCase{"{power}", 0},  // case-sensitive
        ExpressionCase{"X", 0}, ExpressionCase{"Strike", 0}, ExpressionCase{"12", 12}, ExpressionCase{"+7", 7},
        ExpressionCase{"0", 0}, ExpressionCase{"9", 9}, ExpressionCase{"-", 0}, ExpressionCase{" 7 ", 7},
        ExpressionCase{"-5", -5},
        // minus binds loosest, then plus, division, multiplication
        ExpressionCase{"10-2+3", 5}, ExpressionCase{"2*3+1", 7}, ExpressionCase{"20/3/2", 3},
        ExpressionCase{"-7/2", -3}, ExpressionCase{"7+", 7}, ExpressionCase{"8/0", 0},
        ExpressionCase{"7/-1", -1},  // (7 / empty) - 1
        ExpressionCase{"(3+2)*2", 10}, ExpressionCase{"2*(3-1)+1", 5}, ExpressionCase{"(5)", 5},
        ExpressionCase{"(1)+(2)", 0},   // one span, "1)+(2", which reads as 0
        ExpressionCase{"5-(0-3)", 2},   // the span becomes "5--3": 5 - 0 - 3
        ExpressionCase{")(", 0}, ExpressionCase{"(", 0},
        // 32-bit limits: a number that does not fit is not a number
        ExpressionCase{"2147483647", INT_MAX}, ExpressionCase{"-2147483648", INT_MIN},
        ExpressionCase{"2147483648", 0}, ExpressionCase{"99999999999999999999", 0},
        ExpressionCase{"-2147483649", 0}, ExpressionCase{"99999999999+1", 1},
        ExpressionCase{"2147483647+1", INT_MIN},  // wraps, never undefined
        ExpressionCase{"{SLAM}", 3}, ExpressionCase{"{SLAM}*2", 6}));

TEST(CardExpressionTest, KeywordsReadTheCurrentSource) {
    GameHost game({});  // the source is installed into a game
    FakeValueSource source;
    // The numbers differ from one another, so a keyword wired to the wrong field gives a visible
    // mismatch.
    source.betaPunchValue = 101;
    source.lickCount = 102;
    // Zero must come through as zero: without a fight {SLAM} gives 3, so falling back to that
    // would show here.
    source.slamSelfDamage = 0;
    source.offensiveForm = 104;
    source.turnCount = 105;
    source.debuffCount = 106;
    source.currentHealth = 107;
    source.living = 108;
    source.armor = 109;
    source.power = 4;
    source.blocked = 111;
    source.depleted = 112;
    const ExpressionCase cases[] = {
        {"{BETA}", 101},    {"{LICKCOUNT}", 102},     {"{SLAM}", 0},       {"{OFFENSIVEFORM}", 104},
        {"{TURNCOUNT}", 105}, {"{DEBUFFCOUNT}", 106}, {"{CURRENTHEALTH}", 107}, {"{LIVING}", 108},
        {"{ARMOR}", 109},   {"{POWER}", 4},           {"{BLOCKED}", 111},  {"{DEPLETED}", 112},
        {"{POWER}*2+1", 9}, {"-{POWER}", -4},         {"9+{OFFENSIVEFORM}", 113}, {"({POWER}+1)*{POWER}", 20},
        {"{ABSORBCOUNT}", 0},  // a repeat keyword, not a value keyword
    };
    for (const auto& c : cases) EXPECT_EQ(CardEffect::GetValue(c.text), c.expected) << c.text;
}

TEST(CardExpressionTest, LineValueIgnoresBlanks) {
    GameHost game({});  // the source is installed into a game
    FakeValueSource source;
    source.power = 4;
    CardEffect line;
    line.value = " 3 + {POWER} ";
    EXPECT_EQ(line.GetValue(), 7);
    line.value.clear();  // an effect without a value
    EXPECT_EQ(line.GetValue(), 0);
}

TEST(CardExpressionTest, RepeatKnowsOnlyIntegersAndThreeKeywords) {
    GameHost game({});  // the source is installed into a game
    FakeValueSource source;
    source.absorbCount = 2;
    source.slimeCount = 5;
    source.lastUsedCardsManaCost = 3;
    source.power = 9;
    // No arithmetic here: "2+1" is 0, not 3. {POWER} is 0 although the source holds 9, and
    // "3000000000" is 0 because it does not fit in 32 bits.
    const ExpressionCase cases[] = {
        {"4", 4}, {"-2", -2}, {"{ABSORBCOUNT}", 2}, {"{SLIMECOUNT}", 5}, {"X", 3},
        {"2+1", 0}, {"{POWER}", 0}, {"x", 0}, {"", 0}, {"3000000000", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(CardEffect::GetRepeat(c.text), c.expected) << c.text;

    CardEffect line;
    EXPECT_EQ(line.GetRepeatCount(), 1);  // default "1"
    line.repeatAmount = " X ";
    EXPECT_EQ(line.GetRepeatCount(), 3);
    EXPECT_EQ(CardEffect::GetValue("X"), 0);  // "X" as a value is not the mana paid
}

TEST(CardExpressionTest, DeepNestingDoesNotExhaustTheStack) {
    // One level of recursion per bracket would go 100000 calls deep on this text.
    const std::string text = std::string(100000, '(') + "1" + std::string(100000, ')');
    // Coming back at all is the check; the returned number is not compared.
    EXPECT_NO_FATAL_FAILURE(CardEffect::GetValue(text));
    EXPECT_EQ(CardEffect::GetValue("((((1+1))))*3"), 6);
}

}  // namespace

/*
 * Checks the numbers and texts a card works out for itself: upgrades by level, the filled-in
 * description and the mana cost. The upgrade tests take a card from UpgradableCard, set its level
 * and call SetValueByLevel, or hand over a CardData through UpdateValues, which does both. An
 * upgrade rewrites the text of an effect line, so results are compared as strings. Tests that read
 * live numbers first need a GameHost and then a FakeValueSource.
 */
#include "app/GameHost.h"
#include "content/Card.h"
#include "content/CardData.h"
#include "core/GameSession.h"
#include "engine/Log.h"
#include "fight/EffectLines.h"
#include "support/FakeValueSource.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

using namespace lines;

Card UpgradableCard(std::string name, std::string value, int increment) {
    Card c;
    c.name = std::move(name);
    c.effects = {Damage(1), Damage(std::move(value)).Repeat(2)};
    c.upgradeEffectIndex = 1;
    c.upgradeValue = true;
    c.upgradeIncrementAmount = increment;
    return c;
}

// Installs a text lookup for the test and restores the previous one.
class ScopedTextLookup {
public:
    // The old lookup is moved out in the initialiser, before the body overwrites it. It lives in
    // the session, so create this after the GameHost; it is then destroyed first, while the
    // session is still there.
    explicit ScopedTextLookup(decltype(LoadedContent::textLookup) lookup)
        : previous_(std::move(Session().content.textLookup)) {
        Session().content.textLookup = std::move(lookup);
    }
    // Needed before the test's locals go away, as a lookup may hold references to them.
    ~ScopedTextLookup() { Session().content.textLookup = std::move(previous_); }

private:
    decltype(LoadedContent::textLookup) previous_;
};

}  // namespace

TEST(CardTest, NewCardDefaults) {
    const Card c;
    EXPECT_EQ(c.name, "New Card");
    EXPECT_EQ(c.title, "New Card");
    EXPECT_EQ(c.description, "Type the description.");
    EXPECT_TRUE(c.effects.empty());
    EXPECT_TRUE(c.isFirstUpgrade);
    EXPECT_EQ(c.level, 1);
    const CardEffect e;
    EXPECT_EQ(e.repeatAmount, "1");
    EXPECT_EQ(e.originalRepeatAmount, "1");
}

TEST(CardTest, SlamCardKeepsItsOffensiveFormTail) {
    Card c = UpgradableCard("Heavy Slam", "5+{OFFENSIVEFORM}", 2);
    c.level = 3;
    c.SetValueByLevel();
    // Just the leading number is upgraded: 5 + 2 * 2 = 9, with the rest of the text put back
    // behind it.
    EXPECT_EQ(c.effects[1].value, "9+{OFFENSIVEFORM}");
    EXPECT_EQ(c.originalValue, "5");
    EXPECT_FALSE(c.isFirstUpgrade);

    // The level-1 number is captured once: going back down recomputes from it.
    c.UpdateValues(CardData("Heavy Slam", true));
    EXPECT_EQ(c.effects[1].value, "5+{OFFENSIVEFORM}");
    EXPECT_EQ(c.effects[0].value, "1");  // other lines untouched
}

TEST(CardTest, ValueAndRepeatFollowTheLevel) {
    Card value = UpgradableCard("Strike", "6", 3);
    value.level = 2;
    value.SetValueByLevel();
    EXPECT_EQ(value.effects[1].value, "9");
    // The line already reads "9" from level 2. Starting from the captured 6 gives 6 + 3 * 3 = 15;
    // starting from 9 would give 18.
    value.level = 4;
    value.SetValueByLevel();
    EXPECT_EQ(value.effects[1].value, "15");
    EXPECT_EQ(value.effects[1].repeatAmount, "2");

    Card repeat = UpgradableCard("Flurry", "4", 1);
    repeat.upgradeValue = false;
    repeat.upgradeRepeatAmount = true;
    repeat.level = 3;
    repeat.SetValueByLevel();
    // Here the repeat text is the base: 2 + 2 * 1 = 4, and the value stays at "4" because its flag
    // is off.
    EXPECT_EQ(repeat.effects[1].repeatAmount, "4");
    EXPECT_EQ(repeat.effects[1].value, "4");

    // With both flags the repeat amount is derived from the number captured from the value.
    Card both = UpgradableCard("Twin Bite", "6", 1);
    both.upgradeRepeatAmount = true;
    both.level = 2;
    both.SetValueByLevel();
    EXPECT_EQ(both.effects[1].value, "7");
    // The line's own repeat of 2 would have given 3.
    EXPECT_EQ(both.effects[1].repeatAmount, "7");
}

TEST(CardTest, UpdateValuesTakesOverTheOwnedState) {
    Card c = UpgradableCard("Strike", "6", 2);
    CardData data("Strike", true);
    data.level = 3;
    data.copyCount = 7;
    // Level and copy count are taken over first and the line is recomputed in the same call: 6 + 2
    // * 2 = 10, with no separate SetValueByLevel.
    c.UpdateValues(data);
    EXPECT_TRUE(c.isUnlocked);
    EXPECT_EQ(c.level, 3);
    EXPECT_EQ(c.copyCount, 7);
    EXPECT_EQ(c.effects[1].value, "10");
}

TEST(CardTest, BadUpgradeDataIsLoggedAndLeavesTheCard) {
    eng::LogCapture log;
    Card outOfRange = UpgradableCard("Broken", "6", 2);
    // The card has two lines, so 5 points past the end. It must be checked before use as an index.
    outOfRange.upgradeEffectIndex = 5;
    outOfRange.level = 2;
    outOfRange.SetValueByLevel();
    EXPECT_EQ(outOfRange.effects[1].value, "6");
    EXPECT_TRUE(log.Contains("Broken"));

    // Unlike "5+{OFFENSIVEFORM}", this text has no leading number to add to, so it is logged and
    // kept.
    Card live = UpgradableCard("Pump", "{POWER}", 2);
    live.level = 2;
    live.SetValueByLevel();
    EXPECT_EQ(live.effects[1].value, "{POWER}");
    EXPECT_TRUE(log.Contains("Pump"));
}

TEST(CardTest, CopyIsDeep) {
    Card original = UpgradableCard("Strike", "6", 2);
    Card copy = original.Copy();
    copy.level = 3;
    copy.SetValueByLevel();
    copy.effects.push_back(Damage(1));
    EXPECT_EQ(original.effects.size(), 2u);
    EXPECT_EQ(original.effects[1].value, "6");
    // Shows the upgrade state is separate too: the original has still not captured its level-1
    // number, so it can be upgraded correctly later.
    EXPECT_TRUE(original.isFirstUpgrade);
    EXPECT_EQ(copy.effects[1].value, "10");
}

TEST(CardTest, DescriptionTemplate) {
    Card c;
    c.effects = {Damage(6).Repeat(2)};
    struct Case {
        const char* description;
        const char* expected;
    };
    const Case cases[] = {
        {"Deal {0} damage {r0} times", "Deal <color=#ffffff>6</color> damage <color=#ffffff><b>2</b></color> times"},
        {"Deal {1} damage {r1}.", "Deal  damage ."},  // past the last line: dropped
        {"{rx} {x} {ab}", "rx x ab"},                 // braces vanish, other pieces stay
        {"Unclosed {0", "Unclosed <color=#ffffff>6</color>"},
        {"3 lines", "3 lines"},
        {"", ""},
    };
    for (const Case& k : cases) {
        c.description = k.description;
        EXPECT_EQ(c.UpdateCardDescription(), k.expected) << k.description;
    }
}

TEST(CardTest, DescriptionShowsLiveNumbersAndIsLocalised) {
    GameHost game({});  // the source is installed into a game
    FakeValueSource source;
    source.power = 2;
    source.slimeCount = 4;
    // A mode the lookup is not expected to receive, so a lookup that never ran is noticed.
    int seenMode = -1;
    ScopedTextLookup lookup([&](const std::string& text, int mode) {
        seenMode = mode;
        return "<" + text + ">";
    });
    Card c;
    c.effects = {Damage("{POWER}*3").Repeat("{SLIMECOUNT}")};
    c.description = "Hit for {0}, {r0} times";
    // Power 2 times 3 gives 6. The angle brackets surround the finished sentence once, so the
    // lookup gets the text after the numbers are in it.
    EXPECT_EQ(c.UpdateCardDescription(), "<Hit for <color=#ffffff>6</color>, <color=#ffffff><b>4</b></color> times>");
    EXPECT_EQ(seenMode, 1);
}

TEST(CardTest, ManaCostText) {
    GameHost game({});  // the source is installed into a game
    FakeValueSource source;
    source.currentMana = 5;
    // As a cost, "X" means all the mana the player has now; as a repeat count it reads the mana
    // already paid, which is another field of the source.
    EXPECT_EQ(Card::StringManaCostToInt("X"), 5);
    EXPECT_EQ(Card::StringManaCostToInt("2"), 2);
    EXPECT_EQ(Card::StringManaCostToInt("-1"), -1);
    EXPECT_EQ(Card::StringManaCostToInt(""), 0);
    // Text that is no number, or one too big for 32 bits, costs 0 instead of throwing.
    EXPECT_EQ(Card::StringManaCostToInt("two"), 0);
    EXPECT_EQ(Card::StringManaCostToInt("99999999999"), 0);
}

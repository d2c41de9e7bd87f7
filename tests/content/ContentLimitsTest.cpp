// Content past the limits is refused as it loads, with its file and field named; a repeat that
// is only known as its line resolves is cut to 100 there, so no definition can hang a fight.
#include "app/GameHost.h"
#include "support/FakeValueSource.h"
#include "support/Fight.h"

#include "content/CardCatalog.h"
#include "content/CardJson.h"
#include "content/EnemyDefinition.h"
#include "core/GameSession.h"
#include "engine/AssetStore.h"
#include "engine/Log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using testsupport::Fight;

namespace {

eng::AssetStore LimitFixtures() { return eng::AssetStore(std::string(CARDMIRE_TEST_FIXTURES) + "/content_limits"); }

// One row for both the card and the enemy test. The null check on field decides which outcome is
// expected, so an accepted definition needs nothing else.
struct LimitCase {
    const char* asset;  // file under tests/fixtures/content_limits, without ".json"
    const char* field;  // named in the refusal; nullptr when the definition loads
};

}  // namespace

TEST(ContentLimitsTest, CardsPastTheLimitsAreRefusedWithTheirFileAndField) {
    // Pairs sit on both sides of a limit: repeat 100 loads and 101 does not, cost 10 loads and 11
    // does not. A number inside an expression is held to the same range, even though the total
    // with {POWER} is not known until the fight.
    const LimitCase cases[] = {
        {"Repeat Hundred Million", "effects[0].repeatAmount"},
        {"Repeat 101", "effects[0].repeatAmount"},
        {"Value 10000", "effects[0].value"},
        {"Value Minus 10000", "effects[0].value"},
        {"Value In Expression", "effects[0].value"},  // {POWER}+100000
        {"Cost 11", "manaCost"},
        {"Draw Cost 11", "effects[0].cardDrawManaCost"},
        {"Repeat 100", nullptr},
        {"Value Edges", nullptr},  // 9999 and -9999
        {"Cost 10", nullptr},
        {"Cost X", nullptr},  // "X" cost and repeat are only known in the fight
    };
    eng::LogCapture log;
    // The folder is read once, and all rows are checked against this one list and log. A refused
    // card must not stop the rest from loading.
    const std::vector<Card> cards = CardCatalog::LoadFolder(LimitFixtures(), "Cards");
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(c.asset);
        const bool loaded = std::any_of(cards.begin(), cards.end(), [&](const Card& card) { return card.name == c.asset; });
        // The colon closes the name, so a file whose name merely starts the same way cannot match.
        const std::string file = std::string("Cards/") + c.asset + ":";
        if (!c.field) {
            EXPECT_TRUE(loaded);
            // An accepted file must not be mentioned at all, not even with a warning.
            EXPECT_FALSE(log.Contains(file));
            continue;
        }
        EXPECT_FALSE(loaded);
        EXPECT_TRUE(log.Contains(file + " field '" + c.field + "'")) << ::testing::PrintToString(log.Lines());
    }
    EXPECT_TRUE(log.Contains("'effects[0].repeatAmount' is 100000000, above the most a line repeats (100)"));
    EXPECT_TRUE(log.Contains("'effects[0].value' holds -10000, outside -9999 to 9999"));
    EXPECT_TRUE(log.Contains("'manaCost' is 11, above the most a card costs (10)"));
}

TEST(ContentLimitsTest, EnemiesPastTheLimitsAreRefusedWithTheirFile) {
    // One move past the limit refuses the whole enemy, and the text names the move as well as the
    // field. For enemies the field column holds a piece of the message.
    const LimitCase cases[] = {
        {"EndlessHitter", "move hit: field 'effects[0].repeatAmount' is 100000000"},
        {"Colossus", "field 'baseHealth' is 10000"},
        {"PlainHitter", nullptr},  // health 9999, a move repeated 100 times
    };
    const eng::AssetStore assets = LimitFixtures();
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(c.asset);
        // Made anew for each enemy, so a message about one cannot satisfy the check for another.
        eng::LogCapture log;
        const auto definition = EnemyDefinition::Load(assets, c.asset);
        EXPECT_EQ(definition.has_value(), c.field == nullptr);
        if (c.field) {
            EXPECT_TRUE(log.Contains(std::string("Enemies/") + c.asset)) << ::testing::PrintToString(log.Lines());
            EXPECT_TRUE(log.Contains(c.field)) << ::testing::PrintToString(log.Lines());
        }
    }
}

TEST(ContentLimitsTest, ARepeatKnownOnlyAtResolutionIsCutTo100AndSaidOnce) {
    GameHost game({});  // the source is installed into a game
    FakeValueSource source;
    CardEffect line;
    struct Case {
        const char* repeat;
        int mana, slimes, expected;
    };
    // 100 itself is not cut, while 101 and 100000000 both become 100. The last row goes back to
    // "X" with 3 mana and must give 3, so an earlier cut leaves nothing behind in the line.
    const Case cases[] = {
        {"X", 100, 0, 100},            // at the limit: unchanged
        {"X", 100000000, 0, 100},      // the mana just paid
        {"{SLIMECOUNT}", 0, 101, 100},
        {"100", 0, 0, 100},
        {"X", 3, 0, 3},
    };
    eng::LogCapture log;
    for (const Case& c : cases) {
        line.repeatAmount = c.repeat;
        source.lastUsedCardsManaCost = c.mana;
        source.slimeCount = c.slimes;
        EXPECT_EQ(line.GetRepeatCount(), c.expected) << c.repeat << " " << c.mana << " " << c.slimes;
    }
    // A second cut for {SLIMECOUNT}, after the 101 in the table. The count of 1 below shows that
    // neither a new number nor added blanks bring a second message.
    source.slimeCount = 150;
    line.repeatAmount = " { SLIMECOUNT } ";  // the same text once its blanks are gone
    EXPECT_EQ(line.GetRepeatCount(), 100);
    EXPECT_EQ(log.Count("repeat count 'X' came to 100000000; it runs 100 times"), 1u)
        << ::testing::PrintToString(log.Lines());
    EXPECT_EQ(log.Count("repeat count '{SLIMECOUNT}'"), 1u) << "said once per text";
    // The limit belongs to GetRepeatCount on a line; the static GetRepeat returns the full number.
    source.lastUsedCardsManaCost = 100000000;
    EXPECT_EQ(CardEffect::GetRepeat("X"), 100000000) << "the expression itself is not cut";
}

TEST(ContentLimitsTest, AnXCardPlayedWithHugeManaResolvesItsLine100Times) {
    Fight f = Fight::with({}, {"BlueGeonid"}, {.assets = testsupport::kRuleContent});
    std::vector<Card> cards = DeckManager::ClassCards();
    // The card passes the loader although its cost and repeat are "X", since neither has a number
    // to check yet. The limit therefore has to hold later, while the line resolves.
    auto brace = CardFromJson({{"name", "Brace All"}, {"type", 1}, {"cardClass", 1}, {"manaCost", "X"},
                               {"effects", {{{"targetType", 0}, {"effectType", 2}, {"value", "1"}, {"repeatAmount", "X"}}}}},
                              "test/Brace All");
    ASSERT_TRUE(brace);
    cards.push_back(*brace);
    DeckManager::SetClassCards(std::move(cards));
    // The library holds no other card, so the opening hand has one to play whatever the draw
    // order. It is set before Begin so that the fight starts with it.
    DeckManager::SetBaseLibrary({"Brace All", "Brace All", "Brace All", "Brace All"});
    ASSERT_TRUE(f.Begin());
    f.player->currentMana = 100000000;
    // Armour is compared as a difference, so what the player starts with does not matter.
    const int armourBefore = f.player->currentArmour;
    CardObject* card = f.HandCard("Brace All");
    ASSERT_NE(card, nullptr);
    card->PlayCard(f.player);
    // The line resolves while the fight runs on, so the test waits for the next player turn, with
    // a limit in case it does not come.
    ASSERT_TRUE(f.WaitForPlayerTurn(120.0)) << "the line should end after 100 repetitions";
    // One armour per repetition, 100 times.
    EXPECT_EQ(f.player->currentArmour - armourBefore, 100);
    // The cut applies to the repetitions and not to the price: all 100000000 mana is spent.
    EXPECT_EQ(f.player->currentMana, 0);
}

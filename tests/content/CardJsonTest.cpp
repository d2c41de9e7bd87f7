/*
 * Checks the JSON form of cards, enemy attacks and class properties in both directions. Most tests
 * build a small valid record, change one thing and pass it to a reader together with an asset
 * name. A refused record comes back as an empty optional and leaves a log line holding that asset
 * name, so the tests look at the result and at a LogCapture side by side. The last two tests go
 * through CardCatalog and real fixture files instead.
 */
#include "content/CardCatalog.h"
#include "content/CardJson.h"
#include "engine/AssetStore.h"
#include "engine/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using nlohmann::json;

namespace {

// Just the four keys a card cannot load without; the refusal test takes them away one at a time.
json MinimalCard() { return json{{"name", "Poke"}, {"type", 0}, {"cardClass", 0}, {"manaCost", "1"}}; }

// Without effectType the whole card is refused, not just this line.
json MinimalEffect() { return json{{"targetType", 1}, {"effectType", 0}}; }

eng::AssetStore FixtureStore() { return eng::AssetStore(std::string(CARDMIRE_TEST_FIXTURES) + "/cards"); }

}  // namespace

// A field the reader dropped would come back as its default and change the second ToJson. That
// works because the values set here differ from the defaults, such as level 4 against 1 and
// isFirstUpgrade false against true. A new field needs such a value too.
TEST(CardJsonTest, RoundTripKeepsEveryField) {
    Card c;
    c.cardClass = Card::Class::KOBOLD;
    c.type = Card::Type::PASSIVE;
    c.rarity = Card::Rarity::LEGENDARY;
    c.usage = Card::Usage::TARGETENEMY;
    c.isUnlocked = true;
    c.isStartingCard = true;
    c.build = Card::Build::GENERAL;
    c.buildGroup = Card::BuildGroup::D;
    c.name = "Round Trip";
    c.title = "Round trip";
    c.description = "Deal {0} damage {r0} times.";
    c.isUnique = true;
    c.manaCost = "X";
    c.deplete = c.fading = c.unPlayable = c.isPlayed = true;
    c.level = 4;
    c.upgradeEffectIndex = 1;
    c.upgradeValue = c.upgradeRepeatAmount = true;
    c.upgradeIncrementAmount = 3;
    c.copyCount = 9;
    c.isFirstUpgrade = false;
    c.originalValue = "6";
    CardEffect e;
    e.targetType = CardEffect::TargetType::SAMERANDOM;
    e.effectType = CardEffect::EffectType::DEPLETEALL;
    e.customId = "SLAM";
    e.value = "{POWER}*2";
    e.repeatAmount = "X";
    e.originalValue = "3";
    e.originalRepeatAmount = "2";
    e.buffDebuffType = BuffDebuffType::READINESS;
    e.hasCondition = true;
    e.condition = "goop";
    e.cardDrawManaCost = "0";
    e.cardDrawDeplete = e.cardDrawFading = true;
    // A default effect goes first, so the list's order and a line with nothing set are covered
    // along with the filled one at index 1.
    c.effects = {CardEffect{}, e};

    const json written = ToJson(c);
    const auto read = CardFromJson(written, "Cards/RoundTrip");
    ASSERT_TRUE(read);
    EXPECT_EQ(ToJson(*read), written);
    // Pins the stored number of a status type, since saved data depends on it. 75 is accepted,
    // while the refusal test shows 76 is not.
    EXPECT_EQ(written.at("effects").at(1).at("buffDebuffType"), 75);

    EnemyAttack a;
    a.intentionType = EnemyAttack::IntentionType::SLEEPING;
    a.name = "Doze";
    a.animationName = "Sleep";
    a.effects = {e};
    const auto readAttack = EnemyAttackFromJson(ToJson(a), "Enemies/Sleeper");
    ASSERT_TRUE(readAttack);
    EXPECT_EQ(ToJson(*readAttack), ToJson(a));
}

TEST(CardJsonTest, MissingOptionalFieldsKeepTheDefaults) {
    json j = MinimalCard();
    j["effects"] = json::array({MinimalEffect()});
    j["effects"][0]["value"] = 6;  // numbers as JSON integers become text
    // Mana cost is text in the card because it can also be "X", so the integer 2 must arrive as
    // "2".
    j["manaCost"] = 2;
    j["effects"][0]["repeatamount"] = "3";  // a typo: warned about, not read
    // The capture has to exist before the read, or the warning about the misspelt key would not be
    // in it.
    eng::LogCapture log;
    const auto c = CardFromJson(j, "Cards/Poke");
    ASSERT_TRUE(c);
    EXPECT_TRUE(log.Contains("Cards/Poke: unknown field 'effects[0].repeatamount'"));
    EXPECT_EQ(c->manaCost, "2");
    EXPECT_EQ(c->title, "New Card");
    EXPECT_EQ(c->description, "Type the description.");
    EXPECT_EQ(c->level, 1);
    EXPECT_TRUE(c->isFirstUpgrade);
    ASSERT_EQ(c->effects.size(), 1u);
    EXPECT_EQ(c->effects[0].value, "6");
    EXPECT_EQ(c->effects[0].repeatAmount, "1");
    EXPECT_EQ(c->effects[0].cardDrawManaCost, "-1");

    const auto attack = EnemyAttackFromJson(json{{"intentionType", 0}}, "Enemies/Plain");
    ASSERT_TRUE(attack);
    EXPECT_EQ(attack->name, "New Attack");
    EXPECT_EQ(attack->animationName, "Attack");
    // The record has no owner, and the reader leaves the pointer null for whoever takes the
    // attack.
    EXPECT_EQ(attack->owner, nullptr);
}

TEST(CardJsonTest, BadRecordIsLoggedWithAssetAndFieldAndRefused) {
    struct Case {
        const char* what;
        json record;
        // Text the log line must contain. For a record that is no object there is no field to
        // name, so that case repeats the asset name.
        const char* field;
    };
    auto with = [](const char* key, json value) {
        json j = MinimalCard();
        j[key] = std::move(value);
        return j;
    };
    auto without = [](const char* key) {
        json j = MinimalCard();
        j.erase(key);
        return j;
    };
    // The changed effect goes second, after a good one, so the message must name index 1 and not
    // simply the first line. With erase set the value is ignored, which is why that case passes
    // nullptr.
    auto withEffect = [](const char* key, json value, bool erase = false) {
        json e = MinimalEffect();
        if (erase) e.erase(key);
        else e[key] = std::move(value);
        json j = MinimalCard();
        j["effects"] = json::array({MinimalEffect(), e});
        return j;
    };
    // One thing is wrong in each card object. Wrong kinds are not converted: 1.5 is refused as a
    // cost although whole numbers are taken, and "yes" is not a flag. The level 5000000000 is a
    // valid JSON integer but does not fit in 32 bits, so it must be refused and not cut down.
    const Case cases[] = {
        {"no name", without("name"), "'name'"},
        {"no type", without("type"), "'type'"},
        {"no class", without("cardClass"), "'cardClass'"},
        {"no cost", without("manaCost"), "'manaCost'"},
        {"null cost", with("manaCost", nullptr), "'manaCost'"},
        {"type too big", with("type", 4), "'type'"},
        {"negative rarity", with("rarity", -1), "'rarity'"},
        {"build as text", with("build", "GENERAL"), "'build'"},
        {"level too big", with("level", 5000000000LL), "'level'"},
        {"flag as text", with("deplete", "yes"), "'deplete'"},
        {"cost as a fraction", with("manaCost", 1.5), "'manaCost'"},
        {"effects not a list", with("effects", json::object()), "'effects'"},
        {"effect line not an object", with("effects", json::array({1})), "'effects[0]'"},
        {"effect without type", withEffect("effectType", nullptr, true), "'effects[1].effectType'"},
        {"unknown target", withEffect("targetType", 6), "'effects[1].targetType'"},
        {"unknown status", withEffect("buffDebuffType", 76), "'effects[1].buffDebuffType'"},
        {"not an object", json::array(), "Cards/Broken"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new capture per record, so the line count below belongs to this record alone.
        eng::LogCapture log;
        EXPECT_FALSE(CardFromJson(c.record, "Cards/Broken"));
        // One line per refused record: even the array, which has none of the required keys, is
        // reported once. ASSERT also guards the Lines()[0] reads that follow.
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_NE(log.Lines()[0].find("Cards/Broken"), std::string::npos) << log.Lines()[0];
        EXPECT_NE(log.Lines()[0].find(c.field), std::string::npos) << log.Lines()[0];
    }

    eng::LogCapture log;
    EXPECT_FALSE(EnemyAttackFromJson(json{{"name", "Bite"}}, "Enemies/Rat"));
    EXPECT_TRUE(log.Contains("'intentionType'"));
    // A single bad entry refuses the whole class record, and the message carries its position: 7
    // stands at index 1.
    EXPECT_FALSE(ClassPropertiesFromJson(json{{"playerClass", 0}, {"startingMana", 3}, {"startingHP", 70},
                                              {"startingCards", json::array({"Bite", 7})}},
                                         "ClassProperties/SLIME"));
    EXPECT_TRUE(log.Contains("'startingCards[1]'"));
}

TEST(CardJsonTest, FolderLoadSkipsBadCardsAndKeepsNameOrder) {
    eng::LogCapture log;
    const std::vector<Card> cards = CardCatalog::LoadFolder(FixtureStore(), "Cards");
    ASSERT_EQ(cards.size(), 2u);
    EXPECT_EQ(cards[0].name, "Bite");
    EXPECT_EQ(cards[1].name, "Guard");
    EXPECT_EQ(cards[1].manaCost, "1");
    // Goes past loading to evaluation, so the text read from the file is shown to work as a value.
    EXPECT_EQ(cards[1].effects.at(0).GetValue(), 5);
    // Skipped files must still be named in the log; otherwise a card would vanish from the game
    // without a trace.
    for (const char* bad : {"Cards/BadType", "Cards/NoManaCost", "Cards/BadEffect", "Cards/Malformed"}) {
        EXPECT_TRUE(log.Contains(bad)) << bad;
    }
    EXPECT_TRUE(log.Contains("effects[1].effectType"));
}

TEST(CardJsonTest, ClassPropertiesByClass) {
    eng::LogCapture log;
    const auto slime = CardCatalog::LoadClassProperties(FixtureStore(), Card::Class::SLIME);
    ASSERT_TRUE(slime);
    EXPECT_EQ(slime->playerClass, Card::Class::SLIME);
    EXPECT_EQ(slime->startingMana, 3);
    EXPECT_EQ(slime->startingHP, 70);
    // Duplicates and order are kept: two copies of Bite in the list mean two in the starting deck.
    EXPECT_EQ(slime->startingCardNames, (std::vector<std::string>{"Bite", "Bite", "Guard"}));
    // Loading fills the names only. Turning them into Card objects is not part of this step.
    EXPECT_TRUE(slime->startingCards.empty());
    EXPECT_EQ(ToJson(*ClassPropertiesFromJson(ToJson(*slime), "ClassProperties/SLIME")), ToJson(*slime));

    // This class has a file that lacks a usable startingHP, so the result is empty and no default
    // health is made up.
    EXPECT_FALSE(CardCatalog::LoadClassProperties(FixtureStore(), Card::Class::KOBOLD));
    EXPECT_TRUE(log.Contains("ClassProperties/KOBOLD"));
    EXPECT_TRUE(log.Contains("'startingHP'"));
}

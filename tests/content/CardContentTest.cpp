// The shipped card content: every definition loads cleanly, the cards and CUSTOM actions the
// game recognises by name exist, the starting decks resolve, and every card has its texts.
#include "content/Card.h"
#include "content/CardCatalog.h"
#include "content/ClassProperties.h"
#include "content/LanguageManager.h"
#include "core/ObserverManager.h"
#include "engine/AssetStore.h"
#include "engine/Log.h"
#include "support/Fight.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using Effect = CardEffect::EffectType;
using Target = CardEffect::TargetType;

constexpr const char* kCardFolder = "Cards/Classes";

// The cards that rules recognise by their name.
const std::vector<std::string> kNamedCards = {
    "Slash", "Harden", "Strike", "Guard", "Living Armor", "Tower Shield", "Channel Pain", "Decimate", "Drain",
    "Unity", "Combine", "Digest", "Repurpose", "Mass Repurpose", "Sacrifice", "Channel", "Exploit Weakness",
    "Finisher", "Prey Upon", "Sin Greed", "Devour", "Double Up", "Focus", "Brutal Slam", "Wound", "Curse",
    "DeadWeight", "Blood Ritual", "Slime King", "Heavy Slam"};

// Every action a CUSTOM line can name.
const std::vector<std::string> kCustomIds = {"DICE",        "LICK",        "DIVIDE",    "MASSREPURPOSE", "HELLBLADE",
                                             "DEFENSIVESTRIKE", "RECYCLE", "REPURPOSE", "LEECHINGSTRIKE", "RACK",
                                             "TEMPOSLAM",   "RECYCLEALL",  "SLAM",      "PILLAGE",       "QUANTUM",
                                             "SWALLOW",     "BETAPUNCH",   "REMEMBER"};

// byName points into cards, so the pointers hold only while that vector is neither changed nor
// copied to another place.
struct ShippedCards {
    std::vector<std::string> assetNames;
    std::vector<Card> cards;
    std::vector<std::string> logLines;
    std::map<std::string, const Card*> byName;
};

// The content is loaded once, on first use, and shared by all tests in the process, so it is
// handed out read-only. A test that wants to change a card takes a copy.
const ShippedCards& Shipped() {
    static const ShippedCards shipped = [] {
        ShippedCards s;
        const eng::AssetStore store{CARDMIRE_TEST_ASSETS};
        // The capture has to start before the load, or the complaints that the first test looks
        // for would be lost.
        eng::LogCapture log;
        s.assetNames = store.List(kCardFolder);
        s.cards = CardCatalog::LoadFolder(store, kCardFolder);
        s.logLines = log.Lines();
        // The pointers are taken once the list is complete, since a growing vector would move its
        // cards. Returning the struct leaves them valid, because a moved vector keeps its elements
        // in place.
        for (const Card& c : s.cards) s.byName[c.name] = &c;
        return s;
    }();
    return shipped;
}

// Accepts a whole number followed by the fixed tail, such as "6+{OFFENSIVEFORM}": the last 16
// characters match and the "6" before them parses. The size must exceed the tail's, so the tail
// alone, without a number, is refused.
bool IsSlamForm(const std::string& value) {
    const std::string tail = "+{OFFENSIVEFORM}";
    return value.size() > tail.size() && value.compare(value.size() - tail.size(), tail.size(), tail) == 0 &&
           CardEffect::ParseInteger(value.substr(0, value.size() - tail.size())).has_value();
}

}  // namespace

TEST(CardContent, EveryDefinitionLoadsWithoutAComplaintAndIsFiledUnderItsName) {
    const ShippedCards& s = Shipped();
    EXPECT_TRUE(s.logLines.empty()) << ::testing::PrintToString(s.logLines);
    // This stops the test on a mismatch, because the loop below reads both lists with one index.
    ASSERT_EQ(s.cards.size(), s.assetNames.size());
    ASSERT_GT(s.cards.size(), 40u);
    std::set<std::string> names;
    for (size_t i = 0; i < s.cards.size(); ++i) {
        // The asset name keys the card's texts, so it must be the card's name exactly.
        EXPECT_EQ(s.cards[i].name, s.assetNames[i]);
        // The insertion reports false when the name is already in the set. In byName the later of
        // two such cards would silently replace the earlier.
        EXPECT_TRUE(names.insert(s.cards[i].name).second) << "duplicate name " << s.cards[i].name;
    }
}

TEST(CardContent, NamedCardsAndCustomActionsExist) {
    const ShippedCards& s = Shipped();
    for (const std::string& name : kNamedCards) EXPECT_TRUE(s.byName.count(name)) << "missing card " << name;

    // The ids are compared both ways: each listed action must be on some card, and a card must not
    // carry an action outside the list. A new CUSTOM action therefore needs an entry in kCustomIds
    // too.
    std::set<std::string> used;
    for (const Card& c : s.cards)
        for (const CardEffect& e : c.effects)
            if (e.effectType == Effect::CUSTOM) used.insert(e.customId);
    for (const std::string& id : kCustomIds) EXPECT_TRUE(used.count(id)) << "no card carries " << id;
    const std::set<std::string> known(kCustomIds.begin(), kCustomIds.end());
    for (const std::string& id : used) EXPECT_TRUE(known.count(id)) << "unknown CUSTOM id on a card: " << id;
}

TEST(CardContent, CardsAreCoherent) {
    for (const Card& c : Shipped().cards) {
        SCOPED_TRACE(c.name);
        // One line aimed at the picked target is enough. The comparison works in both directions,
        // so a card that asks for an enemy without using it fails as well.
        bool aimsAtTarget = false;
        for (const CardEffect& e : c.effects) aimsAtTarget |= e.targetType == Target::PICKEDTARGET;
        // A card that reads its target must be aimed, or its target would be the player.
        EXPECT_EQ(aimsAtTarget, c.usage == Card::Usage::TARGETENEMY);
        EXPECT_TRUE(c.manaCost == "X" || CardEffect::ParseInteger(c.manaCost).has_value()) << c.manaCost;

        // Handicap cards leave the loop here, so the upgrade rules below do not apply to them.
        if (c.type == Card::Type::HANDICAP) {
            EXPECT_TRUE(c.unPlayable);
            // Random deplete draws must never hand out a curse.
            EXPECT_FALSE(c.deplete);
            EXPECT_FALSE(c.isUnlocked);
            continue;
        }
        if (!c.upgradeValue && !c.upgradeRepeatAmount) continue;
        // The index is checked before it is used, and a failure ends the whole test rather than
        // read past the effects.
        ASSERT_LT(c.upgradeEffectIndex, static_cast<int>(c.effects.size()));
        EXPECT_GT(c.upgradeIncrementAmount, 0);
        const CardEffect& line = c.effects[static_cast<size_t>(c.upgradeEffectIndex)];
        const bool slam = c.name.find("Slam") != std::string::npos;
        // If a card sets both switches, the value is the one checked. The slam form passes only on
        // a card with "Slam" in its name; other cards need a plain number.
        if (c.upgradeValue) {
            EXPECT_TRUE(CardEffect::ParseInteger(line.value).has_value() || (slam && IsSlamForm(line.value))) << line.value;
        } else {
            EXPECT_TRUE(CardEffect::ParseInteger(line.repeatAmount).has_value()) << line.repeatAmount;
        }
        // Two levels up raise the number by two increments.
        Card levelled = c.Copy();
        const CardEffect& before = c.effects[static_cast<size_t>(c.upgradeEffectIndex)];
        // Level 1 is the unraised card, so level 3 means two steps: a value of 5 with an increment
        // of 2 has to become 9. The work is done on the copy, which leaves the shared cards
        // unlevelled for the other tests.
        levelled.level = 3;
        levelled.SetValueByLevel();
        const CardEffect& after = levelled.effects[static_cast<size_t>(c.upgradeEffectIndex)];
        if (c.upgradeValue) {
            EXPECT_EQ(CardEffect::GetValue(after.value), CardEffect::GetValue(before.value) + 2 * c.upgradeIncrementAmount)
                << after.value;
        } else {
            EXPECT_EQ(CardEffect::GetRepeat(after.repeatAmount),
                      CardEffect::GetRepeat(before.repeatAmount) + 2 * c.upgradeIncrementAmount);
        }
    }
}

TEST(CardContent, StartingDecksResolveToCardsOfTheirClass) {
    const eng::AssetStore store{CARDMIRE_TEST_ASSETS};
    const ShippedCards& s = Shipped();
    struct Expect {
        Card::Class cls;
        std::string attack, block;
    };
    for (const Expect& ex : {Expect{Card::Class::SLIME, "Slash", "Harden"}, Expect{Card::Class::KOBOLD, "Strike", "Guard"}}) {
        SCOPED_TRACE(std::string(Card::ClassName(ex.cls)));
        // A new capture for each class keeps one class's complaints out of the other's check.
        eng::LogCapture log;
        const auto props = CardCatalog::LoadClassProperties(store, ex.cls);
        ASSERT_TRUE(props.has_value());
        EXPECT_TRUE(log.Lines().empty()) << ::testing::PrintToString(log.Lines());
        EXPECT_EQ(props->startingMana, 3);
        EXPECT_GE(props->startingHP, 60);
        EXPECT_GE(props->startingCardNames.size(), 8u);
        std::map<std::string, int> counts;
        for (const std::string& name : props->startingCardNames) {
            ++counts[name];
            const auto it = s.byName.find(name);
            // A name without a card ends the test here, since the checks below follow the
            // iterator.
            ASSERT_NE(it, s.byName.end()) << name;
            EXPECT_EQ(it->second->cardClass, ex.cls) << name;
            EXPECT_TRUE(it->second->isStartingCard) << name;
            EXPECT_NE(it->second->type, Card::Type::HANDICAP) << name;
        }
        // Looking up a missing name adds it with a count of 0, which fails here; the number of
        // different names is therefore taken after both basics are known to be there.
        EXPECT_GE(counts[ex.attack], 3);
        EXPECT_GE(counts[ex.block], 3);
        // Besides the two basics, the deck holds exactly one class card.
        EXPECT_EQ(counts.size(), 3u);
    }
}

TEST(CardContent, EveryCardHasItsEnglishTexts) {
    const eng::AssetStore store{CARDMIRE_TEST_ASSETS};
    LanguageManager lm(store);
    lm.InitializeLanguage("english");
    // Checks which table was really loaded, so that texts from any other table cannot pass as the
    // English ones.
    ASSERT_EQ(lm.LoadedTable(), "english");
    for (const Card& c : Shipped().cards) {
        SCOPED_TRACE(c.name);
        const auto keys = LanguageManager::CardKeys(c.name);
        ASSERT_TRUE(lm.HasText(keys.name)) << keys.name;
        ASSERT_TRUE(lm.HasText(keys.description)) << keys.description;
        // "{n}" and "{rn}" in the description must point at an existing line.
        const std::string text = lm.Text(keys.description);
        // Each round starts its search just behind the last opening brace. For "{r0}" the piece is
        // "r0"; without its r it is "0", so the card needs at least one effect.
        for (size_t open = text.find('{'); open != std::string::npos; open = text.find('{', open + 1)) {
            const size_t close = text.find('}', open);
            ASSERT_NE(close, std::string::npos) << text;
            std::string piece = text.substr(open + 1, close - open - 1);
            if (!piece.empty() && piece[0] == 'r') piece.erase(0, 1);
            ASSERT_EQ(piece.size(), 1u) << text;
            ASSERT_TRUE(piece[0] >= '0' && piece[0] <= '9') << text;
            EXPECT_LT(piece[0] - '0', static_cast<int>(c.effects.size())) << text;
        }
    }
}

// Every card of the pool, played in a real fight: it resolves (ONCARDUSE) and the board goes
// idle again.
namespace {
// Counts how often the observed event arrives. The event finds the method through the handler
// table, which is built once and serves every counter.
struct CardUseCounter : eng::Component {
    int uses = 0;
    void Count() { ++uses; }
    const eng::HandlerTable& Handlers() const override {
        static const eng::HandlerTable t = eng::HandlerTable::Of<CardUseCounter>().On<&CardUseCounter::Count>("Count");
        return t;
    }
};
}  // namespace

class CardContentPlay : public ::testing::TestWithParam<Card::Class> {};

TEST_P(CardContentPlay, EveryCardPlaysThroughInAFight) {
    const Card::Class cls = GetParam();
    // Cards that cannot be played are skipped, so this count keeps the test from passing with
    // hardly a card tried.
    int played = 0;
    for (const Card& c : Shipped().cards) {
        if (c.cardClass != cls || c.type == Card::Type::HANDICAP) continue;
        SCOPED_TRACE(c.name);
        testsupport::FightOptions options;
        options.playerClass = cls;
        options.seed = 11;
        options.health = 200;
        options.mana = 9;
        options.assets = CARDMIRE_TEST_ASSETS;
        // Each card gets a fight of its own, so nothing that one card does carries over to the
        // next. All four cards given are copies of the one under test, so the hand can be searched
        // by its name.
        testsupport::Fight f = testsupport::Fight::encounter({c.name, c.name, c.name, c.name}, "Act1_1", options);
        ASSERT_TRUE(f.Begin());
        // Meet the cards' conditions: a slime to spend, one absorbed, three attacks this turn.
        f.player->Split(BuffDebuffType::BRUTESLIME);
        f.board->absorbCount = 1;
        f.board->numberOfAttackCardsUsed = 3;
        CardObject* card = f.HandCard(c.name);
        ASSERT_NE(card, nullptr);
        // Asked only after the conditions above are met, as they decide whether some cards can be
        // played. A card skipped here does not add to the count.
        if (!card->CanBePlayed(false)) continue;  // waits on the enemy's intention
        // The counter belongs to this fight's world and is subscribed before the card is played,
        // so it misses none of that card's events.
        auto& counter = f.E().world.Create("CardUseCounter").Add<CardUseCounter>();
        ObserverManager::GetInstance().Subscribe<&CardUseCounter::Count>(
            ObserverManager::Key(ObserverManager::EventType::ONCARDUSE), counter.GetEntity());
        // The first enemy is passed to every card, aimed or not. The list is tested first because
        // front() on an empty vector is undefined.
        f.PlayCard(card, f.board->enemyList.empty() ? nullptr : f.board->enemyList.front());
        // A card may also end the fight, and then the player's turn does not come back to idle.
        EXPECT_TRUE(f.IsPlayerTurnIdle() || f.Over());
        // At least one, not exactly one, so a card that sets off further card uses passes too.
        EXPECT_GE(counter.uses, 1);
        ++played;
    }
    // The count starts afresh for each class, so either class alone must bring more than 25
    // playable cards.
    EXPECT_GT(played, 25);
}

// The class name becomes the end of the test's name, so it must be unique and hold only letters,
// digits and underscores, as GoogleTest demands. A new class has to be added to the values here to
// have its cards played.
INSTANTIATE_TEST_SUITE_P(BothClasses, CardContentPlay, ::testing::Values(Card::Class::SLIME, Card::Class::KOBOLD),
                         [](const auto& info) { return std::string(Card::ClassName(info.param)); });

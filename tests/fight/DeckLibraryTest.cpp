// The card library's own half: owned records, the run deck's bookkeeping and the random card
// choice of rewards and the shop, on fixture cards (tests/fixtures/library) so that retuning the
// shipped cards never moves these rules.
#include "content/CardCatalog.h"
#include "fight/DeckManager.h"
#include "engine/AssetStore.h"
#include "engine/Log.h"
#include "core/RandomManager.h"
#include "core/RunData.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using Build = Card::Build;
using Rarity = Card::Rarity;

std::set<std::string> NamesOf(const std::vector<Card>& cards) {
    std::set<std::string> names;
    for (const Card& c : cards) names.insert(c.name);
    return names;
}

class DeckLibraryTest : public testsupport::EngineTest {
protected:
    DeckLibraryTest() {
        const eng::AssetStore fixtures(CARDMIRE_TEST_FIXTURES "/library");
        std::vector<Card> cards = CardCatalog::LoadFolder(fixtures, "Cards/Classes");
        std::vector<CardData> owned;
        for (const Card& c : cards) owned.emplace_back(c.name, true);
        DeckManager::Initialize(std::move(cards), std::move(owned));
        run.playerClass = Card::Class::SLIME;
        RunData::SetCurrent(&run);
        RandomManager::Get().InitializeFromSeed(77);
    }
    ~DeckLibraryTest() override { RunData::SetCurrent(nullptr); }

    void Deck(const std::vector<std::string>& names) { DeckManager::SetBaseLibrary(names); }
    // Every name the choice can offer: asked for more than the pool holds, it returns them all.
    std::set<std::string> Offerable(bool certain = false, Rarity rarity = Rarity::COMMON) {
        return NamesOf(DeckManager::GetRandomCard(50, certain, rarity));
    }
    std::vector<std::string> Pool() {
        std::vector<std::string> names;
        for (const CardData* r : DeckManager::GetOwnedCards()) names.push_back(r->cardName);
        return names;
    }

    GameData run;
};

TEST_F(DeckLibraryTest, InjuryRecordIsDroppedAndThePoolHoldsOnlyOwnedCardsOfTheRunClass) {
    EXPECT_EQ(DeckManager::FindCardData("injury"), nullptr);
    EXPECT_NE(DeckManager::FindCardData("Jelly"), nullptr);
    const std::vector<std::string> pool = Pool();
    for (const char* never : {"injury", "Wound", "Slime Strike", "Lick Starter"})
        EXPECT_EQ(std::count(pool.begin(), pool.end(), never), 0) << never;
    EXPECT_EQ(pool.front(), "Blob");  // record order (the folder's sorted order)

    // A record that is not unlocked is not offered; the card takes over the record's level.
    std::vector<CardData> owned = DeckManager::CardDataList();
    for (CardData& r : owned) {
        if (r.cardName == "Jelly") r.isUnlocked = false;
        if (r.cardName == "Ember") r.level = 3;
    }
    DeckManager::Initialize(DeckManager::ClassCards(), owned);
    const std::vector<std::string> without = Pool();
    EXPECT_EQ(std::count(without.begin(), without.end(), "Jelly"), 0);
    EXPECT_EQ(DeckManager::FindCard("Ember")->level, 3);

    run.playerClass = Card::Class::KOBOLD;
    EXPECT_EQ(Pool(), (std::vector<std::string>{"Blood Ritual", "Lick Payoff", "Lick Starter", "Scale Guard",
                                                "Slam Payoff"}));
    RunData::SetCurrent(nullptr);
    EXPECT_TRUE(DeckManager::GetOwnedCards().empty());
    EXPECT_TRUE(DeckManager::GetRandomCard(3, false, Rarity::COMMON).empty());
}

TEST_F(DeckLibraryTest, BuildRepetitionsFollowTheDeckFromOneToFive) {
    run.playerClass = Card::Class::KOBOLD;
    Deck({});
    EXPECT_EQ(DeckManager::BuildRepetitions(Build::LICK_DEPLETE), 1);
    Deck({"Lick Starter"});
    EXPECT_EQ(DeckManager::BuildRepetitions(Build::LICK_DEPLETE), 1);
    Deck({"Lick Starter", "Lick Payoff", "Lick Starter"});
    EXPECT_EQ(DeckManager::BuildRepetitions(Build::LICK_DEPLETE), 3);
    Deck(std::vector<std::string>(6, "Lick Starter"));
    EXPECT_EQ(DeckManager::BuildRepetitions(Build::LICK_DEPLETE), 5);
    EXPECT_EQ(DeckManager::BuildRepetitions(Build::SLAM_ARMOR), 1);
}

TEST_F(DeckLibraryTest, GroupBCardsWaitForTheirBuildExceptGoopAndUnityAndDigestNeedThreeStarters) {
    struct Case {
        std::vector<std::string> deck;
        std::vector<std::string> offered, notOffered;
    };
    const std::vector<Case> cases = {
        {{}, {"Goop Payoff", "Jelly"}, {"Split Payoff", "Unity", "Digest", "Goop Event"}},
        {{"Split Starter"}, {"Split Payoff", "Goop Payoff"}, {"Unity", "Digest"}},
        {{"Split Starter", "Split Starter"}, {"Split Payoff"}, {"Unity", "Digest"}},
        {{"Split Starter", "Split Starter", "Split Starter"}, {"Split Payoff", "Unity", "Digest"}, {"Goop Event"}},
    };
    for (const Case& c : cases) {
        Deck(c.deck);
        const std::set<std::string> offered = Offerable();
        for (const std::string& name : c.offered) EXPECT_TRUE(offered.contains(name)) << name << " with " << c.deck.size();
        for (const std::string& name : c.notOffered)
            EXPECT_FALSE(offered.contains(name)) << name << " with " << c.deck.size();
    }

    run.playerClass = Card::Class::KOBOLD;
    Deck({});
    EXPECT_FALSE(Offerable().contains("Lick Payoff"));
    Deck({"Lick Starter"});
    EXPECT_TRUE(Offerable().contains("Lick Payoff"));
    EXPECT_FALSE(Offerable().contains("Slam Payoff"));
}

TEST_F(DeckLibraryTest, ACardInTheDeckComesBackOneTimeInFourAndAUniqueOneNotAtAll) {
    Deck({"Jelly", "Ooze Crown"});
    const std::vector<std::string> pool = Pool();
    EXPECT_EQ(std::count(pool.begin(), pool.end(), "Ooze Crown"), 0);
    EXPECT_EQ(std::count(pool.begin(), pool.end(), "Jelly"), 1);

    // Pool of two GENERAL cards, Jelly in the deck: Blob is always a candidate, Jelly in a
    // quarter of the passes, and then one of the two is picked: Jelly 1/8 of the time.
    std::vector<CardData> owned;
    for (const char* name : {"Jelly", "Blob"}) owned.emplace_back(name, true);
    DeckManager::Initialize(DeckManager::ClassCards(), owned);
    Deck({"Jelly"});
    int jelly = 0;
    constexpr int kChoices = 4000;
    for (int i = 0; i < kChoices; ++i) {
        RandomManager::Get().InitializeFromSeed(i);
        const std::vector<Card> offer = DeckManager::GetRandomCard(1, false, Rarity::COMMON);
        ASSERT_EQ(offer.size(), 1u);
        jelly += offer[0].name == "Jelly";
    }
    EXPECT_NEAR(static_cast<double>(jelly) / kChoices, 1.0 / 8.0, 0.02);
}

TEST_F(DeckLibraryTest, CertainTypeTakesTheWantedRarityFirstThenStepsDownNeverUp) {
    Deck({});
    // RARE wanted, one RARE (Ooze Crown) in the pool: one card asked is that one; three asked
    // are filled up from the COMMON pass, and EPIC and LEGENDARY never come.
    std::set<std::string> seen;
    for (int seed = 0; seed < 40; ++seed) {
        RandomManager::Get().InitializeFromSeed(seed);
        EXPECT_EQ(NamesOf(DeckManager::GetRandomCard(1, true, Rarity::RARE)), (std::set<std::string>{"Ooze Crown"}));
        const std::set<std::string> offer = NamesOf(DeckManager::GetRandomCard(3, true, Rarity::RARE));
        ASSERT_EQ(offer.size(), 3u);
        seen.insert(offer.begin(), offer.end());
    }
    EXPECT_EQ(seen, (std::set<std::string>{"Blob", "Goop Payoff", "Jelly", "Ooze Crown", "Split Starter"}));
    // LEGENDARY wanted: the legendary card, then EPIC, RARE and COMMON in turn.
    EXPECT_TRUE(Offerable(true, Rarity::LEGENDARY).contains("Star Jelly"));
    const std::set<std::string> commons = Offerable(true, Rarity::COMMON);
    EXPECT_EQ(commons, (std::set<std::string>{"Blob", "Goop Payoff", "Jelly", "Split Starter"}));
}

TEST_F(DeckLibraryTest, AnExhaustedPoolGivesWhatItHasAndSaysSo) {
    Deck({});
    eng::LogCapture log;
    // Four COMMON names can be offered at most, however many are asked.
    EXPECT_EQ(DeckManager::GetRandomCard(5, true, Rarity::COMMON).size(), 4u);
    EXPECT_TRUE(log.Contains("the pool gives 4 of the 5 cards asked"));
    EXPECT_TRUE(DeckManager::GetRandomCard(0, false, Rarity::COMMON).empty());

    DeckManager::Initialize(DeckManager::ClassCards(), {});
    EXPECT_TRUE(DeckManager::GetRandomCard(3, false, Rarity::COMMON).empty());
    EXPECT_TRUE(log.Contains("the pool gives 0 of the 3 cards asked"));

    // Only cards already in the deck: they come in a quarter of the tries, but they do come.
    std::vector<CardData> owned;
    for (const char* name : {"Jelly", "Blob"}) owned.emplace_back(name, true);
    DeckManager::Initialize(DeckManager::ClassCards(), owned);
    Deck({"Jelly", "Blob"});
    EXPECT_EQ(NamesOf(DeckManager::GetRandomCard(2, false, Rarity::COMMON)), (std::set<std::string>{"Blob", "Jelly"}));
}

TEST_F(DeckLibraryTest, AddingCardsKeepsTheRunsWeightsAndBuildCounts) {
    const Card* passive = DeckManager::FindCard("Ooze Crown");
    const Card* attack = DeckManager::FindCard("Split Starter");
    DeckManager::AddCardToBaseLibrary(*passive);
    DeckManager::AddCardToBaseLibrary(*passive);
    DeckManager::AddCardToBaseLibrary(*attack);
    DeckManager::AddCardToBaseLibrary(*attack);
    EXPECT_FLOAT_EQ(run.cardWeightDictionary.at("Ooze Crown"), 0.0625f);
    EXPECT_FLOAT_EQ(run.cardWeightDictionary.at("Split Starter"), 0.25f);
    // A GENERAL card grows the list to five entries and counts nowhere; the split build's
    // group A went to 3 at the first card and 4 at the second.
    ASSERT_EQ(run.buildCardDataList.size(), 5u);
    EXPECT_EQ(run.buildCardDataList[0].group, (std::vector<int>{4, 0, 0, 0}));
    EXPECT_EQ(run.buildCardDataList[4].group, (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(DeckManager::BaseLibrary().size(), 4u);

    // Removals rebuild the piles and leave the bookkeeping alone.
    DeckManager::AddCardToBaseLibrary(*DeckManager::FindCard("Wound"));
    DeckManager::RemoveAllCursesFromBaseLibrary();
    DeckManager::RemoveCardFromBaseLibrary(*attack);
    EXPECT_EQ(DeckManager::Library().size(), 3u);
    DeckManager::RemoveAllCopiesFromBaseLibrary("Ooze Crown");
    EXPECT_EQ(DeckManager::Library().size(), 1u);
    EXPECT_FLOAT_EQ(run.cardWeightDictionary.at("Ooze Crown"), 0.0625f);
    EXPECT_EQ(run.buildCardDataList[0].group[0], 4);
}

TEST_F(DeckLibraryTest, WeightedChoiceFollowsRarityChancesAndTheBuildBias) {
    std::vector<const CardData*> records;
    for (const char* name : {"Jelly", "Ooze Crown", "Ember"}) records.push_back(DeckManager::FindCardData(name));
    // Only RARE has a chance: the rare card every time.
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(DeckManager::GetRandomCardFromList(records, false, true, {0, 1, 0}, false)->name, "Ooze Crown");

    // A group-A split card follows the group-B count: 2^6 times the weight, so it wins nearly
    // always against a plain card; without the build bias it is an even draw.
    run.buildCardDataList.assign(5, CardBuildData{});
    run.buildCardDataList[0].group = {0, 6, 0, 0};
    const std::vector<const CardData*> two{DeckManager::FindCardData("Split Starter"), DeckManager::FindCardData("Blob")};
    int biased = 0, plain = 0;
    for (int i = 0; i < 400; ++i) {
        biased += DeckManager::GetRandomCardFromList(two, false, true, {1, 1, 1}, true)->name == "Split Starter";
        plain += DeckManager::GetRandomCardFromList(two, false, true, {1, 1, 1}, false)->name == "Split Starter";
    }
    EXPECT_GT(biased, 380);
    EXPECT_NEAR(plain, 200, 40);
    EXPECT_FALSE(DeckManager::GetRandomCardFromList({}, false, true, {1, 1, 1}, true));

    // The depleting cards of the pool, "Blood Ritual" excepted.
    run.playerClass = Card::Class::KOBOLD;
    for (int i = 0; i < 10; ++i) EXPECT_EQ(DeckManager::GetRandomDeplete(false, true, true)->name, "Lick Starter");
}

}  // namespace

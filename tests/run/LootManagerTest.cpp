// The reward overlay's rules: entries from the queue, each kind collected, the card choice with
// its slots, curse and touch guard, and the end that moves the map on once.
#include "content/CardCatalog.h"
#include "content/LanguageManager.h"
#include "core/GameSession.h"
#include "core/RunData.h"
#include "core/SaveLoadManager.h"
#include "engine/AssetStore.h"
#include "engine/Log.h"
#include "fight/DeckManager.h"
#include "fight/PlayerManager.h"
#include "fight/PlayerRelics.h"
#include "run/LootManager.h"
#include "support/EngineFixture.h"
#include "support/RuleContent.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using RT = LootManager::RewardType;
using LT = LootManager::LootType;

// Answers the relic question from a plain set, so a test turns a relic on or off by changing held,
// without going through the game's own way of gaining relics.
class HeldRelics : public PlayerRelics {
public:
    std::set<RelicType> held;
    bool Has(RelicType type) const override { return held.contains(type); }
};

class LootManagerTest : public testsupport::EngineTest {
protected:
    // On the tests' own reward texts and status templates and the library's fixture cards.
    LootManagerTest() : EngineTest(testsupport::kRuleContent) {
        language = std::make_unique<LanguageManager>(engine->assets);
        language->InitializeLanguage("english");
        const eng::AssetStore fixtures(CARDMIRE_TEST_FIXTURES "/library");
        std::vector<Card> cards = CardCatalog::LoadFolder(fixtures, "Cards/Classes");
        std::vector<CardData> owned;
        for (const Card& c : cards) owned.emplace_back(c.name, true);
        DeckManager::Initialize(std::move(cards), std::move(owned));
        saves = std::make_unique<SaveLoadManager>(*engine->prefs, nullptr);
        saves->gameData = GameData{};
        GameData& run = *saves->gameData;
        run.playerClass = Card::Class::SLIME;
        run.maxHp = 60;
        run.currentHp = 40;
        run.maxMana = 3;
        run.mapStateData.currentStep = 4;
        player = &CreatePlayer();
        PlayerRelics::SetCurrent(&relics);
        // Counts only the end announcement; other keys pass unnoticed. The hook holds this, so it
        // is valid only as long as the fixture lives.
        Session().hooks.onPost = [this](const std::string& key) {
            if (key == "ONLOOTREWARDFINISHED") ++finishedPosts;
        };
    }
    // The engine is closed here and not left to the base class, because C++ destroys this class's
    // members (language, saves, relics) before the base destructor runs. The relic pointer is
    // cleared first, as it points at such a member.
    ~LootManagerTest() override {
        PlayerRelics::SetCurrent(nullptr);
        CloseEngine();
    }

    // Fills the static queue and only then creates and initializes the overlay, since Initialize
    // turns what it finds in the queue into entries. An empty list is allowed and gives an overlay
    // with nothing to collect.
    LootManager& Open(std::vector<RewardData> rewards) {
        for (RewardData& r : rewards) LootManager::Rewards().push_back(std::move(r));
        LootManager& loot = world().Create("Loot", LootManager::kScene).Add<LootManager>();
        loot.Initialize();
        return loot;
    }
    int Filled(const LootManager& loot) const {
        int n = 0;
        for (const auto& slot : loot.cardSlots) n += slot.has_value();
        return n;
    }
    GameData& Run() { return *saves->gameData; }

    std::unique_ptr<LanguageManager> language;
    std::unique_ptr<SaveLoadManager> saves;
    PlayerManager* player = nullptr;
    HeldRelics relics;
    int finishedPosts = 0;
};

// Six rewards go in and four entries come out: RELIC and BOSS are dropped with a log line and
// leave no gap, so HEAL, queued fourth, becomes entries[2]. The log capture has to start before
// Open for those lines to be seen.
TEST_F(LootManagerTest, EntriesComeFromTheQueueInOrderWithTheirTextsAndRelicsWaitForTheRelicTable) {
    eng::LogCapture log;
    LootManager& loot = Open({{RT::COIN, 17}, {RT::CARD, false, Card::Rarity::COMMON}, {RT::RELIC, RelicType::BUDDHAIDOL},
                              {RT::HEAL, 5}, {RT::MAXHP, 8}, {RT::BOSS, 0}});
    EXPECT_TRUE(LootManager::Rewards().empty());
    ASSERT_EQ(loot.entries.size(), 4u);
    EXPECT_EQ(loot.rewardCount, 4);
    EXPECT_EQ(loot.entries[0].description, "17 Gold");
    EXPECT_EQ(loot.entries[1].lootType, LT::CARD);
    EXPECT_EQ(loot.entries[2].description, "+5 Health");
    EXPECT_EQ(loot.entries[3].description, "+8 Max Health");
    EXPECT_TRUE(log.Contains("relic BUDDHAIDOL skipped"));
    EXPECT_TRUE(log.Contains("boss relic choice skipped"));
}

// Collects from the last entry to the first: a collected entry leaves the list, so this order
// keeps the lower indexes valid. The run record holds 40 of 60 health, which leaves room for the
// heal of 5.
TEST_F(LootManagerTest, CoinHealAndMaxHealthGoToThePlayerAndMaxHealthDoesNotHeal) {
    LootManager& loot = Open({{RT::COIN, 17}, {RT::HEAL, 5}, {RT::MAXHP, 8}});
    const int coins = player->GetCoinAmount();
    const int health = player->currentHealth;
    const int maxHealth = player->GetBaseMaxHealth();
    loot.OnCollectPressed(loot.entries[2].id);
    EXPECT_EQ(player->GetBaseMaxHealth(), maxHealth + 8);
    EXPECT_EQ(player->currentHealth, health);
    loot.OnCollectPressed(loot.entries[1].id);
    EXPECT_EQ(player->currentHealth, health + 5);
    loot.OnCollectPressed(loot.entries[0].id);
    EXPECT_EQ(player->GetCoinAmount(), coins + 17);
    EXPECT_EQ(loot.rewardCount, 0);
    loot.OnCollectPressed(12345);  // gone: nothing
}

TEST_F(LootManagerTest, ACurseShowsAloneInTheMiddleSlotCannotBeSkippedAndIsTakenAtOnce) {
    LootManager& loot = Open({{RT::CURSE, *DeckManager::FindCard("Wound")}});
    loot.lootOpenTime = eng::E().clock.time;  // as if a card choice had just opened
    loot.OnCollectPressed(loot.entries[0].id);
    ASSERT_TRUE(loot.isPickingReward);
    EXPECT_FALSE(loot.cardSlots[0]);
    ASSERT_TRUE(loot.cardSlots[1]);
    EXPECT_FALSE(loot.cardSlots[2]);
    EXPECT_FALSE(loot.skipAllowed);
    // HideCardLoots is the way to skip a choice; with skipAllowed false it must leave the choice
    // open.
    loot.HideCardLoots();
    EXPECT_TRUE(loot.isPickingReward);
    // The touch guard was not restarted by the curse: the guard of the earlier choice is over.
    Step(70);
    loot.OnCardPicked(1);
    EXPECT_FALSE(loot.isPickingReward);
    // The fixture fills the owned cards but not the run's deck, so the picked curse is its only
    // card.
    ASSERT_EQ(DeckManager::BaseLibrary().size(), 1u);
    EXPECT_EQ(DeckManager::BaseLibrary()[0].name, "Wound");
}

TEST_F(LootManagerTest, ACardChoiceOffersThreeOrTwoWithBuddhaIdolAndHoldsTouchesForASecond) {
    struct Case {
        bool idol;
        std::vector<bool> filled;
    };
    for (const Case& c : {Case{false, {true, true, true}}, Case{true, {true, true, false}}}) {
        relics.held.clear();
        if (c.idol) relics.held.insert(RelicType::BUDDHAIDOL);
        LootManager& loot = Open({{RT::CARD, false, Card::Rarity::COMMON}});
        loot.OnCollectPressed(loot.entries[0].id);
        for (size_t i = 0; i < c.filled.size(); ++i) EXPECT_EQ(loot.cardSlots[i].has_value(), c.filled[i]) << c.idol << i;
        EXPECT_TRUE(loot.skipAllowed);

        // Measured per case because the deck carries over: it holds 0 cards before the first pick
        // and 1 before the second.
        const size_t deck = DeckManager::BaseLibrary().size();
        Step(59);  // just under a second
        loot.OnCardPicked(0);
        EXPECT_TRUE(loot.isPickingReward);
        // 59 frames at 60 per second are 0.98 s, so the first touch is ignored; two more make 61
        // frames, 1.02 s, and the same touch counts.
        Step(2);
        const std::string picked = loot.cardSlots[0]->name;
        loot.OnCardPicked(0);
        EXPECT_FALSE(loot.isPickingReward);
        EXPECT_EQ(DeckManager::BaseLibrary().size(), deck + 1);
        EXPECT_EQ(DeckManager::BaseLibrary().back().name, picked);
        std::string name = picked;
        std::erase(name, ' ');
        EXPECT_EQ(Session().analyticsEvents.back(), "c_custom_cardData_picked_" + name);
        world().Destroy(loot.GetEntity());
        Step();
    }
}

TEST_F(LootManagerTest, SkippingClosesTheChoiceWithoutACardAndTheEntryIsUsedUp) {
    LootManager& loot = Open({{RT::CARD, true, Card::Rarity::RARE}, {RT::COIN, 3}});
    loot.OnCollectPressed(loot.entries[0].id);
    EXPECT_EQ(Filled(loot), 3);
    // Opening the choice already removed the card entry, so index 0 is now the coin.
    loot.OnCollectPressed(loot.entries[0].id);  // the coin entry waits while a choice is open
    EXPECT_EQ(loot.rewardCount, 1);
    loot.HideCardLoots();
    EXPECT_FALSE(loot.isPickingReward);
    EXPECT_TRUE(DeckManager::BaseLibrary().empty());
    EXPECT_EQ(loot.entries.size(), 1u);
    EXPECT_EQ(loot.entries[0].lootType, LT::COIN);
}

TEST_F(LootManagerTest, CollectingEverythingAdvancesTheStepOnceSavesAndAnnouncesTheEnd) {
    LootManager& loot = Open({{RT::COIN, 17}, {RT::CARD, false, Card::Rarity::COMMON}});
    loot.OnCollectPressed(loot.entries[0].id);
    loot.OnCollectPressed(loot.entries[0].id);
    Step(5);  // a choice is open: no end yet
    EXPECT_FALSE(loot.isBlocked);
    EXPECT_EQ(Run().mapStateData.currentStep, 4);
    loot.HideCardLoots();
    Step(5);
    EXPECT_TRUE(loot.isBlocked);
    // Several frames pass after the choice closes, yet the step goes from 4 to 5 and no further:
    // once blocked, the overlay does not run its end again.
    EXPECT_EQ(Run().mapStateData.currentStep, 5);
    EXPECT_EQ(finishedPosts, 1);
    // The stage is the step after the advance, 5, not the 4 at which the rewards were opened.
    EXPECT_EQ(Session().analyticsEvents.back(), "c_act1_stage5_difficulty0_completed");
    // Read back from the stored document, since the run in memory would show 5 even if nothing had
    // been saved.
    const auto stored = engine->prefs->Get(SaveLoadManager::kGameKey);
    ASSERT_TRUE(stored);
    EXPECT_NE(stored->find("\"currentStep\":5"), std::string::npos);

    // Opened with nothing to collect, it ends on its first frame.
    Open({});
    Step();
    EXPECT_EQ(Run().mapStateData.currentStep, 6);
    EXPECT_EQ(finishedPosts, 2);
}

TEST_F(LootManagerTest, AnEmptyOfferOpensNoChoice) {
    // The class cards stay as they are but the owned list becomes empty, so the offer has no card
    // to draw from.
    DeckManager::Initialize(DeckManager::ClassCards(), {});
    LootManager& loot = Open({{RT::CARD, false, Card::Rarity::COMMON}});
    loot.OnCollectPressed(loot.entries[0].id);
    EXPECT_FALSE(loot.isPickingReward);
    // The entry is used up all the same; left in the count, it would keep the overlay from ending.
    EXPECT_EQ(loot.rewardCount, 0);
}

}  // namespace

// SaveLoadManager on an in-memory store: first start and defaults, the language default, the
// install-version migration, a new run, capture and save, the end of a run, the owned-card
// rules and the diagnostic bundle.
#include "core/SaveLoadManager.h"
#include "engine/AssetStore.h"
#include "engine/Log.h"
#include "engine/PreferenceStore.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

const std::string kFixtureAssets = std::string(CARDMIRE_TEST_FIXTURES) + "/saves";

// Each test gets its own in-memory store and a manager that has loaded nothing yet, so a test
// decides itself what is stored, linked and loaded, and in which order.
class SaveLoadManagerTest : public ::testing::Test {
protected:
    SaveLoadManagerTest() : store(eng::PreferenceStore::InMemory()), assets(kFixtureAssets) { Restart(); }

    // A new process on the same store.
    SaveLoadManager& Restart() {
        // The old manager ends before the new one is built, so two never live at once.
        // SaveLoadManager::instance names a single live manager and is null once that one is gone.
        manager.reset();
        manager = std::make_unique<SaveLoadManager>(*store, &assets);
        return *manager;
    }

    // Reads what was really stored, not what the manager holds in memory. A missing key is
    // reported, and the test goes on with a record of default values, since a function that
    // returns a value cannot use ASSERT.
    template <class Record>
    Record Stored(const char* key) {
        const auto text = store->Get(key);
        EXPECT_TRUE(text.has_value()) << key;
        return SaveDataFromText<Record>(text.value_or("{}"));
    }

    // The manager works on this store and these assets. Members are destroyed in reverse order, so
    // it must stay declared last to end before them.
    std::unique_ptr<eng::PreferenceStore> store;
    eng::AssetStore assets;
    std::unique_ptr<SaveLoadManager> manager;
};

// Builds a definition with just the four fields that the owned-card tests vary; the rest of the
// card keeps its defaults.
Card Definition(const std::string& name, bool unlocked, Card::Type type = Card::Type::ATTACK,
                bool startingCard = false) {
    Card card;
    card.name = name;
    card.isUnlocked = unlocked;
    card.type = type;
    card.isStartingCard = startingCard;
    return card;
}

// Sets an environment variable for the scope, restoring it afterwards.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // Copied into a string at once, because the pointer from getenv may no longer be valid
        // after setenv changes the variable.
        if (const char* old = std::getenv(name)) old_ = old;
        // A null value removes the variable for the scope, which is not the same as setting it to
        // an empty text.
        if (value) ::setenv(name, value, 1);
        else ::unsetenv(name);
    }
    // A variable that did not exist before is removed again instead of being left empty. Scopes
    // for the same name may be nested: they end in reverse order, so each puts back what it found.
    ~ScopedEnv() {
        if (old_) ::setenv(name_, old_->c_str(), 1);
        else ::unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive the scope; the tests pass string
    // literals.
    const char* name_;
    std::optional<std::string> old_;
};

}  // namespace

TEST_F(SaveLoadManagerTest, InstanceIsTheLiveManager) {
    EXPECT_EQ(SaveLoadManager::instance, manager.get());
    manager.reset();
    EXPECT_EQ(SaveLoadManager::instance, nullptr);
}

// Runs the same first start twice, once with no keys and once with each document stored as an
// empty text. Both must give the defaults and no notice, so an empty text does not count as a
// damaged document.
TEST_F(SaveLoadManagerTest, FirstStartBuildsTheDefaultsAndAnEmptyTextIsAMissingDocument) {
    for (const bool emptyTexts : {false, true}) {
        SCOPED_TRACE(emptyTexts ? "documents stored as empty texts" : "no documents");
        // The manager refers to the store, so it has to end before the store is replaced.
        manager.reset();
        store = eng::PreferenceStore::InMemory();
        if (emptyTexts) {
            for (const char* key : {"settingsData", "playerData", "gameData", "ownedCardsData"}) store->Set(key, "");
        }
        SaveLoadManager& m = Restart();
        float ambience = 1.0f;
        m.links.setAmbienceVolume = [&](float volume) { ambience = volume; };

        m.LoadSettingsData();
        // Comparing the written texts covers all stored members in one check.
        EXPECT_EQ(SaveDataToText(m.settingsSaveData), SaveDataToText(SettingsSaveData{}));
        EXPECT_FALSE(store->Has("settingsData"));  // the defaults are not written by loading
        // Music is on by default, so loading leaves the volume alone.
        EXPECT_FLOAT_EQ(ambience, 1.0f);

        m.LoadPlayerData();
        EXPECT_EQ(SaveDataToText(m.playerData), SaveDataToText(PlayerData{}));
        EXPECT_EQ(store->Get("playerData"), SaveDataToText(PlayerData{}));  // written at once

        int dictionaryBuilt = 0;
        m.links.initializeEventDictionary = [&] { ++dictionaryBuilt; };
        m.LoadGameData();
        EXPECT_FALSE(m.gameData.has_value());
        // The event dictionary is needed even when there is no run to continue, and loading builds
        // it once.
        EXPECT_EQ(dictionaryBuilt, 1);
        EXPECT_FALSE(m.recoveredNotice.has_value());
    }
}

TEST_F(SaveLoadManagerTest, MusicOffSilencesTheAmbience) {
    SettingsSaveData settings;
    settings.musicOption = false;
    store->Set("settingsData", SaveDataToText(settings));
    float ambience = 1.0f;
    // The link has to be set before loading, since the volume is changed during the load and not
    // afterwards.
    manager->links.setAmbienceVolume = [&](float volume) { ambience = volume; };
    manager->LoadSettingsData();
    EXPECT_FALSE(manager->settingsSaveData.musicOption);
    EXPECT_FLOAT_EQ(ambience, 0.0f);
}

// Covers three steps: mapping a locale to a language, picking the variable to ask, and storing the
// result once.
TEST_F(SaveLoadManagerTest, LanguageComesFromTheSystemLocaleOnce) {
    struct Case {
        const char* locale;
        const char* language;
    };
    // Only the language part counts, so de_AT is German and es_MX Spanish, and languages the table
    // lacks, such as pt_BR, fall back to English. It is matched whole: frr_DE starts with "fr" but
    // is not French. The long form French_France.1252 is accepted too.
    const Case cases[] = {
        {"fr_FR.UTF-8", "french"}, {"de_AT", "german"},      {"ja_JP.eucJP", "japanese"}, {"ko", "korean"},
        {"ru_RU.UTF-8", "russian"}, {"es_MX.UTF-8", "spanish"}, {"tr_TR", "turkish"},        {"pt_BR.UTF-8", "english"},
        {"en_GB.UTF-8", "english"}, {"C", "english"},          {"POSIX", "english"},        {"", "english"},
        {"French_France.1252", "french"}, {"frr_DE", "english"},
    };
    for (const Case& c : cases) EXPECT_EQ(SaveLoadManager::LanguageForLocale(c.locale), c.language) << c.locale;

    {
        // LC_ALL wins over LC_MESSAGES, which wins over LANG.
        ScopedEnv all("LC_ALL", nullptr), messages("LC_MESSAGES", "de_DE.UTF-8"), lang("LANG", "fr_FR.UTF-8");
        EXPECT_EQ(SaveLoadManager::SystemLocale(), "de_DE.UTF-8");
        // An inner scope on the same variable: LC_ALL was unset a moment ago and now has to win
        // over the other two.
        ScopedEnv allSet("LC_ALL", "tr_TR.UTF-8");
        EXPECT_EQ(SaveLoadManager::SystemLocale(), "tr_TR.UTF-8");
    }

    // LC_ALL is set here but empty, which counts as unset, so the search goes on to LANG and finds
    // Korean.
    ScopedEnv all("LC_ALL", ""), messages("LC_MESSAGES", nullptr), lang("LANG", "ko_KR.UTF-8");
    manager->LoadSettingsData();
    manager->ApplyLanguageDefault();
    EXPECT_EQ(manager->settingsSaveData.languageString, "korean");
    EXPECT_EQ(Stored<SettingsSaveData>("settingsData").languageString, "korean");  // written at once

    // A chosen language stays, whatever the system says later.
    ScopedEnv later("LANG", "ja_JP.UTF-8");
    // The restart forces the language to come from the store. The system now says Japanese, so
    // Korean can only be the stored choice.
    Restart().LoadSettingsData();
    manager->ApplyLanguageDefault();
    EXPECT_EQ(manager->settingsSaveData.languageString, "korean");
}

// The limit is 1.6: stored records below it get the slime class on loading, while 1.6 itself and
// later ones do not. The stored record always starts without the class, so a true result must come
// from the load.
TEST_F(SaveLoadManagerTest, OldInstallVersionsGetTheSlimeClassOnEveryLoad) {
    struct Case {
        float installVersion;
        bool slimeBought;
    };
    const Case cases[] = {{1.59f, true}, {1.2f, true}, {1.6f, false}, {1.61f, false}, {2.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.installVersion);
        PlayerData stored;
        stored.installVersion = c.installVersion;
        store->Set("playerData", SaveDataToText(stored));
        Restart().LoadPlayerData();
        EXPECT_EQ(manager->playerData.slimeBought, c.slimeBought);
    }

    // A record created now is left alone even when the game's version is an old one; the rule
    // applies from its next load on.
    const std::string version = PlayerData::applicationVersion;
    PlayerData::applicationVersion = "1.5";
    store->Delete("playerData");
    // With no record stored, this load creates one with version 1.5 and writes it, without
    // applying the rule. The next load finds 1.5 in the store, which is below 1.6, and grants the
    // class.
    Restart().LoadPlayerData();
    EXPECT_FLOAT_EQ(manager->playerData.installVersion, 1.5f);
    EXPECT_FALSE(manager->playerData.slimeBought);
    Restart().LoadPlayerData();
    EXPECT_TRUE(manager->playerData.slimeBought);
    PlayerData::applicationVersion = version;
}

// Follows one new run through its sources: difficulty from the settings, health, mana, relic and
// deck from the class, event lists from the link. The stored text is then compared with the run in
// memory, so the run must be complete before it is written.
TEST_F(SaveLoadManagerTest, NewRunTakesTheClassStartAndIsWrittenAtOnce) {
    manager->settingsSaveData.difficultyLevel = 2;
    manager->links.initializeAvailableEventLists = [](MapSaveData& map) {
        map.availableEventsAct1 = {"Shrine"};
        map.availableEventsAct2 = {"Merchant"};
        map.availableEventsAct3 = {"Fountain"};
    };
    manager->InitializeGameData(Card::Class::SLIME);
    ASSERT_TRUE(manager->gameData.has_value());
    const GameData& run = *manager->gameData;
    EXPECT_EQ(run.playerClass, Card::Class::SLIME);
    EXPECT_EQ(run.difficultyLevel, 2);
    EXPECT_FALSE(run.difficultyLocked);
    EXPECT_EQ(run.maxMana, 3);
    EXPECT_EQ(run.currentHp, 70);
    EXPECT_EQ(run.maxHp, 70);
    EXPECT_EQ(run.coin, 0);
    EXPECT_EQ(run.currentAct, 0);
    EXPECT_EQ(run.baseLibraryCardList, (std::vector<std::string>{"Slash", "Slash", "Harden", "Ooze"}));
    EXPECT_EQ(SaveDataToText(run.relicDataList.at(0)), SaveDataToText(RelicData(RelicType::GOOPCORE, 0)));
    EXPECT_EQ(run.relicDataList.size(), 1u);
    // The seed is drawn at random, so only its range can be checked: 0 to 9999, which are also the
    // limits the check of stored runs uses.
    EXPECT_GE(run.mapStateData.seed, 0);
    EXPECT_LT(run.mapStateData.seed, 10000);
    EXPECT_EQ(run.mapStateData.currentStep, 0);
    EXPECT_EQ(run.mapSaveData.availableEventsAct3, std::vector<std::string>{"Fountain"});
    EXPECT_TRUE(run.mapSaveData.availableNormalEncountersAct1.empty());
    EXPECT_EQ(store->Get("gameData"), SaveDataToText(run));

    // Starting another run replaces the first one. The reference above points into the manager's
    // own run and no longer describes the slime, so these checks go through the manager.
    manager->InitializeGameData(Card::Class::KOBOLD);
    EXPECT_EQ(manager->gameData->maxMana, 4);
    EXPECT_EQ(manager->gameData->maxHp, 80);
    EXPECT_EQ(manager->gameData->relicDataList.at(0).relicType, RelicType::COGWHEEL);
    EXPECT_EQ(manager->gameData->baseLibraryCardList, (std::vector<std::string>{"Strike", "Guard", "Guard"}));

    // A class without properties keeps its numbers and says so.
    eng::LogCapture log;
    // A class number with no properties behind it. InitializeClass logs it and leaves the relic
    // list empty, while numbers such as the kobold's maximum health of 80 stay as they were.
    manager->gameData->playerClass = static_cast<Card::Class>(7);
    manager->InitializeClass();
    EXPECT_TRUE(log.Contains("class properties of class 7"));
    EXPECT_TRUE(manager->gameData->relicDataList.empty());
    EXPECT_EQ(manager->gameData->maxHp, 80);
}

TEST_F(SaveLoadManagerTest, ASavedRunReadsBackAsItWasWhenSavedNotAsItIsNow) {
    // The in-memory store writes the run's text only when it is read: the text must still be
    // the run of the moment it was saved, by every save that stores it.
    manager->InitializeGameData(Card::Class::KOBOLD);
    manager->gameData->coin = 11;
    manager->SaveGameDataJson();
    // Changed after the save but before the text is read. If the store kept a reference to the run
    // instead of its state at the save, both checks would read 22.
    manager->gameData->coin = 22;
    EXPECT_EQ(Stored<GameData>("gameData").coin, 11);
    EXPECT_EQ(Stored<GameData>("gameData.good").coin, 11);

    // No player is linked here, so the run's own 22 coins are saved. The changes that follow touch
    // the run and the player record, since this save stores both.
    manager->SaveGameData();
    manager->gameData->coin = 33;
    manager->playerData.installVersion = 9.0f;
    EXPECT_EQ(Stored<GameData>("gameData").coin, 22);
    EXPECT_NE(Stored<PlayerData>("playerData").installVersion, 9.0f);
}

TEST_F(SaveLoadManagerTest, StoredRunWithoutDeckBookkeepingLoadsWithEmptyOnes) {
    // The deck is given because a run without one would be set aside and not load at all.
    store->Set("gameData", R"({"playerClass":1,"coin":40,"baseLibraryCardList":["Strike"]})");
    manager->LoadGameData();
    ASSERT_TRUE(manager->gameData.has_value());
    EXPECT_EQ(manager->gameData->coin, 40);
    EXPECT_TRUE(manager->gameData->cardWeightDictionary.empty());
    EXPECT_TRUE(manager->gameData->buildCardDataList.empty());
}

// Before writing, a save copies the live state into the run: health, mana, coins and relics from
// the player link and card names from the deck link. The run, the player record and the owned
// cards are then stored together.
TEST_F(SaveLoadManagerTest, SaveGameDataCapturesThePlayerAndDeckAndWritesAllThree) {
    manager->InitializeGameData(Card::Class::KOBOLD);
    manager->playerData.gold = 310;
    std::vector<CardData> owned = {CardData("Strike", true)};
    owned[0].copyCount = 4;
    // Hands out a pointer to the test's own list, so the list must live as long as saves can ask
    // for it.
    manager->links.ownedCards = [&] { return &owned; };
    manager->links.player = [] {
        SaveLoadManager::PlayerSnapshot p;
        p.maxMana = 4;
        p.currentHp = 41;
        p.maxHp = 86;
        p.coin = 257;
        p.relics = {RelicData(RelicType::COGWHEEL, 0), RelicData(RelicType::GEAR, 2)};
        return std::optional(p);
    };
    manager->links.runDeck = [] { return std::optional(std::vector<std::string>{"Strike", "Strike", "Bash"}); };

    EXPECT_TRUE(manager->SaveGameData());
    const auto run = Stored<GameData>("gameData");
    EXPECT_EQ(run.maxMana, 4);
    EXPECT_EQ(run.currentHp, 41);
    EXPECT_EQ(run.maxHp, 86);
    EXPECT_EQ(run.coin, 257);
    ASSERT_EQ(run.relicDataList.size(), 2u);
    EXPECT_EQ(run.relicDataList[1].relicType, RelicType::GEAR);
    EXPECT_EQ(run.relicDataList[1].X, 2);
    EXPECT_EQ(run.baseLibraryCardList, (std::vector<std::string>{"Strike", "Strike", "Bash"}));
    EXPECT_EQ(Stored<PlayerData>("playerData").gold, 310);
    EXPECT_EQ(Stored<CardsData>("ownedCardsData").cardDataList.at(0).copyCount, 4);

    // Without a player or a deck (outside a run's scenes) the run keeps what it had; without a
    // card library the stored owned cards are left alone rather than wiped.
    manager->links.player = nullptr;
    manager->links.runDeck = [] { return std::optional<std::vector<std::string>>(); };
    manager->links.ownedCards = [] { return static_cast<const std::vector<CardData>*>(nullptr); };
    manager->playerData.gold = 311;
    EXPECT_TRUE(manager->SaveGameData());
    EXPECT_EQ(Stored<GameData>("gameData").coin, 257);
    EXPECT_EQ(Stored<GameData>("gameData").baseLibraryCardList.size(), 3u);
    EXPECT_EQ(Stored<PlayerData>("playerData").gold, 311);
    EXPECT_EQ(Stored<CardsData>("ownedCardsData").cardDataList.at(0).copyCount, 4);
}

// Ending a run has two halves that belong together: the player record with its rewards is stored,
// and the run is removed. Without the first, the gold would be lost at the next start; without the
// second, a finished run could be continued.
TEST_F(SaveLoadManagerTest, EndOfRunKeepsTheEarningsAndRemovesTheRun) {
    manager->InitializeGameData(Card::Class::SLIME);
    manager->playerData.gold = 900;  // the end-of-run rewards
    manager->playerData.gem = 12;
    EXPECT_TRUE(manager->ResetGameData());
    EXPECT_FALSE(manager->gameData.has_value());
    EXPECT_FALSE(store->Has("gameData"));
    // The good copy has to go as well, since loading can fall back on it.
    EXPECT_FALSE(store->Has(SafeDocumentStore::GoodKey("gameData")));

    // After the restart the 900 gold and 12 gems can only come from the store, which proves that
    // ResetGameData wrote them.
    Restart().LoadPlayerData();
    manager->LoadGameData();
    EXPECT_EQ(manager->playerData.gold, 900);
    EXPECT_EQ(manager->playerData.gem, 12);
    EXPECT_FALSE(manager->gameData.has_value());
}

TEST_F(SaveLoadManagerTest, ActFinishedRefillsHealthUpToActFourAndRedrawsTheMap) {
    manager->InitializeGameData(Card::Class::SLIME);
    int refills = 0;
    manager->links.refillPlayerHealth = [&] { ++refills; };
    // Acts 0, 2 and 4 refill health and act 5 does not, which makes the three refills expected
    // below.
    for (const int act : {0, 2, 4, 5}) {
        manager->gameData->currentAct = act;
        // A value the draw cannot give, so any stored seed of 0 or more shows that the map was
        // drawn again and the run saved afterwards.
        manager->gameData->mapStateData.seed = -1;
        manager->ActFinished();
        EXPECT_GE(Stored<GameData>("gameData").mapStateData.seed, 0) << act;
    }
    EXPECT_EQ(refills, 3);
}

// Of the ten definitions the two handicaps get no record, whether unlocked or not, and the other
// eight keep their order. Channel, Sacrifice, Slime King, Heavy Slam and Prey Upon start locked
// although their definitions say unlocked. Goop Burst is locked by its own definition, which
// leaves Strike and Guard unlocked.
TEST_F(SaveLoadManagerTest, FirstStartOwnedCardsLockTheNamedCardsAndSkipHandicaps) {
    const std::vector<Card> definitions = {
        Definition("Strike", true),
        Definition("Channel", true),
        Definition("Sacrifice", true),
        Definition("Slime King", true),
        Definition("Heavy Slam", true),
        Definition("Prey Upon", true),
        Definition("Wound", true, Card::Type::HANDICAP),
        Definition("Curse", false, Card::Type::HANDICAP),
        Definition("Goop Burst", false),
        Definition("Guard", true, Card::Type::ABILITY),
    };
    const auto cards = manager->InitializeOwnedCards(definitions);
    std::vector<std::string> names;
    std::vector<std::string> unlocked;
    for (const CardData& card : cards) {
        names.push_back(card.cardName);
        if (card.isUnlocked) unlocked.push_back(card.cardName);
        EXPECT_EQ(card.level, 1);
        EXPECT_EQ(card.copyCount, 0);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Strike", "Channel", "Sacrifice", "Slime King", "Heavy Slam",
                                               "Prey Upon", "Goop Burst", "Guard"}));
    EXPECT_EQ(unlocked, (std::vector<std::string>{"Strike", "Guard"}));
    // Building the list also stores it, so the next start finds these records instead of building
    // them again.
    EXPECT_EQ(store->Get("ownedCardsData"), SaveDataToText(CardsData{cards}));

    // Through the loader: the stored list comes back as it was.
    EXPECT_EQ(SaveDataToText(CardsData{Restart().LoadOwnedCardsData({}, &definitions)}),
              SaveDataToText(CardsData{cards}));
}

// Two stored records and three new ones make five. Strike keeps its level and copies, and Retired
// stays although no definition names it any more. New records follow in definition order: Tail
// Whip is unlocked as defined, Starter is locked because it is a starting card, and Locked One
// stays locked.
TEST_F(SaveLoadManagerTest, StoredOwnedCardsGainRecordsForNewClassCards) {
    CardData strike("Strike", true);
    strike.level = 3;
    strike.copyCount = 2;
    CardsData stored;
    stored.cardDataList = {strike, CardData("Retired", false)};
    const std::string text = SaveDataToText(stored);
    store->Set("ownedCardsData", text);

    const std::vector<Card> classCards = {
        Definition("Strike", true),
        Definition("Tail Whip", true),
        Definition("Starter", true, Card::Type::ATTACK, /*startingCard=*/true),
        Definition("Locked One", false),
        Definition("Tail Whip", true),  // a second definition of one name makes one record
    };
    const auto cards = manager->LoadOwnedCardsData(classCards, &classCards);
    ASSERT_EQ(cards.size(), 5u);
    EXPECT_EQ(SaveDataToText(cards[0]), SaveDataToText(strike));
    EXPECT_EQ(cards[1].cardName, "Retired");
    EXPECT_EQ(cards[2].cardName, "Tail Whip");
    EXPECT_TRUE(cards[2].isUnlocked);
    EXPECT_EQ(cards[3].cardName, "Starter");
    EXPECT_FALSE(cards[3].isUnlocked);
    EXPECT_EQ(cards[4].cardName, "Locked One");
    EXPECT_FALSE(cards[4].isUnlocked);
    EXPECT_EQ(cards[4].level, 1);
    EXPECT_EQ(store->Get("ownedCardsData"), text);  // written at the next save, not here
}

TEST(SaveLoadManagerSharedContentTest, EachFreshInstallStoresTheTextOfItsOwnOwnedCardList) {
    // Installs on one content cache share the written text of the first list, never another's.
    eng::AssetStore shared(kFixtureAssets);
    shared.UseCache(std::make_shared<eng::ContentCache>(kFixtureAssets));
    const std::vector<Card> first = {Definition("Strike", true), Definition("Guard", false)};
    const std::vector<Card> other = {Definition("Strike", true), Definition("Guard", true), Definition("Bite", true)};
    // The order matters. The second list has to get its own text although one is already cached,
    // and the first list, coming again, must still get its own and not the second one's.
    for (const std::vector<Card>* definitions : {&first, &other, &first}) {
        auto store = eng::PreferenceStore::InMemory();
        SaveLoadManager manager(*store, &shared);
        const auto cards = manager.InitializeOwnedCards(*definitions);
        EXPECT_EQ(store->Get("ownedCardsData"), SaveDataToText(CardsData{cards})) << definitions->size();
    }
}

TEST(SaveLoadManagerSharedContentTest, AFreshInstallGivenASharedFirstStartListStoresThatList) {
    // The text written from one shared list serves that list again, never another list.
    eng::AssetStore shared(kFixtureAssets);
    shared.UseCache(std::make_shared<eng::ContentCache>(kFixtureAssets));
    const std::vector<Card> definitions = {Definition("Strike", true), Definition("Guard", false)};
    const auto firstStart =
        std::make_shared<const std::vector<CardData>>(SaveLoadManager::FirstStartOwnedCards(definitions));
    // Deliberately does not match the definitions. Getting Bite back shows that the list passed in
    // is used as it is and not rebuilt from them.
    const auto another = std::make_shared<const std::vector<CardData>>(std::vector<CardData>{CardData("Bite", true)});
    // Each round has an empty store but the same cache, like separate installs on one set of
    // content. The first list comes back in the third round to show that the text of the other did
    // not take its place.
    for (const auto& list : {firstStart, another, firstStart}) {
        auto store = eng::PreferenceStore::InMemory();
        SaveLoadManager manager(*store, &shared);
        EXPECT_EQ(manager.LoadOwnedCardsData(definitions, &definitions, list), *list);
        EXPECT_EQ(store->Get("ownedCardsData"), SaveDataToText(CardsData{*list})) << list->size();
    }
}

TEST(SaveLoadManagerSharedContentTest, TheSharedOwnedListOfAFreshInstallIsTheFirstStartListItself) {
    eng::AssetStore shared(kFixtureAssets);
    shared.UseCache(std::make_shared<eng::ContentCache>(kFixtureAssets));
    const std::vector<Card> definitions = {Definition("Strike", true), Definition("Guard", false)};
    const auto firstStart =
        std::make_shared<const std::vector<CardData>>(SaveLoadManager::FirstStartOwnedCards(definitions));
    auto store = eng::PreferenceStore::InMemory();
    {
        // Lives in its own block so that it has ended before the second manager starts on the same
        // store.
        SaveLoadManager fresh(*store, &shared);
        // Compares the pointers and not the contents, so an equal copy would fail.
        EXPECT_EQ(fresh.LoadSharedOwnedCards(definitions, firstStart), firstStart);  // no copy
        EXPECT_EQ(store->Get("ownedCardsData"), SaveDataToText(CardsData{*firstStart}));
        // Differs from the first-start list on purpose: Strike is locked and Guard is missing.
        // This lets the later checks tell the stored list from the shared one.
        ASSERT_TRUE(fresh.SaveOwnedCardsData({CardData("Strike", false)}, true));
    }
    // A stored list is read back with the class cards it lacks, never taken for the shared one.
    SaveLoadManager later(*store, &shared);
    const auto stored = later.LoadSharedOwnedCards(definitions, firstStart);
    // Must be a list of its own: Guard is added to what was stored, and doing that in the shared
    // list would change it for its other users.
    ASSERT_NE(stored, firstStart);
    ASSERT_EQ(stored->size(), 2u);
    EXPECT_EQ((*stored)[0].cardName, "Strike");
    EXPECT_FALSE((*stored)[0].isUnlocked);
    EXPECT_EQ((*stored)[1].cardName, "Guard");
}

// A text of n characters gives n / 1000 + 1 pieces, and the last is always shorter than 1000: 2500
// makes 1000, 1000 and 500, while exactly 1000 is followed by an empty piece. An empty text still
// gives one piece.
TEST_F(SaveLoadManagerTest, DiagnosticBundleIsLoggedInPiecesOfAThousand) {
    struct Case {
        size_t length;
        std::vector<size_t> pieces;
    };
    const Case cases[] = {{0, {0}}, {999, {999}}, {1000, {1000, 0}}, {1001, {1000, 1}}, {2500, {1000, 1000, 500}},
                          {3000, {1000, 1000, 1000, 0}}};
    for (const Case& c : cases) {
        std::vector<size_t> lengths;
        for (const auto& piece : SaveLoadManager::SplitForLog(std::string(c.length, 'x'))) lengths.push_back(piece.size());
        EXPECT_EQ(lengths, c.pieces) << c.length;
    }

    manager->LoadPlayerData();
    PlayerData rich;
    rich.gold = 777;
    rich.availableQuests.assign(400, QuestType::EVENT);  // long enough for several pieces
    // Replaces the stored text after the manager has loaded the earlier one. The bundle must show
    // 777 gold, so it is built from the store and not from memory.
    store->Set("playerData", SaveDataToText(rich));
    // Not JSON, and still carried over word for word: the bundle holds the documents as strings
    // and does not parse them, so it can also report a damaged one.
    store->Set("ownedCardsData", "not json at all, kept as it is");
    EXPECT_TRUE(manager->HasStoredPlayerData());

    eng::LogCapture log;
    manager->LogDiagnosticBundle();
    std::string joined;
    for (const auto& line : log.Lines()) {
        EXPECT_LE(line.size(), 1000u);
        // Joined with nothing in between, so the pieces must carry no prefix or counter of their
        // own and lose no character at the cuts.
        joined += line;
    }
    EXPECT_GT(log.Lines().size(), 1u);
    nlohmann::ordered_json expected;
    // No run was stored in this test, so its member is null instead of missing.
    expected["gameDataJson"] = nullptr;
    expected["playerDataJson"] = SaveDataToText(rich);
    expected["cardDataJson"] = "not json at all, kept as it is";
    EXPECT_EQ(joined, expected.dump(2));
}

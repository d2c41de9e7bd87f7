// Content parsed once per process: games that share a content cache read no file after the
// first, each keeps what it changes to itself, and a game on other folders (or one that was not
// given a cache) reads its own.
#include "app/GameBoot.h"
#include "app/GameHost.h"
#include "content/CardCatalog.h"
#include "content/LanguageManager.h"
#include "content/StatusTemplates.h"
#include "core/SaveData.h"
#include "core/SaveLoadManager.h"
#include "engine/ContentCache.h"
#include "fight/DeckManager.h"
#include "fight/PlayerManager.h"
#include "engine/Log.h"
#include "run/FightSetup.h"
#include "run/MasterManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using State = MasterManager::State;

bool Settle(GameHost& host, State state) { return GameBoot::RunUntilSettled(host.Game(), static_cast<int>(state)); }

// The bot's way into a fight: the boot, a new run from the main menu, the map's fight node.
void EnterFight(GameHost& host) {
    host.Boot();
    // A failed ASSERT leaves only this function, so callers wrap it in ASSERT_NO_FATAL_FAILURE to
    // stop as well. Each tap waits for its screen to settle first.
    ASSERT_TRUE(Settle(host, State::MAINMENU));
    ASSERT_TRUE(GameBoot::TapButton(host.Game(), GameBoot::NewRunLabel(Card::Class::KOBOLD)));
    ASSERT_TRUE(Settle(host, State::MAP));
    ASSERT_TRUE(GameBoot::TapMapNode(host.Game(), 0));
    ASSERT_TRUE(Settle(host, State::ENCOUNTER));
    ASSERT_NE(PlayerManager::instance, nullptr);
}

// Callers pass a copy of their pointer, so the cache outlives the game that filled it. The seed
// and the first encounter are fixed so that each game built from these options takes the same way
// into the same fight and asks for the same assets.
GameHostOptions Sharing(std::shared_ptr<eng::ContentCache> cache) {
    return {.assets = CARDMIRE_TEST_ASSETS, .content = std::move(cache), .seed = 11, .clockJump = true,
            .firstEncounter = "Act1_2"};
}

// Returns null for an unknown name. The pointer leads into the game's own list, so look the card
// up again after another game or another library load.
const Card* FindClassCard(const std::string& name) {
    for (const Card& c : DeckManager::ClassCards())
        if (c.name == name) return &c;
    return nullptr;
}

// The game's own copy of a class card, to change.
Card* ChangeClassCard(const std::string& name) {
    // Goes through the mutable list, because ClassCards gives only a read-only view. Writing here
    // must leave the shared cache as it was, which the tests below check with the next game.
    for (Card& c : DeckManager::MutableClassCards())
        if (c.name == name) return &c;
    return nullptr;
}

}  // namespace

TEST(SharedContentTest, TheSecondGameOnACacheReadsNoFileAndSeesNoneOfTheFirstGamesChanges) {
    // The test holds the cache itself, so it survives the end of the first game's block.
    auto cache = std::make_shared<eng::ContentCache>(CARDMIRE_TEST_ASSETS);
    std::string cardName, title, manaCost, endTurn, weakName;
    size_t effects = 0;
    {
        // The block ends this game before the second starts. The managers are reached through
        // static instance pointers, so two living games would get in each other's way.
        GameHost first(Sharing(cache));
        ASSERT_NO_FATAL_FAILURE(EnterFight(first));
        // The first game must have read from disk, or the zero expected of the second would prove
        // nothing.
        EXPECT_GT(first.Engine().assets.DiskReads(), 0u);
        ASSERT_FALSE(DeckManager::ClassCards().empty());
        Card& card = DeckManager::MutableClassCards().front();
        // The originals are copied out now, because card is a reference to the very entry that is
        // changed below.
        cardName = card.name;
        title = card.title;
        manaCost = card.manaCost;
        effects = card.effects.size();
        endTurn = LanguageManager::instance->Text("endturn");
        ASSERT_NE(StatusTemplates::FindShared(BuffDebuffType::WEAK), nullptr);
        weakName = StatusTemplates::FindShared(BuffDebuffType::WEAK)->name;

        // What one game changes: a card's working copy, its texts and the statuses' texts.
        card.title = "Changed";
        card.manaCost = "9";
        card.effects.clear();
        // Each line of the table is a key, a comma and the text; a key that is already there gets
        // the new text, as the next check confirms.
        LanguageManager::instance->TxtFileToDictionary("endturn,Changed\nweak.name,Changed");
        ASSERT_EQ(LanguageManager::instance->Text("endturn"), "Changed");
        // A status keeps its name in a field of its own, so the changed table has to be applied to
        // the statuses.
        StatusTemplates::Shared().ApplyTexts(*LanguageManager::instance);
        ASSERT_EQ(StatusTemplates::FindShared(BuffDebuffType::WEAK)->name, "Changed");
    }

    GameHost second(Sharing(cache));
    ASSERT_NO_FATAL_FAILURE(EnterFight(second));
    // The count covers the whole way from the boot into the fight, not just the card library.
    EXPECT_EQ(second.Engine().assets.DiskReads(), 0u) << "every asset the second game needs was parsed by the first";
    // The card is found by name, so the check does not depend on the order of the second game's
    // list.
    const Card* card = FindClassCard(cardName);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->title, title);
    EXPECT_EQ(card->manaCost, manaCost);
    EXPECT_EQ(card->effects.size(), effects);
    EXPECT_EQ(LanguageManager::instance->LoadedTable(), "english");
    EXPECT_EQ(LanguageManager::instance->Text("endturn"), endTurn);
    EXPECT_EQ(StatusTemplates::FindShared(BuffDebuffType::WEAK)->name, weakName);
}

TEST(SharedContentTest, AGameWithoutASharedCacheReadsItsFoldersAfresh) {
    // A test that rewrites its asset folder between games sees the new files.
    const fs::path root = fs::temp_directory_path() / ("cardmire-shared-" + std::to_string(::getpid()));
    // A process id can come round again, so a folder left by an earlier process is cleared first;
    // the counts below need exactly the files copied here.
    fs::remove_all(root);
    fs::create_directories(root / "Cards");
    const fs::path fixtures = fs::path(CARDMIRE_TEST_FIXTURES) / "cards" / "Cards";
    fs::copy_file(fixtures / "Guard.json", root / "Cards" / "Guard.json");
    {
        // No cache is passed in. One kept for the whole process would still answer 1 for the
        // second game, which must find 2.
        GameHost first({.assets = root});
        EXPECT_EQ(CardCatalog::LoadFolder(first.Engine().assets, "Cards").size(), 1u);
    }
    fs::copy_file(fixtures / "Bite.json", root / "Cards" / "Bite.json");
    {
        GameHost second({.assets = root});
        EXPECT_EQ(CardCatalog::LoadFolder(second.Engine().assets, "Cards").size(), 2u);
    }
    fs::remove_all(root);
}

TEST(SharedContentTest, TheSharedLibraryCarriesTheTableTextsAndEachGameLogsTheMissingOnes) {
    const fs::path root = fs::temp_directory_path() / ("cardmire-library-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "Cards");
    fs::create_directories(root / "Languages");
    const fs::path fixtures = fs::path(CARDMIRE_TEST_FIXTURES) / "cards" / "Cards";
    fs::copy_file(fixtures / "Guard.json", root / "Cards" / "Guard.json");
    fs::copy_file(fixtures / "Bite.json", root / "Cards" / "Bite.json");
    // Only Guard has texts, so both of Bite's keys are gaps. The unnamed stream closes at the end
    // of the statement, so the file is complete before a game reads it.
    std::ofstream(root / "Languages" / "english.txt") << "guard.title,Shield Up\nguard.carddescription,Block.\n";
    auto cache = std::make_shared<eng::ContentCache>(root);

    // Both rounds use one cache, so the second can take over the library the first one built. The
    // log capture is new in each round, which makes the counts below per game.
    for (int game = 0; game < 2; ++game) {
        GameHost host({.assets = root, .content = cache});
        eng::LogCapture log;
        FightSetup::LoadContent(host.Engine());
        ASSERT_NE(FindClassCard("Guard"), nullptr);
        ASSERT_NE(FindClassCard("Bite"), nullptr);
        EXPECT_EQ(FindClassCard("Guard")->title, "Shield Up");
        EXPECT_EQ(FindClassCard("Bite")->title, "bite.title");  // the gap shows its key
        // Exactly one: a game that takes the shared library must not stay silent about the gap,
        // nor report it twice.
        EXPECT_EQ(log.Count("no text for key \"bite.title\""), 1u) << "game " << game;
        EXPECT_EQ(log.Count("no text for key \"bite.carddescription\""), 1u) << "game " << game;
        ChangeClassCard("Guard")->title = "Changed";  // never reaches the next game
    }

    // Texts added to a game's table by hand are that game's own: its library is written from them.
    GameHost host({.assets = root, .content = cache});
    LanguageManager texts(host.Engine().assets);
    // The table is loaded and extended before the library, because the titles are written into the
    // cards during that load.
    texts.InitializeLanguage("english");
    texts.TxtFileToDictionary("bite.title,Chomp");
    // Without a save manager the library is loaded with no owned-card records to level it.
    FightSetup::LoadCardLibrary(host.Engine(), nullptr);
    ASSERT_NE(FindClassCard("Bite"), nullptr);
    EXPECT_EQ(FindClassCard("Bite")->title, "Chomp");
    // Guard still has the text from the file, although both games above changed their own copy's
    // title.
    EXPECT_EQ(FindClassCard("Guard")->title, "Shield Up");
    fs::remove_all(root);
}

TEST(SharedContentTest, GamesShareTheLevelledClassCardsOnlyWithTheSameOwnedRecordsAndEachLogsTheirProblems) {
    // "Guard" levels its armour line; "Bite" names an upgrade line it does not have, which every
    // game that levels it must report.
    const fs::path root = fs::temp_directory_path() / ("cardmire-levels-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "Cards");
    fs::create_directories(root / "Languages");
    // At level 3 Guard has gone up twice by 2, so its 5 becomes 9, the value expected below. Bite
    // has a single effect, at index 0, so its index 3 points past the end.
    std::ofstream(root / "Cards" / "Guard.json")
        << R"({"name": "Guard", "cardClass": 1, "type": 1, "manaCost": 1, "isUnlocked": true,
              "upgradeValue": true, "upgradeIncrementAmount": 2,
              "effects": [{"targetType": 0, "effectType": 2, "value": 5}]})";
    std::ofstream(root / "Cards" / "Bite.json")
        << R"({"name": "Bite", "cardClass": 1, "type": 0, "manaCost": 1, "isUnlocked": true,
              "upgradeValue": true, "upgradeEffectIndex": 3,
              "effects": [{"targetType": 1, "effectType": 0, "value": 4}]})";
    std::ofstream(root / "Languages" / "english.txt") << "guard.title,Guard\n";
    auto cache = std::make_shared<eng::ContentCache>(root);

    struct Game {
        int guardLevel;  // 0: a fresh install's records
        std::string guardValue;
    };
    // The order matters: the third game has the first one's records again and must get 5, not the
    // 9 that the levelled game in between left behind it.
    for (const Game& game : {Game{0, "5"}, Game{3, "9"}, Game{0, "5"}}) {
        GameHost host({.assets = root, .content = cache});
        LanguageManager texts(host.Engine().assets);
        texts.InitializeLanguage("english");
        SaveLoadManager saves(*host.Engine().prefs, &host.Engine().assets);
        // At 0 nothing is stored, so the load meets empty preferences as on a first start.
        // Otherwise the records must be in place before LoadCardLibrary runs.
        if (game.guardLevel > 0) {
            CardsData stored;
            stored.cardDataList = {CardData("Guard", true), CardData("Bite", true)};
            // Index 0 is Guard, by the order of the list above.
            stored.cardDataList[0].level = game.guardLevel;
            host.Engine().prefs->Set(SaveLoadManager::kOwnedCardsKey, SaveDataToText(stored));
        }
        eng::LogCapture log;
        FightSetup::LoadCardLibrary(host.Engine(), &saves);
        ASSERT_NE(FindClassCard("Guard"), nullptr);
        // The lowest level is 1, so a fresh install's 0 is expected as 1, on the card and on its
        // record alike.
        EXPECT_EQ(FindClassCard("Guard")->level, std::max(game.guardLevel, 1));
        ASSERT_NE(DeckManager::FindCardData("Guard"), nullptr);
        EXPECT_EQ(DeckManager::FindCardData("Guard")->level, std::max(game.guardLevel, 1));
        EXPECT_EQ(FindClassCard("Guard")->effects.at(0).value, game.guardValue) << "level " << game.guardLevel;
        // Bite is never raised by this test, yet the complaint is due in each of the three games,
        // including the one that can reuse the first game's cards.
        EXPECT_EQ(log.Count("Card Bite: upgradeEffectIndex 3"), 1u) << "level " << game.guardLevel;
        // A first start writes its owned-card list, however it was made.
        const auto stored = host.Engine().prefs->Get(SaveLoadManager::kOwnedCardsKey);
        ASSERT_TRUE(stored.has_value());
        // The stored text is read back and compared with the list in memory, so both the fresh and
        // the prepared records must survive the round trip.
        EXPECT_EQ(SaveDataFromText<CardsData>(*stored).cardDataList, DeckManager::CardDataList());
    }
    fs::remove_all(root);
}

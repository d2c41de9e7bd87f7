/*
 * Loads small fixture tables through LanguageManager and checks the path from a table's text to
 * what the player reads: lines are split into keys and texts, keywords in brackets are looked up
 * and coloured, and placeholders are filled. Loading comes first, since the lookups, the writers
 * and the text sinks all read the table that was loaded last. A manager also registers itself as
 * the current instance while it lives, which is how cards and TextSetter reach it without being
 * handed one. Problems are reported through the log, so several tests capture it before they load.
 * The last test runs the same checks on the shipped English table.
 */
#include "app/GameHost.h"
#include "content/LanguageManager.h"

#include "content/BuffDebuffType.h"
#include "content/Card.h"
#include "core/GameSession.h"
#include "engine/AssetStore.h"
#include "engine/Log.h"
#include "progression/TextSetter.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// A folder with its own small tables, so that the expected texts and counts here do not move when
// the shipped texts change.
const std::string kLangAssets = std::string(CARDMIRE_TEST_FIXTURES) + "/lang_assets";
// The colour tag that surrounds a keyword in modes 0 and 1; the expected strings are built from
// it.
const std::string kOpen = "<color=#FF9300>";
const std::string kClose = "</color>";

class LanguageManagerTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test, so no test sees the store of another.
    eng::AssetStore assets{kLangAssets};
};

// ---- table loading ---------------------------------------------------------------------

TEST_F(LanguageManagerTest, EnglishFixtureSplitsAtFirstCommaAndLaterLinesWin) {
    // Capturing has to start before the load, because the malformed line is reported while the
    // table is read.
    eng::LogCapture log;
    LanguageManager lm(assets);
    lm.InitializeLanguage("english");

    EXPECT_EQ(lm.LoadedTable(), "english");
    // The line reads triple,one,two: the first comma ends the key and the later one belongs to the
    // text.
    EXPECT_EQ(lm.AllStrings().at("triple"), "one,two");
    EXPECT_EQ(lm.AllStrings().at("repeated"), "second");
    EXPECT_EQ(lm.AllStrings().at(" spaced "), " kept as is ");  // neither side trimmed
    EXPECT_EQ(lm.AllStrings().count("this line has no comma"), 0u);
    // The malformed line is reported with its table and line number; the blank line is not.
    EXPECT_EQ(log.Count("has no comma"), 1u);
    EXPECT_TRUE(log.Contains("language table english: line 7 has no comma"));
    // Counts distinct keys: a repeated key counts once, and the line without a comma adds nothing.
    // A line added to the fixture changes this number.
    EXPECT_EQ(lm.AllStrings().size(), 15u);
}

TEST_F(LanguageManagerTest, TxtFileToDictionaryEdgeLines) {
    struct Case {
        const char* txt;
        std::map<std::string, std::string> expected;
    };
    // The tables are given as text, so line ends and the byte order mark are exact and cannot be
    // altered by an editor or a checkout.
    const std::vector<Case> cases = {
        {"a,1\r\nb,2\r\n", {{"a", "1"}, {"b", "2"}}},        // Windows line ends
        {"\xEF\xBB\xBFkey,text", {{"key", "text"}}},          // byte order mark, no final line feed
        {"key,", {{"key", ""}}},                               // empty text
        {"k,say \\n twice,\\n", {{"k", "say \\n twice,\\n"}}},  // escapes stay for the caller
        {"\n\n\n", {}},
    };
    for (const auto& c : cases) {
        // A new manager for each case keeps the entries of one table out of the next comparison,
        // which covers the whole map.
        LanguageManager lm(assets);
        lm.TxtFileToDictionary(c.txt, "inline");
        EXPECT_EQ(lm.AllStrings(), c.expected) << "table: " << c.txt;
    }
    // Only a backslash followed by n becomes a line feed; the single backslash at the end has no
    // partner and stays.
    EXPECT_EQ(LanguageManager::ConvertLineBreaks("one\\ntwo\\"), "one\ntwo\\");
}

TEST_F(LanguageManagerTest, EachLoadReplacesTheWholeTable) {
    LanguageManager lm(assets);
    lm.InitializeLanguage("french");
    EXPECT_EQ(lm.LoadedTable(), "french");
    EXPECT_EQ(lm.AllStrings().at("power.name"), "Puissance");
    lm.InitializeLanguage("english");
    // A key that only the French table has must be gone, otherwise switching languages would leave
    // mixed texts behind.
    EXPECT_EQ(lm.AllStrings().count("frenchonly"), 0u);
    EXPECT_EQ(lm.AllStrings().at("power.name"), "Power");
}

TEST_F(LanguageManagerTest, UnknownOrMissingLanguageFallsBackToEnglish) {
    {
        eng::LogCapture log;
        LanguageManager lm(assets);
        // Not a known language at all, so it is turned down by name; the next block covers a known
        // language whose file is absent. Both end in English but log different reasons.
        lm.InitializeLanguage("klingon");
        EXPECT_EQ(lm.LoadedTable(), "english");
        EXPECT_TRUE(log.Contains("\"klingon\" is not one of the game's languages"));
    }
    {
        eng::LogCapture log;
        LanguageManager lm(assets);
        lm.InitializeLanguage("german");  // a real language without a table in this folder
        EXPECT_EQ(lm.LoadedTable(), "english");
        EXPECT_TRUE(log.Contains("Languages/german not found"));
    }
    {
        LanguageManager lm(assets);
        // Letter case in the name is ignored: French loads the table french.
        lm.InitializeLanguage("French");
        EXPECT_EQ(lm.LoadedTable(), "french");
    }
}

// The name is matched against the known languages before it becomes part of a path, so a name with
// folders in it ends in English, even where the path would lead to a real table, as
// english/../french does.
TEST_F(LanguageManagerTest, LanguageNameNeverSteersThePath) {
    // Decoy tables sit outside Languages/ and in a sub-folder of it.
    const std::vector<std::string> names = {"../../etc/passwd", "../outside", "nested/table", "/etc/passwd",
                                            "english/../french", "french\n", std::string("french\0x", 8)};
    // The last name is built with an explicit length of 8: six letters, a zero byte and an x.
    // Without the length it would end at the zero byte and be plain french, which is a valid name.
    for (const auto& name : names) {
        eng::LogCapture log;
        LanguageManager lm(assets);
        lm.InitializeLanguage(name);
        EXPECT_EQ(lm.LoadedTable(), "english") << name;
        EXPECT_EQ(lm.AllStrings().count("leak"), 0u) << name;
        // Names such as french with a line feed must not be trimmed into the valid one, so no
        // French entry may appear.
        EXPECT_EQ(lm.AllStrings().count("frenchonly"), 0u) << name;
        EXPECT_TRUE(log.Contains("is not one of the game's languages")) << name;
        // The refused name is part of the message, so a raw line feed in it would split one log
        // entry into two.
        for (const auto& line : log.Lines()) EXPECT_EQ(line.find('\n'), std::string::npos) << line;
    }
}

// ---- markup ----------------------------------------------------------------------------

TEST_F(LanguageManagerTest, GetTextFromStringModes) {
    LanguageManager lm(assets);
    lm.InitializeLanguage("english");
    // Mode 0 colours a keyword and keeps its placeholder, mode 1 colours it and drops the
    // placeholder, and mode 2 gives the table's text without colour. Another number, here 7,
    // behaves like mode 2.
    struct Case {
        const char* text;
        int mode;
        std::string expected;
    };
    // The keyword is looked up without regard to case and shown as the table spells it, so POWER
    // and power both become Power. In mode 1 only the placeholder goes: "{0} Goop" becomes " Goop"
    // with its leading space.
    const std::vector<Case> cases = {
        {"Gain 2 [Power]", 0, "Gain 2 " + kOpen + "Power" + kClose},
        {"[POWER] and [power]", 2, "Power and Power"},
        {"[Goop]", 0, kOpen + "{0} Goop" + kClose},  // mode 0 keeps the placeholder for a later Format
        {"[Goop]", 1, kOpen + " Goop" + kClose},
        {"[Goop]", 2, "{0} Goop"},
        {"[Goop]", 7, "{0} Goop"},
        {"No keywords, {0} stays.", 0, "No keywords, {0} stays."},
        {"Deal 5 [Power and so on", 0, "Deal 5 "},  // an unclosed bracket drops the rest
        {"a ] b [] c", 0, "a ] b  c"},
        {"", 1, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(lm.GetTextFromString(c.text, c.mode), c.expected) << c.text << " mode " << c.mode;
    // Takes the bare keyword, without brackets.
    EXPECT_EQ(lm.ProcessKeyword("weak", 0), kOpen + "Weak" + kClose);
}

TEST_F(LanguageManagerTest, MissingKeywordShowsAsWrittenAndIsLoggedOnce) {
    eng::LogCapture log;
    LanguageManager lm(assets);
    lm.InitializeLanguage("english");
    // The key is built in lower case with .name added, so both Mystery keywords ask for
    // mystery.name. The reader sees the word as written, and the second miss adds no log entry.
    EXPECT_EQ(lm.GetTextFromString("[Mystery] [Mystery]", 2), "Mystery Mystery");
    EXPECT_EQ(lm.Text("no.such.key"), "no.such.key");
    EXPECT_EQ(log.Count("no text for key \"mystery.name\""), 1u);
    EXPECT_EQ(log.Count("no text for key \"no.such.key\""), 1u);
}

// Returns the bracketed words in reading order with their case and repeats kept. Empty brackets
// and an unclosed one give no entry, so a caller that wants each keyword once must remove repeats
// itself.
TEST(LanguageManagerStatic, KeywordFinferCases) {
    using V = std::vector<std::string>;
    struct Case {
        const char* text;
        V expected;
    };
    const std::vector<Case> cases = {
        {"Apply 2 [Weak] and [Goop], then [Weak] again.", {"Weak", "Goop", "Weak"}},
        {"[A][b]", {"A", "b"}},
        {"plain text", {}},
        {"ends with [Open", {}},
        {"[Lick] then [unclosed", {"Lick"}},
        {"empty [] brackets", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(LanguageManager::KeywordFinfer(c.text), c.expected) << c.text;
}

TEST(LanguageManagerStatic, FormatCases) {
    // The second argument fills {0} wherever it occurs and the third fills {slime}.
    EXPECT_EQ(LanguageManager::Format("{0} now, {0} later, {slime} slime", "3", "5"), "3 now, 3 later, 5 slime");
    // An argument left out counts as empty text, so the placeholder vanishes and both spaces
    // around it remain.
    EXPECT_EQ(LanguageManager::Format("Deal {0} damage"), "Deal  damage");
    EXPECT_EQ(LanguageManager::Format("{0}", "{slime}", "7"), "{slime}");  // inserted text is not rescanned
    // Unknown or unclosed placeholders pass through unchanged, so a typing mistake in a table
    // stays visible on screen.
    EXPECT_EQ(LanguageManager::Format("{1} {slim} {0", "x", "y"), "{1} {slim} {0");
}

// ---- definitions -----------------------------------------------------------------------

struct FakeRelic {
    // The relic and status writers accept a type declared only in this test, so what they rely on
    // is the field names, not a base class. Renaming a field breaks them at compile time.
    std::string name, description;
};
struct FakeStatus {
    std::string name, description;
};
// The vectors are sized beforehand because the writer fills the entries that exist and adds none:
// two pages, one first option and no later options.
struct FakeEvent {
    std::string titleString;
    std::vector<std::string> eventString = std::vector<std::string>(2);
    std::vector<std::string> initialOptions = std::vector<std::string>(1);
    std::vector<std::string> optionString;
};

TEST_F(LanguageManagerTest, KeyFamiliesAndWriters) {
    // Card, relic and status keys are put in lower case, and the space in a card's name is kept.
    EXPECT_EQ(LanguageManager::CardKeys("Mass Repurpose").name, "mass repurpose.title");
    EXPECT_EQ(LanguageManager::CardKeys("Strike").description, "strike.carddescription");
    EXPECT_EQ(LanguageManager::RelicKeys("GOOPCORE").description, "goopcore.relicdescription");
    EXPECT_EQ(LanguageManager::StatusKeys(BuffDebuffType::HARDENEDGOOP).description, "hardenedgoop.keyworddescription");
    // Event keys are the exception and keep their capitals, so the tables must spell them the same
    // way.
    EXPECT_EQ(LanguageManager::EventOptionKey("Merchant", 3), "Merchant.eventOption3");

    LanguageManager lm(assets);
    lm.InitializeLanguage("english");

    Card card;
    lm.WriteCardTexts(card, "Strike");
    EXPECT_EQ(card.title, "Strike");
    // The brackets are still there: the writer stores the raw text and the markup is applied
    // later, when the card updates its description.
    EXPECT_EQ(card.description, "Deal damage and gain [Power].");

    FakeRelic relic;
    lm.WriteRelicTexts(relic, "GOOPCORE");
    EXPECT_EQ(relic.name, "Goop Core");

    FakeStatus status;
    lm.WriteStatusTexts(status, BuffDebuffType::WEAK);
    EXPECT_EQ(status.name, "Weak");
    EXPECT_EQ(status.description, "Hits land softer.");

    FakeEvent event;  // event keys keep their letter case; one key per existing entry
    lm.WriteEventTexts(event, "Merchant");
    EXPECT_EQ(event.titleString, "The Merchant");
    EXPECT_EQ(event.eventString, (std::vector<std::string>{"Page one", "Page two"}));
    EXPECT_EQ(event.initialOptions, std::vector<std::string>{"Trade"});
    EXPECT_TRUE(event.optionString.empty());

    // TextSetter is not given the manager, so it depends on lm still being alive here. The flag
    // turns the text into capitals.
    EXPECT_EQ(TextSetter("weak.keyworddescription", true).Text(), "HITS LAND SOFTER.");
}

TEST_F(LanguageManagerTest, TextSinksRunAfterEveryLoad) {
    LanguageManager lm(assets);
    std::vector<std::string> seen;
    // A sink added before any load is only stored; it first runs when French is loaded.
    const int early = lm.AddTextSink("cards", [&](const LanguageManager& m) { seen.push_back("a:" + m.Text("power.name")); });
    EXPECT_TRUE(seen.empty());  // nothing loaded yet
    lm.InitializeLanguage("french");
    // With a table already loaded the new sink runs at once, which gives b:Puissance without
    // another load.
    lm.AddTextSink("relics", [&](const LanguageManager& m) { seen.push_back("b:" + m.Text("power.name")); });
    // Removed before the English load, so the first sink adds no a:Power.
    lm.RemoveTextSink(early);
    lm.InitializeLanguage("english");
    EXPECT_EQ(seen, (std::vector<std::string>{"a:Puissance", "b:Puissance", "b:Power"}));
}

TEST_F(LanguageManagerTest, InstallsCardTextHookWhileAlive) {
    GameHost game({});  // the hook belongs to a game
    Card card;
    card.description = "Gain [Power].";
    {
        // The inner block ends the manager's life before the card is asked again, which is what
        // the last two checks need.
        LanguageManager lm(assets);
        EXPECT_EQ(LanguageManager::instance, &lm);
        lm.InitializeLanguage("english");
        EXPECT_EQ(card.UpdateCardDescription(), "Gain " + kOpen + "Power" + kClose + ".");
    }
    EXPECT_EQ(LanguageManager::instance, nullptr);
    // The markup never overwrote the card's own description, so without a manager the raw text
    // comes back.
    EXPECT_EQ(card.UpdateCardDescription(), "Gain [Power].");
}

// ---- maintenance commands --------------------------------------------------------------

TEST_F(LanguageManagerTest, MaintenanceCommandsLogTheirFindings) {
    LanguageManager lm(assets);
    eng::LogCapture log;
    EXPECT_TRUE(lm.HandleMaintenanceKey('P'));
    // Lines 1 and 2 share their keys; line 3 differs; lines 4 to 18 exist in English only.
    std::vector<std::string> expected;
    // Line numbers count from 1, so 3 to 18 makes sixteen entries. The whole log is compared, so
    // an extra message would fail the test as well.
    for (int line = 3; line <= 18; ++line) expected.push_back("FOUND!!! " + std::to_string(line));
    EXPECT_EQ(log.Lines(), expected);

    log.Clear();
    EXPECT_TRUE(lm.HandleMaintenanceKey('O'));
    // The numbers match the lengths before and after the final dots are cut: "Hello world.." has
    // 13 characters and "Hello world" has 11. Fine needs no cut and logs no numbers.
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"Old value:   Hello world.. ", "13", "11", "New value: Hello world",
                                                     "Old value: Fine", "New value: Fine"}));
    // An unknown key is reported as not handled.
    EXPECT_FALSE(lm.HandleMaintenanceKey('Q'));
}

// ---- the shipped English table ---------------------------------------------------------

TEST(EnglishTable, LoadsCleanlyAndCoversStatusesAndKeywords) {
    eng::AssetStore shipped{CARDMIRE_TEST_ASSETS};
    eng::LogCapture log;
    LanguageManager lm(shipped);
    lm.InitializeLanguage("english");
    // Stops here if the table did not load, since each lookup below would then fail for the same
    // reason.
    ASSERT_EQ(lm.LoadedTable(), "english");
    EXPECT_FALSE(log.Contains("has no comma"));

    // Runs over the numeric values of the enum, so a status added to it fails here until the table
    // has its name and description.
    for (int i = 0; i < kBuffDebuffTypeCount; ++i) {
        const auto keys = LanguageManager::StatusKeys(static_cast<BuffDebuffType>(i));
        EXPECT_TRUE(lm.HasText(keys.name)) << keys.name;
        EXPECT_TRUE(lm.HasText(keys.description)) << keys.description;
    }
    for (const char* keyword : {"Goop", "Deplete", "Fading", "Unplayable", "Power", "Toughness", "Weak", "Exposed",
                                "Fragile", "Barrier", "Slime", "Split", "Absorb", "Lick", "Slam", "Consume"}) {
        const auto keys = LanguageManager::KeywordKeys(keyword);
        EXPECT_TRUE(lm.HasText(keys.name)) << keys.name;
        EXPECT_TRUE(lm.HasText(keys.description)) << keys.description;
    }
    // Every keyword written inside a text has its own entries, so its panel never shows a key.
    for (const auto& [key, text] : lm.AllStrings())
        for (const auto& keyword : LanguageManager::KeywordFinfer(text))
            EXPECT_TRUE(lm.HasText(LanguageManager::KeywordKeys(keyword).description)) << key << ": " << keyword;
}

}  // namespace

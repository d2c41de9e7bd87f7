// The stored JSON form of every saved record: exact text (member names and order), reading it
// back, the reading rules for missing, unknown and wrongly typed members, and dates.
#include "core/DateTime.h"
#include "core/SaveData.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

namespace {

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. A bad text is
// reported and the default date returned, so the empty optional is never dereferenced.
DateTime Date(const char* text) {
    auto date = DateTime::FromIso(text);
    EXPECT_TRUE(date.has_value()) << text;
    return date.value_or(DateTime{});
}

// Holds only texts, so records of different types can share one table.
struct GoldenCase {
    std::string name;
    std::string written;   // the record written
    std::string reread;    // the expected text read and written again
    std::string expected;
};

// Tests the writer and the reader apart from each other. The record is written once, while the
// re-read text starts from the expected text and not from what was just written, so a fault in the
// writer cannot hide one in the reader.
template <class Record>
GoldenCase Golden(std::string name, const Record& record, std::string expected) {
    std::string reread;
    try {
        reread = SaveDataToText(SaveDataFromText<Record>(expected));
    } catch (const std::exception& e) {
        // The table is built before any case is compared. Turning the exception into a text makes
        // one unreadable record fail as a mismatch under its own name instead of ending the whole
        // test.
        reread = std::string("unreadable: ") + e.what();
    }
    return GoldenCase{std::move(name), SaveDataToText(record), std::move(reread), std::move(expected)};
}

// Each member differs from its default (three options on, difficulty 0), so one that is not
// written or not read falls back and shows up in the comparison.
SettingsSaveData FilledSettings() {
    SettingsSaveData s;
    s.soundOption = false;
    s.musicOption = false;
    s.isAutoEndTurnOn = false;
    s.difficultyLevel = 2;
    s.languageString = "japanese";
    return s;
}

// Like the settings, each value here differs from the one a new record has, including those whose
// default is not zero: both levels start at 1, the selected class at 1 and the first-game flag at
// true. Give a new member a value other than its default, or losing it would go unnoticed.
PlayerData FilledPlayer() {
    PlayerData p;
    p.slimeLevel = 2;
    p.koboldLevel = 3;
    p.slimeHighestDifficultyUnlock = 4;
    p.koboldHighestDifficultyUnlock = 8;
    p.slimeBought = true;
    p.lastSelectedClassId = 0;
    p.highScore = 15320;
    p.ratePressCount = 1;
    // Must be written as 1.59. A float widened to double before writing would give digits such as
    // 1.590000033 instead.
    p.installVersion = 1.59f;
    p.gold = 1250;
    p.gem = 40;
    p.isTutorialPrompted = true;
    p.isCardUpgradeTutorialFinished = true;
    p.isCardPlayTutorialFinished = true;
    p.tutorialSkip = true;
    // Stored as the numbers 3, 7 and 11 in list order. Since the enum's numbers are what players'
    // files contain, renumbering QuestType would change the meaning of stored quests.
    p.availableQuests = {QuestType::HEAL, QuestType::EVENT, QuestType::DEPLETECARDS};
    // The arguments are type, needed amount and reward; the current amount and the completed flag
    // are set separately below.
    QuestData quest(QuestType::KILLBOSS, 2, 150);
    quest.currentAmount = 1;
    quest.isCompleted = true;
    p.currentQuests = {quest};
    p.lastDailyQuestRefreshTime = Date("2024-05-01T09:30:15.25+02:00");
    p.gameWonCount = 6;
    p.isFirstRatePrompt = true;
    p.isSecondRatePrompt = true;
    p.isRated = true;
    p.isFirstGame = false;
    p.currentLoginBonusDay = 5;
    // The smallest step a date can hold, one ten-millionth of a second, together with a negative
    // offset that is not a whole hour. Both have to survive writing and reading.
    p.lastDailyClaimed = Date("2024-04-30T23:05:00.0000001-05:30");
    return p;
}

// Each counter gets its own number from 1 to 13, so two members swapped in the writer or the
// reader show up, which equal values would hide.
QuestDataFromRun CountingStatistics() {
    QuestDataFromRun q;
    q.enemiesKilled = 1;
    q.damageDealt = 2;
    q.bossKilled = 3;
    q.healRestored = 4;
    q.act3Reached = 5;
    q.collectedRelicCount = 6;
    q.elitesKilled = 7;
    q.eventsVisited = 8;
    q.restCampHealCount = 9;
    q.actsCompleted = 10;
    q.powerGained = 11;
    q.armorGained = 12;
    q.cardDepleted = 13;
    return q;
}

// Fills some members and leaves others as created, so the expected text also fixes how untouched
// ones look: unused counters are written as 0 and unused map lists as [], not left out.
GameData FilledRun() {
    GameData g;
    g.difficultyLevel = 3;
    g.difficultyLocked = true;
    g.questDataFromRun.enemiesKilled = 12;
    g.questDataFromRun.damageDealt = 480;
    g.isDailyChallangeModeOn = true;
    g.dailyChallange = DailyChallangeData::LESSHEAL;
    g.playerClass = Card::Class::KOBOLD;
    g.currentAct = 1;
    g.currentHp = 55;
    g.maxHp = 80;
    g.coin = 123;
    g.maxMana = 3;
    g.isResurrected = true;
    g.relicDataList = {RelicData(RelicType::COGWHEEL, 0), RelicData(RelicType::GEAR, -1)};
    g.baseLibraryCardList = {"Strike", "Guard"};
    // Filled by position: step, shops, normal fights, elite fights, events, rests, seed.
    // Reordering the struct's members would silently shift these numbers.
    g.mapStateData = MapStateData{4, 1, 2, 1, 1, 0, 4821};
    g.mapSaveData.availableEventsAct1 = {"Shrine", "Merchant"};
    g.mapSaveData.availableNormalEncountersAct2 = {"Act2_5"};
    // Put in as Strike then Guard but expected as Guard then Strike, since the text lists the
    // weights sorted by name. 0.5 and 0.25 are exact in binary, so rounding plays no part here.
    g.cardWeightDictionary = {{"Strike", 0.5f}, {"Guard", 0.25f}};
    CardBuildData split;
    split.group = {3, 4, 0, 0};
    // One entry with its groups set by hand and one straight from Initialize, which yields four
    // zeros.
    g.buildCardDataList = {split, CardBuildData().Initialize()};
    return g;
}

}  // namespace

TEST(SaveDataTest, EveryRecordWritesItsGoldenTextAndReadsItBack) {
    CardData slimeKing("Slime King", true);
    slimeKing.level = 3;
    slimeKing.copyCount = 7;
    CardsData owned;
    owned.cardDataList = {slimeKing, CardData("Prey Upon", false)};
    CustomData bundle;
    // The bundle carries other documents as plain strings, so their quotes are escaped in the
    // expected text. The run is left unset and must be written as null, not as an empty string.
    bundle.playerDataJson = R"({"gold":5})";
    bundle.cardDataJson = "{}";
    QuestData quest(QuestType::DEALDAMAGE, 1000, 100);
    quest.currentAmount = 250;
    // Reading and writing do not judge ranges: the step of -1 has to pass through unchanged.
    MapStateData bossBeaten{-1, 2, 5, 2, 3, 0, 9999};
    CardBuildData counts;
    counts.group = {3, 4, 0, 5};
    SettingsSaveData firstStart;
    // A new settings record has an empty language, so the one that a first start would choose is
    // put in by hand.
    firstStart.languageString = "english";

    const std::vector<GoldenCase> cases = {
        Golden("settings at first start", firstStart,
               R"({"soundOption":true,"musicOption":true,"isAutoEndTurnOn":true,"difficultyLevel":0,"languageString":"english"})"),
        Golden("settings changed", FilledSettings(),
               R"({"soundOption":false,"musicOption":false,"isAutoEndTurnOn":false,"difficultyLevel":2,"languageString":"japanese"})"),
        Golden("player data as created", PlayerData{},
               R"({"slimeLevel":1,"koboldLevel":1,"slimeHighestDifficultyUnlock":0,"koboldHighestDifficultyUnlock":0,)"
               R"("slimeBought":false,"lastSelectedClassId":1,"highScore":0,"ratePressCount":0,"installVersion":1.6,)"
               R"("gold":0,"gem":0,"isTutorialPrompted":false,"isCardUpgradeTutorialFinished":false,)"
               R"("isCardPlayTutorialFinished":false,"tutorialSkip":false,"availableQuests":[],"currentQuests":[],)"
               R"("lastDailyQuestRefreshTime":"0001-01-01T00:00:00","gameWonCount":0,"isFirstRatePrompt":false,)"
               R"("isSecondRatePrompt":false,"isRated":false,"isFirstGame":true,"currentLoginBonusDay":0,)"
               R"("lastDailyClaimed":"0001-01-01T00:00:00"})"),
        Golden("player data in play", FilledPlayer(),
               R"({"slimeLevel":2,"koboldLevel":3,"slimeHighestDifficultyUnlock":4,"koboldHighestDifficultyUnlock":8,)"
               R"("slimeBought":true,"lastSelectedClassId":0,"highScore":15320,"ratePressCount":1,"installVersion":1.59,)"
               R"("gold":1250,"gem":40,"isTutorialPrompted":true,"isCardUpgradeTutorialFinished":true,)"
               R"("isCardPlayTutorialFinished":true,"tutorialSkip":true,"availableQuests":[3,7,11],)"
               R"("currentQuests":[{"type":2,"neededAmount":2,"currentAmount":1,"rewardAmount":150,"isCompleted":true}],)"
               R"("lastDailyQuestRefreshTime":"2024-05-01T09:30:15.25+02:00","gameWonCount":6,"isFirstRatePrompt":true,)"
               R"("isSecondRatePrompt":true,"isRated":true,"isFirstGame":false,"currentLoginBonusDay":5,)"
               R"("lastDailyClaimed":"2024-04-30T23:05:00.0000001-05:30"})"),
        Golden("quest", quest,
               R"({"type":1,"neededAmount":1000,"currentAmount":250,"rewardAmount":100,"isCompleted":false})"),
        Golden("run statistics", CountingStatistics(),
               R"({"enemiesKilled":1,"damageDealt":2,"bossKilled":3,"healRestored":4,"act3Reached":5,)"
               R"("collectedRelicCount":6,"elitesKilled":7,"eventsVisited":8,"restCampHealCount":9,"actsCompleted":10,)"
               R"("powerGained":11,"armorGained":12,"cardDepleted":13})"),
        Golden("map state after a boss", bossBeaten,
               R"({"currentStep":-1,"shopsVisitCount":2,"normalFightCount":5,"eliteFightCount":2,"eventCount":3,)"
               R"("restCount":0,"seed":9999})"),
        Golden("relic", RelicData(RelicType::PHOENIXSFEATHER, -1), R"({"relicType":35,"X":-1})"),
        Golden("build counts", counts, R"({"group":[3,4,0,5]})"),
        Golden("run", FilledRun(),
               R"({"difficultyLevel":3,"difficultyLocked":true,"questDataFromRun":{"enemiesKilled":12,"damageDealt":480,)"
               R"("bossKilled":0,"healRestored":0,"act3Reached":0,"collectedRelicCount":0,"elitesKilled":0,"eventsVisited":0,)"
               R"("restCampHealCount":0,"actsCompleted":0,"powerGained":0,"armorGained":0,"cardDepleted":0},)"
               R"("isDailyChallangeModeOn":true,"dailyChallange":3,"playerClass":1,"currentAct":1,"currentHp":55,)"
               R"("maxHp":80,"coin":123,"maxMana":3,"isResurrected":true,)"
               R"("relicDataList":[{"relicType":58,"X":0},{"relicType":31,"X":-1}],)"
               R"("baseLibraryCardList":["Strike","Guard"],)"
               R"("mapStateData":{"currentStep":4,"shopsVisitCount":1,"normalFightCount":2,"eliteFightCount":1,)"
               R"("eventCount":1,"restCount":0,"seed":4821},)"
               R"("mapSaveData":{"availableEventsAct1":["Shrine","Merchant"],"availableEventsAct2":[],)"
               R"("availableEventsAct3":[],"availableInitialEncountersAct1":[],"availableInitialEncountersAct2":[],)"
               R"("availableInitialEncountersAct3":[],"availableNormalEncountersAct1":[],)"
               R"("availableNormalEncountersAct2":["Act2_5"],"availableNormalEncountersAct3":[],)"
               R"("availableEliteEncountersAct1":[],"availableEliteEncountersAct2":[],"availableEliteEncountersAct3":[],)"
               R"("availableBossEncountersAct1":[],"availableBossEncountersAct2":[],"availableBossEncountersAct3":[]},)"
               R"("cardWeightDictionary":{"Guard":0.25,"Strike":0.5},)"
               R"("buildCardDataList":[{"group":[3,4,0,0]},{"group":[0,0,0,0]}]})"),
        Golden("owned card", slimeKing, R"({"level":3,"copyCount":7,"cardName":"Slime King","isUnlocked":true})"),
        Golden("owned cards", owned,
               R"({"cardDataList":[{"level":3,"copyCount":7,"cardName":"Slime King","isUnlocked":true},)"
               R"({"level":1,"copyCount":0,"cardName":"Prey Upon","isUnlocked":false}]})"),
        Golden("diagnostic bundle", bundle,
               R"({"gameDataJson":null,"playerDataJson":"{\"gold\":5}","cardDataJson":"{}"})"),
    };
    // Texts are compared whole, which also fixes member names and order. The first check covers
    // the writer. The second covers the reader, since a member it drops would be written back with
    // its default.
    for (const GoldenCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.written, c.expected);
        EXPECT_EQ(c.reread, c.expected);
    }
}

// Guards the loading of files written with fewer or other members: what is absent keeps the value
// the constructor gave it, and what is unknown is skipped, nested content included.
TEST(SaveDataTest, MissingMembersKeepConstructorValuesAndUnknownMembersAreIgnored) {
    // The same rules hold inside a nested record: the quest's unknown bonus is ignored and its
    // missing needed amount stays 0.
    const auto player = SaveDataFromText<PlayerData>(
        R"({"gold":7,"legacyFlag":[1,{"x":2}],"gem":null,"currentQuests":[{"type":4,"bonus":true}]})");
    EXPECT_EQ(player.gold, 7);
    EXPECT_EQ(player.gem, 0);  // null reads as missing
    EXPECT_EQ(player.slimeLevel, 1);
    EXPECT_EQ(player.lastSelectedClassId, 1);
    EXPECT_TRUE(player.isFirstGame);
    // This default follows PlayerData::applicationVersion, so a test that changes that static has
    // to put it back.
    EXPECT_FLOAT_EQ(player.installVersion, 1.6f);
    EXPECT_TRUE(player.lastDailyClaimed.IsUnset());
    ASSERT_EQ(player.currentQuests.size(), 1u);
    EXPECT_EQ(player.currentQuests[0].type, QuestType::REACHACT3);
    EXPECT_EQ(player.currentQuests[0].neededAmount, 0);

    const auto settings = SaveDataFromText<SettingsSaveData>(R"({"musicOption":false})");
    EXPECT_FALSE(settings.musicOption);
    EXPECT_TRUE(settings.soundOption);
    EXPECT_TRUE(settings.languageString.empty());

    // A run stored before the deck bookkeeping existed reads with empty bookkeeping; a short
    // build-count list is filled up to the four groups.
    const auto older = SaveDataFromText<GameData>(R"({"coin":9,"playerClass":1,"mapStateData":{"seed":77}})");
    EXPECT_EQ(older.coin, 9);
    EXPECT_EQ(older.playerClass, Card::Class::KOBOLD);
    EXPECT_EQ(older.mapStateData.seed, 77);
    EXPECT_EQ(older.mapStateData.currentStep, 0);
    EXPECT_TRUE(older.cardWeightDictionary.empty());
    EXPECT_TRUE(older.buildCardDataList.empty());
    // A short list is padded, so [2] reads as 2, 0, 0, 0. A null entry in the list is not dropped
    // but becomes a record of its own with four zeros, which keeps the number of entries.
    const auto shortCounts = SaveDataFromText<GameData>(R"({"buildCardDataList":[{"group":[2]},null]})");
    ASSERT_EQ(shortCounts.buildCardDataList.size(), 2u);
    EXPECT_EQ(shortCounts.buildCardDataList[0].group, (std::vector<int>{2, 0, 0, 0}));
    EXPECT_EQ(shortCounts.buildCardDataList[1].group, (std::vector<int>{0, 0, 0, 0}));
}

// The counterpart to missing members: a member that is present but of the wrong kind makes the
// whole text unreadable instead of falling back to a default. The error names the path to it, with
// " > " between a record and the one nested in it.
TEST(SaveDataTest, AMemberOfTheWrongKindMakesTheTextUnreadableAndIsNamed) {
    struct Case {
        const char* text;
        const char* named;
    };
    // Numbers are not bent to fit: 1.5 is not cut to 1, 3000000000 does not wrap around although
    // it exceeds a 32-bit int, and 1 does not pass for true. An empty text is a parse error at
    // this level, while SaveLoadManager takes an empty stored text as a missing document.
    const Case cases[] = {
        {R"({"gold":"lots"})", "PlayerData.gold"},
        {R"({"gold":1.5})", "PlayerData.gold"},
        {R"({"gold":3000000000})", "PlayerData.gold"},
        {R"({"isRated":1})", "PlayerData.isRated"},
        {R"({"installVersion":"1.6"})", "PlayerData.installVersion"},
        {R"({"lastDailyClaimed":"yesterday"})", "PlayerData.lastDailyClaimed"},
        {R"({"lastDailyClaimed":"2023-02-29T10:00:00"})", "PlayerData.lastDailyClaimed"},
        {R"({"availableQuests":{"a":1}})", "PlayerData.availableQuests"},
        {R"({"currentQuests":[{"type":"KILLBOSS"}]})", "PlayerData.currentQuests > QuestData.type"},
        {R"([1,2,3])", "PlayerData: expected an object"},
        {R"({"gold":12,"gem":)", "parse error"},
        {"", "parse error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        EXPECT_FALSE(TrySaveDataFromText<PlayerData>(c.text, &error).has_value());
        EXPECT_NE(error.find(c.named), std::string::npos) << error;
    }
    std::string error;
    // The error string is used twice, but the two expected paths differ, so a message left from
    // the first call could not satisfy the second check.
    EXPECT_FALSE(TrySaveDataFromText<GameData>(R"({"cardWeightDictionary":{"Strike":"heavy"}})", &error));
    EXPECT_NE(error.find("GameData.cardWeightDictionary"), std::string::npos) << error;
    EXPECT_FALSE(TrySaveDataFromText<GameData>(R"({"mapStateData":{"seed":true}})", &error));
    EXPECT_NE(error.find("GameData.mapStateData > MapStateData.seed"), std::string::npos) << error;
}

// A date keeps up to seven decimals of a second. Zeros at the end are dropped, so .2500000 is
// written as .25 and .000 vanishes; further digits are cut, so .123456789 gives .1234567 where
// rounding would give .1234568. The offset is kept as it was given, with Z staying Z and no offset
// staying none.
TEST(SaveDataTest, DatesReadAndWriteInIsoForm) {
    struct Case {
        const char* text;
        const char* written;  // nullptr: not a date
    };
    const Case cases[] = {
        {"0001-01-01T00:00:00", "0001-01-01T00:00:00"},
        {"2024-05-01T09:30:15.2500000+02:00", "2024-05-01T09:30:15.25+02:00"},
        {"2024-02-29T23:59:59.9999999Z", "2024-02-29T23:59:59.9999999Z"},
        {"2024-02-29T23:59:59.123456789-05:30", "2024-02-29T23:59:59.1234567-05:30"},  // cut, not rounded
        {"1999-12-31T00:00:00.000", "1999-12-31T00:00:00"},
        {"2023-02-29T00:00:00", nullptr},
        {"2024-05-01", nullptr},
        {"2024-05-01T24:00:00", nullptr},
        {"2024-05-01T09:30:15+2", nullptr},
        {"2024-05-01T09:30:15.", nullptr},
        {"2024-05-01T09:30:15 ", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto date = DateTime::FromIso(c.text);
        // A refused text has no date to write back, so the rest of the loop body must be skipped.
        if (!c.written) {
            EXPECT_FALSE(date.has_value());
            continue;
        }
        ASSERT_TRUE(date.has_value());
        EXPECT_EQ(date->ToIso(), c.written);
    }
    EXPECT_TRUE(DateTime::FromIso("0001-01-01T00:00:00")->IsUnset());
    EXPECT_EQ(DateTime().ToIso(), "0001-01-01T00:00:00");
    // Days count from Sunday as 0: 1 May 2024 is a Wednesday, 3, and four days later comes Sunday,
    // 0. Date() clears the time of day but keeps the offset.
    const DateTime wednesday = Date("2024-05-01T09:30:15+02:00");
    EXPECT_EQ(wednesday.DayOfWeek(), 3);
    EXPECT_EQ(wednesday.AddDays(4).DayOfWeek(), 0);
    EXPECT_EQ(wednesday.Date().ToIso(), "2024-05-01T00:00:00+02:00");
    EXPECT_EQ(wednesday.Year() * 10000 + wednesday.Month() * 100 + wednesday.Day(), 20240501);
}

// Checks the clock against the C library's own view of local time. tm_gmtoff is in seconds east of
// UTC, so +02:00 is 7200 and has to appear as 120 minutes.
TEST(SaveDataTest, TheLocalClockCarriesTheLocalOffset) {
    const DateTime now = DateTime::Now();
    EXPECT_EQ(now.kind, DateTime::Kind::LOCAL);
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    EXPECT_EQ(now.offsetMinutes, static_cast<int>(local.tm_gmtoff / 60));
    EXPECT_EQ(now.Year(), local.tm_year + 1900);
    const auto reread = DateTime::FromIso(now.ToIso());
    ASSERT_TRUE(reread.has_value()) << now.ToIso();
    EXPECT_EQ(reread->ToIso(), now.ToIso());
    // The text has to carry the time in full: had it fewer decimals than the ticks, the date read
    // back would differ.
    EXPECT_EQ(reread->ticks, now.ticks);
}

// Only the first two parts count, so 1.6.2-beta reads as 1.6, and a lone 2 reads as 2.0. A text
// that does not start with a number gives no value; the -1 stands in for that, so a failed read
// shows as a mismatch.
TEST(SaveDataTest, VersionNumbersAreMajorDotMinor) {
    EXPECT_FLOAT_EQ(PlayerData::VersionNumber("1.59").value_or(-1), 1.59f);
    EXPECT_FLOAT_EQ(PlayerData::VersionNumber("1.6.2-beta").value_or(-1), 1.6f);
    EXPECT_FLOAT_EQ(PlayerData::VersionNumber("2").value_or(-1), 2.0f);
    EXPECT_FALSE(PlayerData::VersionNumber("v1.6").has_value());
    EXPECT_FALSE(PlayerData::VersionNumber("").has_value());
}

#pragma once
// The saved records: the run in progress (GameData), the player's progress (PlayerData), the
// settings (SettingsSaveData), the owned cards (CardsData of CardData) and the small records
// nested in them, with their stored JSON form.
//
// JSON form. Members are written in the order they are declared here, under exactly these
// names, without indentation. Enumerations are their integer values, dictionaries are objects
// keyed by the entry's name, dates are ISO 8601 text (DateTime.h), floats are written with the
// fewest digits that read back to the same float ("1.6", not "1.60000002"). On reading, a
// member the record does not know is ignored, and a member that is missing (or null) keeps the
// value the record's constructor gives it. A member of the wrong kind (text where a number
// belongs, a number that is not a whole number or does not fit an int, a date that is not a
// date) makes the whole text unreadable: SaveDataFromText throws SaveDataError naming the
// member, and the caller decides what to do with the document.
#include "content/Card.h"
#include "content/CardData.h"
#include "content/QuestType.h"
#include "content/RelicType.h"
#include "core/DateTime.h"

#include <nlohmann/json.hpp>

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// "settingsData": the switches and the language.
class SettingsSaveData {
public:
    bool soundOption = true;
    bool musicOption = true;
    bool isAutoEndTurnOn = true;  // the player's combat turn may end by itself
    int difficultyLevel = 0;      // copied into each new run
    std::string languageString;   // language table in use; empty until chosen at first start

    bool operator==(const SettingsSaveData&) const = default;  // member by member
};

// One quest on offer.
class QuestData {
public:
    QuestType type = QuestType::KILLENEMIES;
    int neededAmount = 0;
    int currentAmount = 0;
    int rewardAmount = 0;  // gold
    bool isCompleted = false;  // the reward was claimed

    QuestData() = default;
    QuestData(QuestType questType, int needed, int reward)
        : type(questType), neededAmount(needed), rewardAmount(reward) {}

    bool operator==(const QuestData&) const = default;  // member by member
};

// "playerData": currencies, unlocks, quests, daily login, tutorial and rating flags.
class PlayerData {
public:
    int slimeLevel = 1;
    int koboldLevel = 1;
    int slimeHighestDifficultyUnlock = 0;
    int koboldHighestDifficultyUnlock = 0;
    bool slimeBought = false;
    int lastSelectedClassId = 1;  // Card::Class value of the last run's class (1 is KOBOLD)
    int highScore = 0;
    int ratePressCount = 0;
    float installVersion = ApplicationVersionNumber();  // version that created the record
    int gold = 0;
    int gem = 0;
    bool isTutorialPrompted = false;
    bool isCardUpgradeTutorialFinished = false;
    bool isCardPlayTutorialFinished = false;
    bool tutorialSkip = false;
    std::vector<QuestType> availableQuests;  // quest types not offered yet in this cycle
    std::vector<QuestData> currentQuests;
    DateTime lastDailyQuestRefreshTime;
    int gameWonCount = 0;
    bool isFirstRatePrompt = false;
    bool isSecondRatePrompt = false;
    bool isRated = false;
    bool isFirstGame = true;
    int currentLoginBonusDay = 0;  // 0 to 6: the next daily-login reward
    DateTime lastDailyClaimed;

    // The game's version, "major.minor" (a longer form such as "1.6.2" counts by its first two
    // parts). Records created by versions up to 1.59 get the SLIME class for free, so this must
    // stay above that; the application may set it once at start-up.
    static inline std::string applicationVersion = "1.6";
    // applicationVersion as a number; a text that is not a version is logged and read as 1.6.
    static float ApplicationVersionNumber();
    // "1.59" -> 1.59, "1.6.2-beta" -> 1.6; nullopt for anything without a leading number.
    static std::optional<float> VersionNumber(std::string_view version);

    // Highest unlocked difficulty of the class of the run in progress; 0 without a run or for a
    // class that is neither SLIME nor KOBOLD.
    int GetHighestDifficulty() const;
    int GetHighestDifficulty(Card::Class playerClass) const;
    void IncrementHighestDifficulty();  // of the run's class
    bool IsSlimeUnlocked() const { return slimeBought || koboldHighestDifficultyUnlock > 7; }
    // Class level of the run's class; a stored level of 0 reads as 1. Written, never used.
    int GetLevel() const;
    void SetLevel(int lvl);

    bool operator==(const PlayerData&) const = default;  // member by member
};

// Run statistics for quests and scoring, all 0 at the start of a run.
class QuestDataFromRun {
public:
    int enemiesKilled = 0;
    int damageDealt = 0;
    int bossKilled = 0;
    int healRestored = 0;
    int act3Reached = 0;
    int collectedRelicCount = 0;
    int elitesKilled = 0;
    int eventsVisited = 0;
    int restCampHealCount = 0;
    int actsCompleted = 0;
    int powerGained = 0;
    int armorGained = 0;
    int cardDepleted = 0;

    bool operator==(const QuestDataFromRun&) const = default;  // member by member
};

// Position and counters on the map.
class MapStateData {
public:
    int currentStep = 0;  // node index within the act; -1 once the act's boss is beaten
    int shopsVisitCount = 0;
    int normalFightCount = 0;
    int eliteFightCount = 0;
    int eventCount = 0;
    int restCount = 0;
    int seed = 0;  // the run's map seed, 0 to 9999

    bool operator==(const MapStateData&) const = default;  // member by member
};

// Events and encounters still available, per act.
class MapSaveData {
public:
    std::vector<std::string> availableEventsAct1;
    std::vector<std::string> availableEventsAct2;
    std::vector<std::string> availableEventsAct3;
    std::vector<std::string> availableInitialEncountersAct1;
    std::vector<std::string> availableInitialEncountersAct2;
    std::vector<std::string> availableInitialEncountersAct3;
    std::vector<std::string> availableNormalEncountersAct1;
    std::vector<std::string> availableNormalEncountersAct2;
    std::vector<std::string> availableNormalEncountersAct3;
    std::vector<std::string> availableEliteEncountersAct1;
    std::vector<std::string> availableEliteEncountersAct2;
    std::vector<std::string> availableEliteEncountersAct3;
    std::vector<std::string> availableBossEncountersAct1;
    std::vector<std::string> availableBossEncountersAct2;
    std::vector<std::string> availableBossEncountersAct3;

    bool operator==(const MapSaveData&) const = default;  // member by member
};

// One relic of the run with its own counter.
class RelicData {
public:
    RelicType relicType = RelicType::NULL_RELIC;
    int X = 0;

    RelicData() = default;
    RelicData(RelicType type, int x) : relicType(type), X(x) {}

    bool operator==(const RelicData&) const = default;  // member by member
};

// Counts of run-deck cards of one build, per build group A, B, C, D. Always at least four
// entries: a stored shorter list is filled up with zeros when read.
class CardBuildData {
public:
    std::vector<int> group = std::vector<int>(Card::kBuildGroupCount, 0);

    CardBuildData& Initialize() {
        group.assign(Card::kBuildGroupCount, 0);
        return *this;
    }

    bool operator==(const CardBuildData&) const = default;  // member by member
};

// "gameData": the run in progress.
class GameData {
public:
    int difficultyLevel = 0;
    bool difficultyLocked = false;
    QuestDataFromRun questDataFromRun;
    bool isDailyChallangeModeOn = false;
    DailyChallangeData dailyChallange = DailyChallangeData::EMPOWER;
    Card::Class playerClass = Card::Class::SLIME;
    int currentAct = 0;
    int currentHp = 0;
    int maxHp = 0;  // the player's base maximum health
    int coin = 0;
    int maxMana = 0;
    bool isResurrected = false;
    std::vector<RelicData> relicDataList;            // in order of gain
    std::vector<std::string> baseLibraryCardList;    // the run deck by card name, in order
    MapStateData mapStateData;
    MapSaveData mapSaveData;
    std::map<std::string, float> cardWeightDictionary;  // card name -> weight
    std::vector<CardBuildData> buildCardDataList;       // indexed by Card::Build value

    bool operator==(const GameData&) const = default;  // member by member
};

// "ownedCardsData".
class CardsData {
public:
    std::vector<CardData> cardDataList;

    bool operator==(const CardsData&) const = default;  // member by member
};

// The diagnostic bundle: the three stored texts, unparsed (null when the key is absent).
class CustomData {
public:
    std::optional<std::string> gameDataJson;
    std::optional<std::string> playerDataJson;
    std::optional<std::string> cardDataJson;

    bool operator==(const CustomData&) const = default;  // member by member
};

// ---- JSON form -------------------------------------------------------------------------

class SaveDataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

void to_json(nlohmann::ordered_json& j, const SettingsSaveData& v);
void to_json(nlohmann::ordered_json& j, const QuestData& v);
void to_json(nlohmann::ordered_json& j, const PlayerData& v);
void to_json(nlohmann::ordered_json& j, const QuestDataFromRun& v);
void to_json(nlohmann::ordered_json& j, const MapStateData& v);
void to_json(nlohmann::ordered_json& j, const MapSaveData& v);
void to_json(nlohmann::ordered_json& j, const RelicData& v);
void to_json(nlohmann::ordered_json& j, const CardBuildData& v);
void to_json(nlohmann::ordered_json& j, const GameData& v);
void to_json(nlohmann::ordered_json& j, const CardData& v);
void to_json(nlohmann::ordered_json& j, const CardsData& v);
void to_json(nlohmann::ordered_json& j, const CustomData& v);

// Each reads into a record that already holds its constructor's values. Throw SaveDataError.
void from_json(const nlohmann::ordered_json& j, SettingsSaveData& v);
void from_json(const nlohmann::ordered_json& j, QuestData& v);
void from_json(const nlohmann::ordered_json& j, PlayerData& v);
void from_json(const nlohmann::ordered_json& j, QuestDataFromRun& v);
void from_json(const nlohmann::ordered_json& j, MapStateData& v);
void from_json(const nlohmann::ordered_json& j, MapSaveData& v);
void from_json(const nlohmann::ordered_json& j, RelicData& v);
void from_json(const nlohmann::ordered_json& j, CardBuildData& v);
void from_json(const nlohmann::ordered_json& j, GameData& v);
void from_json(const nlohmann::ordered_json& j, CardData& v);
void from_json(const nlohmann::ordered_json& j, CardsData& v);
void from_json(const nlohmann::ordered_json& j, CustomData& v);

// Serialised JSON text; indent -1 is the stored (compact) form. Bytes that are not UTF-8 are
// written as U+FFFD rather than failing the write.
template <class Record>
std::string SaveDataToText(const Record& record, int indent = -1) {
    nlohmann::ordered_json j;
    to_json(j, record);
    return j.dump(indent, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// Parses a stored text into a fresh record. Throws SaveDataError (bad JSON, a top level that
// is not an object, or a member of the wrong kind; the message names the member).
void ParseSaveJson(std::string_view text, nlohmann::ordered_json& out);

template <class Record>
Record SaveDataFromText(std::string_view text) {
    nlohmann::ordered_json j;
    ParseSaveJson(text, j);
    Record record;
    from_json(j, record);
    return record;
}

// The same, answering nullopt and the reason instead of throwing.
template <class Record>
std::optional<Record> TrySaveDataFromText(std::string_view text, std::string* error = nullptr) {
    try {
        return SaveDataFromText<Record>(text);
    } catch (const SaveDataError& e) {
        if (error) *error = e.what();
        return std::nullopt;
    }
}

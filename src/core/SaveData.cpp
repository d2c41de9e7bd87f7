/*
 * Turns the saved records into JSON and back, and answers questions about the player that depend
 * on the class of the current run. Each to_json writes its members by name, and the from_json of
 * the same type reads those names through a Reader, which leaves a missing or null member as it
 * was and throws SaveDataError for one of the wrong kind. Nested records use the same pairs of
 * functions, so an error gathers its path on the way up. Ranges are not judged here: a number that
 * fits its type is taken, and RunDataValidation decides later whether a run can use it.
 */
#include "core/SaveData.h"

#include "core/SaveLoadManager.h"
#include "engine/JsonText.h"
#include "engine/Log.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <utility>

using nlohmann::ordered_json;

namespace {

// A float as the shortest decimal that reads back to it, held as the double of that decimal,
// so that 1.6f is written "1.6" and not "1.600000023841858".
double FloatValue(float value) {
    // JSON has no infinity or NaN. The null written instead counts as missing on reading, so a
    // member keeps the value it had.
    if (!std::isfinite(value)) return static_cast<double>(value);  // written as null
    char buffer[32];
    // Without a format, to_chars gives the shortest text that reads back to the same float. That
    // is well below 32 characters, so the call cannot run out of room.
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
    double out = 0.0;
    // Parsing "1.6" gives the double nearest to 1.6, which is printed as 1.6 again. A plain cast
    // would carry the rounding of the float into the extra digits.
    std::from_chars(buffer, written.ptr, out);
    return out;
}

std::string KindName(const ordered_json& j) { return j.type_name(); }

// Reads the members of one JSON object into a record. A member that is missing or null is left
// alone; a member of the wrong kind throws with the member's path.
class Reader {
public:
    // Keeps both arguments without copying them, so the JSON must outlive the Reader; each
    // from_json holds its Reader as a local. A null in place of the object is refused here too,
    // but Record and RecordList skip null before they get this far.
    Reader(const ordered_json& j, const char* record) : j_(j), record_(record) {
        if (!j.is_object()) throw SaveDataError(std::string(record) + ": expected an object, found " + KindName(j));
    }

    void Int(const char* name, int& out) const {
        if (const auto* v = Find(name)) out = IntOf(*v, name);
    }
    void Bool(const char* name, bool& out) const {
        if (const auto* v = Find(name)) {
            if (!v->is_boolean()) Fail(name, "true or false", *v);
            out = v->get<bool>();
        }
    }
    void Float(const char* name, float& out) const {
        if (const auto* v = Find(name)) out = FloatOf(*v, name);
    }
    void Text(const char* name, std::string& out) const {
        if (const auto* v = Find(name)) {
            if (!v->is_string()) Fail(name, "a text", *v);
            out = v->get<std::string>();
        }
    }
    // The number is cast without asking whether E has such a value. A class that is neither SLIME
    // nor KOBOLD gets through here and is caught by RunDataValidation::Validate.
    template <class E>
    void Enum(const char* name, E& out) const {
        if (const auto* v = Find(name)) out = static_cast<E>(IntOf(*v, name));
    }
    // A text that DateTime::FromIso does not accept fails in the same way as a value that is no
    // text.
    void Date(const char* name, DateTime& out) const {
        if (const auto* v = Find(name)) {
            if (!v->is_string()) Fail(name, "a date", *v);
            auto date = DateTime::FromIso(v->get_ref<const std::string&>());
            if (!date) Fail(name, "a date", *v);
            out = *date;
        }
    }
    // Fills the record where it stands: members absent from the nested object keep what they held,
    // and when one fails, those read before it are already set.
    template <class T>
    void Record(const char* name, T& out) const {
        if (const auto* v = Find(name)) Nested(name, [&] { from_json(*v, out); });
    }
    void TextList(const char* name, std::vector<std::string>& out) const {
        ForList(name, out, [&](const ordered_json& e, std::string& item) {
            if (e.is_null()) return;  // an absent entry reads as ""
            if (!e.is_string()) Fail(name, "a list of texts", e);
            item = e.get<std::string>();
        });
    }
    // Unlike in TextList, a null entry is an error here, because IntOf takes nothing but numbers.
    void IntList(const char* name, std::vector<int>& out) const {
        ForList(name, out, [&](const ordered_json& e, int& item) { item = IntOf(e, name); });
    }
    template <class E>
    void EnumList(const char* name, std::vector<E>& out) const {
        ForList(name, out, [&](const ordered_json& e, E& item) { item = static_cast<E>(IntOf(e, name)); });
    }
    // A null entry stays a default record, so the entries after it keep their positions.
    template <class T>
    void RecordList(const char* name, std::vector<T>& out) const {
        ForList(name, out, [&](const ordered_json& e, T& item) {
            if (!e.is_null()) Nested(name, [&] { from_json(e, item); });
        });
    }
    // Replaces the map as a whole: names the JSON does not hold are gone afterwards, and so are
    // those with a null value. The new map is built apart, so a bad number leaves the old one
    // untouched.
    void FloatMap(const char* name, std::map<std::string, float>& out) const {
        const auto* v = Find(name);
        if (!v) return;
        if (!v->is_object()) Fail(name, "an object", *v);
        std::map<std::string, float> read;
        for (const auto& [key, value] : v->items()) {
            if (value.is_null()) continue;
            read[key] = FloatOf(value, name);
        }
        out = std::move(read);
    }

private:
    // The pointer leads into the JSON itself and is good for as long as that JSON is neither
    // changed nor destroyed.
    const ordered_json* Find(const char* name) const {
        const auto it = j_.find(name);
        if (it == j_.end() || it->is_null()) return nullptr;
        return &*it;
    }

    // Gives messages such as: RelicData.X: expected a whole number that fits an int, found string
    // "abc". The replace handler keeps dump from throwing on text that is not valid UTF-8, and the
    // cut at 40 characters keeps a long list out of the message. Being noreturn is what lets IntOf
    // end with a call to it.
    [[noreturn]] void Fail(const char* name, const char* expected, const ordered_json& found) const {
        throw SaveDataError(std::string(record_) + "." + name + ": expected " + expected + ", found " +
                            KindName(found) + " " + found.dump(-1, ' ', false, ordered_json::error_handler_t::replace)
                                                        .substr(0, 40));
    }

    int IntOf(const ordered_json& v, const char* name) const {
        constexpr auto lo = static_cast<double>(std::numeric_limits<int>::min());
        constexpr auto hi = static_cast<double>(std::numeric_limits<int>::max());
        // The unsigned test comes first because is_number_integer is true for unsigned numbers as
        // well. The parser holds 5 as unsigned and -5 as signed. 3000000000 is above the int limit
        // of 2147483647, so it falls through to Fail instead of wrapping round.
        if (v.is_number_unsigned()) {
            const auto n = v.get<uint64_t>();
            if (n <= static_cast<uint64_t>(std::numeric_limits<int>::max())) return static_cast<int>(n);
        } else if (v.is_number_integer()) {
            const auto n = v.get<int64_t>();
            if (n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max()) {
                return static_cast<int>(n);
            }
        } else if (v.is_number_float()) {
            const double d = v.get<double>();
            // 3.0 is taken as 3, while 3.5 fails. A double holds both int limits exactly, so the
            // comparison lets nothing through that the cast could not hold.
            if (std::isfinite(d) && d == std::trunc(d) && d >= lo && d <= hi) return static_cast<int>(d);
        }
        Fail(name, "a whole number that fits an int", v);
    }

    float FloatOf(const ordered_json& v, const char* name) const {
        if (!v.is_number()) Fail(name, "a number", v);
        const double d = v.get<double>();
        // The narrowed value is tested, not the double: 1e39 is finite as a double but too large
        // for a float.
        if (!std::isfinite(static_cast<float>(d))) Fail(name, "a number that fits a float", v);
        return static_cast<float>(d);
    }

    // An empty list in the JSON empties the vector, while a missing or null one leaves it alone.
    template <class Item, class Read>
    void ForList(const char* name, std::vector<Item>& out, Read read) const {
        const auto* v = Find(name);
        if (!v) return;
        if (!v->is_array()) Fail(name, "a list", *v);
        // Entries start as default values, which is what remains where a callback skips a null.
        // The vector is replaced after the last entry has been read, so a failure halfway changes
        // nothing in it.
        std::vector<Item> items(v->size());
        for (size_t i = 0; i < v->size(); ++i) read((*v)[i], items[i]);
        out = std::move(items);
    }

    template <class F>
    void Nested(const char* name, F&& f) const {
        // Each level puts its own step in front, as in "GameData.mapStateData > MapStateData.seed:
        // expected ...". For a list the step names the list, not the position of the entry.
        try {
            f();
        } catch (const SaveDataError& e) {
            throw SaveDataError(std::string(record_) + "." + name + " > " + e.what());
        }
    }

    const ordered_json& j_;
    const char* record_;
};

// Enums are stored as bare numbers, so renumbering an enumerator changes what existing saves mean.
template <class E>
int EnumInt(E value) {
    return static_cast<int>(value);
}

template <class T>
ordered_json ListOf(const std::vector<T>& items) {
    // Starting from array() makes an empty list come out as []. A default ordered_json is null,
    // which ForList takes for a missing list, so the emptiness would not be read back.
    ordered_json list = ordered_json::array();
    for (const auto& item : items) {
        ordered_json element;
        to_json(element, item);
        list.push_back(std::move(element));
    }
    return list;
}

ordered_json TextListOf(const std::vector<std::string>& items) {
    ordered_json list = ordered_json::array();
    for (const auto& item : items) list.push_back(item);
    return list;
}

// Uses the to_json of T, so a nested record has the same form inside its parent as on its own.
template <class T>
ordered_json RecordOf(const T& record) {
    ordered_json j;
    to_json(j, record);
    return j;
}

}  // namespace

// ---- PlayerData helpers -------------------------------------------------------------

std::optional<float> PlayerData::VersionNumber(std::string_view version) {
    // Major and minor only: everything from a second dot (or any other character) on is ignored.
    size_t end = 0;
    while (end < version.size() && version[end] >= '0' && version[end] <= '9') ++end;
    // The text has to begin with a digit, so "", "v1.6" and ".5" give no number.
    if (end == 0) return std::nullopt;
    if (end < version.size() && version[end] == '.') {
        size_t minorEnd = end + 1;
        while (minorEnd < version.size() && version[minorEnd] >= '0' && version[minorEnd] <= '9') ++minorEnd;
        // The dot counts only with a digit behind it: "1.6.3" is cut to "1.6", while "1." and
        // "1.x" are cut to "1".
        if (minorEnd > end + 1) end = minorEnd;
    }
    float value = 0.0f;
    // from_chars takes a dot as the decimal point whatever the locale, and it needs no terminating
    // zero, which a string_view does not promise.
    const auto parsed = std::from_chars(version.data(), version.data() + end, value);
    // More digits than a float can hold are reported in ec and give no number.
    if (parsed.ec != std::errc() || !std::isfinite(value)) return std::nullopt;
    return value;
}

float PlayerData::ApplicationVersionNumber() {
    if (auto number = VersionNumber(applicationVersion)) return *number;
    eng::LogWarn("application version '{}' is not a version number; player data records it as 1.6",
                 applicationVersion);
    return 1.6f;
}

namespace {
// The run asked is the one the save manager holds, read from it directly and not through RunData.
// Without a manager or a run there is no class, and each method below then settles for 0 or does
// nothing.
std::optional<Card::Class> RunClass() {
    const SaveLoadManager* manager = SaveLoadManager::instance;
    if (!manager || !manager->gameData) return std::nullopt;
    return manager->gameData->playerClass;
}
}  // namespace

int PlayerData::GetHighestDifficulty() const {
    const auto runClass = RunClass();
    return runClass ? GetHighestDifficulty(*runClass) : 0;
}

int PlayerData::GetHighestDifficulty(Card::Class playerClass) const {
    switch (playerClass) {
        case Card::Class::SLIME: return slimeHighestDifficultyUnlock;
        case Card::Class::KOBOLD: return koboldHighestDifficultyUnlock;
    }
    // Reached by a class number outside the two cases, which Reader::Enum can let in.
    return 0;
}

// Raises the count of the current run's class by one and applies no upper limit.
void PlayerData::IncrementHighestDifficulty() {
    const auto runClass = RunClass();
    if (!runClass) return;
    if (*runClass == Card::Class::SLIME) ++slimeHighestDifficultyUnlock;
    if (*runClass == Card::Class::KOBOLD) ++koboldHighestDifficultyUnlock;
}

// A stored level of 0 is answered as 1, and the field itself stays 0. An answer of 0 therefore
// means that there is no run or that its class is unknown.
int PlayerData::GetLevel() const {
    const auto runClass = RunClass();
    if (!runClass) return 0;
    if (*runClass == Card::Class::SLIME) return slimeLevel == 0 ? 1 : slimeLevel;
    if (*runClass == Card::Class::KOBOLD) return koboldLevel == 0 ? 1 : koboldLevel;
    return 0;
}

// Stores the level as given, without a check; after SetLevel(0), GetLevel answers 1.
void PlayerData::SetLevel(int lvl) {
    const auto runClass = RunClass();
    if (!runClass) return;
    if (*runClass == Card::Class::SLIME) slimeLevel = lvl;
    if (*runClass == Card::Class::KOBOLD) koboldLevel = lvl;
}

// ---- writing ------------------------------------------------------------------------

void to_json(ordered_json& j, const SettingsSaveData& v) {
    j = ordered_json::object();
    j["soundOption"] = v.soundOption;
    j["musicOption"] = v.musicOption;
    j["isAutoEndTurnOn"] = v.isAutoEndTurnOn;
    j["difficultyLevel"] = v.difficultyLevel;
    j["languageString"] = v.languageString;
}

void to_json(ordered_json& j, const QuestData& v) {
    j = ordered_json::object();
    j["type"] = EnumInt(v.type);
    j["neededAmount"] = v.neededAmount;
    j["currentAmount"] = v.currentAmount;
    j["rewardAmount"] = v.rewardAmount;
    j["isCompleted"] = v.isCompleted;
}

void to_json(ordered_json& j, const PlayerData& v) {
    j = ordered_json::object();
    j["slimeLevel"] = v.slimeLevel;
    j["koboldLevel"] = v.koboldLevel;
    j["slimeHighestDifficultyUnlock"] = v.slimeHighestDifficultyUnlock;
    j["koboldHighestDifficultyUnlock"] = v.koboldHighestDifficultyUnlock;
    j["slimeBought"] = v.slimeBought;
    j["lastSelectedClassId"] = v.lastSelectedClassId;
    j["highScore"] = v.highScore;
    j["ratePressCount"] = v.ratePressCount;
    j["installVersion"] = FloatValue(v.installVersion);
    j["gold"] = v.gold;
    j["gem"] = v.gem;
    j["isTutorialPrompted"] = v.isTutorialPrompted;
    j["isCardUpgradeTutorialFinished"] = v.isCardUpgradeTutorialFinished;
    j["isCardPlayTutorialFinished"] = v.isCardPlayTutorialFinished;
    j["tutorialSkip"] = v.tutorialSkip;
    // The quests are bare numbers and not objects, so they are added without ListOf, in the form
    // EnumList reads.
    ordered_json quests = ordered_json::array();
    for (QuestType type : v.availableQuests) quests.push_back(EnumInt(type));
    j["availableQuests"] = std::move(quests);
    j["currentQuests"] = ListOf(v.currentQuests);
    // Dates are kept as ISO text, which Reader::Date hands to DateTime::FromIso.
    j["lastDailyQuestRefreshTime"] = v.lastDailyQuestRefreshTime.ToIso();
    j["gameWonCount"] = v.gameWonCount;
    j["isFirstRatePrompt"] = v.isFirstRatePrompt;
    j["isSecondRatePrompt"] = v.isSecondRatePrompt;
    j["isRated"] = v.isRated;
    j["isFirstGame"] = v.isFirstGame;
    j["currentLoginBonusDay"] = v.currentLoginBonusDay;
    j["lastDailyClaimed"] = v.lastDailyClaimed.ToIso();
}

// These counters are listed by name here, in from_json and in RepairStatistics. A counter added to
// the record has to be added in each of the three, or it is not saved, not read or not checked.
void to_json(ordered_json& j, const QuestDataFromRun& v) {
    j = ordered_json::object();
    j["enemiesKilled"] = v.enemiesKilled;
    j["damageDealt"] = v.damageDealt;
    j["bossKilled"] = v.bossKilled;
    j["healRestored"] = v.healRestored;
    j["act3Reached"] = v.act3Reached;
    j["collectedRelicCount"] = v.collectedRelicCount;
    j["elitesKilled"] = v.elitesKilled;
    j["eventsVisited"] = v.eventsVisited;
    j["restCampHealCount"] = v.restCampHealCount;
    j["actsCompleted"] = v.actsCompleted;
    j["powerGained"] = v.powerGained;
    j["armorGained"] = v.armorGained;
    j["cardDepleted"] = v.cardDepleted;
}

// Values are written as they stand, so a save made between a boss's defeat and its rewards can
// hold currentStep -1. RepairMap turns that into 0 after reading.
void to_json(ordered_json& j, const MapStateData& v) {
    j = ordered_json::object();
    j["currentStep"] = v.currentStep;
    j["shopsVisitCount"] = v.shopsVisitCount;
    j["normalFightCount"] = v.normalFightCount;
    j["eliteFightCount"] = v.eliteFightCount;
    j["eventCount"] = v.eventCount;
    j["restCount"] = v.restCount;
    j["seed"] = v.seed;
}

// Five kinds of list for three acts, each under a key of its own. A further act or kind needs its
// member, a line here and a line in from_json.
void to_json(ordered_json& j, const MapSaveData& v) {
    j = ordered_json::object();
    j["availableEventsAct1"] = TextListOf(v.availableEventsAct1);
    j["availableEventsAct2"] = TextListOf(v.availableEventsAct2);
    j["availableEventsAct3"] = TextListOf(v.availableEventsAct3);
    j["availableInitialEncountersAct1"] = TextListOf(v.availableInitialEncountersAct1);
    j["availableInitialEncountersAct2"] = TextListOf(v.availableInitialEncountersAct2);
    j["availableInitialEncountersAct3"] = TextListOf(v.availableInitialEncountersAct3);
    j["availableNormalEncountersAct1"] = TextListOf(v.availableNormalEncountersAct1);
    j["availableNormalEncountersAct2"] = TextListOf(v.availableNormalEncountersAct2);
    j["availableNormalEncountersAct3"] = TextListOf(v.availableNormalEncountersAct3);
    j["availableEliteEncountersAct1"] = TextListOf(v.availableEliteEncountersAct1);
    j["availableEliteEncountersAct2"] = TextListOf(v.availableEliteEncountersAct2);
    j["availableEliteEncountersAct3"] = TextListOf(v.availableEliteEncountersAct3);
    j["availableBossEncountersAct1"] = TextListOf(v.availableBossEncountersAct1);
    j["availableBossEncountersAct2"] = TextListOf(v.availableBossEncountersAct2);
    j["availableBossEncountersAct3"] = TextListOf(v.availableBossEncountersAct3);
}

void to_json(ordered_json& j, const RelicData& v) {
    j = ordered_json::object();
    j["relicType"] = EnumInt(v.relicType);
    j["X"] = v.X;
}

// Writes as many counts as the group holds; filling up a short group is left to from_json.
void to_json(ordered_json& j, const CardBuildData& v) {
    j = ordered_json::object();
    ordered_json group = ordered_json::array();
    for (int count : v.group) group.push_back(count);
    j["group"] = std::move(group);
}

void to_json(ordered_json& j, const GameData& v) {
    j = ordered_json::object();
    j["difficultyLevel"] = v.difficultyLevel;
    j["difficultyLocked"] = v.difficultyLocked;
    j["questDataFromRun"] = RecordOf(v.questDataFromRun);
    j["isDailyChallangeModeOn"] = v.isDailyChallangeModeOn;
    j["dailyChallange"] = EnumInt(v.dailyChallange);
    j["playerClass"] = EnumInt(v.playerClass);
    j["currentAct"] = v.currentAct;
    j["currentHp"] = v.currentHp;
    j["maxHp"] = v.maxHp;
    j["coin"] = v.coin;
    j["maxMana"] = v.maxMana;
    j["isResurrected"] = v.isResurrected;
    j["relicDataList"] = ListOf(v.relicDataList);
    j["baseLibraryCardList"] = TextListOf(v.baseLibraryCardList);
    j["mapStateData"] = RecordOf(v.mapStateData);
    j["mapSaveData"] = RecordOf(v.mapSaveData);
    // Started as an object so that an empty dictionary becomes {} and not null: FloatMap then
    // clears the map, where null would leave it alone. A weight that is not finite is written as
    // null, and FloatMap drops that name on reading.
    ordered_json weights = ordered_json::object();
    for (const auto& [name, weight] : v.cardWeightDictionary) weights[name] = FloatValue(weight);
    j["cardWeightDictionary"] = std::move(weights);
    j["buildCardDataList"] = ListOf(v.buildCardDataList);
}

void to_json(ordered_json& j, const CardData& v) {
    j = ordered_json::object();
    j["level"] = v.level;
    j["copyCount"] = v.copyCount;
    j["cardName"] = v.cardName;
    j["isUnlocked"] = v.isUnlocked;
}

void to_json(ordered_json& j, const CardsData& v) {
    j = ordered_json::object();
    j["cardDataList"] = ListOf(v.cardDataList);
}

// The three members are whole documents kept as text inside this one, so they are written as JSON
// strings and not as nested objects. null stands for a document that is absent, "" for one that is
// present but empty.
void to_json(ordered_json& j, const CustomData& v) {
    auto textOrNull = [](const std::optional<std::string>& text) { return text ? ordered_json(*text) : ordered_json(); };
    j = ordered_json::object();
    j["gameDataJson"] = textOrNull(v.gameDataJson);
    j["playerDataJson"] = textOrNull(v.playerDataJson);
    j["cardDataJson"] = textOrNull(v.cardDataJson);
}

// ---- reading ------------------------------------------------------------------------

void ParseSaveJson(std::string_view text, ordered_json& out) {
    std::string error;
    auto parsed = eng::ParseJsonText<ordered_json>(text, error);
    // Text that is not JSON ends in the same exception type as a member of the wrong kind, so a
    // caller has one thing to catch. The output is assigned after this and keeps its value on
    // failure.
    if (!parsed) throw SaveDataError(error);
    out = std::move(*parsed);
}

// As in the readers that follow, the record is changed member by member. What the JSON lacks keeps
// the value the caller passed in, and after an exception the members read before the bad one are
// already changed. A caller that needs all or nothing has to read into a separate record.
void from_json(const ordered_json& j, SettingsSaveData& v) {
    const Reader r(j, "SettingsSaveData");
    r.Bool("soundOption", v.soundOption);
    r.Bool("musicOption", v.musicOption);
    r.Bool("isAutoEndTurnOn", v.isAutoEndTurnOn);
    r.Int("difficultyLevel", v.difficultyLevel);
    r.Text("languageString", v.languageString);
}

void from_json(const ordered_json& j, QuestData& v) {
    const Reader r(j, "QuestData");
    r.Enum("type", v.type);
    r.Int("neededAmount", v.neededAmount);
    r.Int("currentAmount", v.currentAmount);
    r.Int("rewardAmount", v.rewardAmount);
    r.Bool("isCompleted", v.isCompleted);
}

// A save that lacks some of these names still reads, so a member can be added to the record
// without converting the saves that exist.
void from_json(const ordered_json& j, PlayerData& v) {
    const Reader r(j, "PlayerData");
    r.Int("slimeLevel", v.slimeLevel);
    r.Int("koboldLevel", v.koboldLevel);
    r.Int("slimeHighestDifficultyUnlock", v.slimeHighestDifficultyUnlock);
    r.Int("koboldHighestDifficultyUnlock", v.koboldHighestDifficultyUnlock);
    r.Bool("slimeBought", v.slimeBought);
    r.Int("lastSelectedClassId", v.lastSelectedClassId);
    r.Int("highScore", v.highScore);
    r.Int("ratePressCount", v.ratePressCount);
    r.Float("installVersion", v.installVersion);
    r.Int("gold", v.gold);
    r.Int("gem", v.gem);
    r.Bool("isTutorialPrompted", v.isTutorialPrompted);
    r.Bool("isCardUpgradeTutorialFinished", v.isCardUpgradeTutorialFinished);
    r.Bool("isCardPlayTutorialFinished", v.isCardPlayTutorialFinished);
    r.Bool("tutorialSkip", v.tutorialSkip);
    // A list in the save takes the place of the quests already in the record; it is not added to
    // them.
    r.EnumList("availableQuests", v.availableQuests);
    r.RecordList("currentQuests", v.currentQuests);
    r.Date("lastDailyQuestRefreshTime", v.lastDailyQuestRefreshTime);
    r.Int("gameWonCount", v.gameWonCount);
    r.Bool("isFirstRatePrompt", v.isFirstRatePrompt);
    r.Bool("isSecondRatePrompt", v.isSecondRatePrompt);
    r.Bool("isRated", v.isRated);
    r.Bool("isFirstGame", v.isFirstGame);
    r.Int("currentLoginBonusDay", v.currentLoginBonusDay);
    r.Date("lastDailyClaimed", v.lastDailyClaimed);
}

// Negative counters are accepted here. AtLeastZero raises them to 0 when the run is validated.
void from_json(const ordered_json& j, QuestDataFromRun& v) {
    const Reader r(j, "QuestDataFromRun");
    r.Int("enemiesKilled", v.enemiesKilled);
    r.Int("damageDealt", v.damageDealt);
    r.Int("bossKilled", v.bossKilled);
    r.Int("healRestored", v.healRestored);
    r.Int("act3Reached", v.act3Reached);
    r.Int("collectedRelicCount", v.collectedRelicCount);
    r.Int("elitesKilled", v.elitesKilled);
    r.Int("eventsVisited", v.eventsVisited);
    r.Int("restCampHealCount", v.restCampHealCount);
    r.Int("actsCompleted", v.actsCompleted);
    r.Int("powerGained", v.powerGained);
    r.Int("armorGained", v.armorGained);
    r.Int("cardDepleted", v.cardDepleted);
}

// Takes whatever fits an int, a currentStep of 40 for instance; RepairMap brings that down to 11.
void from_json(const ordered_json& j, MapStateData& v) {
    const Reader r(j, "MapStateData");
    r.Int("currentStep", v.currentStep);
    r.Int("shopsVisitCount", v.shopsVisitCount);
    r.Int("normalFightCount", v.normalFightCount);
    r.Int("eliteFightCount", v.eliteFightCount);
    r.Int("eventCount", v.eventCount);
    r.Int("restCount", v.restCount);
    r.Int("seed", v.seed);
}

void from_json(const ordered_json& j, MapSaveData& v) {
    const Reader r(j, "MapSaveData");
    r.TextList("availableEventsAct1", v.availableEventsAct1);
    r.TextList("availableEventsAct2", v.availableEventsAct2);
    r.TextList("availableEventsAct3", v.availableEventsAct3);
    r.TextList("availableInitialEncountersAct1", v.availableInitialEncountersAct1);
    r.TextList("availableInitialEncountersAct2", v.availableInitialEncountersAct2);
    r.TextList("availableInitialEncountersAct3", v.availableInitialEncountersAct3);
    r.TextList("availableNormalEncountersAct1", v.availableNormalEncountersAct1);
    r.TextList("availableNormalEncountersAct2", v.availableNormalEncountersAct2);
    r.TextList("availableNormalEncountersAct3", v.availableNormalEncountersAct3);
    r.TextList("availableEliteEncountersAct1", v.availableEliteEncountersAct1);
    r.TextList("availableEliteEncountersAct2", v.availableEliteEncountersAct2);
    r.TextList("availableEliteEncountersAct3", v.availableEliteEncountersAct3);
    r.TextList("availableBossEncountersAct1", v.availableBossEncountersAct1);
    r.TextList("availableBossEncountersAct2", v.availableBossEncountersAct2);
    r.TextList("availableBossEncountersAct3", v.availableBossEncountersAct3);
}

void from_json(const ordered_json& j, RelicData& v) {
    const Reader r(j, "RelicData");
    // A number with no known relic behind it is kept here and dropped later by RepairRelics.
    r.Enum("relicType", v.relicType);
    r.Int("X", v.X);
}

void from_json(const ordered_json& j, CardBuildData& v) {
    const Reader r(j, "CardBuildData");
    r.IntList("group", v.group);
    // A group with too few counts is filled up with zeros, so an index below
    // Card::kBuildGroupCount can be used on it. With a count of 5, [4, 1] would become [4, 1, 0,
    // 0, 0]. A longer group keeps its length.
    if (v.group.size() < static_cast<size_t>(Card::kBuildGroupCount)) v.group.resize(Card::kBuildGroupCount, 0);
}

// Checks the kinds of the values, not whether they make sense together: currentHp 500 with maxHp
// 80 reads without an error. It takes RunDataValidation::Validate afterwards to bring currentHp
// down to 80.
void from_json(const ordered_json& j, GameData& v) {
    const Reader r(j, "GameData");
    r.Int("difficultyLevel", v.difficultyLevel);
    r.Bool("difficultyLocked", v.difficultyLocked);
    r.Record("questDataFromRun", v.questDataFromRun);
    r.Bool("isDailyChallangeModeOn", v.isDailyChallangeModeOn);
    r.Enum("dailyChallange", v.dailyChallange);
    r.Enum("playerClass", v.playerClass);
    r.Int("currentAct", v.currentAct);
    r.Int("currentHp", v.currentHp);
    r.Int("maxHp", v.maxHp);
    r.Int("coin", v.coin);
    r.Int("maxMana", v.maxMana);
    r.Bool("isResurrected", v.isResurrected);
    r.RecordList("relicDataList", v.relicDataList);
    r.TextList("baseLibraryCardList", v.baseLibraryCardList);
    r.Record("mapStateData", v.mapStateData);
    r.Record("mapSaveData", v.mapSaveData);
    r.FloatMap("cardWeightDictionary", v.cardWeightDictionary);
    r.RecordList("buildCardDataList", v.buildCardDataList);
}

void from_json(const ordered_json& j, CardData& v) {
    const Reader r(j, "CardData");
    r.Int("level", v.level);
    r.Int("copyCount", v.copyCount);
    r.Text("cardName", v.cardName);
    r.Bool("isUnlocked", v.isUnlocked);
}

// One bad card fails the whole list, with an error such as "CardsData.cardDataList >
// CardData.level: expected ...".
void from_json(const ordered_json& j, CardsData& v) {
    const Reader r(j, "CardsData");
    r.RecordList("cardDataList", v.cardDataList);
}

void from_json(const ordered_json& j, CustomData& v) {
    const Reader r(j, "CustomData");
    std::string text;
    auto read = [&](const char* name, std::optional<std::string>& out) {
        // Looked up here as well because Text leaves its target alone for a missing member, so "no
        // document" could not be told from an empty one. A present "" gives an optional that holds
        // an empty text; a missing or null member leaves the optional as it was.
        const auto it = j.find(name);
        if (it == j.end() || it->is_null()) return;
        text.clear();
        // Going through Text keeps the check of the kind: a number or an object in this place
        // throws with the member's path.
        r.Text(name, text);
        out = text;
    };
    read("gameDataJson", v.gameDataJson);
    read("playerDataJson", v.playerDataJson);
    read("cardDataJson", v.cardDataJson);
}

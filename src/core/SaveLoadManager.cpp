/*
 * Keeps the settings, the player data and the run in progress in memory and carries them, together
 * with the owned-card list, to and from the stored documents. Loading accepts a text only when the
 * whole of it parses, and trouble met on the way is gathered as sentences until
 * TakeRecoveredNotice hands them over. Saving a run first pulls the live player, deck and card
 * list through the links, then writes the related documents in one call. Settings must be loaded
 * before a run is created, because the run copies their difficulty. A run end that could not be
 * saved stays in runRemovalPending_ and goes out with a later write of the player data.
 */
#include "core/SaveLoadManager.h"
#include "engine/InstancePointers.h"

#include "content/CardCatalog.h"
#include "core/RunDataValidation.h"
#include "engine/AssetStore.h"
#include "engine/Log.h"
#include "engine/PreferenceStore.h"
#include "engine/Random.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <set>
#include <utility>

// One pointer per thread: a manager is visible through it only on the thread that constructed it.
thread_local SaveLoadManager* SaveLoadManager::instance = nullptr;
// The constant exists for the side effect of its initialiser, which registers a callback that
// empties the pointer of the thread it runs on.
[[maybe_unused]] const bool kSaveLoadManagerCleared = eng::InstancePointers::Register([] { SaveLoadManager::instance = nullptr; });

namespace {

// The f suffix matters because installVersion is a float: the float nearest 1.59 is about
// 1.59000003, which would not pass a <= test against the double 1.59, and version 1.59 itself
// would miss the free class.
constexpr float kLastVersionWithoutClassPurchase = 1.59f;

// AddNotice drops a sentence that already occurs in the pending notice, so none of these texts may
// be contained in another.
constexpr const char* kRestoredSentence =
    "Some saved data could not be read and was restored from the last good copy.";
constexpr const char* kLostSentence =
    "Some saved data could not be read and had to start over; the unreadable copy was kept.";
constexpr const char* kBackupRestoredSentence =
    "Some saved data and its last good copy could not be read; it was restored from a backup, so its latest "
    "changes may be missing.";
// This sentence and the next concern the store file as a whole and come from the constructor; the
// ones above concern single documents and come from Notice.
constexpr const char* kFileRestoredSentence =
    "The save file was damaged; your progress was restored from the most recent backup.";
constexpr const char* kFileLostSentence =
    "The save file was damaged and no backup could be read, so the game starts fresh; the damaged file was kept.";
constexpr const char* kNotSavedSentence =
    "Your progress cannot be saved on this device right now: the save folder cannot be written.";

// The store file counts as the player's only while it holds one of these documents.
static_assert(eng::kSavedDocumentKeys[0] == SaveLoadManager::kSettingsKey &&
              eng::kSavedDocumentKeys[1] == SaveLoadManager::kPlayerKey &&
              eng::kSavedDocumentKeys[2] == SaveLoadManager::kGameKey &&
              eng::kSavedDocumentKeys[3] == SaveLoadManager::kOwnedCardsKey);

// Reads a document of one record type into `out` only when the whole text reads.
template <class Record>
SafeDocumentStore::Reader ReaderInto(std::optional<Record>& out) {
    // The reader holds a reference to the caller's optional, so it must not outlive it. A rejected
    // text leaves the optional as it was, which lets callers take an empty one to mean that
    // nothing could be read.
    return [&out](const std::string& text, std::string& error) {
        auto record = TrySaveDataFromText<Record>(text, &error);
        if (!record) return false;
        out = std::move(record);
        return true;
    };
}

// The record's text when the store needs it, of the record as it is now: a file is written at
// once, an in-memory store (a bot game's) writes it only if something reads it back.
template <class Record>
eng::StoredValue TextWhenRead(const Record& record) {
    // The record is captured by value: changes made to it after this call do not reach the text,
    // however late it is produced.
    return eng::StoredValue::Deferred([record] { return SaveDataToText(record); });
}

}  // namespace

template <class Record>
std::string SaveLoadManager::SharedText(std::string_view kind, const Record& record) const {
    // Every fresh install on the same content saves the same defaults: the first record of a
    // kind is written to text once per content cache, and its text reused while a record equals it.
    if (!assets_) return SaveDataToText(record);
    // The record is kept beside its text so that equality of the members, not of the texts,
    // decides whether the text can be reused.
    struct Written {
        Record record;
        std::string text;
    };
    // The kind is the lookup key, so each record type needs its own. The first caller's record
    // becomes the cached one; a later record that differs in a single member, such as gold 5
    // against 0, is serialised afresh and does not replace it.
    const auto first = assets_->Cached<Written>("saved text", kind, [&] { return Written{record, SaveDataToText(record)}; });
    return first->record == record ? first->text : SaveDataToText(record);
}

// The newest manager on the thread becomes the instance. Both notices can apply at one opening,
// and AddNotice then joins them into one text.
SaveLoadManager::SaveLoadManager(eng::PreferenceStore& store, const eng::AssetStore* assets,
                                 const eng::StoreOpening& opening)
    : documents_(store, opening.persistent, opening.backups), assets_(assets) {
    instance = this;
    if (opening.damaged) AddNotice(opening.restoredFromBackup ? kFileRestoredSentence : kFileLostSentence);
    if (!opening.persistent) AddNotice(kNotSavedSentence);
}

// Clears the pointer only while it still names this manager, so destroying an older one does not
// unregister its successor.
SaveLoadManager::~SaveLoadManager() {
    if (instance == this) instance = nullptr;
}

// ---- settings ----------------------------------------------------------------------

void SaveLoadManager::LoadSettingsData() {
    // Stays empty when there is no document or none of its copies reads; defaults then apply in
    // memory and are not written here.
    std::optional<SettingsSaveData> read;
    const auto result = documents_.Read(kSettingsKey, ReaderInto(read));
    Notice(result);
    if (read) {
        settingsSaveData = std::move(*read);
    } else {
        InitializeSettingsData();
    }
    // Only the switched-off case acts; with music on, the ambience volume is left as it is.
    if (!settingsSaveData.musicOption && links.setAmbienceVolume) links.setAmbienceVolume(0.0f);
}

void SaveLoadManager::InitializeSettingsData() { settingsSaveData = SettingsSaveData{}; }

bool SaveLoadManager::SaveSettingsData() {
    return documents_.Write({{kSettingsKey, SharedText("settings", settingsSaveData)}}, "the settings");
}

// Acts only while no language is set, so a language chosen earlier is never overridden. The result
// is saved at once, which makes later starts independent of the system locale.
void SaveLoadManager::ApplyLanguageDefault() {
    if (!settingsSaveData.languageString.empty()) return;
    const std::string locale = SystemLocale();
    settingsSaveData.languageString = LanguageForLocale(locale);
    eng::LogInfo("language set to {} from the system locale '{}'", settingsSaveData.languageString, locale);
    SaveSettingsData();
}

// Maps a locale to the name of a language table. "de_DE.UTF-8" stops at the underscore, gives "de"
// and so "german"; "pt_BR", "C" and an empty locale match nothing and give "english".
std::string SaveLoadManager::LanguageForLocale(std::string_view locale) {
    // The leading letters: "fr" of "fr_FR.UTF-8", "french" of "French_France.1252".
    std::string language;
    for (const char c : locale) {
        // The cast is required: isalpha and tolower are undefined for negative values, which a
        // plain char can hold for non-ASCII bytes.
        if (!std::isalpha(static_cast<unsigned char>(c))) break;
        language += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    static constexpr std::pair<std::string_view, std::string_view> kLanguages[] = {
        {"fr", "french"}, {"de", "german"}, {"ja", "japanese"}, {"ko", "korean"},
        {"ru", "russian"}, {"es", "spanish"}, {"tr", "turkish"},
    };
    for (const auto& [code, name] : kLanguages) {
        if (language == code || language == name) return std::string(name);
    }
    if (language == "deutsch") return "german";
    return "english";
}

// The variables are tried in the order of precedence that POSIX gives them for messages. One that
// is set but empty counts as unset and passes the question on to the next.
std::string SaveLoadManager::SystemLocale() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (const char* value = std::getenv(variable); value && *value) return value;
    }
    return "";
}

// ---- player data -------------------------------------------------------------------

void SaveLoadManager::LoadPlayerData() {
    std::optional<PlayerData> read;
    const auto result = documents_.Read(kPlayerKey, ReaderInto(read));
    Notice(result);
    // A first start, or a document that could not be read, begins with a fresh record that is
    // stored at once. The early return skips the free-class check, which is meant for stored
    // records.
    if (!read) {
        playerData = PlayerData{};
        SavePlayerData();
        return;
    }
    // installVersion stays as stored, so an old record passes the check below at each load. That
    // only sets the flag to true again, and the change reaches the store with the next save. A
    // record lacking installVersion reads as the running version.
    playerData = std::move(*read);
    // Players from before the class could be bought keep it for free.
    if (playerData.installVersion <= kLastVersionWithoutClassPurchase) playerData.slimeBought = true;
}

// Goes through WriteWithPlayerData rather than straight to the store, so that a pending run
// removal is carried along.
bool SaveLoadManager::SavePlayerData() {
    DocumentValues documents = {{kPlayerKey, SharedText("player", playerData)}};
    return WriteWithPlayerData(std::move(documents), "the player data");
}

// The caller's documents must include the player data. Example: ResetGameData fails to write and
// sets runRemovalPending_; the next SavePlayerData then sends the player data and the run's key in
// one call, and the flag falls only if that write succeeds. If it fails, the following save tries
// again. With a run in memory nothing is added, since the key then belongs to that run.
bool SaveLoadManager::WriteWithPlayerData(DocumentValues documents, std::string_view what) {
    // A run whose end could not be saved must leave the store with the player data that holds
    // its rewards, never before: otherwise the finished run could be continued and claimed again.
    const bool removeRun = runRemovalPending_ && !gameData;
    if (removeRun) documents.emplace_back(kGameKey, "");
    const bool written = documents_.WriteValues(documents, what);
    if (written && removeRun) runRemovalPending_ = false;
    return written;
}

// ---- the run -----------------------------------------------------------------------

void SaveLoadManager::LoadGameData() {
    if (links.initializeEventDictionary) links.initializeEventDictionary();
    std::optional<GameData> read;
    const auto result = documents_.Read(kGameKey, ReaderInto(read));
    // The check takes the optional itself and may change or empty it, so it has to come before the
    // move into gameData.
    Notice(result);
    // Out-of-range numbers are repaired, an unusable run is set aside (RunDataValidation.h).
    if (auto notice = RunDataValidation::CheckStoredRun(read, documents_, kGameKey, assets_)) AddNotice(*notice);
    gameData = std::move(read);  // absent when there is no readable run
}

// Replaces the run in memory from a given text without touching the store. The text is parsed into
// a separate record first, so on failure the present run survives unchanged.
bool SaveLoadManager::InitializeGameData(const std::string& jsonString) {
    std::string error;
    auto read = TrySaveDataFromText<GameData>(jsonString, &error);
    if (!read) {
        eng::LogError("the run data cannot be read: {}", error);
        return false;
    }
    gameData = std::move(read);
    return true;
}

// Builds the run in a local record and installs it before InitializeClass, which works on gameData
// and would refuse without a run. The difficulty is copied here, so a later change of the setting
// does not affect this run. With write false the new run exists in memory only.
void SaveLoadManager::InitializeGameData(Card::Class currentClassId, bool write) {
    GameData data;
    data.baseLibraryCardList.clear();
    data.currentAct = 0;
    data.mapSaveData = MapSaveData{};
    data.questDataFromRun = QuestDataFromRun{};
    // Must follow the reset of mapSaveData above, which would otherwise wipe the lists filled in
    // here.
    if (links.initializeAvailableEventLists) links.initializeAvailableEventLists(data.mapSaveData);
    data.difficultyLocked = false;
    data.isResurrected = false;
    data.mapStateData = MapStateData{};
    data.cardWeightDictionary.clear();
    data.buildCardDataList.clear();
    data.mapStateData.seed = GetNewMapSeed();
    data.difficultyLevel = settingsSaveData.difficultyLevel;
    data.playerClass = currentClassId;
    gameData = std::move(data);
    InitializeClass();
    if (write) SaveGameDataJson();
}

// Gives the run its class's starting mana, health, relic and deck. If the class properties cannot
// be loaded, mana, health and deck keep their values, which for a run fresh from
// InitializeGameData are 0, 0 and empty, while the relics are still set.
void SaveLoadManager::InitializeClass() {
    if (!gameData) {
        eng::LogError("InitializeClass without a run; nothing changed");
        return;
    }
    GameData& run = *gameData;
    const auto properties = assets_ ? CardCatalog::LoadClassProperties(*assets_, run.playerClass) : std::nullopt;
    if (properties) {
        run.maxMana = properties->startingMana;
        run.currentHp = properties->startingHP;
        run.maxHp = properties->startingHP;
    } else {
        eng::LogError("class properties of class {} could not be loaded; the run keeps its mana, health and deck",
                      static_cast<int>(run.playerClass));
    }
    // Emptied first so that a repeated call does not give the starting relic twice. A class other
    // than the two below starts without one.
    run.relicDataList.clear();
    if (run.playerClass == Card::Class::SLIME) run.relicDataList.emplace_back(RelicType::GOOPCORE, 0);
    if (run.playerClass == Card::Class::KOBOLD) run.relicDataList.emplace_back(RelicType::COGWHEEL, 0);
    if (properties) run.baseLibraryCardList = properties->startingCardNames;
}

// Refreshes the run from the live game, then writes the owned cards, the run and the player data
// in one call. A link that is unset or answers nothing leaves the matching fields at their last
// values, so saving also works when no live player or deck exists.
bool SaveLoadManager::SaveGameData() {
    if (gameData) {
        GameData& run = *gameData;
        if (auto player = links.player ? links.player() : std::nullopt) {
            run.maxMana = player->maxMana;
            run.currentHp = player->currentHp;
            run.maxHp = player->maxHp;
            run.coin = player->coin;
            run.relicDataList = std::move(player->relics);
        }
        if (auto deck = links.runDeck ? links.runDeck() : std::nullopt) run.baseLibraryCardList = std::move(*deck);
    } else {
        eng::LogWarn("SaveGameData without a run in progress: only the owned cards and the player data are saved");
    }

    DocumentValues documents;
    // A null list means there is none to save yet, which differs from an empty list: null leaves
    // the stored document alone, while an empty list would overwrite it.
    const std::vector<CardData>* owned = links.ownedCards ? links.ownedCards() : nullptr;
    if (owned) {
        documents.emplace_back(kOwnedCardsKey, OwnedCardsText(*owned));
    } else {
        eng::LogWarn("no owned-card list to save yet; the stored one is kept");
    }
    // Has to come after the refresh above, because TextWhenRead copies the run as it stands at
    // this moment.
    if (gameData) documents.emplace_back(kGameKey, TextWhenRead(*gameData));
    documents.emplace_back(kPlayerKey, TextWhenRead(playerData));
    return WriteWithPlayerData(std::move(documents), "the owned cards, the run and the player data");
}

// Writes the run exactly as it is in memory, without asking the links. SaveGameData is the one
// that picks up live values first.
bool SaveLoadManager::SaveGameDataJson() {
    if (!gameData) {
        eng::LogWarn("no run in progress; the run data is not written");
        return false;
    }
    const bool written = documents_.WriteValues({{kGameKey, TextWhenRead(*gameData)}}, "the run data");
    if (written) runRemovalPending_ = false;  // the finished run is replaced by this one
    return written;
}

// Ends the run, sending the player data and the run's key in one write. The run leaves memory even
// when the write fails; the flag then remembers the unfinished removal, and WriteWithPlayerData
// completes it, which it does only while gameData is empty.
bool SaveLoadManager::ResetGameData() {
    const bool written =
        documents_.WriteValues({{kPlayerKey, TextWhenRead(playerData)}, {kGameKey, ""}}, "the end of the run");
    gameData.reset();
    runRemovalPending_ = !written;
    return written;
}

// Affects the store only. The records in memory stay, so a later save would write them back.
bool SaveLoadManager::ResetAllData() { return documents_.RemoveAll(); }

// The upper bound is exclusive, which gives the 0 to 9999 that MapStateData documents for its
// seed.
int SaveLoadManager::GetNewMapSeed() { return eng::Random::Range(0, 10000); }

// Saves through SaveGameData, so the new seed is stored together with the live player, deck and
// owned cards.
void SaveLoadManager::RefreshMapData() {
    if (!gameData) {
        eng::LogWarn("RefreshMapData without a run in progress");
        return;
    }
    gameData->mapStateData.seed = GetNewMapSeed();
    SaveGameData();
}

// The refill must precede RefreshMapData, whose save reads the player's health through the links;
// the other way round the store would keep the health from before the refill. Without a run
// neither step does anything beyond a warning.
void SaveLoadManager::ActFinished() {
    if (gameData && gameData->currentAct <= 4 && links.refillPlayerHealth) links.refillPlayerHealth();
    RefreshMapData();
}

// ---- owned cards -------------------------------------------------------------------

std::vector<CardData> SaveLoadManager::LoadOwnedCardsData(const std::vector<Card>& classCards,
                                                          const std::vector<Card>* definitions,
                                                          std::shared_ptr<const std::vector<CardData>> firstStart) {
    // A stored list wins even if it is empty; the first-start paths below are taken only when no
    // document could be read.
    if (auto stored = ReadOwnedCards(classCards)) return std::move(*stored);
    // The ready-made list is used only when definitions are passed as well; it is handed on as
    // shared so that its cached text can be recognised by pointer.
    if (definitions && firstStart) {
        documents_.Write({{kOwnedCardsKey, OwnedCardsText(*firstStart, firstStart)}}, "the owned cards");
        return *firstStart;
    }
    if (definitions) return InitializeOwnedCards(*definitions);
    std::vector<Card> loaded;
    if (assets_) {
        loaded = CardCatalog::LoadFolder(*assets_, "Cards");
        auto classFolder = CardCatalog::LoadFolder(*assets_, "Cards/Classes");
        loaded.insert(loaded.end(), std::make_move_iterator(classFolder.begin()),
                      std::make_move_iterator(classFolder.end()));
    }
    return InitializeOwnedCards(loaded);
}

// Answers nullopt when nothing could be read, which the callers treat as a first start. Class
// cards merged in are not written back here; they reach the store with the next save of the list.
std::optional<std::vector<CardData>> SaveLoadManager::ReadOwnedCards(const std::vector<Card>& classCards) {
    std::optional<CardsData> read;
    const auto result = documents_.Read(kOwnedCardsKey, ReaderInto(read));
    Notice(result);
    if (!read) return std::nullopt;
    return MergeClassCards(std::move(read->cardDataList), classCards);
}

// On a first start this returns the very pointer it was given, so managers can share one list
// without copying it. firstStart must not be null, since it is dereferenced when no stored list is
// found.
std::shared_ptr<const std::vector<CardData>> SaveLoadManager::LoadSharedOwnedCards(
    const std::vector<Card>& classCards, std::shared_ptr<const std::vector<CardData>> firstStart) {
    if (auto stored = ReadOwnedCards(classCards)) return std::make_shared<const std::vector<CardData>>(std::move(*stored));
    documents_.Write({{kOwnedCardsKey, OwnedCardsText(*firstStart, firstStart)}}, "the owned cards");
    return firstStart;
}

// Lists the definitions in their given order, leaving out HANDICAP cards. A name in kStartLocked
// is entered as false even if its definition says unlocked: "Channel" with isUnlocked true still
// gives false.
std::vector<CardData> SaveLoadManager::FirstStartOwnedCards(const std::vector<Card>& definitions) {
    static const std::set<std::string, std::less<>> kStartLocked = {"Channel", "Sacrifice", "Slime King",
                                                                     "Heavy Slam", "Prey Upon"};
    std::vector<CardData> cards;
    for (const Card& card : definitions) {
        if (card.type == Card::Type::HANDICAP) continue;
        cards.emplace_back(card.name, card.isUnlocked && !kStartLocked.contains(card.name));
    }
    return cards;
}

// The list is returned whether or not the write succeeded, so play can go on with it.
std::vector<CardData> SaveLoadManager::InitializeOwnedCards(const std::vector<Card>& definitions) {
    std::vector<CardData> cards = FirstStartOwnedCards(definitions);
    SaveOwnedCardsData(cards, true);
    return cards;
}

std::vector<CardData> SaveLoadManager::InitializeOwnedCards(const std::string& jsonString,
                                                            const std::vector<Card>& classCards) {
    std::string error;
    auto read = TrySaveDataFromText<CardsData>(jsonString, &error);
    if (!read) {
        eng::LogError("the owned cards cannot be read: {}; only the class cards are listed", error);
        // An empty record stands in for the unreadable one, so that the merge below yields just
        // the class cards.
        read.emplace();
    }
    return MergeClassCards(std::move(read->cardDataList), classCards);
}

// Appends class cards the stored list lacks; stored entries keep their order and values. A
// starting card is added as false even when its definition is unlocked.
std::vector<CardData> SaveLoadManager::MergeClassCards(std::vector<CardData> stored,
                                                       const std::vector<Card>& classCards) const {
    std::set<std::string, std::less<>> known;
    for (const CardData& data : stored) known.insert(data.cardName);
    for (const Card& card : classCards) {
        // The insert both tests and records the name. With "Channel" stored and definitions
        // "Channel", "Sacrifice", "Sacrifice", one "Sacrifice" is appended.
        if (!known.insert(card.name).second) continue;  // stored already, or a second definition
        stored.emplace_back(card.name, card.isUnlocked && !card.isStartingCard);
    }
    return stored;
}

// When shared is given, cards must be the list it points to: a matching pointer returns the cached
// text without comparing contents.
std::string SaveLoadManager::OwnedCardsText(const std::vector<CardData>& cards,
                                            const std::shared_ptr<const std::vector<CardData>>& shared) const {
    // As SharedText does, without copying the list into a document to compare it.
    if (!assets_) return SaveDataToText(CardsData{cards});
    struct Written {
        std::vector<CardData> cards;
        std::shared_ptr<const std::vector<CardData>> from;  // kept alive, so never another list
        std::string text;
    };
    const auto first = assets_->Cached<Written>(
        "saved text", "owned cards", [&] { return Written{cards, shared, SaveDataToText(CardsData{cards})}; });
    // If the cached entry was made without a shared list, its pointer is null and the content
    // comparison below decides.
    if (shared && first->from == shared) return first->text;  // every fresh install's list
    return first->cards == cards ? first->text : SaveDataToText(CardsData{cards});
}

// A missing list is reported as false even when saveFile is false; the overload below answers true
// in that case, having nothing to write.
bool SaveLoadManager::SaveOwnedCardsData(bool saveFile) {
    const std::vector<CardData>* owned = links.ownedCards ? links.ownedCards() : nullptr;
    if (!owned) {
        eng::LogWarn("no owned-card list to save yet; the stored one is kept");
        return false;
    }
    return SaveOwnedCardsData(*owned, saveFile);
}

bool SaveLoadManager::SaveOwnedCardsData(const std::vector<CardData>& cards, bool saveFile) {
    if (!saveFile) return true;
    return documents_.Write({{kOwnedCardsKey, OwnedCardsText(cards)}}, "the owned cards");
}

// ---- diagnostics -------------------------------------------------------------------

bool SaveLoadManager::HasStoredPlayerData() const { return documents_.Raw(kPlayerKey).has_value(); }

// Takes the stored texts raw, so a document that no longer parses still appears in the bundle. The
// settings are not part of it.
CustomData SaveLoadManager::DiagnosticBundle() const {
    CustomData bundle;
    bundle.gameDataJson = documents_.Raw(kGameKey);
    bundle.playerDataJson = documents_.Raw(kPlayerKey);
    bundle.cardDataJson = documents_.Raw(kOwnedCardsKey);
    return bundle;
}

void SaveLoadManager::LogDiagnosticBundle() const {
    if (!logsDiagnostics) return;
    // Indented, and every non-ASCII character escaped, so that a piece of 1000 bytes is a
    // piece of 1000 characters and no character is cut in two.
    nlohmann::ordered_json bundle;
    to_json(bundle, DiagnosticBundle());
    const std::string text = bundle.dump(2, ' ', true, nlohmann::ordered_json::error_handler_t::replace);
    // The piece is passed as an argument, not as the format, because the braces of its JSON would
    // be taken for placeholders.
    for (const std::string& piece : SplitForLog(text)) eng::LogDebug("{}", piece);  // the log file only
}

// With pieces of 1000, a text of 2500 gives 1000, 1000 and 500; one of 2000 gives two full pieces
// and an empty one; an empty text gives a single empty piece.
std::vector<std::string> SaveLoadManager::SplitForLog(const std::string& text, size_t pieceLength) {
    std::vector<std::string> pieces;
    // A length of 0 would never advance the loop below.
    if (pieceLength == 0) pieceLength = 1;
    // Up to and including the end: a length that is an exact multiple ends with an empty piece.
    for (size_t start = 0; start <= text.size(); start += pieceLength) pieces.push_back(text.substr(start, pieceLength));
    return pieces;
}

// ---- telling the player ------------------------------------------------------------

std::optional<std::string> SaveLoadManager::TakeRecoveredNotice() {
    auto notice = std::move(recoveredNotice);
    // Moving from an optional leaves it holding a moved-from string, so without the reset the next
    // call would return a notice again and AddNotice would append to it.
    recoveredNotice.reset();
    return notice;
}

// Results other than these three add nothing.
void SaveLoadManager::Notice(SafeDocumentStore::ReadResult result) {
    if (result == SafeDocumentStore::ReadResult::RECOVERED) AddNotice(kRestoredSentence);
    if (result == SafeDocumentStore::ReadResult::FROM_BACKUP) AddNotice(kBackupRestoredSentence);
    if (result == SafeDocumentStore::ReadResult::LOST) AddNotice(kLostSentence);
}

// Each sentence appears once however many documents it applies to: two lost documents give one
// kLostSentence, while a lost and a recovered one give both sentences, separated by a space.
void SaveLoadManager::AddNotice(const std::string& sentence) {
    if (!recoveredNotice) {
        recoveredNotice = sentence;
    } else if (recoveredNotice->find(sentence) == std::string::npos) {
        *recoveredNotice += " " + sentence;
    }
}

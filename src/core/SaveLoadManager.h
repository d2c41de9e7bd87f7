#pragma once
// SaveLoadManager: the one owner of the saved documents, reached through `instance`.
//
// Owns the three live records: `settingsSaveData`, `playerData`, and `gameData` (present only
// while a run is in progress). Reads them at start-up, creates them with their defaults on
// first use, migrates old player data, and writes them back at the fixed moments of play.
// The owned-card list belongs to the card library; this class only builds it at first start,
// merges newly added class cards into it, and writes it.
//
// Called by: the scene flow at start-up (LoadSettingsData, ApplyLanguageDefault,
// LogDiagnosticBundle when HasStoredPlayerData, LoadPlayerData, LoadGameData), the main menu
// (InitializeGameData(class), SaveSettingsData, SavePlayerData, the recovery notice), the card
// library (LoadOwnedCardsData, SaveOwnedCardsData), the map (LogDiagnosticBundle on each node
// pick), the screens that end a node (SaveGameData), the end-of-run claim (ResetGameData).
// What it needs from the player character, the run deck, the card library, the event
// catalogue and the sound comes in through `links`; a link left empty is skipped.
//
// Never: writes the owned-card list when the card library has none to give (that would wipe
// the collection); lets a stored document that does not read reset the player's progress
// silently; changes one of the documents of a SaveGameData or ResetGameData without the others.
//
// Documents, each one JSON text under a fixed key (JSON form in SaveData.h):
//   "settingsData"    SettingsSaveData   after the first start
//   "playerData"      PlayerData         after the first start
//   "gameData"        GameData           while a run is in progress
//   "ownedCardsData"  CardsData          after the first start
// A missing key and an empty text mean the same: the document does not exist.
//
// Safety of the store (SafeDocumentStore.h, engine/StoreOpener.h):
//   - SQLite in WAL mode with synchronous=FULL; every save is one transaction. SaveGameData
//     writes "ownedCardsData", "gameData" and "playerData" together, ResetGameData writes
//     "playerData" and removes "gameData" together, so a crash leaves all of them old or all
//     of them new.
//   - Every document keeps its last good copy under "<key>.good". A document that does not
//     read is kept under "<key>.unreadable", logged, replaced by its good copy (or, when that
//     does not read either, by the newest backup's copy that does), and the player is told at
//     the next main menu (`recoveredNotice`).
//   - A store file that fails SQLite's quick check at open, or that holds none of the four
//     documents while a backup does (an emptied file, another program's), is renamed, never
//     deleted, and the newest backup holding saves (prefs.sqlite.backup1, backup2) takes its
//     place. Only a store holding saves is copied to the backups, so none of this pushes the
//     last copy of the player's progress out.
//   - A failed write (disk full, read-only folder) is logged and answered false; what was
//     stored before stays as it was.
#include "content/Card.h"
#include "core/SafeDocumentStore.h"
#include "core/SaveData.h"
#include "engine/StoreOpener.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {
class AssetStore;
class PreferenceStore;
}  // namespace eng

class SaveLoadManager {
public:
    static thread_local SaveLoadManager* instance;

    static constexpr const char* kSettingsKey = "settingsData";
    static constexpr const char* kPlayerKey = "playerData";
    static constexpr const char* kGameKey = "gameData";
    static constexpr const char* kOwnedCardsKey = "ownedCardsData";

    // Registers the instance. `assets` (may be null) supplies the class properties and, at
    // first start, the card definitions; both must outlive the manager. `opening` tells how
    // the store file was found, for the notice.
    SaveLoadManager(eng::PreferenceStore& store, const eng::AssetStore* assets, const eng::StoreOpening& opening = {});
    ~SaveLoadManager();
    SaveLoadManager(const SaveLoadManager&) = delete;
    SaveLoadManager& operator=(const SaveLoadManager&) = delete;

    // ---- the live records ----------------------------------------------------------
    std::optional<GameData> gameData;
    PlayerData playerData;
    SettingsSaveData settingsSaveData;

    // ---- what the rest of the game provides ----------------------------------------
    struct PlayerSnapshot {
        int maxMana = 0;    // base maximum mana
        int currentHp = 0;
        int maxHp = 0;      // base maximum health, without in-fight changes
        int coin = 0;       // GetCoinAmount()
        std::vector<RelicData> relics;  // the player's relics in order, with type and X
    };
    struct Links {
        std::function<std::optional<PlayerSnapshot>()> player;             // while a player exists
        std::function<std::optional<std::vector<std::string>>()> runDeck;  // names, while the deck exists
        std::function<const std::vector<CardData>*()> ownedCards;          // nullptr before the library exists
        std::function<void()> initializeEventDictionary;
        std::function<void(MapSaveData&)> initializeAvailableEventLists;
        std::function<void()> refillPlayerHealth;
        std::function<void(float)> setAmbienceVolume;
    };
    Links links;

    // ---- settings ------------------------------------------------------------------
    void LoadSettingsData();
    void InitializeSettingsData();  // the defaults, not written
    bool SaveSettingsData();
    // When no language is set yet: the system language's table, written at once.
    void ApplyLanguageDefault();
    // "fr_FR.UTF-8" -> "french", ..., anything else "english".
    static std::string LanguageForLocale(std::string_view locale);
    // The first non-empty of LC_ALL, LC_MESSAGES and LANG.
    static std::string SystemLocale();

    // ---- player data ---------------------------------------------------------------
    void LoadPlayerData();
    bool SavePlayerData();

    // ---- the run -------------------------------------------------------------------
    void LoadGameData();
    // Reads a stored run into gameData; false (logged, gameData unchanged) when it does not read.
    bool InitializeGameData(const std::string& jsonString);
    // A new run of the class, written at once unless the caller writes it after changes of its own.
    void InitializeGameData(Card::Class currentClassId, bool write = true);
    void InitializeClass();
    // Captures the player and the run deck, then writes the owned cards, the run and the
    // player data in one transaction.
    bool SaveGameData();
    bool SaveGameDataJson();
    // Writes the player data and removes the run, in one transaction; drops the run in memory.
    bool ResetGameData();
    bool ResetAllData();
    static int GetNewMapSeed();  // 0 to 9999 from the process-wide generator
    void RefreshMapData();
    void ActFinished();

    // ---- owned cards ---------------------------------------------------------------
    // The stored list plus records for new class cards, or at first start the new list
    // (written). `definitions` is every card definition; when null they are loaded from the
    // asset folders "Cards" and "Cards/Classes".
    // `firstStart`, when given, is FirstStartOwnedCards(*definitions), made once by a caller
    // whose definitions many games share and never changed: at first start it is written and
    // given back as it is.
    std::vector<CardData> LoadOwnedCardsData(const std::vector<Card>& classCards,
                                             const std::vector<Card>* definitions = nullptr,
                                             std::shared_ptr<const std::vector<CardData>> firstStart = nullptr);
    // The same with `firstStart` given, as a shared list: at first start it is `firstStart`
    // itself (no copy), so that the caller can tell every fresh install's list by its address.
    std::shared_ptr<const std::vector<CardData>> LoadSharedOwnedCards(
        const std::vector<Card>& classCards, std::shared_ptr<const std::vector<CardData>> firstStart);
    std::vector<CardData> InitializeOwnedCards(const std::vector<Card>& definitions);
    // The list a first start makes of the definitions (what InitializeOwnedCards writes).
    static std::vector<CardData> FirstStartOwnedCards(const std::vector<Card>& definitions);
    std::vector<CardData> InitializeOwnedCards(const std::string& jsonString, const std::vector<Card>& classCards);
    bool SaveOwnedCardsData(bool saveFile);  // the card library's list (links.ownedCards)
    bool SaveOwnedCardsData(const std::vector<CardData>& cards, bool saveFile);

    // ---- diagnostics ---------------------------------------------------------------
    bool HasStoredPlayerData() const;
    CustomData DiagnosticBundle() const;  // the three stored texts, unparsed
    void LogDiagnosticBundle() const;     // indented, in pieces of at most 1000 characters
    // False in a game without a log file (no data directory): the bundle's debug lines would go
    // nowhere, and building them costs a bot game more than its start-up.
    bool logsDiagnostics = true;
    static std::vector<std::string> SplitForLog(const std::string& text, size_t pieceLength = 1000);

    // ---- telling the player ----------------------------------------------------------
    // Set when saved data had to be recovered or could not be kept; the main menu shows it
    // once and clears it (TakeRecoveredNotice).
    std::optional<std::string> recoveredNotice;
    std::optional<std::string> TakeRecoveredNotice();

    SafeDocumentStore& Documents() { return documents_; }

private:
    // The stored list plus records for new class cards, when the store holds a readable one.
    std::optional<std::vector<CardData>> ReadOwnedCards(const std::vector<Card>& classCards);
    // The stored text of `cards`; `shared`, when given, is the read-only list `cards` is (a
    // text written from it once is that list's text, with nothing to compare).
    std::string OwnedCardsText(const std::vector<CardData>& cards,
                               const std::shared_ptr<const std::vector<CardData>>& shared = nullptr) const;
    template <class Record>
    std::string SharedText(std::string_view kind, const Record& record) const;
    std::vector<CardData> MergeClassCards(std::vector<CardData> stored, const std::vector<Card>& classCards) const;
    using DocumentValues = std::vector<std::pair<std::string, eng::StoredValue>>;
    bool WriteWithPlayerData(DocumentValues documents, std::string_view what);
    void Notice(SafeDocumentStore::ReadResult result);
    void AddNotice(const std::string& sentence);

    SafeDocumentStore documents_;
    const eng::AssetStore* assets_;
    bool runRemovalPending_ = false;  // the end of a run was not saved yet
};

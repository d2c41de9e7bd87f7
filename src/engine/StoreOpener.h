#pragma once
// Opening the preference store file at start-up without ever losing it.
//
//   - A file that opens and passes SQLite's quick check is used. When it holds saved documents
//     (one of kSavedDocumentKeys) and differs from the newest backup, a copy of it becomes the
//     newest backup (prefs.sqlite.backup1, the one before as backup2, ...). A file holding no
//     saves yet is never copied: that would push the last real copy of the progress out.
//   - A file that SQLite cannot read, or whose quick check fails, is damaged: it is renamed
//     (prefs.sqlite.damaged-<local time>, its -wal and -shm files alongside), never deleted,
//     and the newest backup that reads cleanly and holds saves is copied into its place.
//     Without one the game starts from an empty store.
//   - A file that reads but is not the game's store at all (empty, another program's database,
//     a preference table without any of the game's documents) while a backup holds saves is
//     treated the same way: renamed prefs.sqlite.no-saves-<local time>, and the backup used.
//     Without such a backup it is simply used: that is a new player.
//   - A file that reads cleanly but cannot be opened for writing (a read-only folder, another
//     copy of the game holding it) is read into memory: the game shows the stored progress,
//     and every save is refused and logged, so the file stays exactly as it was.
//   - When no file can be created at all, the store lives in memory only.
// The result says which of these happened, for the log and for a notice to the player, and
// lists the backups, from which single documents can still be read later.
#include "engine/PreferenceStore.h"

#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// The keys under which the game keeps its saved documents. A store file holding none of them
// (nor their side copies) is not the player's store, whatever else it holds.
inline constexpr std::array<std::string_view, 4> kSavedDocumentKeys = {"settingsData", "playerData", "gameData",
                                                                       "ownedCardsData"};

struct StoreOpening {
    bool persistent = true;           // false: the file cannot be written, so writes stay in memory
    bool damaged = false;             // the file was damaged (or held no saves) and set aside
    bool heldNoSaves = false;         // ... because it held none of the game's documents
    bool restoredFromBackup = false;  // ... and a backup took its place
    std::optional<std::filesystem::path> setAsideAs;  // where the set-aside file now is
    std::vector<std::string> problems;                // what went wrong, in words for the log
    std::vector<std::filesystem::path> backups;       // the backup files, newest first
};

struct OpenedStore {
    std::unique_ptr<PreferenceStore> store;  // never null
    StoreOpening opening;
};

// Opens PreferenceStore::FileIn(dataDir) as described above, keeping `backups` copies.
OpenedStore OpenPreferenceStore(const std::filesystem::path& dataDir, int backups = 2);

// prefs.sqlite.backup<index>, index 1 being the newest.
std::filesystem::path BackupFileOf(const std::filesystem::path& storeFile, int index);

// True when the file is an SQLite database holding the preference table and its quick check
// answers "ok". Reads without locking and without creating any file next to it.
bool StoreFileReadable(const std::filesystem::path& file);

// The text stored under `key` in a store file that is not in use (a backup), read the same way;
// nullopt when the file does not read or the key is absent or empty.
std::optional<std::string> StoredValueIn(const std::filesystem::path& file, const std::string& key);

}  // namespace eng

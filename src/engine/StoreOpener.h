#pragma once
// Opening the preference store file at start-up without ever losing it.
//
//   - A file that opens and passes SQLite's quick check is used, and a copy of it is kept as
//     the newest backup (prefs.sqlite.backup1, the one before as backup2, ...).
//   - A file that SQLite cannot read, or whose quick check fails, is damaged: it is renamed
//     (prefs.sqlite.damaged-<local time>, its -wal and -shm files alongside), never deleted,
//     and the newest backup that reads cleanly is copied into its place. Without one the game
//     starts from an empty store.
//   - A file that reads cleanly but cannot be opened for writing (a read-only folder, another
//     copy of the game holding it) is read into memory: the game shows the stored progress,
//     and every save is refused and logged, so the file stays exactly as it was.
//   - When no file can be created at all, the store lives in memory only.
// The result says which of these happened, for the log and for a notice to the player.
#include "engine/PreferenceStore.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace eng {

struct StoreOpening {
    bool persistent = true;           // false: writes stay in memory, nothing reaches the disk
    bool damaged = false;             // the file was damaged and set aside
    bool restoredFromBackup = false;  // ... and a backup took its place
    std::optional<std::filesystem::path> setAsideAs;  // where the damaged file now is
    std::vector<std::string> problems;                // what went wrong, in words for the log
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

}  // namespace eng

#include "engine/StoreOpener.h"

#include "engine/Log.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace eng {
namespace fs = std::filesystem;

namespace {

// A raw connection, closed on scope exit.
struct Connection {
    sqlite3* db = nullptr;
    ~Connection() {
        if (db) sqlite3_close_v2(db);
    }
};

// file: URI of a path, every byte outside a small safe set percent-encoded.
std::string FileUri(const fs::path& file, const char* query) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string uri = "file:";
    for (const unsigned char c : fs::absolute(file).string()) {
        const bool safe = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '/' ||
                          c == '.' || c == '-' || c == '_';
        if (safe) {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 15];
        }
    }
    uri += '?';
    uri += query;
    return uri;
}

// Immutable read-only view: no locks taken, no -wal or -shm created.
bool OpenImmutable(const fs::path& file, Connection& c) {
    const std::string uri = FileUri(file, "immutable=1");
    return sqlite3_open_v2(uri.c_str(), &c.db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK;
}

std::vector<std::pair<std::string, std::string>> ReadRows(sqlite3* db) {
    std::vector<std::pair<std::string, std::string>> rows;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key, value FROM prefs ORDER BY key", -1, &stmt, nullptr) != SQLITE_OK) {
        return rows;
    }
    auto text = [&](int column) {
        const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
        return data ? std::string(data, static_cast<size_t>(sqlite3_column_bytes(stmt, column))) : std::string();
    };
    while (sqlite3_step(stmt) == SQLITE_ROW) rows.emplace_back(text(0), text(1));
    sqlite3_finalize(stmt);
    return rows;
}

bool SyncFile(const fs::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

void SyncDirectory(const fs::path& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

fs::path WithSuffix(const fs::path& file, const std::string& suffix) { return fs::path(file.string() + suffix); }

std::string LocalStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buffer[32];
    const size_t n = std::strftime(buffer, sizeof buffer, "%Y%m%d-%H%M%S", &local);
    return std::string(buffer, n);
}

// Renames the file and its -wal and -shm companions to one free name "<file>.<label>-<time>".
std::optional<fs::path> SetAside(const fs::path& file, const std::string& label) {
    std::error_code ec;
    const std::string base = file.string() + "." + label + "-" + LocalStamp();
    fs::path target = base;
    for (int n = 2; fs::exists(target, ec) || fs::exists(WithSuffix(target, "-wal"), ec); ++n) {
        target = base + "-" + std::to_string(n);
    }
    fs::rename(file, target, ec);
    if (ec) {
        LogError("preference store {} could not be set aside as {}: {}", file.string(), target.string(), ec.message());
        return std::nullopt;
    }
    for (const char* companion : {"-wal", "-shm"}) {
        const fs::path from = WithSuffix(file, companion);
        if (!fs::exists(from, ec)) continue;
        fs::rename(from, WithSuffix(target, companion), ec);
        if (ec) LogError("{} could not be set aside: {}", from.string(), ec.message());
    }
    SyncDirectory(file.parent_path());
    return target;
}

// Copies `from` over `to` through a temporary file, synced before the rename.
bool CopyInto(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    const fs::path tmp = WithSuffix(to, ".restore-tmp");
    fs::remove(tmp, ec);
    if (!fs::copy_file(from, tmp, fs::copy_options::overwrite_existing, ec) || !SyncFile(tmp)) {
        LogError("copying {} to {} failed: {}", from.string(), tmp.string(), ec ? ec.message() : "sync failed");
        fs::remove(tmp, ec);
        return false;
    }
    fs::rename(tmp, to, ec);
    if (ec) {
        LogError("moving {} into place failed: {}", tmp.string(), ec.message());
        return false;
    }
    SyncDirectory(to.parent_path());
    return true;
}

bool IsDocumentKey(std::string_view key) {
    return std::find(kSavedDocumentKeys.begin(), kSavedDocumentKeys.end(), key) != kSavedDocumentKeys.end();
}

// "playerData", "playerData.good", "playerData.unreadable": a key only the game's store has.
bool IsGameKey(std::string_view key) {
    const size_t dot = key.find('.');
    if (dot == std::string_view::npos) return IsDocumentKey(key);
    const std::string_view side = key.substr(dot);
    return IsDocumentKey(key.substr(0, dot)) && (side == ".good" || side == ".unreadable");
}

// What a store file holds. `ours`: a document or a side copy of one, even an emptied one (a
// store whose documents were removed on purpose is still the player's). `saves`: a document
// with text, worth keeping a backup of or restoring from.
struct Contents {
    bool ours = false;
    bool saves = false;
};

// nullopt when the file cannot be read well enough to tell (not a database, locked, damaged).
std::optional<Contents> ContentsOf(sqlite3* db) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'prefs'", -1,
                           &stmt, nullptr) != SQLITE_OK) {
        return std::nullopt;
    }
    const bool answered = sqlite3_step(stmt) == SQLITE_ROW;
    const bool hasTable = answered && sqlite3_column_int(stmt, 0) > 0;
    sqlite3_finalize(stmt);
    if (!answered) return std::nullopt;
    if (!hasTable) return Contents{};

    if (sqlite3_prepare_v2(db, "SELECT key, length(value) FROM prefs", -1, &stmt, nullptr) != SQLITE_OK) {
        // A table of that name with other columns is another program's.
        if (sqlite3_errcode(db) == SQLITE_ERROR) return Contents{};
        return std::nullopt;
    }
    Contents contents;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        const std::string_view key = data ? std::string_view(data, static_cast<size_t>(sqlite3_column_bytes(stmt, 0)))
                                          : std::string_view();
        if (!IsGameKey(key)) continue;
        contents.ours = true;
        if (IsDocumentKey(key) && sqlite3_column_int64(stmt, 1) > 0) contents.saves = true;
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) return std::nullopt;
    return contents;
}

bool HoldsSaves(const std::vector<std::pair<std::string, std::string>>& rows) {
    return std::any_of(rows.begin(), rows.end(),
                       [](const auto& row) { return IsDocumentKey(row.first) && !row.second.empty(); });
}

// The live file, read without changing it: through a read-only connection, which also sees what
// is still in its write-ahead log; when none can be opened, through an immutable view, but only
// when no write-ahead log holds anything that view would miss.
std::optional<Contents> LiveContentsOf(const fs::path& file) {
    {
        Connection c;
        if (sqlite3_open_v2(file.c_str(), &c.db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_busy_timeout(c.db, 2000);
            if (auto contents = ContentsOf(c.db)) return contents;
        }
    }
    std::error_code ec;
    const fs::path wal = WithSuffix(file, "-wal");
    if (fs::exists(wal, ec) && fs::file_size(wal, ec) > 0) return std::nullopt;
    Connection c;
    if (!OpenImmutable(file, c)) return std::nullopt;
    return ContentsOf(c.db);
}

// A backup worth restoring from: it reads cleanly and holds saves.
bool BackupHoldsSaves(const fs::path& backup) {
    if (!StoreFileReadable(backup)) return false;
    Connection c;
    if (!OpenImmutable(backup, c)) return false;
    const auto contents = ContentsOf(c.db);
    return contents && contents->saves;
}

std::vector<std::pair<std::string, std::string>> RowsOfUnusedFile(const fs::path& file) {
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return {};
    Connection c;
    if (!OpenImmutable(file, c)) return {};
    return ReadRows(c.db);
}

// A consistent copy of the open store (committed data only) as the newest backup. A store that
// holds no saves is not copied, nor one that the newest backup already matches: either would
// only push an older copy of the player's progress out.
void WriteBackup(const fs::path& file, int backups) {
    if (backups <= 0) return;
    std::error_code ec;
    const fs::path tmp = WithSuffix(BackupFileOf(file, 1), ".tmp");
    fs::remove(tmp, ec);

    Connection c;
    if (sqlite3_open_v2(file.c_str(), &c.db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        LogWarn("no backup of {} made: {}", file.string(), c.db ? sqlite3_errmsg(c.db) : "cannot open");
        return;
    }
    const auto rows = ReadRows(c.db);
    if (!HoldsSaves(rows)) {
        LogInfo("no backup of {} made: it holds no saved documents yet; the backups are kept as they are",
                file.string());
        return;
    }
    if (rows == RowsOfUnusedFile(BackupFileOf(file, 1))) {
        LogInfo("no backup of {} made: {} already holds the same", file.string(), BackupFileOf(file, 1).string());
        return;
    }
    sqlite3_stmt* stmt = nullptr;
    bool ok = sqlite3_prepare_v2(c.db, "VACUUM INTO ?1", -1, &stmt, nullptr) == SQLITE_OK;
    const std::string target = tmp.string();
    ok = ok && sqlite3_bind_text(stmt, 1, target.c_str(), static_cast<int>(target.size()), SQLITE_TRANSIENT) == SQLITE_OK;
    ok = ok && sqlite3_step(stmt) == SQLITE_DONE;
    const std::string error = sqlite3_errmsg(c.db);
    sqlite3_finalize(stmt);
    if (!ok || !SyncFile(tmp)) {
        LogWarn("no backup of {} made: {}", file.string(), error);
        fs::remove(tmp, ec);
        return;
    }
    for (int i = backups - 1; i >= 1; --i) {
        const fs::path older = BackupFileOf(file, i);
        if (fs::exists(older, ec)) fs::rename(older, BackupFileOf(file, i + 1), ec);
    }
    fs::rename(tmp, BackupFileOf(file, 1), ec);
    if (ec) LogWarn("backup of {} could not be moved into place: {}", file.string(), ec.message());
    SyncDirectory(file.parent_path());
}

std::unique_ptr<PreferenceStore> TryOpen(const fs::path& file, std::string& reason) {
    try {
        return std::make_unique<PreferenceStore>(file);
    } catch (const std::exception& e) {
        reason = e.what();
        return nullptr;
    }
}

// The rows of a readable file, held in memory; writes never reach the file.
std::unique_ptr<PreferenceStore> InMemoryCopyOf(const fs::path& file) {
    auto memory = PreferenceStore::InMemory();
    Connection c;
    if (OpenImmutable(file, c)) memory->SetMany(ReadRows(c.db));
    return memory;
}

void Problem(StoreOpening& opening, std::string text) {
    LogError("{}", text);
    opening.problems.push_back(std::move(text));
}

// Renames the file out of the way (as "<file>.<label>-<time>") and puts the newest backup that
// holds saves in its place; when the file cannot be moved, that backup is read into memory
// instead. False when no backup could be used: the caller starts from an empty file.
bool SetAsideAndRestore(const fs::path& file, int backups, const std::string& label, OpenedStore& out) {
    StoreOpening& opening = out.opening;
    opening.damaged = true;
    opening.setAsideAs = SetAside(file, label);
    if (!opening.setAsideAs) {
        // It cannot be moved, so it cannot be replaced: play on from the newest readable
        // copy, in memory.
        opening.persistent = false;
        for (int i = 1; i <= backups; ++i) {
            if (BackupHoldsSaves(BackupFileOf(file, i))) {
                out.store = InMemoryCopyOf(BackupFileOf(file, i));
                opening.restoredFromBackup = true;
                break;
            }
        }
        if (!out.store) out.store = PreferenceStore::InMemory();
        Problem(opening, "progress will not be saved this session");
        return true;
    }
    LogWarn("the preference store was kept as {}", opening.setAsideAs->string());
    for (int i = 1; i <= backups; ++i) {
        const fs::path backup = BackupFileOf(file, i);
        if (!BackupHoldsSaves(backup) || !CopyInto(backup, file)) continue;
        std::string why;
        auto restored = TryOpen(file, why);
        if (restored && restored->IntegrityOk()) {
            LogWarn("preference store restored from {}", backup.string());
            opening.restoredFromBackup = true;
            out.store = std::move(restored);
            return true;
        }
        restored.reset();
        std::error_code ec;
        fs::remove(file, ec);  // our own copy of the backup, which is still there
    }
    LogWarn("no readable backup of {}; starting from an empty store", file.string());
    return false;
}

}  // namespace

fs::path BackupFileOf(const fs::path& storeFile, int index) {
    return WithSuffix(storeFile, ".backup" + std::to_string(index));
}

bool StoreFileReadable(const fs::path& file) {
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return false;
    Connection c;
    if (!OpenImmutable(file, c)) return false;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(c.db, "PRAGMA quick_check", -1, &stmt, nullptr) != SQLITE_OK) return false;
    std::vector<std::string> rows;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        rows.emplace_back(text ? text : "");
    }
    sqlite3_finalize(stmt);
    if (rows.size() != 1 || rows.front() != "ok") return false;
    if (sqlite3_prepare_v2(c.db, "SELECT count(*) FROM prefs", -1, &stmt, nullptr) != SQLITE_OK) return false;
    const bool ok = sqlite3_step(stmt) == SQLITE_ROW;
    sqlite3_finalize(stmt);
    return ok;
}

std::optional<std::string> StoredValueIn(const fs::path& file, const std::string& key) {
    for (auto& [storedKey, value] : RowsOfUnusedFile(file)) {
        if (storedKey == key) return value.empty() ? std::nullopt : std::optional<std::string>(std::move(value));
    }
    return std::nullopt;
}

OpenedStore OpenPreferenceStore(const fs::path& dataDir, int backups) {
    const fs::path file = PreferenceStore::FileIn(dataDir);
    OpenedStore out;
    StoreOpening& opening = out.opening;
    for (int i = 1; i <= backups; ++i) opening.backups.push_back(BackupFileOf(file, i));

    std::error_code ec;
    if (fs::exists(file, ec)) {
        // Checked before the file is opened for writing, which would change it (a table added,
        // the journal mode switched).
        const auto contents = LiveContentsOf(file);
        if (contents && !contents->ours &&
            std::any_of(opening.backups.begin(), opening.backups.end(), BackupHoldsSaves)) {
            opening.heldNoSaves = true;
            Problem(opening, "preference store " + file.string() +
                                 " holds none of the game's saved documents (it is empty or another program's "
                                 "file) while a backup does");
            if (SetAsideAndRestore(file, backups, "no-saves", out)) return out;
        } else {
            std::string reason = "the quick check found damage";
            auto store = TryOpen(file, reason);
            if (store && store->IntegrityOk()) {
                WriteBackup(file, backups);
                out.store = std::move(store);
                return out;
            }
            if (!store && StoreFileReadable(file)) {
                Problem(opening, "preference store " + file.string() + " cannot be written (" + reason +
                                     "); the stored progress is shown but nothing will be saved");
                opening.persistent = false;
                out.store = InMemoryCopyOf(file);
                return out;
            }
            store.reset();
            Problem(opening, "preference store " + file.string() + " is damaged (" + reason + ")");
            if (SetAsideAndRestore(file, backups, "damaged", out)) return out;
        }
    }

    std::string reason;
    out.store = TryOpen(file, reason);
    if (!out.store) {
        Problem(opening, "preference store " + file.string() + " cannot be created (" + reason +
                             "); progress will not be saved");
        opening.persistent = false;
        out.store = PreferenceStore::InMemory();
    }
    return out;
}

}  // namespace eng

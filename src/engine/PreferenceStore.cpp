/*
 * Keeps string keys and values either in a table of an SQLite database or, for a store made by
 * InMemory(), in a sorted map with no database behind it. Reads and writes take mutex_ and then
 * branch on memory_: when it is set, db_ is null and must not be touched. The file-backed
 * constructor has to open the database, set the lock timeout and create the table, in that order,
 * before the other methods can run. Single calls prepare a short-lived Statement each, while both
 * batch setters go through SetRows and its one transaction. Failures after construction are logged
 * and returned, not thrown.
 */
#include "engine/PreferenceStore.h"

#include "engine/Log.h"

#include <sqlite3.h>

#include <cstdlib>
#include <stdexcept>
#include <system_error>

namespace eng {
namespace fs = std::filesystem;

namespace {

// SQLite's own name for a database without a file. The path constructor compares against it to
// skip the directory and the write-ahead log.
constexpr const char* kMemory = ":memory:";

// One prepared statement, finalized on scope exit. Only bound parameters, never spliced text.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) { rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
    // Finalizing a null statement does nothing, so a failed prepare needs no special case here.
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool Ok() const { return rc_ == SQLITE_OK && stmt_ != nullptr; }
    // Parameters count from 1, columns in Column() from 0. SQLITE_TRANSIENT has SQLite copy the
    // text, so the caller's string may go away before Step().
    bool Bind(int index, const std::string& text) {
        return sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT) ==
               SQLITE_OK;
    }
    int Step() { return sqlite3_step(stmt_); }
    // SQLite refuses to bind to a statement that has been stepped until it is reset; clearing the
    // bindings also keeps one row's values from reaching the next.
    void Reset() {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
    // The text is asked for before its size, so that the byte count belongs to the UTF-8 form.
    // SQLite's pointer dies with the next step or finalize, hence the copy; an SQL NULL becomes
    // "".
    std::string Column(int index) const {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, index));
        const int size = sqlite3_column_bytes(stmt_, index);
        return text ? std::string(text, static_cast<size_t>(size)) : std::string();
    }

private:
    sqlite3_stmt* stmt_ = nullptr;
    int rc_ = SQLITE_ERROR;
};

}  // namespace

StoredValue::StoredValue(std::string text) : shared_(std::make_shared<Shared>(Shared{{}, std::move(text)})) {}

StoredValue StoredValue::Deferred(std::function<std::string()> write) {
    StoredValue value;
    value.shared_ = std::make_shared<Shared>(Shared{std::move(write), {}});
    return value;
}

const std::string& StoredValue::Text() const {
    static const std::string kNone;
    if (!shared_) return kNone;
    // The function is dropped only after its text is stored, so copies of this value find the
    // finished text, and a function that throws stays in place for the next call.
    if (shared_->write) {
        shared_->text = shared_->write();
        shared_->write = nullptr;
    }
    return shared_->text;
}

namespace {
// The two overloads let SetRows bind plain strings and stored values with the same code.
const std::string& TextOf(const std::string& text) { return text; }
const std::string& TextOf(const StoredValue& value) { return value.Text(); }
}  // namespace

PreferenceStore::PreferenceStore() : file_(kMemory), memory_(std::make_unique<std::map<std::string, StoredValue>>()) {}

PreferenceStore::PreferenceStore(const fs::path& file) : file_(file) {
    const bool inMemory = file_ == kMemory;
    if (!inMemory && file_.has_parent_path()) {
        std::error_code ec;
        fs::create_directories(file_.parent_path(), ec);  // failure shows up as the open failing
    }

    const int rc = sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        // A failed open usually still leaves a handle, which holds the message and must be closed;
        // it is null when SQLite could not allocate one. The message is copied first because
        // closing frees it.
        const std::string message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        sqlite3_close(db_);
        db_ = nullptr;
        LogError("preference store {} cannot be opened: {}", file_.string(), message);
        throw std::runtime_error("cannot open preference store " + file_.string() + ": " + message);
    }
    // Waits up to 2000 ms for another connection's lock before a call fails as busy.
    sqlite3_busy_timeout(db_, 2000);

    // The schema is what makes the file usable at all: a file that is not a database (or is
    // locked beyond the timeout) fails here, and the caller falls back to InMemory().
    std::lock_guard<std::mutex> lock(mutex_);
    if (!Exec("CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, value TEXT NOT NULL)", "creating the table")) {
        // The destructor does not run when a constructor throws, so the connection is closed by
        // hand here.
        const std::string message = sqlite3_errmsg(db_);
        sqlite3_close(db_);
        db_ = nullptr;
        throw std::runtime_error("cannot use preference store " + file_.string() + ": " + message);
    }
    if (!inMemory) {
        Statement wal(db_, "PRAGMA journal_mode=WAL");
        const bool ok = wal.Ok() && wal.Step() == SQLITE_ROW;
        const std::string mode = ok ? wal.Column(0) : std::string();
        if (mode != "wal") {
            LogWarn("preference store {}: write-ahead log not available (journal mode '{}'): {}", file_.string(), mode,
                    sqlite3_errmsg(db_));
        }
    }
    Exec("PRAGMA synchronous=FULL", "setting synchronous=FULL");
}

PreferenceStore::~PreferenceStore() {
    if (db_) sqlite3_close_v2(db_);
}

std::unique_ptr<PreferenceStore> PreferenceStore::InMemory() {
    return std::unique_ptr<PreferenceStore>(new PreferenceStore());
}

bool PreferenceStore::Exec(const char* sql, const std::string& what) const {
    char* error = nullptr;
    const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        LogError("preference store {}: {} failed: {}", file_.string(), what, error ? error : sqlite3_errstr(rc));
        sqlite3_free(error);
        return false;
    }
    return true;
}

std::optional<std::string> PreferenceStore::Get(const std::string& key) const {
    std::lock_guard<std::mutex> lock(mutex_);
    if (memory_) {
        const auto it = memory_->find(key);
        // For a deferred value this is the read that writes its text.
        if (it == memory_->end() || it->second.Text().empty()) return std::nullopt;
        return it->second.Text();
    }
    Statement select(db_, "SELECT value FROM prefs WHERE key = ?1");
    if (!select.Ok() || !select.Bind(1, key)) {
        LogError("preference store {}: reading key {} failed: {}", file_.string(), key, sqlite3_errmsg(db_));
        return std::nullopt;
    }
    const int rc = select.Step();
    if (rc == SQLITE_ROW) {
        std::string value = select.Column(0);
        if (value.empty()) return std::nullopt;
        return value;
    }
    // SQLITE_DONE means there is no such key; other codes are errors, which the caller also sees
    // as nullopt.
    if (rc != SQLITE_DONE) {
        LogError("preference store {}: reading key {} failed: {}", file_.string(), key, sqlite3_errmsg(db_));
    }
    return std::nullopt;
}

bool PreferenceStore::Set(const std::string& key, const std::string& value) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (memory_) {
        (*memory_)[key] = value;
        return true;
    }
    // One statement outside an explicit transaction is one transaction of its own.
    Statement insert(db_, "INSERT OR REPLACE INTO prefs(key, value) VALUES(?1, ?2)");
    if (!insert.Ok() || !insert.Bind(1, key) || !insert.Bind(2, value) || insert.Step() != SQLITE_DONE) {
        LogError("preference store {}: writing key {} failed: {}", file_.string(), key, sqlite3_errmsg(db_));
        return false;
    }
    return true;
}

bool PreferenceStore::SetMany(const std::vector<std::pair<std::string, std::string>>& values) {
    return SetRows(values);
}

bool PreferenceStore::SetManyValues(const std::vector<std::pair<std::string, StoredValue>>& values) {
    return SetRows(values);
}

template <class Rows>
bool PreferenceStore::SetRows(const Rows& values) {
    if (values.empty()) return true;
    std::lock_guard<std::mutex> lock(mutex_);
    if (memory_) {
        // Deferred values are stored unwritten. With a repeated key the last one wins, as INSERT
        // OR REPLACE has it in the file.
        for (const auto& [key, value] : values) (*memory_)[key] = value;
        return true;
    }
    // IMMEDIATE takes the write lock now, so a busy database fails here, before a row is written
    // and with nothing to roll back.
    if (!Exec("BEGIN IMMEDIATE", "starting a transaction for " + std::to_string(values.size()) + " keys")) return false;

    auto rollback = [&] {
        // SQLite ends the transaction itself on some errors and is then back in autocommit mode,
        // where a ROLLBACK would only fail.
        if (!sqlite3_get_autocommit(db_)) Exec("ROLLBACK", "rolling back");
        return false;
    };

    {
        Statement insert(db_, "INSERT OR REPLACE INTO prefs(key, value) VALUES(?1, ?2)");
        if (!insert.Ok()) {
            LogError("preference store {}: writing key {} failed: {}", file_.string(), values.front().first,
                     sqlite3_errmsg(db_));
            return rollback();
        }
        for (const auto& [key, value] : values) {
            insert.Reset();
            // A deferred value's text is written here with mutex_ held, so its function must not
            // call this store.
            if (!insert.Bind(1, key) || !insert.Bind(2, TextOf(value)) || insert.Step() != SQLITE_DONE) {
                // Logged before the rollback, whose own statement would replace the connection's
                // error message.
                LogError("preference store {}: writing key {} failed, none of the {} keys written: {}",
                         file_.string(), key, values.size(), sqlite3_errmsg(db_));
                return rollback();
            }
        }
    }  // statement finalized before COMMIT

    // A commit that fails as busy leaves the transaction open, so it is rolled back to let the
    // next batch begin.
    if (!Exec("COMMIT", "committing " + std::to_string(values.size()) + " keys (first " + values.front().first + ")")) {
        return rollback();
    }
    return true;
}

bool PreferenceStore::Delete(const std::string& key) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (memory_) {
        memory_->erase(key);
        return true;
    }
    Statement remove(db_, "DELETE FROM prefs WHERE key = ?1");
    // Deleting a key that is not there also ends in SQLITE_DONE and counts as success.
    if (!remove.Ok() || !remove.Bind(1, key) || remove.Step() != SQLITE_DONE) {
        LogError("preference store {}: deleting key {} failed: {}", file_.string(), key, sqlite3_errmsg(db_));
        return false;
    }
    return true;
}

std::vector<std::string> PreferenceStore::Keys() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::string> keys;
    if (memory_) {
        for (const auto& [key, value] : *memory_)
            if (!value.Text().empty()) keys.push_back(key);
        return keys;
    }
    // BINARY collation orders like std::string's operator<.
    Statement select(db_, "SELECT key FROM prefs WHERE value <> '' ORDER BY key");
    if (!select.Ok()) {
        LogError("preference store {}: listing keys failed: {}", file_.string(), sqlite3_errmsg(db_));
        return keys;
    }
    int rc;
    while ((rc = select.Step()) == SQLITE_ROW) keys.push_back(select.Column(0));
    // After an error partway, the keys read so far are still returned.
    if (rc != SQLITE_DONE) {
        LogError("preference store {}: listing keys failed: {}", file_.string(), sqlite3_errmsg(db_));
    }
    return keys;
}

bool PreferenceStore::IntegrityOk() const {
    std::lock_guard<std::mutex> lock(mutex_);
    if (memory_) return true;  // nothing on disk to damage
    Statement check(db_, "PRAGMA quick_check");
    if (!check.Ok()) {
        LogError("preference store {}: quick_check failed: {}", file_.string(), sqlite3_errmsg(db_));
        return false;
    }
    std::vector<std::string> rows;
    int rc;
    while ((rc = check.Step()) == SQLITE_ROW) rows.push_back(check.Column(0));
    if (rc != SQLITE_DONE) {
        LogError("preference store {}: quick_check failed: {}", file_.string(), sqlite3_errmsg(db_));
        return false;
    }
    // A sound file gives exactly one row, "ok"; otherwise the rows describe problems, and the
    // first is logged.
    if (rows.size() == 1 && rows.front() == "ok") return true;
    LogError("preference store {}: quick_check found problems: {}", file_.string(),
             rows.empty() ? std::string("(no answer)") : rows.front());
    return false;
}

fs::path PreferenceStore::FileIn(const fs::path& dataDir) { return dataDir / "prefs.sqlite"; }

fs::path DefaultDataDir() {
    // A variable set to "" counts as unset: with XDG_DATA_HOME="" and HOME="/home/u" the result is
    // /home/u/.local/share/cardmire.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return fs::path(xdg) / "cardmire";
    if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".local" / "share" / "cardmire";
    return fs::path(".") / "cardmire-data";
}

}  // namespace eng

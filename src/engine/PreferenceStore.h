#pragma once
// The key-value preference store: key to string, backed by one SQLite file.
// Every write is one transaction; an empty string reads as absent.
// InMemory() is the same store without a file (a fresh install: the bot, tests, a file that
// could not be opened): a plain sorted map that answers exactly as the file-backed one, and
// costs nothing to make.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct sqlite3;

namespace eng {

// A value to store: its text, or the way to write its text. A file-backed store writes it at
// once; an in-memory store keeps the way until the key is first read, so a record that is saved
// again and again and never read back (a bot game's run) is never turned into text. Copies share
// the one text, written once. Used by one store at a time (its lock guards the writing).
class StoredValue {
public:
    StoredValue() = default;
    StoredValue(std::string text);
    StoredValue(const char* text) : StoredValue(std::string(text)) {}
    // `write` must give the same text whenever it is called.
    static StoredValue Deferred(std::function<std::string()> write);

    const std::string& Text() const;  // written on the first call; "" for none

private:
    struct Shared {
        std::function<std::string()> write;  // empty once the text is written
        std::string text;
    };
    std::shared_ptr<Shared> shared_;  // null: no text
};

class PreferenceStore {
public:
    // Opens (or creates) the store file. Throws std::runtime_error only when no file can
    // be opened at all; callers fall back to InMemory().
    explicit PreferenceStore(const std::filesystem::path& file);
    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    static std::unique_ptr<PreferenceStore> InMemory();

    std::optional<std::string> Get(const std::string& key) const;  // nullopt for missing or ""
    bool Has(const std::string& key) const { return Get(key).has_value(); }
    bool Set(const std::string& key, const std::string& value);     // false (and logged) on failure
    bool SetMany(const std::vector<std::pair<std::string, std::string>>& values);  // one transaction
    bool SetManyValues(const std::vector<std::pair<std::string, StoredValue>>& values);  // the same
    bool Delete(const std::string& key);
    std::vector<std::string> Keys() const;  // sorted; keys holding "" are absent and not listed

    // True when SQLite's quick check of the file answers "ok" (no corruption found).
    bool IntegrityOk() const;

    const std::filesystem::path& File() const { return file_; }

    // Where the store file lives: dataDir/prefs.sqlite.
    static std::filesystem::path FileIn(const std::filesystem::path& dataDir);

private:
    PreferenceStore();
    bool Exec(const char* sql, const std::string& what) const;  // caller holds mutex_
    template <class Rows>
    bool SetRows(const Rows& values);
    std::filesystem::path file_;
    sqlite3* db_ = nullptr;
    // Set only for an in-memory store, which has no database. Keys order as SQLite's BINARY
    // collation orders them (byte by byte, as std::string does).
    std::unique_ptr<std::map<std::string, StoredValue>> memory_;
    mutable std::mutex mutex_;  // one connection, used by one call at a time
};

// $XDG_DATA_HOME/cardmire, else $HOME/.local/share/cardmire, else ./cardmire-data.
std::filesystem::path DefaultDataDir();

}  // namespace eng

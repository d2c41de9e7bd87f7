// The SQLite preference store: write, reopen, read back; "" reads as absent; SetMany is one
// transaction; a committed value survives the writer being killed mid-write. Opening it at
// start-up: which stores are copied to the backups, and a store still in its write-ahead log.
#include "engine/Log.h"
#include "engine/PreferenceStore.h"
#include "engine/StoreOpener.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include <csignal>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using eng::PreferenceStore;

namespace {

// A fresh directory per test, removed afterwards.
class TempDir {
public:
    // The name joins the process id, a counter that rises with each instance and the running
    // test's name, so two directories in one test, or two test processes side by side, do not
    // collide. Outside a running test there is no test info, and "x" stands in for the name.
    TempDir() {
        static std::atomic<int> counter{0};
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        path_ = fs::temp_directory_path() /
                ("cardmire-store-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" +
                 (info ? std::string(info->name()) : std::string("x")));
        // Process ids come round again, so a run that was killed before its destructor may have
        // left a directory of this very name. Emptying it first keeps old stores out of the test.
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TempDir() {
        // The error_code overload reports a failed removal instead of throwing; an exception
        // leaving a destructor would end the whole test program.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// A second, raw connection to the same file, for looking under the store and injecting faults.
class RawDb {
public:
    // EXPECT rather than ASSERT, because ASSERT returns from the function it stands in and does
    // not compile in a constructor.
    explicit RawDb(const fs::path& file) { EXPECT_EQ(sqlite3_open(file.c_str(), &db_), SQLITE_OK); }
    ~RawDb() { sqlite3_close(db_); }
    void Exec(const char* sql) {
        char* error = nullptr;
        // A failed ASSERT leaves only Exec, not the test that called it. The message pointer is
        // still null when the statement succeeded, hence the check before printing.
        ASSERT_EQ(sqlite3_exec(db_, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    }
    // Gives the first column of the first row as text. A statement that does not compile, a result
    // without rows and an SQL NULL all come back as "", so compare the answer with text that is
    // not empty.
    std::string Scalar(const char* sql) {
        sqlite3_stmt* stmt = nullptr;
        std::string out;
        if (sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW) {
            if (auto* text = sqlite3_column_text(stmt, 0)) out = reinterpret_cast<const char*>(text);
        }
        // The text belongs to the statement, so it is copied into the result before this call.
        // Finalizing a null statement does nothing, which covers a failed prepare.
        sqlite3_finalize(stmt);
        return out;
    }

private:
    sqlite3* db_ = nullptr;
};

// Makes every insert of the key "bad" fail inside SQLite.
void InjectFailureOnKeyBad(const fs::path& file) {
    // The store must have been opened on this file before, since the trigger needs the prefs
    // table. A trigger is part of the schema, so it outlives this connection and also acts on the
    // store's open one. RAISE(ABORT) undoes only the failing statement; taking back earlier writes
    // of the same transaction is left to the store.
    RawDb raw(file);
    raw.Exec(
        "CREATE TRIGGER fail_bad BEFORE INSERT ON prefs WHEN NEW.key = 'bad' "
        "BEGIN SELECT RAISE(ABORT, 'injected failure'); END");
}

}  // namespace

TEST(StoreTest, WriteReopenReadBack) {
    TempDir dir;
    const fs::path file = PreferenceStore::FileIn(dir.path() / "nested" / "data");
    EXPECT_EQ(file.filename(), "prefs.sqlite");
    const std::string json = R"({"gold":12,"name":"Ada \"the\" bold","list":[1,2,3]})";
    {
        PreferenceStore store(file);  // creates the parent directories
        EXPECT_EQ(store.File(), file);
        EXPECT_TRUE(store.Set("playerData", json));
        EXPECT_TRUE(store.Set("settingsData", "{}"));
        EXPECT_TRUE(store.Set("settingsData", R"({"sound":true})"));  // replaces
        EXPECT_EQ(store.Get("playerData"), json);
    }
    ASSERT_TRUE(fs::exists(file));
    // The first store was closed at the end of the block, so these values can only come from the
    // file.
    PreferenceStore again(file);
    EXPECT_EQ(again.Get("playerData"), json);
    EXPECT_EQ(again.Get("settingsData"), R"({"sound":true})");
    EXPECT_EQ(again.Get("gameData"), std::nullopt);
    EXPECT_EQ(again.Keys(), (std::vector<std::string>{"playerData", "settingsData"}));
    EXPECT_TRUE(again.IntegrityOk());
}

TEST(StoreTest, OpensInWalModeWithTheDocumentedTable) {
    TempDir dir;
    const fs::path file = PreferenceStore::FileIn(dir.path());
    { PreferenceStore store(file); EXPECT_TRUE(store.Set("k", "v")); }
    RawDb raw(file);
    // WAL mode is recorded in the database file itself, so a connection that never asked for it
    // reports it too.
    EXPECT_EQ(raw.Scalar("PRAGMA journal_mode"), "wal");
    EXPECT_EQ(raw.Scalar("SELECT value FROM prefs WHERE key = 'k'"), "v");
}

TEST(StoreTest, EmptyStringReadsAsAbsent) {
    TempDir dir;
    PreferenceStore store(PreferenceStore::FileIn(dir.path()));
    EXPECT_TRUE(store.Set("gameData", "x"));
    EXPECT_TRUE(store.Has("gameData"));
    EXPECT_TRUE(store.Set("gameData", ""));
    EXPECT_EQ(store.Get("gameData"), std::nullopt);
    EXPECT_FALSE(store.Has("gameData"));
    EXPECT_TRUE(store.Keys().empty());
    // Stored, not dropped: the row is there with an empty value.
    RawDb raw(store.File());
    // The store is still open here; a second connection sees its committed rows all the same. The
    // count tells an empty value from a missing row, which Get and Has report alike.
    EXPECT_EQ(raw.Scalar("SELECT count(*) FROM prefs WHERE key = 'gameData' AND value = ''"), "1");
}

TEST(StoreTest, MissingKeyAndDelete) {
    auto store = PreferenceStore::InMemory();
    EXPECT_EQ(store->File(), ":memory:");
    EXPECT_EQ(store->Get("nothing"), std::nullopt);
    EXPECT_TRUE(store->Delete("nothing"));  // deleting an absent key is not a failure
    EXPECT_TRUE(store->Set("a", "1"));
    EXPECT_TRUE(store->Set("b", "2"));
    EXPECT_TRUE(store->Delete("a"));
    EXPECT_EQ(store->Get("a"), std::nullopt);
    EXPECT_EQ(store->Get("b"), "2");
    EXPECT_EQ(store->Keys(), std::vector<std::string>{"b"});
    EXPECT_TRUE(store->IntegrityOk());
}

TEST(StoreTest, KeysAreSortedAndValuesAreBytes) {
    auto store = PreferenceStore::InMemory();
    for (const char* key : {"zeta", "Alpha", "alpha", "beta"}) EXPECT_TRUE(store->Set(key, std::string(key) + "!"));
    // Byte order, not dictionary order: "A" is 0x41 and "a" is 0x61, so "Alpha" comes before
    // "alpha" and both before "beta".
    EXPECT_EQ(store->Keys(), (std::vector<std::string>{"Alpha", "alpha", "beta", "zeta"}));
    // The length is given because the text holds a zero byte: a, 0, b and the two bytes of an
    // accented letter make 5. Without it the string would end after "a", and a store that cuts at
    // the zero would pass unnoticed.
    const std::string odd("a\0b\xc3\xa9", 5);
    EXPECT_TRUE(store->Set("odd", odd));
    EXPECT_EQ(store->Get("odd"), odd);
}

TEST(StoreTest, SetManyWritesEveryPair) {
    TempDir dir;
    const fs::path file = PreferenceStore::FileIn(dir.path());
    {
        PreferenceStore store(file);
        EXPECT_TRUE(store.Set("playerData", "old"));
        // One call both replaces a key that exists and inserts two that do not.
        EXPECT_TRUE(store.SetMany({{"settingsData", "s"}, {"playerData", "p"}, {"ownedCardsData", "o"}}));
        EXPECT_TRUE(store.SetMany({}));
    }
    PreferenceStore again(file);
    EXPECT_EQ(again.Get("settingsData"), "s");
    EXPECT_EQ(again.Get("playerData"), "p");
    EXPECT_EQ(again.Get("ownedCardsData"), "o");
}

TEST(StoreTest, SetManyWritesNothingWhenOnePairFails) {
    TempDir dir;
    const fs::path file = PreferenceStore::FileIn(dir.path());
    PreferenceStore store(file);
    ASSERT_TRUE(store.Set("a", "old"));
    InjectFailureOnKeyBad(file);

    eng::LogCapture log;
    // The failing key stands third, so pairs on both sides of it are tested: "a" must return to
    // its old value, "b" must vanish again and "c" must not be written.
    EXPECT_FALSE(store.SetMany({{"a", "new"}, {"b", "2"}, {"bad", "x"}, {"c", "3"}}));
    EXPECT_EQ(store.Get("a"), "old");
    EXPECT_EQ(store.Get("b"), std::nullopt);
    EXPECT_EQ(store.Get("c"), std::nullopt);
    EXPECT_EQ(store.Keys(), std::vector<std::string>{"a"});
    // The capture began after the setup, so exactly one line names the key for this one failed
    // call.
    EXPECT_EQ(log.Count("key bad"), 1u) << ::testing::PrintToString(log.Lines());
    EXPECT_TRUE(log.Contains("injected failure"));

    // The connection is usable afterwards: the failed transaction was rolled back.
    EXPECT_TRUE(store.SetMany({{"b", "2"}, {"c", "3"}}));
    EXPECT_EQ(store.Keys(), (std::vector<std::string>{"a", "b", "c"}));
}

TEST(StoreTest, SetFailureIsLoggedWithKeyAndReturnsFalse) {
    TempDir dir;
    const fs::path file = PreferenceStore::FileIn(dir.path());
    PreferenceStore store(file);
    InjectFailureOnKeyBad(file);
    eng::LogCapture log;
    EXPECT_FALSE(store.Set("bad", "x"));
    EXPECT_EQ(store.Get("bad"), std::nullopt);
    EXPECT_TRUE(log.Contains("key bad"));
    EXPECT_TRUE(log.Contains("injected failure"));
    EXPECT_TRUE(store.Set("good", "y"));
}

TEST(StoreTest, ConstructorThrowsOnlyWhenNoStoreCanBeOpened) {
    TempDir dir;
    // Parent "directory" is a regular file: nothing can be created there.
    const fs::path blocker = dir.path() / "blocker";
    std::ofstream(blocker) << "not a directory";
    eng::LogCapture log;
    EXPECT_THROW(PreferenceStore(blocker / "prefs.sqlite"), std::runtime_error);

    // A file that is not a database at all.
    const fs::path garbage = dir.path() / "garbage.sqlite";
    // The temporary stream is closed at the end of this statement, so all 4096 bytes are in the
    // file before the store opens it. SQLite does not look at the content on opening, only when a
    // statement first needs it, so the constructor has to go that far to throw here.
    std::ofstream(garbage) << std::string(4096, 'x');
    // The braces matter: with parentheses this would declare a new variable called garbage instead
    // of opening the file.
    EXPECT_THROW(PreferenceStore{garbage}, std::runtime_error);
    EXPECT_TRUE(log.Contains(garbage.string()));
}

TEST(StoreTest, DefaultDataDirFollowsXdgThenHome) {
    // Copies the value, since a later setenv may invalidate the pointer from getenv, and keeps an
    // unset variable apart from an empty one so that each can be put back as it was.
    auto saved = [](const char* name) -> std::optional<std::string> {
        const char* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    const auto xdg = saved("XDG_DATA_HOME");
    const auto home = saved("HOME");

    ::setenv("XDG_DATA_HOME", "/tmp/xdg", 1);
    ::setenv("HOME", "/home/someone", 1);
    EXPECT_EQ(eng::DefaultDataDir(), fs::path("/tmp/xdg/cardmire"));
    ::setenv("XDG_DATA_HOME", "", 1);
    // An empty XDG_DATA_HOME counts as unset, so the path is built from HOME; with neither
    // variable, the directory is relative to the working directory.
    EXPECT_EQ(eng::DefaultDataDir(), fs::path("/home/someone/.local/share/cardmire"));
    ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(eng::DefaultDataDir(), fs::path("/home/someone/.local/share/cardmire"));
    ::unsetenv("HOME");
    EXPECT_EQ(eng::DefaultDataDir(), fs::path("./cardmire-data"));

    // The checks above are EXPECT, so a failed one still gets here and later tests in this process
    // find their environment unchanged.
    auto restore = [](const char* name, const std::optional<std::string>& v) {
        if (v) ::setenv(name, v->c_str(), 1);
        else ::unsetenv(name);
    };
    restore("XDG_DATA_HOME", xdg);
    restore("HOME", home);
}

TEST(StoreTest, CommittedValueSurvivesSigkillOfTheWriter) {
    TempDir dir;
    const fs::path file = PreferenceStore::FileIn(dir.path());
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);

    // No store is open at the fork, because an SQLite connection must not be carried into a child
    // process. The child opens its own, and the parent opens one only after the child is gone.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Child: never returns into the test framework.
        ::close(fds[0]);
        // Every way out of the child is _exit, which runs no destructors: an ordinary return would
        // let the child's copy of TempDir delete the directory the parent still needs. The codes 2
        // to 5 show in the parent's failure messages.
        try {
            PreferenceStore store(file);
            if (!store.Set("committed", "intact")) ::_exit(2);
            const char ready = 'r';
            // Sent only after Set has returned true, so once the parent reads this byte the value
            // must survive anything.
            if (::write(fds[1], &ready, 1) != 1) ::_exit(3);
            const std::string big(8192, 'v');
            // Ends the child by itself should the parent die before killing it.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            for (long i = 0; std::chrono::steady_clock::now() < deadline; ++i) {
                // The keys repeat after a hundred rounds, so round 250 rewrites key50 and the
                // number of rows stays bounded.
                store.Set("key" + std::to_string(i % 100), big + std::to_string(i));
                // Both keys get the same number in one transaction, so unequal values afterwards
                // would mean half a transaction was kept. If the kill comes before the first pair,
                // both are absent and still equal.
                store.SetMany({{"a", std::to_string(i)}, {"b", std::to_string(i)}});
            }
        } catch (...) {
            ::_exit(4);
        }
        ::_exit(5);  // the parent should have killed us long before
    }

    ::close(fds[1]);
    char ready = 0;
    // Blocks until the first commit is reported. The parent has closed its own writing end, so a
    // child that dies early gives end of file and 0 here instead of a wait without end.
    const ssize_t got = ::read(fds[0], &ready, 1);
    ::close(fds[0]);
    if (got == 1) std::this_thread::sleep_for(std::chrono::milliseconds(150));  // let it write for a while
    ::kill(child, SIGKILL);
    int status = 0;
    // The child is reaped before got is checked, so a failure there leaves no process behind.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_EQ(got, 1) << "the writer did not report its first commit (exit status " << status << ")";
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "writer ended on its own: " << status;

    PreferenceStore store(file);
    EXPECT_EQ(store.Get("committed"), "intact");
    EXPECT_TRUE(store.IntegrityOk());
    // Whatever transaction was cut off, the pairs written together are still equal.
    EXPECT_EQ(store.Get("a"), store.Get("b"));
}

// ---- opening at start-up ------------------------------------------------------------------

TEST(StoreTest, OnlyAStoreHoldingNewSavesIsCopiedToTheBackups) {
    TempDir dir;
    const fs::path file = PreferenceStore::FileIn(dir.path());
    const fs::path backup1 = eng::BackupFileOf(file, 1);
    const fs::path backup2 = eng::BackupFileOf(file, 2);
    const std::string first = R"({"gold":1})", second = R"({"gold":2})", third = R"({"gold":3})";
    // Each row is one start over the same files, and the expected backups carry over from row to
    // row, so the order is part of the test. After the last row, the third save is in backup 1,
    // the second in backup 2, and the first is gone.
    struct Start {
        const char* what;
        std::vector<std::pair<std::string, std::string>> writtenBefore;  // during the session before
        std::optional<std::string> backup1, backup2;                      // "playerData" of each backup after it
    };
    const Start starts[] = {
        {"a new store: nothing to copy", {}, std::nullopt, std::nullopt},
        {"no saves yet: nothing to copy", {{"settingsData", ""}}, std::nullopt, std::nullopt},
        {"saves: the first backup", {{"playerData", first}}, first, std::nullopt},
        {"unchanged: nothing is pushed out", {}, first, std::nullopt},
        {"changed: the backups move on", {{"playerData", second}}, second, first},
        {"every document removed: the backups are left alone", {{"playerData", ""}}, second, first},
        {"and at the start after", {}, second, first},
        {"saves again", {{"playerData", third}}, third, second},
    };
    for (const Start& start : starts) {
        SCOPED_TRACE(start.what);
        if (!start.writtenBefore.empty()) {
            // The temporary store is closed at the end of the statement, as a finished session
            // would leave it, before the opener sees the file.
            EXPECT_TRUE(PreferenceStore(file).SetMany(start.writtenBefore));
        }
        const auto opened = eng::OpenPreferenceStore(dir.path());
        EXPECT_FALSE(opened.opening.damaged);
        // Both paths are listed from the first start on, when neither holds a document yet, so a
        // listed path does not mean there is something to restore.
        EXPECT_EQ(opened.opening.backups, (std::vector<fs::path>{backup1, backup2}));
        EXPECT_EQ(eng::StoredValueIn(backup1, "playerData"), start.backup1);
        EXPECT_EQ(eng::StoredValueIn(backup2, "playerData"), start.backup2);
    }
}

TEST(StoreTest, StoreWhoseSavesAreStillInItsWriteAheadLogIsNotTakenForAnEmptyOne) {
    // What a killed process leaves: the documents committed to the log, not yet to the file.
    TempDir dir;
    const fs::path live = dir.path() / "live";
    const fs::path crashed = dir.path() / "crashed";
    fs::create_directories(crashed);
    const fs::path file = PreferenceStore::FileIn(crashed);
    {
        // The backup holds a different amount of gold, so the final check can tell whether the
        // opener kept the store (2) or fell back to the backup (1).
        PreferenceStore backup(eng::BackupFileOf(file, 1));
        ASSERT_TRUE(backup.Set("playerData", "{\"gold\":1}"));
    }
    {
        PreferenceStore store(PreferenceStore::FileIn(live));
        ASSERT_TRUE(store.Set("playerData", "{\"gold\":2}"));
        // Both copies must be made while the store is open: when the last connection closes,
        // SQLite moves the log into the main file and deletes it.
        fs::copy_file(store.File(), file);
        fs::copy_file(store.File().string() + "-wal", file.string() + "-wal");
    }
    // Checks the setup: even with the log beside it, the main file alone must show no saves, or
    // the test would prove nothing.
    ASSERT_EQ(eng::StoredValueIn(file, "playerData"), std::nullopt) << "the file alone already holds the saves";

    const auto opened = eng::OpenPreferenceStore(crashed);
    EXPECT_FALSE(opened.opening.damaged);
    EXPECT_FALSE(opened.opening.setAsideAs.has_value());
    EXPECT_EQ(opened.store->Get("playerData"), "{\"gold\":2}");
}

TEST(StoreTest, TheInMemoryStoreAnswersAsTheDatabaseDoes) {
    // The in-memory store is a map, not SQLite: the same writes must read back the same way,
    // empty values absent and keys in the database's byte order (bytes above 0x7F after ASCII).
    auto memory = PreferenceStore::InMemory();
    // Goes through the file constructor, so this one is a real SQLite database, unlike the store
    // from InMemory.
    PreferenceStore database(fs::path(":memory:"));
    const std::string high("\xc3\xa9t\xc3\xa9", 5);
    for (PreferenceStore* store : {memory.get(), &database}) {
        EXPECT_TRUE(store->Set("b", "1"));
        EXPECT_TRUE(store->SetMany({{"a", "2"}, {"ab", "3"}, {high, "4"}, {"B", "5"}, {"empty", ""}}));
        EXPECT_TRUE(store->Set("b", "6"));
        EXPECT_TRUE(store->Delete("a"));
    }
    EXPECT_EQ(memory->Keys(), database.Keys());
    // The first bytes are 0x42, 0x61, 0x62 and 0xC3. Comparing them as signed characters would
    // make 0xC3 negative and put that key first.
    EXPECT_EQ(memory->Keys(), (std::vector<std::string>{"B", "ab", "b", high}));
    for (const std::string& key : std::vector<std::string>{"a", "ab", "b", "B", "empty", "missing", high})
        EXPECT_EQ(memory->Get(key), database.Get(key)) << key;
}

TEST(StoreTest, ADeferredValueIsWrittenOnceWhenFirstReadInMemoryAndAtOnceInAFile) {
    int writes = 0;
    // Each call makes a separate value with its own pending writing; copies of one value share
    // theirs, which is why the in-memory part calls this once and uses the result for two keys.
    const auto deferred = [&writes] {
        return eng::StoredValue::Deferred([&writes] {
            ++writes;
            return std::string("run");
        });
    };

    // In memory: nothing is written until a key is read; the two keys share one writing.
    auto memory = PreferenceStore::InMemory();
    const eng::StoredValue value = deferred();
    EXPECT_TRUE(memory->SetManyValues({{"gameData", value}, {"gameData.good", value}, {"plain", "text"}}));
    EXPECT_EQ(writes, 0);
    EXPECT_EQ(memory->Get("gameData"), "run");
    EXPECT_EQ(memory->Get("gameData.good"), "run");
    EXPECT_EQ(memory->Keys(), (std::vector<std::string>{"gameData", "gameData.good", "plain"}));
    EXPECT_EQ(writes, 1);
    EXPECT_TRUE(memory->Set("gameData", "newer"));  // a later write replaces one key only
    EXPECT_EQ(memory->Get("gameData"), "newer");
    EXPECT_EQ(memory->Get("gameData.good"), "run");

    // A file: written in the transaction, readable by the next process.
    TempDir dir;
    const fs::path file = PreferenceStore::FileIn(dir.path());
    writes = 0;
    EXPECT_TRUE(PreferenceStore(file).SetManyValues({{"gameData", deferred()}}));
    // Nothing has read the key yet, so the count shows that storing to a file ran the callback by
    // itself.
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(PreferenceStore(file).Get("gameData"), "run");
}

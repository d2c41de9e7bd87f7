// Saved progress survives what a phone or a desktop does to files: a document that no longer
// reads, a writer killed in the middle of saving, a full disk, a read-only folder, a failed
// transaction, and a store file that is damaged as a whole.
#include "core/SaveLoadManager.h"
#include "core/SaveSessions.h"
#include "engine/Log.h"
#include "engine/PreferenceStore.h"
#include "engine/StoreOpener.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <csignal>
#include <grp.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using Read = SafeDocumentStore::ReadResult;
using namespace saves_test;

namespace {

// Runs `body` in a forked child and answers its report: what it wrote to the pipe, and its exit
// status. The child never returns into the test framework.
struct ChildReport {
    // When the pipe or the fork fails, this holds the reason instead of a report from the child.
    std::string text;
    // The raw status from waitpid, so it must be read through WIFEXITED and WEXITSTATUS. The -1 of
    // a failed setup does not count as a normal exit, so callers that check WIFEXITED first stop
    // there.
    int status = 0;
};

// The body fills the string it is given and returns the exit code. It works on the child's copy of
// memory, so what it changes in captured variables is lost to the parent; only the report, the
// status and changes to files come back.
template <class Body>
ChildReport InChild(Body body) {
    int fds[2];
    if (::pipe(fds) != 0) return {"pipe failed", -1};
    const pid_t child = ::fork();
    if (child < 0) return {"fork failed", -1};
    if (child == 0) {
        ::close(fds[0]);
        // Expectations that fail in the child would not reach the parent's test result, which is
        // why the bodies signal each failed step with its own exit code.
        int code = 0;
        std::string report;
        try {
            code = body(report);
        } catch (const std::exception& e) {
            report += std::string("exception: ") + e.what();
            // Differs from the codes the bodies in these tests return, so an exception can be told
            // from a failed step.
            code = 90;
        }
        const char* data = report.data();
        size_t left = report.size();
        // A write to a pipe may take only part of the data, so the loop goes on from where the
        // last one stopped.
        while (left > 0) {
            const ssize_t n = ::write(fds[1], data, left);
            if (n <= 0) break;
            data += n;
            left -= static_cast<size_t>(n);
        }
        ::_exit(code);
    }
    ::close(fds[1]);
    // The parent has closed its own write end by now; otherwise read would not see the end of the
    // data. It also drains the pipe before waiting, since a child with a report larger than the
    // pipe's buffer blocks until someone reads.
    ChildReport out;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0) out.text.append(buffer, static_cast<size_t>(n));
    ::close(fds[0]);
    ::waitpid(child, &out.status, 0);
    return out;
}

}  // namespace

// ---- documents that no longer read ------------------------------------------------------

TEST(SaveSafetyTest, CorruptPlayerDataFallsBackToTheLastGoodCopy) {
    TempDir dir;
    WriteProgress(dir.path(), 500, 20);
    // Cut off inside the string value of gold, as a half-written document would be.
    const std::string garbage = R"({"slimeLevel":1,"gold":"5)";
    {
        // The inner scope ends this store before the session opens the same file. Only the
        // document itself is replaced; the copy under playerData.good stays as WriteProgress left
        // it.
        eng::PreferenceStore raw(eng::PreferenceStore::FileIn(dir.path()));
        raw.Set("playerData", garbage);
    }

    eng::LogCapture log;
    Session s(dir.path());
    SaveLoadManager& m = *s.manager;
    m.LoadPlayerData();
    EXPECT_EQ(m.playerData.gold, 500);
    EXPECT_EQ(m.playerData.gem, 20);
    EXPECT_TRUE(log.Contains("saved document playerData cannot be read")) << ::testing::PrintToString(log.Lines());
    EXPECT_TRUE(log.Contains("restored from its last good copy"));
    ASSERT_TRUE(m.recoveredNotice.has_value());
    EXPECT_NE(m.recoveredNotice->find("restored from the last good copy"), std::string::npos);
    // Taking the notice hands it over once and clears it, so the player is not told twice.
    EXPECT_EQ(m.TakeRecoveredNotice().has_value(), true);
    EXPECT_FALSE(m.recoveredNotice.has_value());

    eng::PreferenceStore& store = *s.opened.store;
    EXPECT_EQ(store.Get("playerData.unreadable"), garbage);  // kept for inspection
    // Looks at the stored text and not only at the manager's memory: the recovery has to be
    // written back.
    EXPECT_EQ(SaveDataFromText<PlayerData>(store.Get("playerData").value_or("")).gold, 500);

    // The store was put right: the next start reads cleanly and says nothing.
    Session again(dir.path());
    again.manager->LoadPlayerData();
    EXPECT_EQ(again.manager->playerData.gold, 500);
    EXPECT_FALSE(again.manager->recoveredNotice.has_value());
}

// Damages one document at a time but loads all four, so a recovery that disturbs one of the other
// documents shows up too.
TEST(SaveSafetyTest, EveryDocumentRecoversItsLastGoodCopy) {
    struct Case {
        const char* key;
        const char* badText;
    };
    // Two of the texts are not JSON at all. The other two are well-formed JSON whose contents do
    // not fit the document, which has to count as unreadable as well.
    const Case cases[] = {
        {"settingsData", R"({"soundOption":"loud"})"},
        {"playerData", "\x01\x02 binary"},
        {"gameData", R"({"coin":12,)"},
        {"ownedCardsData", R"({"cardDataList":{"Strike":1}})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        TempDir dir;
        WriteProgress(dir.path(), 640, 33);
        std::string before;
        {
            // The intact text is remembered before it is replaced, so the recovered document can
            // be compared with it character by character.
            eng::PreferenceStore raw(eng::PreferenceStore::FileIn(dir.path()));
            before = raw.Get(c.key).value_or("");
            raw.Set(c.key, c.badText);
        }
        Session s(dir.path());
        SaveLoadManager& m = *s.manager;
        m.LoadSettingsData();
        m.LoadPlayerData();
        m.LoadGameData();
        const auto cards = m.LoadOwnedCardsData({}, nullptr);
        EXPECT_EQ(m.settingsSaveData.languageString, "german");
        EXPECT_EQ(m.playerData.gold, 640);
        ASSERT_TRUE(m.gameData.has_value());
        // WriteProgress gives the run a tenth of the gold, so 640 gold comes with 64 coins, just
        // as 500 comes with 50 in the other tests.
        EXPECT_EQ(m.gameData->coin, 64);
        // Stops the test if the list has another size, because the next check indexes into it.
        ASSERT_EQ(cards.size(), 1u);
        EXPECT_EQ(cards[0].copyCount, 33);
        EXPECT_EQ(s.opened.store->Get(c.key), before);
        EXPECT_EQ(s.opened.store->Get(std::string(c.key) + ".unreadable"), c.badText);
        EXPECT_TRUE(m.recoveredNotice.has_value());
    }
}

// Covers two ways to have no good copy: for the player data the copy is there but broken, for the
// run it is gone.
TEST(SaveSafetyTest, WithoutAGoodCopyTheDocumentStartsOverLoudlyAndTheBadTextIsKept) {
    TempDir dir;
    WriteProgress(dir.path(), 500, 20);
    {
        eng::PreferenceStore raw(eng::PreferenceStore::FileIn(dir.path()));
        raw.Set("playerData", "{broken");
        raw.Set("playerData.good", "{also broken");
        // Valid JSON, but an array where the run document is an object, so it must be refused as
        // well.
        raw.Set("gameData", "[]");
        raw.Delete("gameData.good");
    }
    eng::LogCapture log;
    Session s(dir.path());
    s.manager->LoadPlayerData();
    s.manager->LoadGameData();
    // Comparing the texts compares all the fields that are saved, without naming them here.
    EXPECT_EQ(SaveDataToText(s.manager->playerData), SaveDataToText(PlayerData{}));
    EXPECT_FALSE(s.manager->gameData.has_value());
    EXPECT_TRUE(log.Contains("no good copy of saved document playerData can be read"));
    ASSERT_TRUE(s.manager->recoveredNotice.has_value());
    EXPECT_NE(s.manager->recoveredNotice->find("start over"), std::string::npos);
    eng::PreferenceStore& store = *s.opened.store;
    EXPECT_EQ(store.Get("playerData.unreadable"), "{broken");
    EXPECT_EQ(store.Get("gameData.unreadable"), "[]");
    EXPECT_FALSE(store.Has("gameData"));  // no run to continue, not a broken one
    // Unlike the run, which is removed, the player data is stored again with its default values.
    EXPECT_EQ(store.Get("playerData"), SaveDataToText(PlayerData{}));
}

// ---- crashes and failed writes ----------------------------------------------------------

TEST(SaveSafetyTest, KilledWriterNeverLeavesAMixOfOldAndNewDocuments) {
    // 200 saves in all, made by writers that are killed at random moments and restarted on the
    // same file, until the last one finishes.
    TempDir dir;
    constexpr int kSaves = 200;
    // Bounds both the saves a writer reports before it is killed and the length of the last,
    // undisturbed run.
    constexpr int kMostSavesPerWriter = 12;
    // Must not be zero: the shifts and XORs below would then return zero forever.
    uint32_t rng = 0x9E3779B9u;  // fixed, so a failure repeats
    // A xorshift generator. Only the parent calls it, so the sequence does not depend on how far a
    // child got before it was killed.
    auto next = [&rng] {
        rng ^= rng << 13;
        rng ^= rng >> 17;
        rng ^= rng << 5;
        return rng;
    };

    // Each save writes one counter into all three documents; the writer goes on from the
    // counter it finds stored.
    auto writer = [&](int signalFd) {
        Session s(dir.path());
        SaveLoadManager& m = *s.manager;
        m.LoadPlayerData();
        m.LoadGameData();
        // The first writer starts on an empty folder and finds no run, and a save needs one to
        // carry the counter.
        if (!m.gameData) m.gameData.emplace();
        int counter = m.playerData.gold;
        // The link captures the counter by reference, so each save asks for the snapshot and gets
        // the current value. The coins and the relic carry the counter itself, which the check
        // later compares with the gold.
        m.links.player = [&] {
            SaveLoadManager::PlayerSnapshot p;
            p.coin = counter;
            p.currentHp = counter % 70;
            p.relics = {RelicData(RelicType::KUNAI, counter)};
            return std::optional(p);
        };
        // Sixty cards make the run document larger, and one slot changes with each save: counter
        // 61 writes "Strike61" into slot 1.
        std::vector<std::string> deck(60, "Strike");
        m.links.runDeck = [&] { return std::optional(deck); };
        while (counter < kSaves) {
            ++counter;
            m.playerData.gold = counter;
            m.playerData.gem = counter;
            s.owned[0].copyCount = counter;
            deck[static_cast<size_t>(counter) % deck.size()] = "Strike" + std::to_string(counter);
            if (!m.SaveGameData()) return 3;
            // Sent only after the save has returned success, so the ticks the parent counts stand
            // for finished saves.
            const char tick = 't';
            if (::write(signalFd, &tick, 1) != 1) return 4;
        }
        return 0;
    };

    // What a crash may leave: every document reads, all three carry one counter, and no
    // committed save went missing.
    int lastCounter = 0;
    // Opens the store as a normal start would, after the writer is gone. A fatal failure in here
    // leaves only this lambda, so the caller has to ask for it afterwards.
    auto check = [&](const std::string& when) {
        SCOPED_TRACE(when);
        const auto opened = eng::OpenPreferenceStore(dir.path());
        EXPECT_TRUE(opened.opening.persistent);
        // A killed writer must not make the file look damaged, or the store would be replaced by a
        // backup.
        EXPECT_FALSE(opened.opening.damaged);
        eng::PreferenceStore& store = *opened.store;
        // The first pass checks the documents themselves, the second their good copies.
        for (const std::string suffix : {"", ".good"}) {
            const auto player = TrySaveDataFromText<PlayerData>(store.Get("playerData" + suffix).value_or(""));
            const auto run = TrySaveDataFromText<GameData>(store.Get("gameData" + suffix).value_or(""));
            const auto cards = TrySaveDataFromText<CardsData>(store.Get("ownedCardsData" + suffix).value_or(""));
            ASSERT_TRUE(player && run && cards) << "a document does not read" << suffix;
            EXPECT_EQ(run->coin, player->gold) << "the run and the player data are from different saves";
            EXPECT_EQ(cards->cardDataList.at(0).copyCount, player->gold);
            EXPECT_EQ(run->relicDataList.at(0).X, player->gold);
            EXPECT_GE(player->gold, lastCounter) << "a committed save was lost";
            // Raised after the first pass, so the good copies are measured against the counter
            // just read: they may not be older than the documents they back up.
            if (suffix.empty()) lastCounter = player->gold;
        }
        EXPECT_FALSE(store.Has("playerData.unreadable"));
    };

    const auto started = std::chrono::steady_clock::now();
    int kills = 0;
    // The cap on rounds ends the test even if the writers stop making progress.
    for (int round = 0; lastCounter < kSaves && round < 100; ++round) {
        // With 13 or more saves left the writer is killed; with 12 or fewer it runs to the end.
        // From 187 the next writer is still killed, from 188 it may finish.
        const bool kill = kSaves - lastCounter > kMostSavesPerWriter;
        // Gives 1 to 11. As a killed writer has at least 13 saves to make, it still has two or
        // more ahead of it after the last tick waited for.
        const int killAfter = 1 + static_cast<int>(next() % (kMostSavesPerWriter - 1));
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        // InChild does not fit here, because the parent has to follow the ticks while the writer
        // is still running.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            int code = 5;
            try {
                code = writer(fds[1]);
            } catch (...) {
                code = 6;
            }
            ::_exit(code);
        }
        ::close(fds[1]);
        int ticks = 0;
        char tick = 0;
        auto firstTick = std::chrono::steady_clock::now();
        auto lastTick = firstTick;
        while (!kill || ticks < killAfter) {
            // The read ends without a byte once the writer has exited, which is how the last round
            // leaves this loop.
            if (::read(fds[0], &tick, 1) != 1) break;
            lastTick = std::chrono::steady_clock::now();
            // Timing starts at the first tick, so the time to open and load the store is left out.
            // Five ticks span four saves, hence the division by ticks - 1 below.
            if (++ticks == 1) firstTick = lastTick;
        }
        if (kill) {
            // Anywhere within the next save: a random part of the time one save takes here.
            const auto perSave = ticks > 1 ? (lastTick - firstTick) / (ticks - 1) : std::chrono::milliseconds(2);
            // The random number is a share in thousandths: with 2 ms per save and a draw of 250,
            // the kill comes 0.5 ms after this point.
            const auto until = std::chrono::steady_clock::now() + perSave * static_cast<int>(next() % 1000) / 1000;
            // Spins instead of sleeping, since a sleep can overshoot by more than the short time
            // one save takes.
            while (std::chrono::steady_clock::now() < until) {
            }
            ::kill(child, SIGKILL);
        }
        ::close(fds[0]);
        int status = 0;
        // The writer must be gone before the check opens the file, so that no live process still
        // holds it.
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        if (kill) {
            // A writer that gave up on its own shows its exit code here instead of the signal, so
            // its failure is not taken for a kill.
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "writer status " << status;
            ++kills;
        } else {
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "writer status " << status;
        }
        check("round " + std::to_string(round) + (kill ? ", writer killed after " + std::to_string(ticks) + " saves"
                                                        : ", writer finished"));
        // Ends the test when an ASSERT inside the check failed, as that only returned from the
        // lambda.
        if (HasFatalFailure()) return;
    }
    EXPECT_EQ(lastCounter, kSaves);
    // Makes sure the run really was interrupted several times and did not pass on undisturbed
    // saves alone.
    EXPECT_GE(kills, 3);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
}

TEST(SaveSafetyTest, FailedTransactionKeepsTheEndOfRunAndTheRunTogether) {
    TempDir dir;
    WriteProgress(dir.path(), 500, 20);
    const fs::path file = eng::PreferenceStore::FileIn(dir.path());
    {
        // Every write of the run document fails inside SQLite.
        sqlite3* db = nullptr;
        // A separate plain connection is enough, because a trigger is stored in the database file
        // and so also applies to the session opened later.
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db,
                               "CREATE TRIGGER fail_run BEFORE INSERT ON prefs WHEN NEW.key = 'gameData' "
                               "BEGIN SELECT RAISE(ABORT, 'injected failure'); END",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    Session s(dir.path());
    SaveLoadManager& m = *s.manager;
    m.LoadPlayerData();
    m.LoadGameData();
    // Changed in memory only. The stored 500 must survive both failed saves below, while this
    // value must not get lost either.
    m.playerData.gold = 2000;
    eng::LogCapture log;
    EXPECT_FALSE(m.ResetGameData());
    EXPECT_TRUE(log.Contains("injected failure"));
    EXPECT_TRUE(log.Contains("saving the end of the run failed"));
    EXPECT_FALSE(m.SaveGameData());
    EXPECT_TRUE(log.Contains("saving the owned cards, the run and the player data failed"));

    // Neither the rewards nor the removal of the run happened: they cannot be claimed twice.
    eng::PreferenceStore& store = *s.opened.store;
    EXPECT_EQ(SaveDataFromText<PlayerData>(store.Get("playerData").value_or("")).gold, 500);
    EXPECT_EQ(SaveDataFromText<GameData>(store.Get("gameData").value_or("")).coin, 50);

    // Once writing works again, the rewards arrive together with the removal of the run.
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "DROP TRIGGER fail_run", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    // No second call to ResetGameData is needed: the removal that failed before is made up for by
    // this save of the player data.
    EXPECT_TRUE(m.SavePlayerData());
    EXPECT_EQ(SaveDataFromText<PlayerData>(store.Get("playerData").value_or("")).gold, 2000);
    EXPECT_FALSE(store.Has("gameData"));
}

TEST(SaveSafetyTest, FullDiskIsReportedAndTheStoredDocumentsStayIntact) {
    TempDir dir;
    WriteProgress(dir.path(), 500, 20);
    const fs::path file = eng::PreferenceStore::FileIn(dir.path());

    // Runs in a child because the ignored signal and the file size limit apply to the whole
    // process and would affect the tests that follow.
    const ChildReport report = InChild([&](std::string& out) {
        ::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails with EFBIG instead
        Session s(dir.path());
        SaveLoadManager& m = *s.manager;
        m.LoadPlayerData();
        m.LoadGameData();
        uintmax_t largest = 0;
        // Measured after the session has opened and loaded, so that files created by opening the
        // store count as well.
        for (const auto& entry : fs::directory_iterator(dir.path())) largest = std::max(largest, entry.file_size());
        // The disk is full: no file grows more than a little past what it holds now.
        const rlimit limit{static_cast<rlim_t>(largest + 16 * 1024), RLIM_INFINITY};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 10;
        // The names alone come to about 329 KB, far beyond the 16 KB of room left, so the save has
        // to hit the limit.
        for (int i = 0; i < 20000; ++i) s.owned.emplace_back("Card number " + std::to_string(i), true);
        m.playerData.gold = 9999;
        eng::LogCapture log;
        if (m.SaveGameData()) return 11;
        if (!log.Contains("saving the owned cards, the run and the player data failed")) return 12;
        for (const auto& line : log.Lines()) out += line + "\n";
        // The same connection still reads the previous documents.
        if (SaveDataFromText<PlayerData>(s.opened.store->Get("playerData").value_or("")).gold != 500) return 13;
        return 0;
    });
    ASSERT_TRUE(WIFEXITED(report.status)) << report.status << "\n" << report.text;
    ASSERT_EQ(WEXITSTATUS(report.status), 0) << report.text;
    EXPECT_NE(report.text.find("disk"), std::string::npos) << report.text;  // SQLite's own words

    // The limit ended with the child, so this session opens the file under normal conditions and
    // sees what the failed save left behind.
    Session after(dir.path());
    after.manager->LoadPlayerData();
    after.manager->LoadGameData();
    const auto cards = after.manager->LoadOwnedCardsData({}, nullptr);
    EXPECT_EQ(after.manager->playerData.gold, 500);
    EXPECT_EQ(after.manager->gameData->coin, 50);
    EXPECT_EQ(cards.size(), 1u);
    // A refused save is no damage, so the next start has nothing to recover and nothing to
    // announce.
    EXPECT_FALSE(after.manager->recoveredNotice.has_value());
}

TEST(SaveSafetyTest, ReadOnlyFolderShowsTheProgressAndRefusesEverySave) {
    TempDir dir;
    const fs::path data = dir.path() / "data";
    WriteProgress(data, 321, 7);
    const fs::path file = eng::PreferenceStore::FileIn(data);
    const std::string bytesBefore = FileBytes(file);
    constexpr uid_t kNobody = 65534;
    // Permission bits do not hold root back, so without the change of user the folder would still
    // be writable.
    const bool root = ::geteuid() == 0;
    if (root) {
        // Root writes anywhere; the child drops to an ordinary user who owns the folder.
        for (const auto& entry : fs::recursive_directory_iterator(data)) {
            ASSERT_EQ(::chown(entry.path().c_str(), kNobody, kNobody), 0);
        }
        // The iterator lists what is inside the folder but not the folder itself.
        ASSERT_EQ(::chown(data.c_str(), kNobody, kNobody), 0);
    }
    // Without write permission on the folder no file can be created in it, including the side
    // files SQLite needs for writing.
    fs::permissions(data, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                              fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);

    const ChildReport report = InChild([&](std::string& out) {
        // The groups go first and the user last, because after setuid the process may no longer
        // change its groups. Code 77 tells the parent to skip the test.
        if (root && (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) return 77;
        eng::LogCapture log;
        Session s(data);
        SaveLoadManager& m = *s.manager;
        if (s.opened.opening.persistent) return 20;
        m.LoadPlayerData();
        if (m.playerData.gold != 321) return 21;
        m.playerData.gold = 999;
        // Gives the manager a run to save, so the refusal below is not just a matter of having
        // none.
        m.gameData.emplace();
        if (m.SaveGameData()) return 22;
        if (m.SavePlayerData()) return 23;
        if (!m.recoveredNotice || m.recoveredNotice->find("cannot be saved") == std::string::npos) return 24;
        for (const auto& line : log.Lines()) out += line + "\n";
        return 0;
    });
    // Comes before the skip and the assertions, so the folder is writable again whichever way the
    // test ends.
    fs::permissions(data, fs::perms::owner_all, fs::perm_options::add);
    if (WIFEXITED(report.status) && WEXITSTATUS(report.status) == 77) GTEST_SKIP() << "cannot drop root here";
    ASSERT_TRUE(WIFEXITED(report.status)) << report.status;
    ASSERT_EQ(WEXITSTATUS(report.status), 0) << report.text;
    EXPECT_NE(report.text.find("cannot be written"), std::string::npos) << report.text;
    EXPECT_NE(report.text.find("the player data not saved"), std::string::npos) << report.text;

    // Compared before the next session opens the file, as a start with write access may touch it.
    EXPECT_EQ(FileBytes(file), bytesBefore);
    Session after(data);
    after.manager->LoadPlayerData();
    EXPECT_EQ(after.manager->playerData.gold, 321);
}

// ---- a damaged store file ---------------------------------------------------------------

TEST(SaveSafetyTest, DamagedStoreFileIsSetAsideAndTheNewestBackupTakesItsPlace) {
    struct Case {
        const char* name;
        std::streamoff offset;
        size_t length;
    };
    // The first case destroys the 100-byte header that marks an SQLite file. The second leaves it
    // whole and overwrites bytes 4096 to 12287, so the file still looks like a database and the
    // damage must be found by checking its contents.
    const Case cases[] = {
        {"header overwritten (not a database)", 0, 100},
        {"table pages overwritten (quick check fails)", 4096, 8192},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path file = eng::PreferenceStore::FileIn(dir.path());
        WriteProgress(dir.path(), 450, 9);
        { Session backupMade(dir.path()); }  // a clean start copies the file as backup1
        ASSERT_TRUE(fs::exists(eng::BackupFileOf(file, 1)));
        // A leftover write-ahead log could supply its own versions of the damaged pages and hide
        // the damage.
        ASSERT_FALSE(fs::exists(file.string() + "-wal"));
        Overwrite(file, c.offset, std::string(c.length, '\xA5'));
        // Read before the session starts, because opening moves the damaged file away and puts the
        // backup under its name.
        const std::string damagedBytes = FileBytes(file);

        eng::LogCapture log;
        Session s(dir.path());
        EXPECT_TRUE(s.opened.opening.damaged);
        EXPECT_TRUE(s.opened.opening.restoredFromBackup);
        EXPECT_TRUE(s.opened.opening.persistent);
        ASSERT_TRUE(s.opened.opening.setAsideAs.has_value());
        EXPECT_EQ(FileBytes(*s.opened.opening.setAsideAs), damagedBytes);  // kept, byte for byte
        EXPECT_TRUE(log.Contains("is damaged"));
        s.manager->LoadPlayerData();
        EXPECT_EQ(s.manager->playerData.gold, 450);
        // Checks that the store now in use is the sound one and not the damaged file.
        EXPECT_TRUE(s.opened.store->IntegrityOk());
        ASSERT_TRUE(s.manager->recoveredNotice.has_value());
        EXPECT_NE(s.manager->recoveredNotice->find("restored from the most recent backup"), std::string::npos);
    }
}

TEST(SaveSafetyTest, DamagedStoreFileWithoutBackupStartsFreshAndSaysSo) {
    TempDir dir;
    const fs::path file = eng::PreferenceStore::FileIn(dir.path());
    WriteProgress(dir.path(), 450, 9);
    std::error_code ec;
    // The error code form does not throw, so it makes no difference whether a backup was made.
    fs::remove(eng::BackupFileOf(file, 1), ec);
    Overwrite(file, 0, std::string(100, 'x'));

    Session s(dir.path());
    EXPECT_TRUE(s.opened.opening.damaged);
    EXPECT_FALSE(s.opened.opening.restoredFromBackup);
    ASSERT_TRUE(s.opened.opening.setAsideAs.has_value());
    EXPECT_TRUE(fs::exists(*s.opened.opening.setAsideAs));
    s.manager->LoadPlayerData();
    // The gold of new player data: neither the 450 nor anything else is read out of the damaged
    // file.
    EXPECT_EQ(s.manager->playerData.gold, 0);
    ASSERT_TRUE(s.manager->recoveredNotice.has_value());
    EXPECT_NE(s.manager->recoveredNotice->find("starts fresh"), std::string::npos);
    // The new file works and is saved to.
    EXPECT_TRUE(s.manager->SavePlayerData());
    EXPECT_TRUE(s.opened.store->IntegrityOk());
}

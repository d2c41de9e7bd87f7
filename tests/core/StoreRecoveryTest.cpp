// A store that no longer holds the player's progress is never taken for a new player while a
// backup still does, and no start, however many in a row, leaves the player without a readable
// copy of the progress.
#include "core/SaveLoadManager.h"
#include "core/SaveSessions.h"
#include "engine/PreferenceStore.h"
#include "engine/StoreOpener.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace saves_test;

namespace {

constexpr int kGold = 450;  // the progress in the backups
constexpr const char* kUnreadable = "{\"gold\":\"lots";

fs::path StoreFile(const fs::path& dir) { return eng::PreferenceStore::FileIn(dir); }

// The progress, and a clean start that copies it as backup1.
void ProgressWithBackup(const fs::path& dir) {
    WriteProgress(dir, kGold, 9);
    Session backupMade(dir);
    ASSERT_TRUE(fs::exists(eng::BackupFileOf(StoreFile(dir), 1)));
}

void MakeEmpty(const fs::path& dir) { std::ofstream(StoreFile(dir), std::ios::trunc); }

void ReplaceWithDatabase(const fs::path& dir, const char* sql) {
    fs::remove(StoreFile(dir));
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(StoreFile(dir).c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

void SpoilPlayerData(const fs::path& dir) {
    eng::PreferenceStore raw(StoreFile(dir));
    raw.SetMany({{"playerData", kUnreadable}, {"playerData.good", kUnreadable}});
}

// One start of the game as far as the saves go: the store opened, every document read.
struct Start {
    int gold = -1;
    std::optional<int> coin;  // the run's, when one is stored
    std::optional<std::string> notice;
    std::optional<std::string> unreadablePlayerData;
};

Start StartGame(const fs::path& dir) {
    Session s(dir);
    SaveLoadManager& m = *s.manager;
    m.LoadSettingsData();
    m.LoadPlayerData();
    m.LoadGameData();
    const std::vector<Card> noDefinitions;
    m.LoadOwnedCardsData({}, &noDefinitions);
    Start start;
    start.gold = m.playerData.gold;
    if (m.gameData) start.coin = m.gameData->coin;
    start.notice = m.TakeRecoveredNotice();
    start.unreadablePlayerData = s.opened.store->Get("playerData.unreadable");
    return start;
}

// The gold of the player data a file not in use holds in readable form, if any.
std::optional<int> ReadableGold(const fs::path& file) {
    for (const char* key : {"playerData", "playerData.good"}) {
        const auto text = eng::StoredValueIn(file, key);
        if (!text) continue;
        if (auto player = TrySaveDataFromText<PlayerData>(*text)) return player->gold;
    }
    return std::nullopt;
}

// The files the opener set aside, by name, with their bytes.
std::map<fs::path, std::string> SetAsideFiles(const fs::path& dir) {
    std::map<fs::path, std::string> files;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        const bool setAside = name.find(".no-saves-") != std::string::npos || name.find(".damaged-") != std::string::npos;
        if (setAside && name.find("-wal") == std::string::npos && name.find("-shm") == std::string::npos) {
            files[entry.path()] = FileBytes(entry.path());
        }
    }
    return files;
}

bool SomeBackupHoldsGold(const fs::path& dir, int gold) {
    for (int i = 1; i <= 2; ++i) {
        if (ReadableGold(eng::BackupFileOf(StoreFile(dir), i)) == gold) return true;
    }
    return false;
}

}  // namespace

TEST(StoreRecoveryTest, WhatThePlayerKeepsAndIsToldAfterEachStart) {
    using Prepare = std::function<void(const fs::path&)>;
    struct Case {
        const char* name;
        Prepare before;           // the history of the data folder
        Prepare spoil;            // what happened to the store file since
        bool spoiledAgain;        // ... and again before the second start
        int gold;                 // what the player has after each start
        std::optional<int> coin;  // the run the player continues
        const char* notice;       // part of what the player is told at a spoiled start; null: nothing
        bool setAside;            // the spoiled file is kept beside the store
        bool badTextKept;         // the unreadable player data is kept in the store
    };
    const Prepare nothing = [](const fs::path&) {};
    const char* kFileRestored = "restored from the most recent backup";
    const Case cases[] = {
        {"empty file", ProgressWithBackup, MakeEmpty, false, kGold, kGold / 10, kFileRestored, true, false},
        {"empty file at two starts in a row", ProgressWithBackup, MakeEmpty, true, kGold, kGold / 10, kFileRestored,
         true, false},
        {"another program's database", ProgressWithBackup,
         [](const fs::path& dir) {
             ReplaceWithDatabase(dir, "CREATE TABLE notes(id INTEGER PRIMARY KEY, text TEXT);"
                                      "INSERT INTO notes(text) VALUES('shopping list')");
         },
         false, kGold, kGold / 10, kFileRestored, true, false},
        {"a preference table with none of the game's documents", ProgressWithBackup,
         [](const fs::path& dir) {
             ReplaceWithDatabase(dir, "CREATE TABLE prefs(key TEXT PRIMARY KEY, value TEXT NOT NULL);"
                                      "INSERT INTO prefs VALUES('theme', 'dark')");
         },
         false, kGold, kGold / 10, kFileRestored, true, false},
        {"both copies of the player data unreadable, a backup readable",
         // The store moved on to 600 gold since the backup; only the backup's copy still reads.
         [](const fs::path& dir) {
             ProgressWithBackup(dir);
             WriteProgress(dir, 600, 9);
         },
         SpoilPlayerData, false, kGold, 60, "restored from a backup", false, true},
        {"both copies of the player data unreadable, no backup",
         [](const fs::path& dir) { WriteProgress(dir, 600, 9); }, SpoilPlayerData, false, 0, 60, "start over",
         false, true},
        {"a new player: no file, no backup", nothing, nothing, false, 0, std::nullopt, nullptr, false, false},
        {"an empty file and no backup", nothing, MakeEmpty, false, 0, std::nullopt, nullptr, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        c.before(dir.path());
        const bool hadBackup = SomeBackupHoldsGold(dir.path(), kGold);
        std::map<fs::path, std::string> setAsideBefore;
        for (int startNumber = 1; startNumber <= 2; ++startNumber) {
            SCOPED_TRACE("start " + std::to_string(startNumber));
            const bool spoiled = startNumber == 1 || c.spoiledAgain;
            if (spoiled) c.spoil(dir.path());
            const std::string spoiledBytes = FileBytes(StoreFile(dir.path()));

            const Start start = StartGame(dir.path());
            EXPECT_EQ(start.gold, c.gold);
            EXPECT_EQ(start.coin, c.coin);
            if (spoiled && c.notice) {
                EXPECT_NE(start.notice.value_or("").find(c.notice), std::string::npos) << start.notice.value_or("");
            } else {
                EXPECT_EQ(start.notice, std::nullopt);
            }
            if (c.badTextKept) {
                EXPECT_EQ(start.unreadablePlayerData, kUnreadable);  // also at the next start
            }

            // Nothing readable is lost: each set-aside file is exactly what was spoiled, the earlier
            // ones are untouched, and a backup still holds the progress it held.
            auto setAside = SetAsideFiles(dir.path());
            std::vector<std::string> added;
            for (const auto& [file, bytes] : setAside) {
                if (!setAsideBefore.contains(file)) added.push_back(bytes);
            }
            for (const auto& [file, bytes] : setAsideBefore) {
                EXPECT_EQ(setAside[file], bytes) << file;
            }
            EXPECT_EQ(added, spoiled && c.setAside ? std::vector<std::string>{spoiledBytes} : std::vector<std::string>{});
            if (hadBackup) {
                EXPECT_TRUE(SomeBackupHoldsGold(dir.path(), kGold));
            }
            setAsideBefore = std::move(setAside);
        }
    }
}

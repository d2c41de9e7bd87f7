#pragma once
// Helpers for tests of saves on a real store file: a fresh data folder per test, a manager set
// up over it as a process does at start, and a set of documents with recognisable numbers.
#include "core/SaveLoadManager.h"
#include "engine/PreferenceStore.h"
#include "engine/StoreOpener.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace saves_test {

namespace fs = std::filesystem;

class TempDir {
public:
    TempDir() {
        static std::atomic<int> counter{0};
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        path_ = fs::temp_directory_path() / ("cardmire-saves-" + std::to_string(::getpid()) + "-" +
                                             std::to_string(counter++) + "-" + (info ? info->name() : "x"));
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

inline std::string FileBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void Overwrite(const fs::path& file, std::streamoff offset, const std::string& bytes) {
    std::fstream io(file, std::ios::in | std::ios::out | std::ios::binary);
    io.seekp(offset);
    io.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A manager over a store file, as a process would set it up at start.
struct Session {
    explicit Session(const fs::path& dir) : opened(eng::OpenPreferenceStore(dir)) {
        manager = std::make_unique<SaveLoadManager>(*opened.store, nullptr, opened.opening);
        manager->links.ownedCards = [this] { return &owned; };
    }
    eng::OpenedStore opened;
    std::vector<CardData> owned = {CardData("Strike", true)};
    std::unique_ptr<SaveLoadManager> manager;
};

// A run the game can go on with, carrying `coin`.
inline GameData ContinuableRun(int coin) {
    GameData run;
    run.playerClass = Card::Class::KOBOLD;
    run.maxHp = 70;
    run.currentHp = 50;
    run.maxMana = 3;
    run.coin = coin;
    run.baseLibraryCardList = {"Strike", "Strike", "Defend"};
    return run;
}

// Writes a full set of documents with recognisable numbers: the player's gold and gems, the
// run's coins (a tenth of the gold) and the spare copies of the one owned card (the gems).
inline void WriteProgress(const fs::path& dir, int gold, int gem) {
    Session s(dir);
    SaveLoadManager& m = *s.manager;
    m.LoadSettingsData();
    m.settingsSaveData.languageString = "german";
    m.SaveSettingsData();
    m.LoadPlayerData();
    m.playerData.gold = gold;
    m.playerData.gem = gem;
    m.gameData = ContinuableRun(gold / 10);
    s.owned[0].copyCount = gem;
    ASSERT_TRUE(m.SaveGameData());
}

}  // namespace saves_test

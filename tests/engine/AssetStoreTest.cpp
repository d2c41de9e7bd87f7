// Asset data by folder and name: JSON and text assets, tolerant failures that name the asset,
// sorted listings, and names that may not leave the assets directory.
#include "engine/AssetStore.h"
#include "engine/Log.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace fs = std::filesystem;
using eng::AssetStore;

namespace {

// Each test gets its own base folder with the assets root inside it, so a file can lie just
// outside the root and still be cleared away with the rest.
class AssetStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        static std::atomic<int> counter{0};
        // The process id keeps test programs running at the same time apart, and the counter does
        // the same for tests within one process.
        base_ = fs::temp_directory_path() /
                ("cardmire-assets-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A process id can come round again, so a folder left by an earlier run is cleared before
        // the tree is written.
        fs::remove_all(base_);
        root_ = base_ / "assets";
        // Written out of order on purpose: List must not depend on the directory order.
        Write("Cards/Strike.json", R"({"name":"Strike","damage":6})");
        Write("Cards/Guard.json", R"({"name":"Guard","armour":5})");
        // The value after "damage" is left out, which makes this the one file in the tree that the
        // parser must reject.
        Write("Cards/Bad.json", R"({"name":"Bad", "damage": })");
        Write("Cards/Anger.json", R"({"name":"Anger"})");
        // Shares its base name with Anger.json, so a listing that only strips extensions would
        // give Anger twice.
        Write("Cards/Anger.txt", "Anger as text");
        Write("Cards/.keep", "");
        Write("Cards/Classes/Ironclad.json", R"({"class":"Ironclad"})");
        // The bare file and its .txt twin hold different words, so the text that comes back shows
        // which was read.
        Write("Languages/english", "english bare");
        Write("Languages/english.txt", "english txt");
        Write("Languages/french.txt", "bonjour");
        // The same file name exists outside the root with other content, so a load that escaped
        // would be visible in the result.
        Write("secret.json", R"({"inside":"root"})");
        // Outside the root: must never be reachable.
        std::ofstream(base_ / "secret.json") << R"({"outside":true})";
    }
    void TearDown() override {
        // The error_code overload reports a failed removal instead of throwing out of the
        // teardown.
        std::error_code ec;
        fs::remove_all(base_, ec);
    }
    // Creates the parent folders first, because opening a stream does not make them. The stream is
    // a temporary, so the file is closed and complete when the statement ends.
    void Write(const std::string& relative, const std::string& text) {
        const fs::path file = root_ / relative;
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }

    fs::path base_;
    fs::path root_;
};

}  // namespace

TEST_F(AssetStoreTest, LoadsJsonByFolderAndName) {
    AssetStore store(root_);
    EXPECT_EQ(store.Root(), root_);
    auto strike = store.LoadJson("Cards", "Strike");
    ASSERT_TRUE(strike.has_value());
    EXPECT_EQ((*strike)["damage"], 6);
    auto ironclad = store.LoadJson("Cards/Classes", "Ironclad");
    ASSERT_TRUE(ironclad.has_value());
    EXPECT_EQ((*ironclad)["class"], "Ironclad");
    // An empty folder name means the root itself.
    auto atRoot = store.LoadJson("", "secret");
    ASSERT_TRUE(atRoot.has_value());
    EXPECT_EQ((*atRoot)["inside"], "root");
}

TEST_F(AssetStoreTest, MissingAssetIsLoggedByNameAndAnsweredWithNullopt) {
    AssetStore store(root_);
    eng::LogCapture log;
    EXPECT_EQ(store.LoadJson("Cards", "Nope"), std::nullopt);
    // The message must carry folder and name as the caller gave them, and must come once for one
    // failed load.
    EXPECT_EQ(log.Count("Cards/Nope"), 1u) << ::testing::PrintToString(log.Lines());
    EXPECT_EQ(store.LoadText("Languages", "klingon"), std::nullopt);
    EXPECT_TRUE(log.Contains("Languages/klingon"));
    EXPECT_EQ(store.LoadJson("NoSuchFolder", "Strike"), std::nullopt);
    EXPECT_TRUE(log.Contains("NoSuchFolder/Strike"));
}

TEST_F(AssetStoreTest, MalformedJsonIsLoggedWithNameAndParserMessage) {
    AssetStore store(root_);
    eng::LogCapture log;
    EXPECT_EQ(store.LoadJson("Cards", "Bad"), std::nullopt);
    ASSERT_EQ(log.Count("Cards/Bad"), 1u) << ::testing::PrintToString(log.Lines());
    EXPECT_TRUE(log.Contains("parse error")) << ::testing::PrintToString(log.Lines());
    // The good ones beside it still load.
    EXPECT_TRUE(store.LoadJson("Cards", "Guard").has_value());
}

TEST_F(AssetStoreTest, TextAssetsPreferTheBareNameThenTxt) {
    AssetStore store(root_);
    // Both english and english.txt exist and the bare one wins; french exists only as french.txt,
    // so it shows the second choice.
    EXPECT_EQ(store.LoadText("Languages", "english"), "english bare");
    EXPECT_EQ(store.LoadText("Languages", "french"), "bonjour");
    EXPECT_TRUE(store.Exists("Languages", "french"));
    EXPECT_TRUE(store.Exists("Cards", "Strike"));
    EXPECT_TRUE(store.Exists("Cards/Classes", "Ironclad"));
    EXPECT_FALSE(store.Exists("Cards", "Nope"));
    EXPECT_FALSE(store.Exists("Cards", "Classes"));  // a folder is not an asset
}

TEST_F(AssetStoreTest, ListIsSortedDeduplicatedAndFlat) {
    AssetStore store(root_);
    // The folder holds seven entries but four names come back: the two Anger files count once, and
    // .keep and the Classes folder are left out.
    EXPECT_EQ(store.List("Cards"), (std::vector<std::string>{"Anger", "Bad", "Guard", "Strike"}));
    EXPECT_EQ(store.List("Cards/Classes"), std::vector<std::string>{"Ironclad"});
    EXPECT_EQ(store.List("Languages"), (std::vector<std::string>{"english", "french"}));
    eng::LogCapture log;
    EXPECT_TRUE(store.List("Missing").empty());
}

TEST_F(AssetStoreTest, NamesMayNotLeaveTheRoot) {
    AssetStore store(root_);
    // Proves that the outside file can be reached through "..", so the empty answers below come
    // from a refusal and not from a missing file.
    ASSERT_TRUE(fs::exists(root_ / ".." / "secret.json"));
    eng::LogCapture log;
    EXPECT_EQ(store.LoadJson("..", "secret"), std::nullopt);
    EXPECT_EQ(store.LoadJson("Cards", "../../secret"), std::nullopt);
    EXPECT_EQ(store.LoadJson("Cards/../..", "secret"), std::nullopt);
    // Folder and name look harmless apart, but joined they spell the absolute path of the outside
    // file.
    EXPECT_EQ(store.LoadJson("/", (base_ / "secret").string().substr(1)), std::nullopt);
    // Joining a path with an absolute one drops the left side in std::filesystem, so an absolute
    // name would replace the root altogether.
    EXPECT_EQ(store.LoadJson("", (base_ / "secret").string()), std::nullopt);
    // Backslashes are ordinary characters in a POSIX file name, yet this spelling has to be
    // refused like the one with slashes.
    EXPECT_EQ(store.LoadJson("Cards\\..\\..", "secret"), std::nullopt);
    EXPECT_EQ(store.LoadText("..", "secret.json"), std::nullopt);
    EXPECT_FALSE(store.Exists("..", "secret"));
    EXPECT_TRUE(store.List("..").empty());
    EXPECT_EQ(store.LoadJson("Cards", ""), std::nullopt);
    // One refusal for each of the ten calls above: six LoadJson calls with a path that leads out,
    // one LoadText, one Exists, one List and the empty name. A call added above changes this
    // number.
    EXPECT_EQ(log.Count("refused"), 10u) << ::testing::PrintToString(log.Lines());
    EXPECT_TRUE(log.Contains("../../secret"));
}

TEST_F(AssetStoreTest, DefaultRootLooksNextToTheExecutableThenOneUp) {
    const fs::path fallback = base_ / "fallback";
    // bin/game with bin/assets
    fs::create_directories(base_ / "a" / "bin" / "assets");
    // The game file itself is never created, so only the folders around the given path decide the
    // answer.
    EXPECT_EQ(AssetStore::DefaultRoot(base_ / "a" / "bin" / "game", fallback), base_ / "a" / "bin" / "assets");
    // bin/game with ../assets
    fs::create_directories(base_ / "b" / "bin");
    fs::create_directories(base_ / "b" / "assets");
    // Here bin has no assets folder of its own, so the one beside bin is taken.
    EXPECT_EQ(AssetStore::DefaultRoot(base_ / "b" / "bin" / "game", fallback), base_ / "b" / "assets");
    // neither
    fs::create_directories(base_ / "c" / "bin");
    EXPECT_EQ(AssetStore::DefaultRoot(base_ / "c" / "bin" / "game", fallback), fallback);
    // An empty executable path also ends at the fallback.
    EXPECT_EQ(AssetStore::DefaultRoot({}, fallback), fallback);
}

TEST_F(AssetStoreTest, AnOverlayIsReadFirstAndItsFoldersListWithTheRoots) {
    // The overlay stands beside the root and not in it, so nothing in it can be found through the
    // root by accident.
    const fs::path overlay = base_ / "overlay";
    fs::create_directories(overlay / "Cards");
    std::ofstream(overlay / "Cards" / "Strike.json") << R"({"name":"Strike","damage":1})";
    std::ofstream(overlay / "Cards" / "Zap.json") << R"({"name":"Zap"})";
    AssetStore store(root_);
    store.SetOverlay(overlay);
    EXPECT_EQ((*store.LoadJson("Cards", "Strike"))["damage"], 1) << "the overlay's copy wins";
    EXPECT_EQ((*store.LoadJson("Cards", "Guard"))["armour"], 5) << "the rest still comes from the root";
    EXPECT_TRUE(store.Exists("Cards", "Zap"));
    // Strike is in both places and is listed once; Zap comes from the overlay alone and is sorted
    // in among the root's names.
    EXPECT_EQ(store.List("Cards"), (std::vector<std::string>{"Anger", "Bad", "Guard", "Strike", "Zap"}));
    EXPECT_EQ(store.List("Languages"), (std::vector<std::string>{"english", "french"}))
        << "a folder the overlay lacks lists the root's alone";
    eng::LogCapture log;
    // From the Cards folder of the overlay this path leads to the same outside secret.json as from
    // the root, so a check made on the root alone would let it through.
    EXPECT_FALSE(store.LoadJson("Cards", "../../secret"));  // the overlay keeps the same fences
}

// The content cache: one per pair of folders, never handed to a store on other folders, and
// each value made once however many threads ask for it at the same time.
#include "content/CardCatalog.h"
#include "engine/AssetStore.h"
#include "engine/ContentCache.h"
#include "engine/Log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Two card folders that hold different cards: Bite, Guard and four bad ones; none at all.
const fs::path kCards = fs::path(CARDMIRE_TEST_FIXTURES) / "cards";
const fs::path kNoCards = fs::path(CARDMIRE_TEST_FIXTURES) / "saves";

std::vector<std::string> Names(const std::vector<Card>& cards) {
    std::vector<std::string> names;
    for (const Card& c : cards) names.push_back(c.name);
    return names;
}

}  // namespace

TEST(ContentCacheTest, TheProcessKeepsOneCachePerPairOfFolders) {
    const auto cards = eng::ContentCache::Shared(kCards);
    EXPECT_EQ(cards, eng::ContentCache::Shared(kCards / ""));  // spelled alike
    EXPECT_NE(cards, eng::ContentCache::Shared(kNoCards));
    EXPECT_NE(cards, eng::ContentCache::Shared(kCards, kNoCards));
    EXPECT_TRUE(cards->IsFor(kCards, {}));
    EXPECT_FALSE(cards->IsFor(kCards, kNoCards));
}

TEST(ContentCacheTest, AStoreOnOtherFoldersIsNeverServedTheCachesContent) {
    auto cache = std::make_shared<eng::ContentCache>(kCards);
    eng::AssetStore cards(kCards);
    cards.UseCache(cache);
    ASSERT_EQ(Names(CardCatalog::LoadFolder(cards, "Cards")), (std::vector<std::string>{"Bite", "Guard"}));

    eng::AssetStore other(kNoCards);
    eng::LogCapture log;
    other.UseCache(cache);
    EXPECT_NE(other.Cache(), cache);
    EXPECT_TRUE(log.Contains("refused")) << ::testing::PrintToString(log.Lines());
    EXPECT_TRUE(CardCatalog::LoadFolder(other, "Cards").empty());

    // An overlay set later is other folders too: its cards are read, not the cached list.
    eng::AssetStore overlaid(kNoCards);
    overlaid.UseCache(std::make_shared<eng::ContentCache>(kNoCards));
    EXPECT_TRUE(CardCatalog::LoadFolder(overlaid, "Cards").empty());
    overlaid.SetOverlay(kCards);
    EXPECT_TRUE(overlaid.Cache()->IsFor(kNoCards, kCards));
    EXPECT_EQ(Names(CardCatalog::LoadFolder(overlaid, "Cards")), (std::vector<std::string>{"Bite", "Guard"}));
}

TEST(ContentCacheTest, ThreadsAskingAtOnceShareOneParseOfTheFiles) {
    eng::AssetStore alone(kCards);  // no cache: what one parse of the folder reads
    const auto expected = CardCatalog::LoadFolder(alone, "Cards");
    const auto readsOfOneParse = alone.DiskReads();
    ASSERT_GT(readsOfOneParse, 0u);

    auto cache = std::make_shared<eng::ContentCache>(kCards);
    constexpr int kThreads = 8;
    std::vector<std::unique_ptr<eng::AssetStore>> stores;  // one per thread, as each game has its own
    std::vector<std::shared_ptr<const std::vector<Card>>> got(kThreads);
    for (int i = 0; i < kThreads; ++i) {
        stores.push_back(std::make_unique<eng::AssetStore>(kCards));
        stores.back()->UseCache(cache);
    }
    {
        std::vector<std::jthread> threads;
        for (int i = 0; i < kThreads; ++i)
            threads.emplace_back([&, i] { got[i] = CardCatalog::SharedFolder(*stores[i], "Cards"); });
    }
    std::uint64_t reads = 0;
    for (int i = 0; i < kThreads; ++i) {
        EXPECT_EQ(got[i], got[0]) << "thread " << i << " was given a copy of its own";
        reads += stores[i]->DiskReads();
    }
    EXPECT_EQ(reads, readsOfOneParse) << "the folder was read more than once";
    EXPECT_EQ(Names(*got[0]), Names(expected));
}

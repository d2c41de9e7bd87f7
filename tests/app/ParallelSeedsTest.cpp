// Seeds played on several threads come back in seed order, however the threads finish, and a
// seed that throws stops the pool at its turn with every earlier seed handed on.
#include "app/ParallelSeeds.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

// Seed i finishes only once every later seed in its batch of `jobs` has: the threads finish in
// the reverse of seed order.
void WaitForLaterSeeds(int i, int jobs, std::vector<std::atomic<bool>>& finished) {
    const int batchEnd = (i / jobs + 1) * jobs;
    for (int later = i + 1; later < batchEnd && later < static_cast<int>(finished.size()); ++later)
        while (!finished[static_cast<size_t>(later)].load()) std::this_thread::yield();
}

}  // namespace

TEST(ParallelSeedsTest, ResultsAreHandedOnInSeedOrderOnTheCallingThread) {
    for (const int jobs : {1, 2, 5}) {
        constexpr int kSeeds = 20;
        std::vector<std::atomic<bool>> finished(kSeeds);
        std::vector<int> handed;
        const std::thread::id caller = std::this_thread::get_id();
        ParallelSeeds::Play<std::string>(
            kSeeds, jobs,
            [&](int i) {
                if (jobs > 1) WaitForLaterSeeds(i, jobs, finished);
                finished[static_cast<size_t>(i)] = true;
                return "seed " + std::to_string(i);
            },
            [&](int i, const std::string& result) {
                EXPECT_EQ(result, "seed " + std::to_string(i));
                EXPECT_EQ(std::this_thread::get_id(), caller);
                handed.push_back(i);
            });
        std::vector<int> expected(kSeeds);
        for (int i = 0; i < kSeeds; ++i) expected[static_cast<size_t>(i)] = i;
        EXPECT_EQ(handed, expected) << jobs << " jobs";
    }
}

TEST(ParallelSeedsTest, ASeedThatThrowsStopsThePoolAtItsTurn) {
    for (const int jobs : {1, 4}) {
        std::vector<int> handed;
        std::atomic<int> played{0};
        EXPECT_THROW(ParallelSeeds::Play<int>(
                         1000, jobs,
                         [&](int i) {
                             ++played;
                             if (i == 3) throw std::runtime_error("seed 3 broke");
                             return i;
                         },
                         [&](int i, int) { handed.push_back(i); }),
                     std::runtime_error);
        EXPECT_EQ(handed, (std::vector<int>{0, 1, 2})) << jobs << " jobs";
        // The threads stop soon after: they run at most a window ahead of the handing-on.
        EXPECT_LT(played.load(), 1000) << jobs << " jobs";
    }
}

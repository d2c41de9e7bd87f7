#pragma once
// The bot's seeds played on several threads, their results handed on in seed order: the lines
// a soak prints on N threads are the lines it prints on one, byte for byte.
//
//     ParallelSeeds::Play<FightResult>(fights, jobs,
//         [&](int i) { return PlayOneFight(options, options.seed + i, ...); },   // any thread
//         [&](int i, FightResult& r) { out << r.Line() << "\n"; });            // this thread, in order
//
// Each call of `play` runs wholly on one thread and makes its own game there (a game session is
// current per thread), so the games share nothing that changes. With one job everything runs on
// the calling thread, one seed after the other, as if there were no pool.
#include <functional>
#include <optional>
#include <vector>

namespace ParallelSeeds {

// The number of threads a machine runs at once (at least 1): the default of --jobs.
int DefaultJobs();

// Calls play(i) for every i in [0, count) on `jobs` threads, and hand(i) on the calling thread
// for i = 0, 1, 2... each as soon as play(i) has returned. At most `window` results wait for an
// earlier one, so a slow seed holds back memory, not the order. An exception thrown by play(i)
// is thrown again from here when i's turn comes (the threads stopped, every earlier i handed
// on); one thrown by hand(i) likewise ends the pool first.
void RunInOrder(int count, int jobs, int window, const std::function<void(int)>& play,
                const std::function<void(int)>& hand);

template <class Result, class PlayFn, class HandFn>
void Play(int count, int jobs, PlayFn&& play, HandFn&& hand) {
    const int window = 64 * (jobs > 1 ? jobs : 1);
    // Slot i % window is written by the one thread playing i and read after RunInOrder says so.
    std::vector<std::optional<Result>> slots(static_cast<size_t>(window));
    RunInOrder(
        count, jobs, window, [&](int i) { slots[static_cast<size_t>(i % window)].emplace(play(i)); },
        [&](int i) {
            std::optional<Result>& slot = slots[static_cast<size_t>(i % window)];
            hand(i, *slot);
            slot.reset();
        });
}

}  // namespace ParallelSeeds

#include "app/ParallelSeeds.h"

#include <sched.h>

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>

namespace ParallelSeeds {

int DefaultJobs() {
    // The cores this process may run on (a container or taskset may allow fewer than exist).
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (::sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) > 0) return CPU_COUNT(&allowed);
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

namespace {

// What the threads and the handing-on share, all of it under the one mutex.
struct Pool {
    explicit Pool(int window) : done(static_cast<size_t>(window)), errors(static_cast<size_t>(window)) {}
    std::mutex mutex;
    std::condition_variable changed;
    int next = 0;     // the next index to play
    int handed = 0;   // every index below it has been handed on
    bool stop = false;
    std::vector<char> done;  // by index % window: played, not yet handed on
    std::vector<std::exception_ptr> errors;
};

}  // namespace

void RunInOrder(int count, int jobs, int window, const std::function<void(int)>& play,
                const std::function<void(int)>& hand) {
    jobs = std::min(jobs, count);
    if (jobs <= 1) {
        for (int i = 0; i < count; ++i) {
            play(i);
            hand(i);
        }
        return;
    }
    window = std::max(window, jobs);
    Pool pool(window);
    auto slot = [window](int i) { return static_cast<size_t>(i % window); };
    auto work = [&] {
        for (;;) {
            int i = 0;
            {
                std::unique_lock lock(pool.mutex);
                // A thread never runs more than `window` ahead of the handing-on: slot i % window
                // is free again only once i - window has been handed on.
                pool.changed.wait(lock, [&] { return pool.stop || pool.next >= count || pool.next < pool.handed + window; });
                if (pool.stop || pool.next >= count) return;
                i = pool.next++;
            }
            std::exception_ptr error;
            try {
                play(i);
            } catch (...) {
                error = std::current_exception();
            }
            {
                std::lock_guard lock(pool.mutex);
                pool.done[slot(i)] = 1;
                pool.errors[slot(i)] = error;
            }
            pool.changed.notify_all();
        }
    };

    std::vector<std::thread> threads;
    auto finish = [&] {
        {
            std::lock_guard lock(pool.mutex);
            pool.stop = true;
        }
        pool.changed.notify_all();
        for (std::thread& t : threads) t.join();
    };
    try {
        for (int t = 0; t < jobs; ++t) threads.emplace_back(work);
        for (int i = 0; i < count; ++i) {
            std::exception_ptr error;
            {
                std::unique_lock lock(pool.mutex);
                pool.changed.wait(lock, [&] { return pool.done[slot(i)] != 0; });
                pool.done[slot(i)] = 0;
                error = std::exchange(pool.errors[slot(i)], nullptr);
            }
            if (error) std::rethrow_exception(error);
            hand(i);
            {
                std::lock_guard lock(pool.mutex);
                pool.handed = i + 1;
            }
            pool.changed.notify_all();
        }
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

}  // namespace ParallelSeeds

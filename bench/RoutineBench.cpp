// What the routine machinery itself costs, with bodies that do nothing: a scheduler with a
// fight's usual background of routines waiting on time, and
//   BM_RoutineStartFinish  a named routine started that ends at once (start, run, clean up);
//   BM_RoutineTimedWait    one that waits a tick, resumed by the next frame, then ends;
//   BM_RoutineFrameWaits   a frame of ten routines that wait for the next frame, each resumed;
//   BM_RoutineStopNamed    one that waits, stopped by its name.
// "allocs_per_op" counts heap allocations once warm (the first rounds fill the spare rooms).
#include "AllocationCounter.h"
#include "engine/Clock.h"
#include "engine/Routine.h"
#include "engine/Scheduler.h"
#include "engine/Timers.h"

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

eng::Routine EndsAtOnce() { co_return; }

eng::Routine WaitsOneTick() { co_await eng::Ticks{1}; }

eng::Routine WaitsForever() {
    for (;;) co_await eng::Seconds{1000.0f};
}

eng::Routine EveryFrame() {
    for (;;) co_await eng::NextFrame{};
}

// A scheduler on its own clock and timer heap, with eight routines waiting on time the way a
// fight's cards and enemies do.
struct Bench {
    eng::Clock clock;
    eng::Timers timers;
    eng::Scheduler routines{clock, &timers};
    Bench() {
        for (uint64_t owner = 1; owner <= 8; ++owner) routines.Start(WaitsForever(), owner, "Background");
    }
    void Frame() {
        clock.AdvanceTicks(1);
        routines.RunFrame();
        timers.Earliest(eng::TimeAxis::Scaled, [this](const eng::TimerEntry& e) { return routines.IsLiveTimer(e); });
    }
};

// Runs `op` once per benchmark iteration and reports the allocations it made once warm.
template <class Op>
void Measure(benchmark::State& state, Op&& op) {
    for (int i = 0; i < 64; ++i) op();
    long long allocs = 0, ops = 0;
    for (auto _ : state) {
        const long long before = benchalloc::Count();
        op();
        allocs += benchalloc::Count() - before;
        ++ops;
    }
    state.counters["allocs_per_op"] = static_cast<double>(allocs) / static_cast<double>(std::max(ops, 1LL));
}

void BM_RoutineStartFinish(benchmark::State& state) {
    Bench b;
    Measure(state, [&] { benchmark::DoNotOptimize(b.routines.Start(EndsAtOnce(), 42, "ProcessEffect")); });
}
BENCHMARK(BM_RoutineStartFinish);

void BM_RoutineTimedWait(benchmark::State& state) {
    Bench b;
    Measure(state, [&] {
        b.routines.Start(WaitsOneTick(), 42, "ProcessEffect");
        b.Frame();
    });
}
BENCHMARK(BM_RoutineTimedWait);

void BM_RoutineFrameWaits(benchmark::State& state) {
    Bench b;
    for (uint64_t owner = 100; owner < 110; ++owner) b.routines.Start(EveryFrame(), owner, "DelayedRefresh");
    Measure(state, [&] { b.Frame(); });
}
BENCHMARK(BM_RoutineFrameWaits);

void BM_RoutineStopNamed(benchmark::State& state) {
    Bench b;
    Measure(state, [&] {
        b.routines.Start(EveryFrame(), 42, "ShowCardInfo");
        b.routines.StopNamed(42, "ShowCardInfo");
    });
}
BENCHMARK(BM_RoutineStopNamed);

}  // namespace

BENCHMARK_MAIN();

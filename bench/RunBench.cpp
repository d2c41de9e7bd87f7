// Whole act-1 runs through the real boot, headless, with the idle-frame jump: the main menu's
// new run, every map node, fight and reward of act 1 until its boss is beaten or the player
// dies. Reports runs, fights and simulated frames per second of one core.
#include "app/RunAutoplay.h"

#include <benchmark/benchmark.h>

namespace {

void BM_ActOneRun(benchmark::State& state) {
    AutoplayOptions options;
    options.assets = CARDMIRE_BENCH_ASSETS;
    options.policy = Bot::Policy::GREEDY;
    options.stopAfterAct = 1;
    int seed = 1;
    double runs = 0, fights = 0, frames = 0;
    for (auto _ : state) {
        const RunResult r = PlayOneRun(options, seed, seed % 2 ? "KOBOLD" : "SLIME");
        ++seed;
        if (r.result == "FAIL") state.SkipWithError(r.Line().c_str());
        runs += 1;
        fights += r.fightsWon;
        frames += static_cast<double>(r.frames);
    }
    state.counters["runs_per_s"] = benchmark::Counter(runs, benchmark::Counter::kIsRate);
    state.counters["fights_per_s"] = benchmark::Counter(fights, benchmark::Counter::kIsRate);
    state.counters["frames_per_s"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
}

BENCHMARK(BM_ActOneRun)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();

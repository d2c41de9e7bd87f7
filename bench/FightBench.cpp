// Whole fights on the fixed step: a scripted fight frame by frame (every frame simulated), and
// the greedy bot with the idle-frame jump. Reports simulated frames, fights and player actions
// (card plays plus end turns) per second of one core, and heap allocations per fight.
#include "AllocationCounter.h"

#include "app/Autoplay.h"

#include <benchmark/benchmark.h>

namespace {

void RunFights(benchmark::State& state, bool clockJump) {
    AutoplayOptions options;
    options.assets = CARDMIRE_BENCH_ASSETS;
    options.policy = Bot::Policy::GREEDY;
    options.clockJump = clockJump;
    int seed = 1;
    double frames = 0, fights = 0, actions = 0;
    const long long allocationsBefore = benchalloc::Count();
    for (auto _ : state) {
        const char* cls = seed % 2 ? "KOBOLD" : "SLIME";
        const std::string encounter = "Act1_" + std::to_string(1 + seed % 4);
        FightResult r = PlayOneFight(options, seed++, cls, encounter);
        if (r.result == "FAIL") state.SkipWithError(r.Line().c_str());
        frames += static_cast<double>(r.frames);
        fights += 1;
        actions += r.cardsPlayed + r.endTurns;
    }
    state.counters["frames_per_s"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
    state.counters["fights_per_s"] = benchmark::Counter(fights, benchmark::Counter::kIsRate);
    state.counters["actions_per_s"] = benchmark::Counter(actions, benchmark::Counter::kIsRate);
    state.counters["allocs_per_fight"] = static_cast<double>(benchalloc::Count() - allocationsBefore) / fights;
}

void BM_ScriptedFightEveryFrame(benchmark::State& state) { RunFights(state, false); }
void BM_GreedyBotFight(benchmark::State& state) { RunFights(state, true); }

BENCHMARK(BM_ScriptedFightEveryFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_GreedyBotFight)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();

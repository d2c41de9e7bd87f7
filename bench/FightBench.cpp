// Whole fights through the real boot, each a game of its own built inside the timing: the
// greedy bot over the soak's seeds and encounters, every fight's line (result, turns, health,
// cards and event-log hash) checked against the golden soak files, once with the clock jumping
// to the next timer and once stepping every tick. Reports simulated frames, fights and player
// actions (card plays plus end turns) per second of one core, and heap allocations per fight: in all,
// from the first player turn on, and per player action from there. Logs as `--autoplay` does:
// warnings only on stderr, every debug line kept in memory and written to a log file in blocks.
#include "AllocationCounter.h"

#include "app/Autoplay.h"
#include "engine/Log.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct GoldenFight {
    int seed = 0;
    std::string playerClass, encounter, line;
};

// "seed=1000 class=KOBOLD encounter=Act1_1 result=WIN ... hash=..." (the summary line is not a fight).
std::vector<GoldenFight> ReadGolden() {
    std::vector<GoldenFight> fights;
    for (const char* cls : {"SLIME", "KOBOLD"}) {
        std::ifstream in(std::string(CARDMIRE_BENCH_GOLDEN) + "/soak_greedy_" + cls + ".txt");
        for (std::string line; std::getline(in, line);) {
            if (line.rfind("seed=", 0) != 0) continue;
            GoldenFight f;
            f.line = line;
            std::istringstream words(line);
            for (std::string word; words >> word;) {
                const size_t eq = word.find('=');
                const std::string key = word.substr(0, eq), value = eq == std::string::npos ? "" : word.substr(eq + 1);
                if (key == "seed") f.seed = std::stoi(value);
                else if (key == "class") f.playerClass = value;
                else if (key == "encounter") f.encounter = value;
            }
            fights.push_back(std::move(f));
        }
    }
    return fights;
}

// The bot's log settings (app/AppMain.cpp), with the file in a folder of the bench's own.
void LogAsTheBotDoes() {
    static const bool done = [] {
        eng::InitLogging(std::filesystem::temp_directory_path() / "cardmire-fightbench", /*quietStderr=*/true,
                         eng::LogFlush::Buffered);
        return true;
    }();
    (void)done;
}

void RunFights(benchmark::State& state, bool clockJump) {
    LogAsTheBotDoes();
    static const std::vector<GoldenFight> golden = ReadGolden();
    if (golden.empty()) {
        state.SkipWithError("no golden soak files under " CARDMIRE_BENCH_GOLDEN);
        return;
    }
    AutoplayOptions options;
    options.assets = CARDMIRE_BENCH_ASSETS;
    options.policy = Bot::Policy::GREEDY;
    options.clockJump = clockJump;
    // The fight's own allocations are those from its first player turn on (the boot, the main
    // menu, the map and the encounter's set-up come before); its teardown counts with them.
    long long enteredAt = 0;
    options.onFightEntered = [&] { enteredAt = benchalloc::Count(); };
    size_t next = 0;
    double frames = 0, fights = 0, actions = 0;
    long long afterSetUp = 0;
    const long long allocationsBefore = benchalloc::Count();
    for (auto _ : state) {
        const GoldenFight& want = golden[next++ % golden.size()];
        enteredAt = benchalloc::Count();
        FightResult r = PlayOneFight(options, want.seed, want.playerClass, want.encounter);
        afterSetUp += benchalloc::Count() - enteredAt;
        if (r.Line() != want.line) {
            state.SkipWithError(("not the golden fight:\n  want " + want.line + "\n  got  " + r.Line()).c_str());
            break;
        }
        frames += static_cast<double>(r.frames);
        fights += 1;
        actions += r.cardsPlayed + r.endTurns;
    }
    state.counters["frames_per_s"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
    state.counters["fights_per_s"] = benchmark::Counter(fights, benchmark::Counter::kIsRate);
    state.counters["actions_per_s"] = benchmark::Counter(actions, benchmark::Counter::kIsRate);
    state.counters["allocs_per_fight"] = static_cast<double>(benchalloc::Count() - allocationsBefore) / fights;
    state.counters["allocs_after_setup_per_fight"] = static_cast<double>(afterSetUp) / fights;
    state.counters["allocs_per_action"] = static_cast<double>(afterSetUp) / actions;
}

void BM_GreedyBotFightEveryTick(benchmark::State& state) { RunFights(state, false); }
void BM_GreedyBotFight(benchmark::State& state) { RunFights(state, true); }

BENCHMARK(BM_GreedyBotFightEveryTick)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_GreedyBotFight)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();

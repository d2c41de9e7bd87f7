// One frame tick of a busy scene: 1,000 entities with an Update, 200 running tweens and 100
// routines waiting on time. Reports the cost of a frame of the engine itself, and the heap
// allocations a frame makes ("allocs_per_frame").
//
// BM_QuietFightFrame: a frame of a fight in which nothing happens (the player's turn, a full
// hand, five enemies with statuses, no input), headless (/0) and with the fight screen built
// without a window (/1), to show what a frame costs when nothing changes.
#include "AllocationCounter.h"
#include "app/GameHost.h"
#include "engine/Engine.h"
#include "engine/Game.h"
#include "engine/Log.h"
#include "fight/BoardManager.h"
#include "fight/Enemy.h"
#include "fight/GameManager.h"
#include "fight/PlayerManager.h"
#include "presentation/FightScreen.h"

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

struct Spinner : eng::Component {
    float angle = 0.0f;
    void Update() override { angle += 0.5f; }
};

eng::Routine Waiter() {
    for (;;) co_await eng::Seconds{0.25f};
}

void BM_FrameTick(benchmark::State& state) {
    GameHost host({.assets = CARDMIRE_BENCH_ASSETS});  // nothing built on it: the engine alone
    eng::Engine& engine = host.Engine();
    std::vector<eng::Entity*> entities;
    for (int i = 0; i < 1000; ++i) {
        auto& e = engine.world.Create("e" + std::to_string(i));
        e.Add<Spinner>();
        e.Screen().position = {static_cast<float>(i % 1080), static_cast<float>(i % 1920)};
        entities.push_back(&e);
    }
    for (int i = 0; i < 100; ++i) engine.StartRoutine(*entities[static_cast<size_t>(i)], Waiter());
    int flip = 0;
    auto restartTweens = [&] {
        flip = 1 - flip;
        for (int i = 0; i < 200; ++i) {
            auto& so = entities[static_cast<size_t>(i)]->Screen();
            engine.tweens.Move(so, {flip ? 500.0f : 100.0f, 300.0f}, 10.0f, eng::Ease::Linear);
        }
    };
    restartTweens();
    int frame = 0;
    long long allocs = 0;
    for (auto _ : state) {
        const long long before = benchalloc::Count();
        engine.Tick(1.0f / 60.0f);
        allocs += benchalloc::Count() - before;
        if (++frame % 500 == 0) restartTweens();  // keep 200 tweens running throughout
    }
    state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(std::max(frame, 1));
    state.counters["tweens"] = static_cast<double>(engine.tweens.Count());
    state.counters["routines"] = static_cast<double>(engine.routines.Count());
}
BENCHMARK(BM_FrameTick)->Unit(benchmark::kMicrosecond);

void BM_QuietFightFrame(benchmark::State& state) {
    eng::Logger().set_level(spdlog::level::warn);
    GameHost host({.assets = CARDMIRE_BENCH_ASSETS, .seed = 7});
    if (state.range(0) != 0) FightScreen::Install(host.Engine());
    host.BuildFight({.playerClass = Card::Class::KOBOLD,
                     .health = 500,
                     .enemyClasses = {"BlueGeonid", "FlyingSkull", "MageGrung", "SneakyGrung", "Monodrome"}});
    host.StartFight();
    eng::Game& game = host.Game();
    game.RunUntil([] {
        return GameManager::instance && GameManager::instance->currentState == GameState::PLAYERTURN &&
               BoardManager::instance->IsIdle() && BoardManager::instance->hand.size() == 4;
    }, 30.0);
    PlayerManager::instance->ApplyBuffDebuff(BuffDebuffType::POWER, 2);
    PlayerManager::instance->ApplyBuffDebuff(BuffDebuffType::THORN, 2);
    for (Enemy* e : host.enemies) e->ApplyBuffDebuff(BuffDebuffType::WEAK, 2);
    game.RunFrames(120);  // the statuses' effects and the hand's moves are over
    long long allocs = 0, frames = 0;
    for (auto _ : state) {
        const long long before = benchalloc::Count();
        game.Tick();
        allocs += benchalloc::Count() - before;
        ++frames;
    }
    state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(std::max(frames, 1LL));
    state.counters["objects"] = static_cast<double>(host.Engine().screens.Count());
    state.counters["entities"] = static_cast<double>(host.Engine().world.Count());
}
BENCHMARK(BM_QuietFightFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

// One frame tick of a busy scene: 1,000 entities with an Update, 200 running tweens and 100
// routines waiting on time. Reports the cost of a frame of the engine itself.
#include "app/GameHost.h"
#include "engine/Engine.h"

#include <benchmark/benchmark.h>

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
    for (auto _ : state) {
        engine.Tick(1.0f / 60.0f);
        if (++frame % 500 == 0) restartTweens();  // keep 200 tweens running throughout
    }
    state.counters["tweens"] = static_cast<double>(engine.tweens.Count());
    state.counters["routines"] = static_cast<double>(engine.routines.Count());
}
BENCHMARK(BM_FrameTick)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

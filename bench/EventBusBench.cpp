// The event bus alone: posts of the common kinds (a plain key, a key with a combatant id, one
// with an id and a status name, a key nobody listens to) with the common payloads (none, an
// integer, an object pointer), the key built at every post as the posters build it. Reports
// posts per second of one core and heap allocations per post.
#include "AllocationCounter.h"

#include "core/GameSession.h"
#include "core/ObserverManager.h"
#include "engine/Engine.h"

#include <benchmark/benchmark.h>

namespace {

using ET = ObserverManager::EventType;

struct Listener : eng::Component {
    long long heard = 0;
    void Hear() { ++heard; }
    void HearData(const eng::Payload& p) { heard += p.has_value() ? 1 : 0; }
    const eng::HandlerTable& Handlers() const override {
        static const eng::HandlerTable t =
            eng::HandlerTable::Of<Listener>().On<&Listener::Hear>("Hear").On<&Listener::HearData>("HearData");
        return t;
    }
};

// A bus with the subscriptions of a small fight: three combatants (ids 11..13) with listeners
// on their own keys, and a few plain-key listeners.
struct BusFixture {
    GameSession session;
    eng::Engine engine{CARDMIRE_BENCH_ASSETS, eng::PreferenceStore::InMemory()};
    ObserverManager& bus = ObserverManager::GetInstance();
    BusFixture() {
        for (int i = 0; i < 6; ++i) {
            auto& e = engine.world.Create("listener" + std::to_string(i));
            e.Add<Listener>();
            bus.Subscribe<&Listener::Hear>(ObserverManager::Key(ET::STARTOFPLAYERTURN), e);
            for (int id = 11; id <= 13; ++id) {
                bus.Subscribe<&Listener::HearData>(ObserverManager::Key(ET::HPDAMAGETAKEN, id), e);
                bus.Subscribe<&Listener::HearData>(ObserverManager::Key(ET::DIRECTDAMAGETAKEN, id), e);
                if (i < 2) bus.Subscribe<&Listener::Hear>(ObserverManager::Key(ET::ONBUFFDEBUFFUPDATED, id, "POWER"), e);
            }
        }
    }
};

template <class PostOne>
void RunPosts(benchmark::State& state, PostOne post) {
    BusFixture f;
    int i = 0;
    for (int warm = 0; warm < 100; ++warm) post(f.bus, i++);
    const long long allocationsBefore = benchalloc::Count();
    long long posts = 0;
    for (auto _ : state) {
        post(f.bus, i++);
        ++posts;
    }
    const long long allocations = benchalloc::Count() - allocationsBefore;
    state.SetItemsProcessed(posts);
    state.counters["posts_per_s"] = benchmark::Counter(static_cast<double>(posts), benchmark::Counter::kIsRate);
    state.counters["allocs_per_post"] = static_cast<double>(allocations) / static_cast<double>(posts);
}

void BM_PostPlainNoData(benchmark::State& state) {
    RunPosts(state, [](ObserverManager& bus, int) { bus.PostMessage(ET::STARTOFPLAYERTURN); });
}
void BM_PostIdKeyInt(benchmark::State& state) {
    RunPosts(state, [](ObserverManager& bus, int i) {
        bus.PostMessage(ObserverManager::Key(ET::HPDAMAGETAKEN, 11 + i % 3), eng::Payload(i));
    });
}
void BM_PostIdKeyPointer(benchmark::State& state) {
    static Listener attacker;
    RunPosts(state, [](ObserverManager& bus, int i) {
        bus.PostMessage(ObserverManager::Key(ET::DIRECTDAMAGETAKEN, 11 + i % 3), eng::Payload(&attacker));
    });
}
void BM_PostStatusKeyInt(benchmark::State& state) {
    RunPosts(state, [](ObserverManager& bus, int i) {
        bus.PostMessage(ObserverManager::Key(ET::ONBUFFDEBUFFUPDATED, 11 + i % 3, "POWER"), eng::Payload(i));
    });
}
void BM_PostNobodyListens(benchmark::State& state) {
    RunPosts(state, [](ObserverManager& bus, int i) {
        bus.PostMessage(ObserverManager::Key(ET::ONARMOURUPDATED, 11 + i % 3), eng::Payload(i));
    });
}

BENCHMARK(BM_PostPlainNoData);
BENCHMARK(BM_PostIdKeyInt);
BENCHMARK(BM_PostIdKeyPointer);
BENCHMARK(BM_PostStatusKeyInt);
BENCHMARK(BM_PostNobodyListens);

}  // namespace

BENCHMARK_MAIN();

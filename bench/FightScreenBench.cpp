// The busiest fight screen: five enemies, a full hand, ten statuses on the player (two more on
// every enemy), hits, heals and status flashes going off all the time, drawn at 1080 x 1920 by
// SDL's software renderer. One iteration is one frame: the game's update (with the fight
// screen's sync) plus drawing the whole tree; handing the finished frame to the display is
// timed apart ("present_*"). Times are the thread's CPU time; median and 99th percentile are
// reported as counters (p50_ms, p99_ms).
//
// Needs a display; under a virtual X server:
//   xvfb-run -a -s "-screen 0 1080x1920x24" build/<dir>/bench/FightScreenBench
// Without one it reports an error for each benchmark and draws nothing.
#include "app/GameHost.h"
#include "app/WindowApp.h"
#include "content/CardCatalog.h"
#include "core/GameSession.h"
#include "core/ObserverManager.h"
#include "core/RandomManager.h"
#include "core/RunData.h"
#include "engine/Game.h"
#include "engine/Log.h"
#include "fight/BoardManager.h"
#include "fight/CardObject.h"
#include "fight/CharacterBuffDebuff.h"
#include "fight/DeckManager.h"
#include "fight/Enemy.h"
#include "fight/GameManager.h"
#include "fight/PlayerManager.h"
#include "presentation/FightScreen.h"
#include "presentation/sdl/SdlRenderer.h"
#include "presentation/sdl/SdlWindow.h"
#include "run/FightSetup.h"
#include "run/MasterManager.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <memory>
#include <vector>

namespace {

double ThreadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5));
    return v[i];
}

// A fight with everything on screen at once.
struct BusyFight {
    GameHost host{{.assets = CARDMIRE_BENCH_ASSETS, .seed = 7}};
    std::vector<Enemy*> enemies;

    BusyFight() {
        eng::Game* game = &host.Game();
        FightScreen::Install(host.Engine());
        host.BuildFight({.playerClass = Card::Class::KOBOLD,
                         .deck = std::vector<std::string>{"Strike", "Shield Bash", "Hell Blade", "Guard", "Twin Fang",
                                                          "Exploit Weakness", "Tower Shield", "Pillage", "Decimate",
                                                          "Slash"},
                         .health = 500,
                         .mana = 9,
                         .enemyClasses = {"BlueGeonid", "FlyingSkull", "MageGrung", "SneakyGrung", "Monodrome"}});
        enemies = host.enemies;
        PlayerManager& player = *host.player;
        host.StartFight();
        game->RunUntil([] {
            return GameManager::instance && GameManager::instance->currentState == GameState::PLAYERTURN &&
                   BoardManager::instance->IsIdle() && BoardManager::instance->hand.size() == 4;
        }, 30.0);
        for (auto [type, amount] : std::initializer_list<std::pair<BuffDebuffType, int>>{
                 {BuffDebuffType::POWER, 2}, {BuffDebuffType::TOUGHNESS, 1}, {BuffDebuffType::WEAK, 2},
                 {BuffDebuffType::EXPOSED, 1}, {BuffDebuffType::FRAGILE, 3}, {BuffDebuffType::BARRIER, 1},
                 {BuffDebuffType::MEND, 4}, {BuffDebuffType::THORN, 2}, {BuffDebuffType::SPIKYFORM, 1},
                 {BuffDebuffType::BERSERK, 1}})
            player.ApplyBuffDebuff(type, amount);
        for (Enemy* e : enemies) {
            e->baseMaxHealth = e->currentHealth = 400;
            e->ApplyBuffDebuff(BuffDebuffType::WEAK, 2);
            e->ApplyBuffDebuff(BuffDebuffType::GOOP, 3);
        }
        game->RunFrames(30);
    }
    eng::Game& Game() { return host.Game(); }

    // Every few frames something happens: a hit with its number, a heal, a status flash.
    void Stir(int frame) {
        BoardManager* board = BoardManager::instance;
        PlayerManager* player = PlayerManager::instance;
        if (!board || !player) return;
        Enemy* e = enemies[static_cast<size_t>(frame / 6) % enemies.size()];
        if (frame % 6 == 0 && !e->isDead) {
            e->TakeDamage(3, player, true, true);  // a direct hit: its effect and its number
        }
        if (frame % 6 == 3 && !e->isDead) e->Heal(3);
        if (frame % 10 == 5) player->buffDebuffs[static_cast<size_t>(frame / 10) % player->buffDebuffs.size()]->ShowEffect();
    }
};

void RunBusiest(benchmark::State& state, bool aiming) {
    if (!DisplayAvailable()) {
        state.SkipWithError("no display: run it under xvfb-run -a -s \"-screen 0 1080x1920x24\"");
        return;
    }
    eng::Logger().set_level(spdlog::level::warn);  // the fight logs every card and move
    BusyFight fight;
    std::unique_ptr<SdlWindow> window = SdlWindow::Open(
        {.title = "Cardmire bench", .width = 1080, .height = 1920, .softwareRenderer = true, .vsync = false});
    if (!window) {
        state.SkipWithError("no window could be opened");
        return;
    }
    eng::Engine& engine = fight.host.Engine();
    SdlRenderer renderer(window->Renderer(), engine.assets.Root() / "Images");
    if (aiming) {
        // A card held above the aiming line over an enemy: the arrow, the highlight, the hint.
        CardObject* card = BoardManager::instance->hand.at(0);
        const eng::Vec2 from = card->motion.CanvasPosition();  // the fight's own place of the card
        const eng::Vec2 to = fight.enemies[2]->GetEntity().Screen().WorldPosition();
        fight.Game().PointerDown(from.x, from.y);
        fight.Game().Tick();
        for (int i = 1; i <= 6; ++i) {
            const float t = static_cast<float>(i) / 6.0f;
            fight.Game().PointerMove(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t);
            fight.Game().Tick();
        }
    }
    // Warm up: every picture and text of the screen drawn once.
    for (int i = 0; i < 60; ++i) {
        fight.Stir(i);
        fight.Game().Tick(1.0f / 60.0f);
        renderer.Draw(engine.screens, window->CurrentLetterbox());
        window->Present();
    }

    std::vector<double> frames, updates, presents;
    int frame = 60;
    for (auto _ : state) {
        fight.Stir(frame++);
        const double t0 = ThreadCpuMs();
        fight.Game().Tick(1.0f / 60.0f);
        const double tu = ThreadCpuMs();
        renderer.Draw(engine.screens, window->CurrentLetterbox());
        renderer.Finish();
        const double t1 = ThreadCpuMs();
        updates.push_back(tu - t0);
        window->Present();
        const double t2 = ThreadCpuMs();
        frames.push_back(t1 - t0);
        presents.push_back(t2 - t1);
        state.SetIterationTime((t1 - t0) / 1e3);
    }
    state.counters["p50_ms"] = Percentile(frames, 0.5);
    state.counters["p99_ms"] = Percentile(frames, 0.99);
    state.counters["max_ms"] = Percentile(frames, 1.0);
    state.counters["update_p50_ms"] = Percentile(updates, 0.5);
    state.counters["present_p50_ms"] = Percentile(presents, 0.5);
    state.counters["present_p99_ms"] = Percentile(presents, 0.99);
    state.counters["objects"] = static_cast<double>(engine.screens.Count());
    state.counters["texts"] = static_cast<double>(renderer.Text().CachedCount());
    state.counters["effects"] = FightScreen::instance ? FightScreen::instance->EffectsShown() : 0;
    state.counters["aimed"] = BoardManager::instance && BoardManager::instance->hoveredCharacter ? 1 : 0;
}

void BM_BusiestFightScreen(benchmark::State& state) { RunBusiest(state, false); }
void BM_BusiestFightScreenAiming(benchmark::State& state) { RunBusiest(state, true); }

BENCHMARK(BM_BusiestFightScreen)->Iterations(1200)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BusiestFightScreenAiming)->Iterations(1200)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

#pragma once
// A fresh game on the fixed 1/60 s step, for tests of the core: a GameHost with nothing built
// on it yet (its session, and an engine on the test assets with an in-memory store). The test
// builds what it needs by hand and steps the engine frame by frame.
#include "app/GameHost.h"
#include "core/GameSession.h"
#include "engine/Engine.h"
#include "engine/Log.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace testsupport {

constexpr float kStep = 1.0f / 60.0f;

class EngineTest : public ::testing::Test {
protected:
    EngineTest() : EngineTest(CARDMIRE_TEST_ASSETS) {}
    explicit EngineTest(std::filesystem::path assets) : EngineTest(GameHostOptions{.assets = std::move(assets)}) {}
    explicit EngineTest(GameHostOptions options) : host(std::move(options)) {}

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine->Tick(kStep);
    }
    eng::World& world() { return engine->world; }
    // The engine goes now and the session stays (before the records and recorders it reads).
    void CloseEngine() {
        host.CloseEngine();
        engine = nullptr;
    }

    GameHost host;  // first: its session outlives the engine
    eng::Engine* engine = &host.Engine();
};

}  // namespace testsupport

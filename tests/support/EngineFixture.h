#pragma once
// A fresh game session and engine on the fixed 1/60 s step, for tests of the core.
#include "core/GameSession.h"
#include "engine/Engine.h"
#include "engine/Log.h"

#include <gtest/gtest.h>

#include <memory>

namespace testsupport {

constexpr float kStep = 1.0f / 60.0f;

class EngineTest : public ::testing::Test {
protected:
    EngineTest() : engine(std::make_unique<eng::Engine>(CARDMIRE_TEST_ASSETS, eng::PreferenceStore::InMemory())) {}
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine->Tick(kStep);
    }
    eng::World& world() { return engine->world; }

    GameSession session;  // first: it outlives the engine and every entity
    std::unique_ptr<eng::Engine> engine;
};

}  // namespace testsupport

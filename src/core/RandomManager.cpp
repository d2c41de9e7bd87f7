/*
 * Keeps the game's random streams as saved states of one shared generator. Seeding and drawing
 * both run through that generator and leave it moved, so code that uses eng::Random directly
 * continues from wherever the last call here stopped.
 */
#include "core/RandomManager.h"
#include "engine/InstancePointers.h"

#include "engine/Log.h"

#include <cstdint>
#include <stdexcept>

thread_local RandomManager* RandomManager::instance = nullptr;
[[maybe_unused]] const bool kRandomManagerCleared = eng::InstancePointers::Register([] { RandomManager::instance = nullptr; });

RandomManager::RandomManager() : randomStateList(kStreamCount, eng::Random::state()) {}

RandomManager& RandomManager::Get() {
    if (!instance) throw std::logic_error("no game session on this thread: the random streams belong to one");
    return *instance;
}

void RandomManager::InitializeFromSeed(int seed) {
    // Seed 100 starts DrawCard from 100 and Shop from 108. The finished list replaces the old one
    // whole, whatever its length was.
    std::vector<eng::Random::State> states;
    states.reserve(kStreamCount);
    for (int i = 0; i < kStreamCount; ++i) {
        // seed + i wraps instead of overflowing near the top of the int range.
        const auto streamSeed = static_cast<int32_t>(static_cast<uint32_t>(seed) + static_cast<uint32_t>(i));
        eng::Random::InitState(streamSeed);
        states.push_back(eng::Random::state());
    }
    randomStateList = std::move(states);
}

eng::Random::State* RandomManager::Stream(RandomType type) {
    const int index = static_cast<int>(type);
    // The list is public and can be resized, so the bound is its real size, not kStreamCount.
    if (index < 0 || static_cast<size_t>(index) >= randomStateList.size()) {
        eng::LogError("RandomManager: no random stream {} (have {})", index, randomStateList.size());
        return nullptr;
    }
    return &randomStateList[static_cast<size_t>(index)];
}

int RandomManager::Range(int min, int max, RandomType type) {
    eng::Random::State* stream = Stream(type);
    // An unknown stream gives min and leaves the generator and every stream unmoved.
    if (!stream) return min;
    eng::Random::SetState(*stream);
    const int value = eng::Random::Range(min, max);
    *stream = eng::Random::state();
    return value;
}

float RandomManager::Range(float min, float max, RandomType type) {
    eng::Random::State* stream = Stream(type);
    if (!stream) return min;
    eng::Random::SetState(*stream);
    const float value = eng::Random::Range(min, max);
    *stream = eng::Random::state();
    return value;
}

int RandomManager::RunSeed(int mapSeed, int currentAct, int currentStep) {
    // Map seed 1000, act 2, step 3 gives 1000 + 24 + 3 + 12 = 1039.
    return mapSeed + currentAct * 12 + currentStep + 12;
}

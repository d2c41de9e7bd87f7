#include "engine/Random.h"

#include <algorithm>

namespace eng {
namespace {

// splitmix32: spreads a 32-bit seed over the four words. Its output function is a bijection of
// a counter that moves by an odd constant, so four consecutive outputs are never all zero.
constexpr uint32_t SplitMix32(uint32_t& counter) {
    uint32_t z = (counter += 0x9E3779B9u);
    z = (z ^ (z >> 16)) * 0x85EBCA6Bu;
    z = (z ^ (z >> 13)) * 0xC2B2AE35u;
    return z ^ (z >> 16);
}

constexpr Random::State SeedState(int32_t seed) {
    uint32_t counter = static_cast<uint32_t>(seed);
    Random::State s;
    s.x = SplitMix32(counter);
    s.y = SplitMix32(counter);
    s.z = SplitMix32(counter);
    s.w = SplitMix32(counter);
    return s;
}

// The state before anyone seeds the generator: fixed, so unseeded runs repeat too.
constexpr int32_t kStartupSeed = 20240617;

// Constant-initialised: valid before any static constructor runs.
thread_local Random::State gOwnState = SeedState(kStartupSeed);
thread_local Random::State* gBound = nullptr;

Random::State& Generator() { return gBound ? *gBound : gOwnState; }

// next() / 4294967295 in single precision; lands in [0, 1] (the top values round to 1).
float UnitFloat(uint32_t n) { return static_cast<float>(n) / 4294967295.0f; }

}  // namespace

Random::State Random::StateFromSeed(int32_t seed) { return SeedState(seed); }

Random::State Random::StartupState() { return SeedState(kStartupSeed); }

void Random::Bind(State* state) { gBound = state; }

void Random::InitState(int32_t seed) { Generator() = SeedState(seed); }

Random::State Random::state() { return Generator(); }

void Random::SetState(State s) {
    Generator() = (s == State{}) ? SeedState(0) : s;
}

uint32_t Random::Next() {
    State& s = Generator();
    const uint32_t t = s.x ^ (s.x << 11);
    s.x = s.y;
    s.y = s.z;
    s.z = s.w;
    s.w = s.w ^ (s.w >> 19) ^ t ^ (t >> 8);
    return s.w;
}

int Random::Range(int min, int max) {
    const uint32_t n = Next();
    if (min >= max) return min;
    // Multiply-shift maps the 32-bit number onto the span without division or rejection, the
    // same on every compiler. The span can be up to 2^32 - 1.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - static_cast<int64_t>(min));
    const uint64_t offset = (static_cast<uint64_t>(n) * span) >> 32;
    return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(offset));
}

float Random::Range(float min, float max) {
    const float t = UnitFloat(Next());
    const float scaled = (max - min) * t;
    const float result = min + scaled;
    // Rounding of the two steps may overshoot an end by one unit; keep both ends inclusive.
    return std::clamp(result, std::min(min, max), std::max(min, max));
}

float Random::Value() { return UnitFloat(Next()); }

}  // namespace eng

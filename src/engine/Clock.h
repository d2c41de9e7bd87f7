#pragma once
// Frame time. Scaled time follows timeScale (0 pauses the game); unscaled time always runs
// (the death popup and the end-of-run panel use it). Times are doubles so that thousands of
// fixed steps add up without drift; the per-frame deltas are floats like the game's maths.
#include <cmath>
#include <cstdint>

namespace eng {

class Clock {
public:
    double time = 0.0;          // scaled seconds since boot
    double unscaledTime = 0.0;  // real seconds since boot
    float deltaTime = 0.0f;     // scaled seconds of the current frame
    float unscaledDeltaTime = 0.0f;
    float timeScale = 1.0f;
    uint64_t frameCount = 0;

    static constexpr int kTicksPerSecond = 60;
    // Real time counted in sixtieths of a second: the time stamp of an input (a replay plays
    // each input back at the same tick).
    int64_t UnscaledTick() const { return std::llround(unscaledTime * kTicksPerSecond); }

    // Starts a new frame that lasts `dt` real seconds.
    void Advance(float dt) {
        unscaledDeltaTime = dt;
        deltaTime = dt * timeScale;
        unscaledTime += dt;
        time += static_cast<double>(dt) * timeScale;
        ++frameCount;
    }
};

}  // namespace eng

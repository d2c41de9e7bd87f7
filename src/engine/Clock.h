#pragma once
// Game time as whole numbers. A tick is a sixtieth of a second; both counters count
// subticks (1/65536 of a tick) so that a time scale that is a power of two (the debug key
// halves it, the death popup sets it to 0) advances scaled time exactly, with no drift over
// a long game. Scaled time follows timeScale (0 pauses the game); unscaled time always runs
// (the death popup and the end-of-run panel wait on it). Every routine wait and tween end is
// computed in subticks; `time`, `deltaTime` and their unscaled twins are derived from the
// counters for code that reads seconds.
#include <cmath>
#include <cstdint>

namespace eng {

class Clock {
public:
    static constexpr int kTicksPerSecond = 60;
    static constexpr int64_t kSubticksPerTick = int64_t{1} << 16;
    static constexpr double kSubticksPerSecond = static_cast<double>(kSubticksPerTick) * kTicksPerSecond;

    int64_t scaledSubticks = 0;    // scaled time since boot
    int64_t unscaledSubticks = 0;  // real time since boot
    float timeScale = 1.0f;
    uint64_t frameCount = 0;

    // Derived from the counters at each frame.
    double time = 0.0;          // scaled seconds since boot
    double unscaledTime = 0.0;  // real seconds since boot
    float deltaTime = 0.0f;     // scaled seconds of the current frame
    float unscaledDeltaTime = 0.0f;

    // Real time counted in sixtieths of a second: the time stamp of an input (a replay plays
    // each input back at the same tick).
    int64_t UnscaledTick() const { return (unscaledSubticks + kSubticksPerTick / 2) / kSubticksPerTick; }

    // The subticks of scaled time that one real subtick brings at the current scale.
    double ScalePerSubtick() const { return timeScale > 0.0f ? static_cast<double>(timeScale) : 0.0; }

    // The scaled subticks and the deltaTime of a frame of one tick at the current scale (what a
    // loop that used to step once a frame would have seen each frame).
    int64_t OneTickScaledSubticks() const { return Scale(kSubticksPerTick); }
    float OneTickDeltaTime() const { return static_cast<float>(static_cast<double>(OneTickScaledSubticks()) / kSubticksPerSecond); }

    // Starts a new frame that lasts `dt` real seconds (the window's measured frame).
    void Advance(float dt) { AdvanceSubticks(std::llround(static_cast<double>(dt) * kSubticksPerSecond)); }
    // Starts a new frame of a whole number of ticks (the fixed step, or a jump).
    void AdvanceTicks(int64_t ticks) { AdvanceSubticks(ticks * kSubticksPerTick); }

    void AdvanceSubticks(int64_t real) {
        if (real < 0) real = 0;
        const int64_t scaled = Scale(real);
        unscaledSubticks += real;
        scaledSubticks += scaled;
        unscaledDeltaTime = static_cast<float>(static_cast<double>(real) / kSubticksPerSecond);
        deltaTime = static_cast<float>(static_cast<double>(scaled) / kSubticksPerSecond);
        unscaledTime = static_cast<double>(unscaledSubticks) / kSubticksPerSecond;
        time = static_cast<double>(scaledSubticks) / kSubticksPerSecond;
        ++frameCount;
    }

    // The subticks a wait or a tween of `seconds` lasts: it is over on the first frame at
    // which that much time has passed. The microsecond of slack keeps a duration that is a
    // whole number of ticks (0.3 s, 1.0 s) from landing a frame late because of how a float
    // rounds it (0.3f is a hair above 0.3).
    static int64_t DurationSubticks(double seconds) {
        constexpr double kSlackSeconds = 1e-6;
        const double sub = std::ceil((seconds - kSlackSeconds) * kSubticksPerSecond);
        return sub > 0.0 ? static_cast<int64_t>(sub) : 0;
    }
    static double SubticksToSeconds(int64_t sub) { return static_cast<double>(sub) / kSubticksPerSecond; }

private:
    // Real subticks to scaled ones. At the usual scale of 1 the rounding gives the count back,
    // so it is skipped: this runs every frame and for every tween and fade that is timed.
    int64_t Scale(int64_t real) const {
        if (timeScale == 1.0f) return real;
        return std::llround(static_cast<double>(real) * ScalePerSubtick());
    }
};

}  // namespace eng

#pragma once
// The process-wide pseudo-random generator: xorshift128 with four 32-bit words of state.
// Its state can be read and written, which is all the named random streams of a run need
// (they are saved copies of this state). The algorithm is fixed and uses only integer and
// single-precision maths, so one seed gives the same numbers on every machine and compiler.
//
// Each thread has a generator of its own, seeded from a fixed constant, so a run that never
// reseeds is still reproducible; a game session binds its own state in its place while it is
// current, so one game's draws never move another's.
#include <cstdint>

namespace eng {

class Random {
public:
    struct State {
        uint32_t x = 0, y = 0, z = 0, w = 0;
        bool operator==(const State&) const = default;
    };

    // Replaces the state with one derived from the seed (any seed, 0 included, is fine).
    static void InitState(int32_t seed);

    static State state();
    // An all-zero state would make xorshift return 0 forever; it is replaced by the state of
    // seed 0 instead.
    static void SetState(State s);

    // Every draw below consumes exactly one number, whatever its arguments, so the position of
    // a sequence depends only on how many draws were made.

    // Uniform integer from min (included) to max (excluded); min when min >= max.
    static int Range(int min, int max);
    // Uniform float from min to max, both included.
    static float Range(float min, float max);
    // Uniform float in [0, 1].
    static float Value();

    // The raw next 32-bit number.
    static uint32_t Next();

    // The state that InitState(seed) produces, without touching the generator.
    static State StateFromSeed(int32_t seed);
    // The state a generator starts from before anyone seeds it.
    static State StartupState();

    // Draws from `state` on this thread from now on (not owned); nullptr goes back to the
    // thread's own generator.
    static void Bind(State* state);
};

}  // namespace eng

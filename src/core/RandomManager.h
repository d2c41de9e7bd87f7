#pragma once
// The nine named random streams of the game logic. Every random choice names its stream, so
// drawing cards in a fight never moves the rewards after it, and the map can re-seed all nine
// from the run's seed before each decision so that a saved step replays identically.
//
// A stream is only a saved state of the process-wide generator (eng::Random): a draw loads the
// stream's state into the generator, draws once and stores the new state back. The generator is
// left where the stream now stands. The game session owns one (GameSession::random, reached
// as `instance` or Get()); presentation effects and the choice of a new map seed use
// eng::Random directly.
#include "engine/Random.h"

#include <vector>

class RandomManager {
public:
    enum class RandomType : int {
        DrawCard = 0,
        Enemy = 1,
        Loot = 2,
        Combat = 3,
        Map = 4,
        EnemyCombat = 5,
        Event = 6,
        Quest = 7,
        Shop = 8,
    };
    static constexpr int kStreamCount = 9;

    static thread_local RandomManager* instance;

    // Index = RandomType value.
    std::vector<eng::Random::State> randomStateList;

    // Fills every stream with the generator's current state (so until the first
    // InitializeFromSeed all streams give the same sequence).
    RandomManager();
    RandomManager(const RandomManager&) = delete;
    RandomManager& operator=(const RandomManager&) = delete;

    // The current session's streams; throws std::logic_error outside a session.
    static RandomManager& Get();

    // Stream i becomes the sequence of seed + i; the generator is left at seed + 8.
    void InitializeFromSeed(int seed);

    // Uniform from min to max - 1 on the named stream (min when min >= max).
    int Range(int min, int max, RandomType type);
    // Uniform from min to max, both included, on the named stream.
    float Range(float min, float max, RandomType type);

    // The seed of the streams at a map step: each act spans 12 steps, so act a step s and
    // act a - 1 step s + 12 coincide, but two steps of one run never do.
    static int RunSeed(int mapSeed, int currentAct, int currentStep);

private:
    eng::Random::State* Stream(RandomType type);
};

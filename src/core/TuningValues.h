#pragma once
// The balance values that remote tuning can change, holding their built-in values until a
// fetch replaces them: enemy health and damage multipliers and the cut of enemy damage at low
// difficulty. One record per game session (Get); the remote tuning writes it, the enemies read
// it.
struct TuningValues {
    float enemyHpMultiplier = 1.0f;      // every enemy's maximum health, after the difficulty growth
    float enemyDamageMultiplier = 1.0f;  // every enemy attack's damage
    int enemy_initial_damage_nerf = 20;  // percent off enemy attacks, minus 10 per difficulty level
    int adInterval = 6;                  // a full-screen advert at every map step number divisible by it

    // adInterval as the map uses it: 0 or less reads as 6.
    int AdInterval() const { return adInterval > 0 ? adInterval : 6; }

    // The current session's values; throws std::logic_error outside a session.
    static TuningValues& Get();
};

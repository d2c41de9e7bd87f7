/*
 * Works out the score from a base, the kills and the difficulty.
 */
#include "run/RunScore.h"

namespace RunScore {

int Calculate(bool isWon, int act, int elitesKilled, int enemiesKilled, int difficulty) {
    const int base = isWon ? 1000 : act == 1 ? 250 : act == 2 ? 500 : 0;
    const int s = base + 50 * elitesKilled + 5 * enemiesKilled;
    // Lost at act index 1 with one elite, one enemy, difficulty 1: 305 + 30 = 335.
    return s + static_cast<int>(static_cast<float>(difficulty) * static_cast<float>(s) * 0.1f);
}

}  // namespace RunScore

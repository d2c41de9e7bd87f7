#pragma once
// The score of a finished run, as the game-over screen shows it: a base for how far the run
// got (1000 for a win; 250 when lost in act 2, 500 in act 3, none in act 1), 50 per elite and
// 5 per enemy killed, then a tenth more per difficulty level (worked out in single precision,
// cut toward zero). The daily challenge's bonus and the high score are the screen's own.
namespace RunScore {

// `act` is the act index at the run's end, 0 to 2.
int Calculate(bool isWon, int act, int elitesKilled, int enemiesKilled, int difficulty);

}  // namespace RunScore

#pragma once
// The run in progress as the fight reads and changes it: the saved run record (GameData) of the
// save manager while a run exists. Tests, tools and the headless bot may install a record of
// their own instead (SetCurrent: the session's runRecord). Get() answers nullptr when there is
// no run (menus, most tests).
#include "core/SaveData.h"
#include "core/SaveLoadManager.h"

struct RunData {
    // A record of the caller's own for the current session (not owned); nullptr = the saved run.
    static void SetCurrent(GameData* run);
    static GameData* Get();
    // Shorthands that answer "no" / 0 without a run.
    static int Difficulty() {
        const GameData* run = Get();
        return run ? run->difficultyLevel : 0;
    }
    static bool ChallengeOn(DailyChallangeData challenge) {
        const GameData* run = Get();
        return run && run->isDailyChallangeModeOn && run->dailyChallange == challenge;
    }
};

#pragma once
// The run in progress as the fight reads and changes it: the saved run record (GameData) of the
// save manager while a run exists. Tests, tools and the headless bot may point `current` at a
// record of their own instead. Get() answers nullptr when there is no run (menus, most tests).
#include "progression/SaveData.h"
#include "progression/SaveLoadManager.h"

struct RunData {
    static inline GameData* current = nullptr;

    static GameData* Get() {
        if (current) return current;
        if (SaveLoadManager::instance && SaveLoadManager::instance->gameData) return &*SaveLoadManager::instance->gameData;
        return nullptr;
    }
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

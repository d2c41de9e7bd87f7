#pragma once
// The numbers of the run in progress that the fight reads and changes: the player's health,
// coins and maximum mana, the class, the difficulty, the act, the daily challenge, the relics
// held, the one resurrection offer and the run's quest counters. A plain record; whoever
// starts or continues a run fills it and points `current` at it, and the run's save writes
// it back. nullptr means there is no run (menus, tools, most unit tests).
#include "combat/Card.h"
#include "combat/RelicType.h"
#include "progression/QuestType.h"

#include <vector>

struct RunRecord {
    struct RelicEntry {
        RelicType type = RelicType::NULL_RELIC;
        int X = 0;
    };

    int currentHealth = 0;
    int maxHealth = 0;  // the player's base maximum health
    int coin = 0;
    int maxMana = 0;
    Card::Class playerClass = Card::Class::SLIME;
    int difficulty = 0;          // 0 and up
    bool isResurrected = false;  // the run has used its resurrection offer
    int currentAct = 0;          // 0 for the first act
    bool isDailyChallengeModeOn = false;
    DailyChallangeData dailyChallenge = DailyChallangeData::EMPOWER;
    std::vector<RelicEntry> relics;  // in order of gain

    // Quest counters of the run.
    int enemiesKilled = 0;
    int relicsCollected = 0;
    int damageDealt = 0;
    int armorGained = 0;
    int powerGained = 0;
    int healRestored = 0;

    // The run is a daily challenge with this modifier.
    bool IsChallenge(DailyChallangeData challenge) const {
        return isDailyChallengeModeOn && dailyChallenge == challenge;
    }

    static RunRecord* current;
    // Shorthands that answer "no" / 0 without a run.
    static int Difficulty() { return current ? current->difficulty : 0; }
    static bool ChallengeOn(DailyChallangeData challenge) { return current && current->IsChallenge(challenge); }
};

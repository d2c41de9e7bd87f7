#pragma once
// The run's part of one game session: what the map and the events hand to the next fight
// before it exists (the encounter manager's static members), the encounter pools already said
// to be empty, and the reward overlay's queue (filled before the overlay exists) with the
// relic table's hooks into it. Made the first time the game asks for it; destroyed with the
// session.
#include "content/RelicType.h"
#include "run/LootManager.h"

#include <set>
#include <string>
#include <vector>

struct RunSession {
    int encounterType = 0;    // EncounterManager::EncounterType: NORMAL 0, ELITE 1, BOSS 2
    int extraCoinReward = 0;  // extra gold of the next won fight; 0 = none
    RelicType extraRelicReward = RelicType::NONE;  // extra relic of the next won fight
    std::set<std::string, std::less<>> fallbacksLogged;
    std::vector<RewardData> rewards;   // the reward overlay's queue, in the order appended
    LootManager::RelicHooks relicHooks;

    // The current game's part; throws std::logic_error outside a session.
    static RunSession& Current();
};

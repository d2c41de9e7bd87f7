#pragma once
// The encounter pools of a run: per act, the lists of encounters a fight node can still lead to
// (initial, normal, elite, boss), kept in the run record so that a used encounter does not come
// back until its list has been used up. A list found empty at a draw is refilled with its names
// ("Act1_5" ... "Act1_13" for the act-1 normal list) in increasing order.
//
// Content may not hold every encounter yet: a list is filled only with the names the asset
// store has. A list that would stay empty falls back to the nearest list that can be filled
// (a lower kind of the same act, then the same kinds of an earlier act) and says so once per
// session and list. Without an asset store every name counts as present.
//
// Called by: the map's fight nodes and the events that start a pool fight. Never re-seeds the
// streams itself: the caller has done that for the map step.
#include "core/SaveData.h"

#include <optional>
#include <string>
#include <vector>

namespace eng {
class AssetStore;
}

namespace EncounterPools {

enum class Kind : int { INITIAL = 0, NORMAL = 1, ELITE = 2, BOSS = 3 };

// The list of that act (0 to 2) and kind in the run record; nullptr for an act outside 0 to 2.
std::vector<std::string>* List(MapSaveData& pools, int act, Kind kind);

// Every name of the list, in increasing order ("Act2_12", "Act2_13", "Act2_14" for act 1 elite).
std::vector<std::string> Names(int act, Kind kind);

// Refills the list with the names the assets hold; false when none of them is there.
bool Fill(MapSaveData& pools, int act, Kind kind, const eng::AssetStore* assets);

// Picks an encounter of that act and kind: the list (or its fallback) is refilled when empty,
// entry i is drawn from 0 to size - 1 on the Map stream, removed and returned. nullopt when the
// act is outside 0 to 2 or no list can be filled.
std::optional<std::string> Draw(MapSaveData& pools, int act, Kind kind, const eng::AssetStore* assets);

}  // namespace EncounterPools

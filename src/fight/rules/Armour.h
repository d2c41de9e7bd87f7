#pragma once
// Armour: what a player card's armour line gives, and what is left of a combatant's armour
// when it would be reset after the opponent's turn.
//
// A player card's ARMOUR line (CardLine), in order:
//   1. TOUGHNESS adds X        the player's TOUGHNESS counter
//   2. FRAGILE x0.75           a fragile player's armour lines, truncated
//
// The reset after the opponent's turn (AfterReset), the first that applies:
//   1. HOARDER                 the player keeps all its armour, and the status procs
//   2. DRAGONHELM              the player keeps half, rounded down
//   3. Warforged               an enemy of that name keeps its armour
//   4. else armour 0
#include <optional>

class Character;

namespace rules::Armour {

int CardLine(int lineValue, const Character* player);

// The armour `holder` keeps at a reset; nullopt when it is left untouched (nothing to post).
std::optional<int> AfterReset(Character& holder);

}  // namespace rules::Armour

#pragma once
// Healing: what a heal of the player is worth (an enemy heals the amount as it is).
//
// The player's heal (PlayerHeal), in order, each truncated:
//   1. LESSHEAL x0.666         the daily challenge of the day is LESSHEAL
//   2. POMEGRANATE x1.5        in a fight (flow state ENCOUNTER); the relic procs
// The cap at the maximum health comes after, in Character::Heal.
class Character;

namespace rules::Healing {

int PlayerHeal(int amount, const Character& player);

}  // namespace rules::Healing

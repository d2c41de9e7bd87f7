#pragma once
// Mana: the refill at the start of each player turn.
//
// The refill (Refill):
//   1. PIPE                    what was left carries over: the maximum is added to it
//   2. else the mana is set to the maximum
namespace rules::Mana {

int Refill(int currentMana, int maxMana);

}  // namespace rules::Mana

#pragma once
// The families of the status catalogue, each in a file of its own; every function appends its
// rows. Catalogue() gathers them (StatusTable.cpp).
#include "fight/statuses/StatusTable.h"

#include <vector>

namespace statuses {

void AddCounterRows(std::vector<StatusRow>& rows);       // Counters.cpp: POWER, TOUGHNESS and the statuses that count cards or gains
void AddCountdownRows(std::vector<StatusRow>& rows);     // Countdowns.cpp: what counts down and ends
void AddGoopRows(std::vector<StatusRow>& rows);          // GoopFamily.cpp
void AddSlimeFormRows(std::vector<StatusRow>& rows);     // SlimeForms.cpp
void AddTurnRows(std::vector<StatusRow>& rows);          // TurnReactions.cpp: lines at a turn's start or end
void AddHitRows(std::vector<StatusRow>& rows);           // HitReactions.cpp: answers to hits and losses
void AddCardUseRows(std::vector<StatusRow>& rows);       // CardReactions.cpp: answers to cards used or depleted
void AddHiddenNumberRows(std::vector<StatusRow>& rows);  // HiddenNumbers.cpp: statuses that keep a number of their own
void AddPassiveRows(std::vector<StatusRow>& rows);       // Passives.cpp: read by other rules

}  // namespace statuses

#pragma once
// The bot's choices between fights: which map node it presses and which reward card it takes.
// Both are pure functions of what the screen shows (the nodes, the offered cards, the player's
// health, the run deck), so the same run always makes the same choices.
//
// Map node (greedy): the node with the highest value below; ties go to the leftmost.
//   BOSS 100 (the only node of its step anyway); TREASURE 90; REST 80 below half health,
//   else 20; NORMALFIGHT 50; ELITEFIGHT 60 above 70 % health, else 10; RANDOMEVENT 40;
//   SHOP 30.
//
// Reward card (greedy): each offered card gets
//   score = rarity + build fit + cost curve + role - deck size
//     rarity     COMMON 0, RARE 1, EPIC and above 2
//     build fit  +1 per run-deck card of the same build (at most 4); a GENERAL card +1
//     cost curve cost 0 or 1: +2; 2: +1; 3: -1; more, or X: -2; and a further -1 for a card
//                costing 2 or more when the deck's mean cost is already above 1.5
//     role       +1 for an ATTACK when under half the deck attacks, +1 for an ABILITY when
//                under a third of the deck is abilities; a curse (HANDICAP) -10
//     deck size  1 per card above 15 in the run deck
//   and the best card is taken when its score is above 0; otherwise the choice is skipped
//   (unless the choice cannot be skipped, then the best card is taken anyway).
// Both fight policies make these same choices; only the fights differ.
#include "content/Card.h"
#include "run/MapButton.h"

#include <optional>
#include <vector>

namespace RunChoices {

int NodeValue(MapButton::MapNodeType type, int health, int maxHealth);
// The index of the node to press; -1 for an empty list.
int PickNode(const std::vector<MapButton::MapNodeType>& nodes, int health, int maxHealth);

double CardScore(const Card& offered, const std::vector<Card>& runDeck);
// The slot to take, or nullopt to skip; empty slots are never taken.
std::optional<int> PickCard(const std::vector<std::optional<Card>>& slots, const std::vector<Card>& runDeck,
                            bool skipAllowed);

}  // namespace RunChoices

#pragma once
// Card cost: the working cost of a hand card (its copyOfCard's manaCost) and whether the
// player can pay it. Plain functions of the fight's state, so the card face shows the cost
// that resolution will take.
//
// The working cost, in order:
//   1. drawn cost              the printed cost, or the cost the card was drawn with
//   2. named reducers          "Tower Shield", "Channel Pain", "Decimate": less by what happened
//                              this fight, at creation and as it happens (NamedCards; Reduce)
//   3. SWALLOW                 slam cards cost 0 until a slam card is played; the cost they had
//                              comes back after (FollowSwallow, every frame the card takes input)
// The cost to pay (ToPay, CanPay): the working cost read as a number, "X" being all current mana.
#include <string>

class CardObject;
class PlayerManager;

namespace rules::CardCost {

int ToPay(const std::string& workingCost);
bool CanPay(const std::string& workingCost, const PlayerManager* player);

// The working cost less `amount`, read as a number and never below 0.
void Reduce(CardObject& card, int amount);

void FollowSwallow(CardObject& card);

}  // namespace rules::CardCost

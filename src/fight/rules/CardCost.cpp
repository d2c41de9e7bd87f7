#include "fight/rules/CardCost.h"

#include "content/Card.h"
#include "fight/BoardManager.h"
#include "fight/CardObject.h"
#include "fight/PlayerManager.h"

#include <algorithm>
#include <string_view>

namespace rules::CardCost {

namespace {
// beforeSwallowCost when SWALLOW keeps no cost. A view: asked for every hand card every frame,
// the comparison should settle on the length.
constexpr std::string_view kNoCostKept = "-5";
}

int ToPay(const std::string& workingCost) { return Card::StringManaCostToInt(workingCost); }

bool CanPay(const std::string& workingCost, const PlayerManager* player) {
    return player && player->currentMana >= ToPay(workingCost);
}

void Reduce(CardObject& card, int amount) {
    const int cost = ToPay(card.copyOfCard.manaCost);
    card.SetManaCost(std::to_string(std::max(0, cost - amount)));
}

void FollowSwallow(CardObject& card) {
    const BoardManager* board = BoardManager::instance;
    if (board && board->isSwallowActive && card.isSlamCard()) {
        // Remember the cost once, so that it comes back when SWALLOW ends.
        if (card.beforeSwallowCost == kNoCostKept) card.beforeSwallowCost = card.copyOfCard.manaCost;
        card.copyOfCard.manaCost = "0";
    } else if (card.beforeSwallowCost != kNoCostKept && !card.isPlayed) {
        // A played slam card keeps the 0 it was played for until it has resolved.
        card.copyOfCard.manaCost = card.beforeSwallowCost;
        card.beforeSwallowCost = kNoCostKept;
    }
}

}  // namespace rules::CardCost

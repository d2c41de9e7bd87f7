/*
 * Ranks what a screen offers and returns the index of the best entry, keeping no state between
 * calls. PickNode passes each node through NodeValue and PickCard passes each filled slot through
 * CardScore. Both scan from the front with a strict comparison, so the first of equal entries
 * wins.
 */
#include "app/RunChoices.h"

#include <algorithm>

namespace RunChoices {

using Node = MapButton::MapNodeType;

int NodeValue(Node type, int health, int maxHealth) {
    // A maximum of zero or less gives a share of 0, which rates REST at 80 and ELITEFIGHT at 10.
    // The limits are strict: 35 of 70 health is exactly 0.5, so REST gets 20.
    const double share = maxHealth > 0 ? static_cast<double>(health) / maxHealth : 0.0;
    switch (type) {
        case Node::BOSS: return 100;
        case Node::TREASURE: return 90;
        case Node::REST: return share < 0.5 ? 80 : 20;
        case Node::NORMALFIGHT: return 50;
        case Node::ELITEFIGHT: return share > 0.7 ? 60 : 10;
        case Node::RANDOMEVENT: return 40;
        case Node::SHOP: return 30;
    }
    return 0;
}

int PickNode(const std::vector<Node>& nodes, int health, int maxHealth) {
    int best = -1, bestValue = -1;
    for (size_t i = 0; i < nodes.size(); ++i) {
        const int v = NodeValue(nodes[i], health, maxHealth);
        // Starting from -1 lets even a node valued 0 be chosen, so -1 comes back only for an empty
        // list.
        if (v > bestValue) {
            bestValue = v;
            best = static_cast<int>(i);
        }
    }
    return best;
}

namespace {

// "X" and anything unreadable count as expensive.
int CostOf(const Card& card) {
    // "X" is caught here because StringManaCostToInt would answer the current mana, and the score
    // would then vary with it.
    if (card.manaCost.empty() || card.manaCost == "X") return 4;
    return std::max(0, Card::StringManaCostToInt(card.manaCost));
}

}  // namespace

double CardScore(const Card& offered, const std::vector<Card>& runDeck) {
    if (offered.type == Card::Type::HANDICAP) return -10.0;
    double score = 0.0;
    score += offered.rarity == Card::Rarity::COMMON ? 0.0 : offered.rarity == Card::Rarity::RARE ? 1.0 : 2.0;

    int sameBuild = 0, attacks = 0, abilities = 0, totalCost = 0;
    for (const Card& c : runDeck) {
        if (c.build == offered.build) ++sameBuild;
        if (c.type == Card::Type::ATTACK) ++attacks;
        if (c.type == Card::Type::ABILITY) ++abilities;
        totalCost += CostOf(c);
    }
    score += offered.build == Card::Build::GENERAL ? 1.0 : std::min(sameBuild, 4);

    const int cost = CostOf(offered);
    score += cost <= 1 ? 2.0 : cost == 2 ? 1.0 : cost == 3 ? -1.0 : -2.0;
    const size_t n = runDeck.size();
    // Ten cards costing 16 in all average 1.6, so an offered card of cost 2 nets 1 - 1 = 0 for its
    // cost. The n > 0 test guards the division.
    if (cost >= 2 && n > 0 && static_cast<double>(totalCost) / static_cast<double>(n) > 1.5) score -= 1.0;

    // Multiplying the count avoids integer division: 5 attacks in 10 cards gives 10 < 10, so no
    // bonus. An empty deck earns neither role bonus.
    if (offered.type == Card::Type::ATTACK && attacks * 2 < static_cast<int>(n)) score += 1.0;
    if (offered.type == Card::Type::ABILITY && abilities * 3 < static_cast<int>(n)) score += 1.0;

    // n is unsigned, so the test also keeps n - 15 from wrapping; 18 cards cost 3 points.
    if (n > 15) score -= static_cast<double>(n - 15);
    return score;
}

std::optional<int> PickCard(const std::vector<std::optional<Card>>& slots, const std::vector<Card>& runDeck,
                            bool skipAllowed) {
    std::optional<int> best;
    double bestScore = 0.0;
    for (size_t i = 0; i < slots.size(); ++i) {
        if (!slots[i]) continue;
        const double s = CardScore(*slots[i], runDeck);
        // The first filled slot is accepted whatever its score, so a lone curse at -10 is still
        // returned when skipping is not allowed.
        if (!best || s > bestScore) {
            best = static_cast<int>(i);
            bestScore = s;
        }
    }
    if (best && bestScore <= 0.0 && skipAllowed) return std::nullopt;
    return best;
}

}  // namespace RunChoices

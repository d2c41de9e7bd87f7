#pragma once
// One reward a node hands to the reward overlay: its kind (the overlay's reward kinds, with
// their fixed values), the gold of a COIN, the relic of a RELIC. The map's treasure and the
// won fight produce lists of these in the order the overlay shows them; the overlay's own
// queue takes them over (GameBoot hands them on).
#include "content/RelicType.h"

#include <string>
#include <vector>

struct FightReward {
    enum class Kind : int { CARD = 0, COIN = 1, HEAL = 2, MAXHP = 3, RELIC = 4, CURSE = 5, BOSS = 6 };
    Kind kind = Kind::COIN;
    int amount = 0;                       // COIN: gold
    RelicType relic = RelicType::NONE;    // RELIC: the relic; NONE = a random one
    std::string curseCard;                // CURSE: the card's name

    static FightReward Coin(int gold) { return {Kind::COIN, gold, RelicType::NONE, {}}; }
    static FightReward Card() { return {Kind::CARD, 0, RelicType::NONE, {}}; }
    static FightReward Relic(RelicType type = RelicType::NONE) { return {Kind::RELIC, 0, type, {}}; }
    static FightReward Boss() { return {Kind::BOSS, 0, RelicType::NONE, {}}; }
    static FightReward Curse(std::string card) { return {Kind::CURSE, 0, RelicType::NONE, std::move(card)}; }

    bool operator==(const FightReward&) const = default;
};

using FightRewards = std::vector<FightReward>;

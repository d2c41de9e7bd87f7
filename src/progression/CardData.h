#pragma once
// One owned card as saved in the "ownedCardsData" document: its level and spare copies.
#include <string>
#include <utility>

class CardData {
public:
    int level = 1;          // upgrade level, 1 at creation
    int copyCount = 0;      // spare copies, spent on upgrades
    std::string cardName;   // the card definition's `name`
    bool isUnlocked = false;

    CardData() = default;
    CardData(std::string name, bool unlocked) : cardName(std::move(name)), isUnlocked(unlocked) {}
};

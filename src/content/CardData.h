#pragma once
// One owned card as saved in the "ownedCardsData" document: whether the player owns it, its
// level and its spare copies. Members in stored order: level, copyCount, cardName, isUnlocked.
// The card library keeps the list of these records; Card::UpdateValues copies one into a
// card's working copy. JSON form in SaveData.h.
#include <string>
#include <utility>

class CardData {
public:
    int level = 1;          // upgrade level, 1 at creation
    int copyCount = 0;      // spare copies, spent on upgrades
    std::string cardName;   // the card definition's `name`
    bool isUnlocked = false;  // the player owns the card

    CardData() = default;
    CardData(std::string name, bool unlocked) : cardName(std::move(name)), isUnlocked(unlocked) {}

    bool operator==(const CardData&) const = default;  // member by member
};

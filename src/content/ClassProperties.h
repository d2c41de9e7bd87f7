#pragma once
// What a class starts a run with: mana, health and deck. Read from "ClassProperties/SLIME" and
// "ClassProperties/KOBOLD". The asset names the starting cards; whoever builds the run resolves
// those names against the loaded card definitions into `startingCards`.
#include "content/Card.h"

#include <string>
#include <vector>

class ClassProperties {
public:
    Card::Class playerClass = Card::Class::SLIME;
    int startingMana = 0;
    int startingHP = 0;
    std::vector<std::string> startingCardNames;  // as authored, in deck order
    std::vector<Card> startingCards;             // filled from startingCardNames by the loader
    std::vector<std::string> buildNames;         // for the designers; read by nothing
};

#pragma once
// One enemy move: the intention icon it shows, its name and animation, and the effect lines
// it resolves. The first line's value is the damage the intention shows.
#include "content/CardEffect.h"

#include <string>
#include <vector>

class Character;

class EnemyAttack {
public:
    enum class IntentionType : int {
        ATTACK = 0,
        ARMORORBUFF = 1,
        SPELLCAST = 2,
        ATTACKANDDEBUFF = 3,
        QUESTIONMARK = 4,
        ATTACKANDBUFF = 5,
        SUMMON = 6,
        INTERRUPTED = 7,
        SLEEPING = 8,
    };
    static constexpr int kIntentionTypeCount = 9;

    Character* owner = nullptr;  // the enemy making the move; set when the enemy takes it up
    IntentionType intentionType = IntentionType::ATTACK;
    std::string name = "New Attack";  // "Interrupted" is the move of a stunned enemy
    std::string animationName = "Attack";
    std::vector<CardEffect> effects;
};

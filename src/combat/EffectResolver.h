#pragma once
// One item of the board's effect queue: a card play, the lines of a relic or a status, an
// enemy move, a turn-state change, a pause, a card removal or a message to post later.
#include "combat/CardEffect.h"
#include "combat/GameState.h"
#include "engine/Entity.h"

#include <string>
#include <vector>

class Character;
class CardObject;
class Enemy;

struct EffectResolver {
    std::vector<CardEffect> effects;
    Character* targetCharacter = nullptr;
    eng::EntityRef targetRef;         // guards targetCharacter: the target may die and be destroyed
    CardObject* cardObject = nullptr;
    eng::EntityRef cardRef;           // guards cardObject
    eng::EntityRef callbackObject;
    std::string callbackMethodName;
    bool removeBuffDebuff = false;
    Enemy* enemy = nullptr;
    eng::EntityRef enemyRef;
    std::string customEffectString;
    GameState gameState = GameState::WAITING;
    bool changeGameState = false;
    float waitTime = 0.0f;
    bool newGroup = false;
};

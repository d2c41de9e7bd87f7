#pragma once
// One item of the board's effect queue: a card play, the lines of a relic or a status, an
// enemy move, a turn-state change, a pause, a card removal or a message to post later.
#include "content/CardEffect.h"
#include "engine/Entity.h"
#include "fight/GameState.h"

#include <cstdint>
#include <string>
#include <vector>

class Character;
class CardObject;
class Enemy;

// Where ResolveEffects puts an item: a follow-up joins the end of the group that is resolving,
// FRONT is for reactions of statuses and relics, NEWGROUP for a card play.
enum class QueuePlace { FOLLOWUP, FRONT, NEWGROUP };

// What ResolveEffects is told besides the lines, by name:
//     {.target = holder, .place = QueuePlace::FRONT, .callback = &GetEntity(), .callbackMethod = "Proc"}
struct ResolveOptions {
    Character* target = nullptr;           // the item's target (PICKEDTARGET lines)
    CardObject* card = nullptr;            // the card being played
    QueuePlace place = QueuePlace::FOLLOWUP;
    eng::Entity* callback = nullptr;       // told callbackMethod before the lines apply
    std::string callbackMethod{};
    bool removeStatusAfter = false;        // the callback (a status) removes itself after its lines
};

// What ResolveCustomEffect is told besides the special's name, by name as for ResolveOptions;
// the item is always a follow-up and has no target or card.
struct CustomEffectOptions {
    eng::Entity* callback = nullptr;       // told callbackMethod before the effect applies
    std::string callbackMethod{};
    bool removeStatusAfter = false;        // the callback (a status) removes itself afterwards
};

// What an item is, written when it is queued (nothing changes an item's kind later). Only a
// pause and an item of lines (or a named effect) wait; the queue resolves every other kind at
// once, without a routine. DROPPED is never written: it is what an item whose card is already
// leaving is when it comes up.
enum class QueueItemKind : uint8_t {
    DROPPED, PAUSE, STATECHANGE, ENEMYMOVE, DEALCARDS, MESSAGE, DISCARD, DEPLETE, DISCARDPASSIVE, EFFECTS
};

struct EffectResolver {
    QueueItemKind kind = QueueItemKind::EFFECTS;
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
    int messageEvent = -1;            // an "ObserverMessage" of a plain event: the event (its name is its key)
    GameState gameState = GameState::WAITING;
    bool changeGameState = false;
    float waitTime = 0.0f;
    bool newGroup = false;
};

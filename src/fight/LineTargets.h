#pragma once
// Whom a line hits and what it does to a combatant: one rule for the lines of cards, enemy
// moves, statuses and relics. Each source only says who its SELF and its picked target are,
// which stream its RANDOM targets come from and whom a NONE line hits; the pacing between
// slots and the source-specific effects (damage amounts, card-only actions) stay with the
// source.
#include "content/CardEffect.h"
#include "core/RandomManager.h"
#include "engine/Entity.h"

#include <functional>
#include <vector>

class Character;
class Enemy;

// A target slot: a combatant (guarded by its entity handle, it may die meanwhile) or empty.
struct Slot {
    Character* character = nullptr;
    eng::EntityRef ref;
    Character* Get() const { return (character && ref) ? character : nullptr; }
};

Slot SlotOf(Character* c);

// What a source means by each target type.
struct TargetRules {
    Slot self;    // SELF: the player for cards, statuses and relics; the enemy for its own move
    Slot picked;  // PICKEDTARGET: the item's target; the player for an enemy move
    RandomManager::RandomType randomStream = RandomManager::RandomType::Combat;
    // DRAWCARD and GAINMana lines get one empty slot whatever their target type (cards,
    // statuses and relics; an enemy move ignores those lines but still chooses their targets).
    bool drawAndManaNeedNoTarget = true;
    // NONE: one empty slot unless the source picks someone.
    std::function<Slot()> noTarget;
};

// The slots of one repetition of `line`, in order, written into `slots` (whose room a caller
// keeps from one repetition to the next). AOE is a snapshot of `enemies`; RANDOM picks one of
// them and remembers it for the SAMERANDOM lines of the same item.
void ChooseTargets(const CardEffect& line, const std::vector<Enemy*>& enemies, const TargetRules& rules,
                   std::vector<Slot>& rememberedRandom, std::vector<Slot>& slots);

// HEAL, ARMOUR and BUFFDEBUFF, which every source applies alike with the line's value. False
// (and nothing done) for the other kinds.
bool ApplyToCombatant(const CardEffect& line, Character& target);

// The target of a card the system plays again (an extra cast, a licked card): any enemy but
// `leaveOut` when there are two or more, drawn from the stream Combat; nullptr without one.
Enemy* PickReplayTarget(const std::vector<Enemy*>& enemies, const Character* leaveOut);

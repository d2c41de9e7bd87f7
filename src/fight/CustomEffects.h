#pragma once
// The CUSTOM effect actions. The rules of cards recognised by their name are in
// rules/NamedCards.h.
//
// Owns: the eighteen actions a CUSTOM line can name ("DICE", "LICK", ... "REMEMBER").
// Called by: the effect queue, once per target slot and repetition of a CUSTOM line (Run).
// Never: stops resolution. An unknown id does nothing; an action without candidates (no licked
// card, no enemy, no slime, no matching class card) does nothing.
#include "fight/EffectResolver.h"

#include <string>

class BoardManager;
class CardEffect;
class CardObject;
class Character;

// What a CUSTOM action sees of the item being resolved.
struct CustomEffectContext {
    BoardManager& board;
    EffectResolver& item;               // the item being resolved; actions may change its target
    CardObject* cardObject = nullptr;   // the card being played, if any (alive)
    Character* target = nullptr;        // the target slot of this application (may be none)
    int lineIndex = 0;
    bool targetHadGoop = false;         // the item's target had GOOP when resolution began
    int goopAmount = 0;                 // and how much
    const CardEffect* line = nullptr;   // the line being applied (BETAPUNCH reads its value)

    // The item's current target (nullptr once it is gone).
    Character* ItemTarget() const { return item.targetRef ? item.targetCharacter : nullptr; }
    // Later PICKEDTARGET lines of the item hit this one.
    void SetItemTarget(Character* c);
    // The line being applied: `line` when given, else line `lineIndex` of the card's working copy
    // (card items) or of the item's own lines; nullptr when there is none.
    const CardEffect* Line() const;
    // The card object is played by the system itself (an item without a card is not a duplicate).
    bool IsDuplicate() const;
};

namespace CustomEffects {
// Runs the action named by customId (exact case); returns false (and does nothing) for an unknown id.
bool Run(const std::string& customId, CustomEffectContext& context);
}  // namespace CustomEffects

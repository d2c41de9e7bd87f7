#pragma once
// The CUSTOM effect actions and the rules of individually named cards ("Prey Upon", "Double Up"...).
// The effect queue calls them while it resolves an item; an unknown id does nothing.
#include "combat/EffectResolver.h"

#include <string>

class BoardManager;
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

    // The item's current target (nullptr once it is gone).
    Character* ItemTarget() const { return item.targetRef ? item.targetCharacter : nullptr; }
    // Later PICKEDTARGET lines of the item hit this one.
    void SetItemTarget(Character* c);
};

namespace CustomEffects {
// Runs the action named by customId; returns false (and does nothing) for an unknown id.
bool Run(const std::string& customId, CustomEffectContext& context);
// Named-card rules that act before a card's effect lines resolve.
void BeforeCardEffects(BoardManager& board, CardObject& cardObject, Character* target);
}  // namespace CustomEffects

#pragma once
// The CUSTOM effect actions and the rules of individually named cards ("Prey Upon", "Double Up"...).
// The effect queue calls them while it resolves an item; an unknown id does nothing.
#include <string>

class BoardManager;
class CardObject;
class Character;

// What a CUSTOM action sees of the item being resolved.
struct CustomEffectContext {
    BoardManager& board;
    CardObject* cardObject = nullptr;   // the card being played, if any
    Character* target = nullptr;        // the target slot of this application (may be none)
    Character* itemTarget = nullptr;    // the item's picked target
    int lineIndex = 0;
    bool targetHadGoop = false;         // the item's target had GOOP when resolution began
    int goopAmount = 0;                 // and how much
};

namespace CustomEffects {
// Runs the action named by customId; returns false (and does nothing) for an unknown id.
bool Run(const std::string& customId, CustomEffectContext& context);
// Named-card rules that act before a card's effect lines resolve.
void BeforeCardEffects(BoardManager& board, CardObject& cardObject, Character* target);
}  // namespace CustomEffects

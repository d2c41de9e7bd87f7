/*
 * Keeps the installed relic set in the fight session and falls back to a shared empty set, so
 * callers of Current() need no null check.
 */
#include "fight/PlayerRelics.h"

#include "core/GameSession.h"
#include "fight/FightSession.h"

namespace {

// Holds nothing and never changes, so every session may share it.
class NoRelics final : public PlayerRelics {
public:
    bool Has(RelicType) const override { return false; }
};

NoRelics g_noRelics;

}  // namespace

PlayerRelics::~PlayerRelics() {
    if (FightSession* fight = FightSession::Find(); fight && fight->relics == this) fight->relics = nullptr;
}

PlayerRelics* PlayerRelics::Current() {
    const FightSession* fight = FightSession::Find();
    return fight && fight->relics ? fight->relics : &g_noRelics;
}

void PlayerRelics::SetCurrent(PlayerRelics* relics) {
    // Uninstalling without a game session has nothing to clear, so it returns before asking for
    // the current fight.
    if (!relics && !GameSession::Find()) return;
    FightSession::Current().relics = relics;
}

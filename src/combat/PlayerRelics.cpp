/*
 * Gives access to the current session's relics, falling back to a shared object that answers
 * false, so Current never returns null.
 */
#include "combat/PlayerRelics.h"

#include "run/GameSession.h"

namespace {

// Holds nothing and never changes, so every session may share it.
class NoRelics final : public PlayerRelics {
public:
    bool Has(RelicType) const override { return false; }
};

NoRelics g_noRelics;

}  // namespace

PlayerRelics::~PlayerRelics() {
    // Only the registered object clears the pointer, so destroying an older one leaves its
    // replacement in place.
    if (GameSession* session = GameSession::Find(); session && session->relics == this) session->relics = nullptr;
}

PlayerRelics* PlayerRelics::Current() {
    const GameSession* session = GameSession::Find();
    return session && session->relics ? session->relics : &g_noRelics;
}

void PlayerRelics::SetCurrent(PlayerRelics* relics) {
    if (!relics && !GameSession::Find()) return;
    Session().relics = relics;
}

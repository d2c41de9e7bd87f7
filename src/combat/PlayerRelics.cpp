#include "combat/PlayerRelics.h"

namespace {

class NoRelics final : public PlayerRelics {
public:
    bool Has(RelicType) const override { return false; }
};

NoRelics g_noRelics;
PlayerRelics* g_current = nullptr;

}  // namespace

PlayerRelics::~PlayerRelics() {
    if (g_current == this) g_current = nullptr;
}

PlayerRelics* PlayerRelics::Current() { return g_current ? g_current : &g_noRelics; }

void PlayerRelics::SetCurrent(PlayerRelics* relics) { g_current = relics; }

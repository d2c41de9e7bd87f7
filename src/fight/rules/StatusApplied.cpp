/*
 * Free functions without state of their own, meant to run around one status change: refuse it,
 * adjust its amount, look up what it meets, then add follow-ups.
 */
#include "fight/rules/StatusApplied.h"

#include "content/RelicType.h"
#include "fight/PlayerRelics.h"
#include "fight/rules/Reads.h"

namespace rules::StatusApplied {

using T = BuffDebuffType;

bool KeptOff(const Character& target, BuffDebuffType type) {
    if (type != T::WEAK || !target.isPlayer || !PlayerRelics::PlayerHas(RelicType::GARLIC)) return false;
    PlayerRelics::Current()->Proc(RelicType::GARLIC);
    return true;
}

int Amount(BuffDebuffType type, int amount) {
    // The bonus is the player's even when an enemy receives the goop; with no player it is 0.
    if (type == T::GOOP) amount += SeenIfNonZero(T::STICKYGOOP, StatusX(Character::FindPlayer(), T::STICKYGOOP));
    return amount;
}

Found Find(const Character& target, BuffDebuffType type, int amount) {
    Found found;
    for (CharacterBuffDebuff* s : target.buffDebuffs) {
        if (!found.barrier && s->type == T::BARRIER) found.barrier = s;
        if (!found.existing && s->type == type) {
            found.existing = s;
            // A harmful change walks on past the status, so a barrier further back is still found.
            // A barrier met earlier is returned even for a beneficial change, so a non-null
            // barrier alone doesn't mean a block.
            if (CharacterBuffDebuff::IsBeneficialChange(s->isDebuff, amount) || found.barrier) break;
        }
        if (found.existing && found.barrier) break;
    }
    return found;
}

void AfterApplying(Character& target, BuffDebuffType type) {
    if (type != T::WEAK || target.isPlayer || !PlayerRelics::PlayerHas(RelicType::SWISSKNIFE)) return;
    // This enters status application again, but EXPOSED fails the WEAK test above, so it goes one
    // level deep.
    target.ApplyBuffDebuff(T::EXPOSED, 1);
    PlayerRelics::Current()->Proc(RelicType::SWISSKNIFE);
}

}  // namespace rules::StatusApplied

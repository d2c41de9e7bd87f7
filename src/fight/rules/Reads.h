#pragma once
// What the rules read of a combatant, safe on none: a status's X (the counters for POWER and
// TOUGHNESS) and whether it has a status.
#include "fight/Character.h"
#include "fight/CharacterBuffDebuff.h"
#include "fight/statuses/StatusTable.h"

namespace rules {

inline int StatusX(const Character* who, BuffDebuffType type) {
    const CharacterBuffDebuff* status = who ? who->FindStatus(type) : nullptr;
    return status ? status->X : 0;
}

// A read that changes the number in flight counts the status as seen (the bot's coverage).
inline int SeenIfNonZero(BuffDebuffType type, int x) {
    if (x != 0) statuses::MarkSeen(type);
    return x;
}

inline bool HasStatus(const Character* who, BuffDebuffType type) { return who && who->HasBuffDebuff(type); }

}  // namespace rules

#pragma once
// Status application: the passive reads of Character::ApplyBuffDebuff, the one entry point for
// giving or changing a status.
//
// Before the status changes, in order:
//   1. GARLIC                  WEAK aimed at the player is kept off; the relic procs (KeptOff)
//   2. STICKYGOOP adds X       every GOOP, whoever receives it, grows by the player's X (Amount)
//   3. BARRIER                 the first barrier of the target (Find) blocks a harmful change and
//                              loses one instead; POWER and TOUGHNESS are never blocked (they are
//                              not looked up here)
// After it:
//   4. SWISSKNIFE              WEAK aimed at an enemy brings EXPOSED 1 with it, also when
//                              blocked; the relic procs (AfterApplying)
#include "content/BuffDebuffType.h"

class Character;
class CharacterBuffDebuff;

namespace rules::StatusApplied {

bool KeptOff(const Character& target, BuffDebuffType type);

int Amount(BuffDebuffType type, int amount);

// The target's first status of the type and its first barrier, as the application walks
// them: the walk stops at the status when the change is beneficial or a barrier came first.
struct Found {
    CharacterBuffDebuff* existing = nullptr;
    CharacterBuffDebuff* barrier = nullptr;
};
Found Find(const Character& target, BuffDebuffType type, int amount);

void AfterApplying(Character& target, BuffDebuffType type);

}  // namespace rules::StatusApplied

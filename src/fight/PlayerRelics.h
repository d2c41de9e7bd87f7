#pragma once
// The one question the fight asks about the player's relics: "does the player hold a relic of
// this type, and what is its counter?". The damage pipeline, healing, status application and
// the hand card read relics only through here, so they never depend on how the relic list is
// kept. The player's relic list installs itself with SetCurrent while it exists; without one,
// Current() answers a set that holds nothing.
//
// Proc(type) is called at the exact point where a rule says the relic procs (GARLIC keeping
// WEAK off, COPPERBRACELET softening a loss, ...): the real list forwards it to that relic's
// Proc (flash, sound, and for POCKETWATCH its own bookkeeping).
#include "content/RelicType.h"

class PlayerRelics {
public:
    virtual ~PlayerRelics();

    // The player holds at least one relic of the type.
    virtual bool Has(RelicType type) const = 0;
    // The counter X of the first held relic of the type; 0 when none is held.
    virtual int GetX(RelicType type) const { (void)type; return 0; }
    // The first held relic of the type procs. Does nothing when none is held.
    virtual void Proc(RelicType type) { (void)type; }

    // Never nullptr: the installed set, or the empty set when none is installed.
    static PlayerRelics* Current();
    // Installs a set (not owned) into the current session or, with nullptr, goes back to the
    // empty set. The installer must uninstall before it is destroyed.
    static void SetCurrent(PlayerRelics* relics);

    // Shorthand: Current()->Has(type).
    static bool PlayerHas(RelicType type) { return Current()->Has(type); }
};

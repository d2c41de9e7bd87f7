#pragma once
// The live quantities that card numbers may name ("{POWER}", "{TURNCOUNT}", "X"...). Card and
// effect records evaluate their texts against the current source; the fight installs one that
// reads its board, player and turn manager, and restores the previous one when it ends. Outside
// a fight the default source answers 0 for everything, except the self-damage of a slam card,
// which the collection screens show as 3.
//
// Each method answers what its keyword means, 0 when the object it reads does not exist.
class ValueSource {
public:
    virtual ~ValueSource();

    // Value keywords.
    virtual int BetaPunchValue() const { return 0; }   // {BETA}: the board's betaPunchValue
    virtual int LickCount() const { return 0; }        // {LICKCOUNT}: the player's lickCount
    virtual int SlamSelfDamage() const { return 3; }   // {SLAM}: 0 with ROLLINGSTRIKE or WRESTLINGHELMET in a run, else 3
    virtual int OffensiveForm() const { return 0; }    // {OFFENSIVEFORM}: X of the player's OFFENSIVEFORM
    virtual int TurnCount() const { return 0; }        // {TURNCOUNT}: the turn manager's turnCount
    virtual int DebuffCount() const { return 0; }      // {DEBUFFCOUNT}: the player's unique debuff count
    virtual int CurrentHealth() const { return 0; }    // {CURRENTHEALTH}: the player's current health
    virtual int Living() const { return 0; }           // {LIVING}: 3 x the board's livingArmorUsage
    virtual int Armor() const { return 0; }            // {ARMOR}: the player's armour
    virtual int Power() const { return 0; }            // {POWER}: X of the player's POWER
    virtual int Blocked() const { return 0; }          // {BLOCKED}: the board's fullyBlockedAttackCount
    virtual int Depleted() const { return 0; }         // {DEPLETED}: the board's depleteCount

    // Repeat keywords.
    virtual int AbsorbCount() const { return 0; }            // {ABSORBCOUNT}: the board's absorbCount
    virtual int SlimeCount() const { return 0; }             // {SLIMECOUNT}: the player's slimes
    virtual int LastUsedCardsManaCost() const { return 0; }  // "X" as a repeat: the mana just paid

    // "X" as a mana cost: all of the player's current mana.
    virtual int CurrentMana() const { return 0; }

    // The source in use (the current session's); never null. Outside a session, the default.
    static ValueSource* Current();
    // Installs a source into the current session (not owned; it must outlive its
    // installation); null restores the default. Throws std::logic_error outside a session,
    // except to restore the default, which there is nothing to do.
    static void SetCurrent(ValueSource* source);
};

/*
 * Stands in for the game's numbers in a test: construction makes the object the current
 * ValueSource, and each override returns the public field the test last set, so a change shows at
 * the next call.
 */
#pragma once
// A ValueSource with settable numbers, installed for the lifetime of the object.
#include "content/ValueSource.h"

class FakeValueSource : public ValueSource {
public:
    // Every number starts at 0 except slamSelfDamage, which reads 3 until a test sets it.
    int betaPunchValue = 0, lickCount = 0, slamSelfDamage = 3, offensiveForm = 0, turnCount = 0, debuffCount = 0,
        currentHealth = 0, living = 0, armor = 0, power = 0, blocked = 0, depleted = 0, absorbCount = 0,
        slimeCount = 0, lastUsedCardsManaCost = 0, currentMana = 0;

    FakeValueSource() : previous_(ValueSource::Current()) { ValueSource::SetCurrent(this); }
    // Puts back the source found at construction, so nested fakes must end in reverse order;
    // otherwise a destroyed one could become current again.
    ~FakeValueSource() override { ValueSource::SetCurrent(previous_); }
    // A copy would share previous_ and reset the current source a second time when destroyed.
    FakeValueSource(const FakeValueSource&) = delete;
    FakeValueSource& operator=(const FakeValueSource&) = delete;

    int BetaPunchValue() const override { return betaPunchValue; }
    int LickCount() const override { return lickCount; }
    int SlamSelfDamage() const override { return slamSelfDamage; }
    int OffensiveForm() const override { return offensiveForm; }
    int TurnCount() const override { return turnCount; }
    int DebuffCount() const override { return debuffCount; }
    int CurrentHealth() const override { return currentHealth; }
    int Living() const override { return living; }
    int Armor() const override { return armor; }
    int Power() const override { return power; }
    int Blocked() const override { return blocked; }
    int Depleted() const override { return depleted; }
    int AbsorbCount() const override { return absorbCount; }
    int SlimeCount() const override { return slimeCount; }
    int LastUsedCardsManaCost() const override { return lastUsedCardsManaCost; }
    int CurrentMana() const override { return currentMana; }

private:
    // Not owned; it must outlive this object.
    ValueSource* previous_;
};

#pragma once
// The live quantities that card numbers read ("{POWER}", "{TURNCOUNT}", "X"...), answered from
// the run's player, the fight's board and the turn manager; each answers 0 when the object it
// reads does not exist. Each game session holds one; the game set-up installs it.
#include "content/ValueSource.h"

class LiveValues : public ValueSource {
public:
    int BetaPunchValue() const override;
    int LickCount() const override;
    int SlamSelfDamage() const override;
    int OffensiveForm() const override;
    int TurnCount() const override;
    int DebuffCount() const override;
    int CurrentHealth() const override;
    int Living() const override;
    int Armor() const override;
    int Power() const override;
    int Blocked() const override;
    int Depleted() const override;
    int AbsorbCount() const override;
    int SlimeCount() const override;
    int LastUsedCardsManaCost() const override;
    int CurrentMana() const override;

    // The collection screens show a slam's self-damage as 3 whatever the player owns
    // (GameSession::mainMenuShown).

    static LiveValues& Instance();  // the current session's source
    static void Install();          // makes it the current ValueSource
};

// Statuses that keep a number of their own beside X: a starting value X returns to (GREED, BEETLE,
// HARDSHELL, RECUPERATE), power lent away and given back (RESTLESS, DUMMY), coins taken
// (PICKPOCKET), a flag for the turn (PACIFISM). The starting values are taken on the first frame,
// so an application that arrives before it is part of them.
#include "fight/BoardManager.h"
#include "fight/Enemy.h"
#include "fight/PlayerManager.h"
#include "fight/statuses/StatusFamilies.h"

namespace statuses {

namespace {

// GREED: each direct hit of the holder makes the player lick, at most originalX times a turn.
class Greed : public TableStatus {
public:
    long long originalX = 0;  // no limit, unlike X
    void AddAmount(int amount) override {
        TableStatus::AddAmount(amount);
        if (started) originalX += amount;
    }
    void Lick() {
        if (X <= 0) return;
        if (PlayerManager* player = Player()) player->Lick(nullptr);
        X = ClampX(static_cast<long long>(X) - 1);
    }
    void Reset() { X = ClampX(originalX); }

protected:
    void Start() override { originalX = X; }
};

// BEETLE: every direct hit on the holder gives it armour, one more each time this turn.
class Beetle : public TableStatus {
public:
    int hiddenX = 0;
    void GainArmour() {
        Queue({Armour(X).On(Holder)}, {.proc = false});
        X = ClampX(static_cast<long long>(X) + 1);
    }
    void ResetX() { X = hiddenX; }

protected:
    void Start() override { hiddenX = X; }
};

// HARDSHELL: halves direct hits (read by the damage pipeline); each hit that costs health wears
// it down, and the holder is interrupted when it breaks. It grows back after the enemy turn.
class HardShell : public TableStatus {
public:
    int maxX = 0;
    void DirectDamageTaken() {
        X = ClampX(static_cast<long long>(X) - 1);
        if (X > 0) return;
        Enemy* holder = HolderEnemy();
        RemoveBuffDebuff();
        if (holder && !holder->isDead) holder->GetInterrupted();
    }
    void EndOfEnemyTurn() { X = maxX; }

protected:
    void Start() override { maxX = X; }
};

// RECUPERATE: X soaks up the player's self-inflicted damage (the effect queue reads it) and is
// restored after each enemy turn.
class Recuperate : public TableStatus {
public:
    int originalX = 0;
    void AddAmount(int amount) override {
        TableStatus::AddAmount(amount);
        if (started && amount > 0) originalX = ClampX(static_cast<long long>(originalX) + amount);
    }
    void Reset() { X = originalX; }

protected:
    void Start() override { originalX = X; }
};

// RESTLESS: each attack card of its holder costs X POWER until the turn's end.
class Restless : public TableStatus {
public:
    int lostPower = 0;
    void OnAttackCardUse(const eng::Payload& sender) {
        if (CombatantIn(sender) != character) return;
        lostPower += X;
        Queue({Buff(Type::POWER, -X).Self()});
    }
    void EndOfTurn() {
        if (lostPower != 0) Queue({Buff(Type::POWER, lostPower).Self()});
        lostPower = 0;
    }
    // The power lent this turn comes back before the status goes.
    void RemoveBuffDebuff() override {
        EndOfTurn();
        TableStatus::RemoveBuffDebuff();
    }
};

// DUMMY: its holder hits weaker by the health it lost since its last turn.
class Dummy : public TableStatus {
public:
    int lostPower = 0;
    void LosePower(const eng::Payload& damage) {
        const int loss = NumberIn(damage);
        lostPower += loss;
        Queue({Buff(Type::POWER, -loss).On(Holder)});
    }
    void EndOfTurn() {
        Queue({Buff(Type::POWER, lostPower).On(Holder)});
        lostPower = 0;
    }
};

// PICKPOCKET: each direct hit of its holder takes up to X coins.
class PickPocket : public TableStatus {
public:
    int totalStolenCoin = 0;
    void StealCoin() {
        if (PlayerManager* player = Player()) totalStolenCoin += player->LoseCoin(X);
    }
};

// PACIFISM: a turn without an attack card hits a random enemy; the icon blinks while no attack
// has been played this turn.
class Pacifism : public TableStatus {
public:
    bool isAttackPlayed = false;
    void Damage() {
        if (!isAttackPlayed) Queue({lines::Damage(X).On(RandomEnemy)});
        isAttackPlayed = false;
        StartBlink();
    }
    void AttackPlayed() {
        isAttackPlayed = true;
        EndBlink();
    }

protected:
    void Start() override {
        const BoardManager* board = BoardManager::instance;
        isAttackPlayed = board && board->numberOfAttackCardsUsed > 0;
        if (!isAttackPlayed) StartBlink();
    }
};

}  // namespace

void AddHiddenNumberRows(std::vector<StatusRow>& rows) {
    rows.push_back(PressedInMode(Row<Greed>(Type::GREED, {{"Lick", {On(Event::DIRECTDAMAGEGIVEN, KeyOf::HOLDER)}, Does(&Greed::Lick)},
                                                          {"Reset", {On(Event::STARTOFPLAYERTURN)}, Does(&Greed::Reset)}}),
                                 1));
    rows.push_back(Row<Beetle>(Type::BEETLE, {{"GainArmour", {On(Event::DIRECTDAMAGETAKEN, KeyOf::HOLDER, HeldBy::ENEMY)},
                                               Does(&Beetle::GainArmour)},
                                              {"ResetX", {On(Event::STARTOFPLAYERTURN)}, Does(&Beetle::ResetX)}}));
    rows.push_back(Row<HardShell>(Type::HARDSHELL,
                                  {{"DirectDamageTaken", {On(Event::DIRECTHPDAMAGETAKEN, KeyOf::HOLDER, HeldBy::ENEMY)},
                                    Does(&HardShell::DirectDamageTaken)},
                                   {"EndOfEnemyTurn", {On(Event::ENDOFENEMYTURN)}, Does(&HardShell::EndOfEnemyTurn)}}));
    rows.push_back(Row<Recuperate>(Type::RECUPERATE, {{"Reset", {On(Event::ENDOFENEMYTURN)}, Does(&Recuperate::Reset)}}));
    rows.push_back(Row<Restless>(Type::RESTLESS, {{"OnAttackCardUse", {On(Event::ONATTACKCARDUSE)}, Does(&Restless::OnAttackCardUse)},
                                                  {"EndOfTurn", ForPlayerAndEnemy(Event::ENDOFPLAYERTURN, Event::ENDOFENEMYTURN),
                                                   Does(&Restless::EndOfTurn)}}));
    rows.push_back(Row<Dummy>(Type::DUMMY, {{"LosePower", {On(Event::HPDAMAGETAKEN, KeyOf::HOLDER)}, Does(&Dummy::LosePower)},
                                            {"EndOfTurn", {On(Event::ENDOFENEMYTURN)}, Does(&Dummy::EndOfTurn)}}));
    rows.push_back(Row<PickPocket>(Type::PICKPOCKET, {{"StealCoin", {On(Event::DIRECTDAMAGEGIVEN, KeyOf::HOLDER, HeldBy::ENEMY)},
                                                       Does(&PickPocket::StealCoin)}}));
    rows.push_back(Row<Pacifism>(Type::PACIFISM, {{"Damage", {On(Event::ENDOFPLAYERTURN)}, Does(&Pacifism::Damage)},
                                                  {"AttackPlayed", {On(Event::ONATTACKCARDUSE)}, Does(&Pacifism::AttackPlayed)}}));
}

}  // namespace statuses

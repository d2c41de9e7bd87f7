// The counters: POWER and TOUGHNESS (permanent numbers of every combatant, read by the hand card
// and the enemy's damage), and the statuses that count cards used or armour gained and act when
// the count comes round.
#include "core/RandomManager.h"
#include "fight/GameManager.h"
#include "fight/PlayerManager.h"
#include "fight/statuses/StatusFamilies.h"

namespace statuses {

namespace {

// SKIPPINGSTONES: the fifth card of a turn hits every enemy; the icon shows the count.
class SkippingStones : public TableStatus {
public:
    int cardCounter = 0;
    int ShownNumber() const override { return cardCounter; }
    void Reset() {
        cardCounter = 0;
        EndBlink();
    }
    void Increment() {
        ++cardCounter;
        if (cardCounter == 4) StartBlink();
        if (cardCounter < 5) return;
        Queue({Damage(X).On(AllEnemies)});
        cardCounter = 0;
        EndBlink();
    }
};

// PILEUP: the fifth armour gain of a turn gives TOUGHNESS of the hidden strength; the icon
// shows the gains, later applications add to the strength.
class PileUp : public TableStatus {
public:
    int armorGainCount = 0;
    int hiddenX = 0;
    int ShownNumber() const override { return armorGainCount; }
    void AddAmount(int amount) override {
        if (!started) return TableStatus::AddAmount(amount);
        hiddenX = ClampX(static_cast<long long>(hiddenX) + amount);
    }
    void ResetArmorGain() { armorGainCount = 0; }
    void Increment() {
        if (++armorGainCount < 5) return;
        Queue({Buff(Type::TOUGHNESS, hiddenX).Self()});
        armorGainCount = 0;
    }

protected:
    void Start() override {
        hiddenX = X;
        X = 0;
    }
};

// OVERLOAD: each card adds one; the turn's end hurts the holder by half of it.
void CountCard(TableStatus& s, const eng::Payload&) { s.X = CharacterBuffDebuff::ClampX(static_cast<long long>(s.X) + 1); }
void Overload(TableStatus& s, const eng::Payload&) {
    s.Queue({Damage(s.X / 2).On(Holder)});
    s.X = 0;
}

// HARVESTESSENCE: every sixth card its holder uses brings a random debuff on it.
void HarvestEssence(TableStatus& s, const eng::Payload& user) {
    if (CombatantIn(user) != s.character) return;
    s.X = CharacterBuffDebuff::ClampX(static_cast<long long>(s.X) + 1);
    if (s.X <= 5) return;
    s.X = 0;
    struct Share {
        int below;  // r below this picks the debuff
        Type debuff;
        int amount;
    };
    static constexpr Share kShares[] = {{22, Type::FRAGILE, 2}, {44, Type::WEAK, 2}, {66, Type::EXPOSED, 2},
                                        {88, Type::HEX, 1},     {100, Type::OVERLOAD, 0}};
    const int r = RandomManager::Get().Range(0, 100, RandomManager::RandomType::EnemyCombat);
    for (const Share& share : kShares) {
        if (r >= share.below) continue;
        s.Queue({Buff(share.debuff, share.amount).On(Holder)});
        return;
    }
}

// TIMEMASTER: the fifteenth card the player uses in the fight ends the turn at once and makes
// the holder stronger.
void TimeMaster(TableStatus& s, const eng::Payload&) {
    s.X = CharacterBuffDebuff::ClampX(static_cast<long long>(s.X) + 1);
    if (s.X < 15) return;
    if (GameManager* turns = GameManager::instance) turns->OnEndTurnButtonPressed();
    if (s.character) s.character->ApplyBuffDebuff(Type::POWER, 2);
    s.X = 0;
}

}  // namespace

void AddCounterRows(std::vector<StatusRow>& rows) {
    rows.push_back(Passive(Type::POWER, "rules::DamageDealt: the card's DAMAGE lines and the enemy's move damage"));
    rows.push_back(Passive(Type::TOUGHNESS, "rules::Armour::CardLine: the card's ARMOUR lines"));
    rows.push_back(Row<SkippingStones>(Type::SKIPPINGSTONES, {{"Reset", {On(Event::STARTOFPLAYERTURN)}, Does(&SkippingStones::Reset)},
                                                              {"Increment", {On(Event::ONCARDUSE)}, Does(&SkippingStones::Increment)}}));
    rows.push_back(Row<PileUp>(Type::PILEUP, {{"ResetArmorGain", {On(Event::ENDOFPLAYERTURN)}, Does(&PileUp::ResetArmorGain)},
                                              {"Increment", {On(Event::ONARMOURGAINED)}, Does(&PileUp::Increment)}}));
    rows.push_back(Row(Type::OVERLOAD, {{"IncrementCounter", {On(Event::ONCARDUSE)}, CountCard},
                                        {"EndOfTurn", {On(Event::ENDOFPLAYERTURN)}, Overload}}));
    rows.push_back(Row(Type::HARVESTESSENCE, {{"CardUsed", {On(Event::ONCARDUSE)}, HarvestEssence}}));
    rows.push_back(Row(Type::TIMEMASTER, {{"Increment", {On(Event::ONCARDUSE)}, TimeMaster}}));
}

}  // namespace statuses

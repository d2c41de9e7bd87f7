// GOOP and the statuses that make, keep or answer it.
#include "fight/Character.h"
#include "fight/rules/DamageTaken.h"
#include "fight/statuses/StatusFamilies.h"

namespace statuses {

namespace {

// GOOP: the first direct hit on its holder (after the hit used the bonus) consumes it, unless a
// RELENTLESSGOOP of the same holder is used up in its place.
void RemoveGoop(TableStatus& s, const eng::Payload&) {
    ObserverManager::GetInstance().PostMessage(Event::ONCONSUME);
    if (!s.character) return;
    if (rules::DamageTaken::GoopIsConsumed(*s.character)) {
        s.RemoveBuffDebuff();
        return;
    }
    if (CharacterBuffDebuff* relentless = s.character->GetBuffDebuffFromType(Type::RELENTLESSGOOP))
        relentless->RemoveBuffDebuff();
}

// ACIDICFORM: whoever hits anyone, unless it is the holder itself, gets X GOOP (an attacker
// that is none gets an empty slot).
void GoopTheAttacker(TableStatus& s, const eng::Payload& data) {
    Character* attacker = CombatantIn(data);
    if (attacker == s.character) return;
    s.QueueOn(attacker, {Buff(Type::GOOP, s.X).On(Picked)});
}

}  // namespace

void AddGoopRows(std::vector<StatusRow>& rows) {
    rows.push_back(Row(Type::GOOP, {{"RemoveGoop", {On(Event::DIRECTDAMAGETAKEN, KeyOf::HOLDER)}, RemoveGoop}}));
    rows.push_back(Row(Type::ACIDICFORM, {{"ApplyGoop", {On(Event::DIRECTDAMAGETAKEN)}, GoopTheAttacker},
                                          {"Remove", {On(Event::STARTOFPLAYERTURN)}, RemovesItself()}}));
    rows.push_back(Passive(Type::RELENTLESSGOOP, "rules::DamageTaken::GoopIsConsumed: saves the goop once and is removed"));
    rows.push_back(Passive(Type::STICKYGOOP, "rules::StatusApplied::Amount: every GOOP application gains the player's X"));
    rows.push_back(Row(Type::GOOPLAND, {{"ApplyGoop", {On(Event::STARTOFPLAYERTURN)},
                                         Queues([](TableStatus& s, auto&) -> std::vector<CardEffect> {
                                             return {Buff(Type::GOOP, s.X).On(RandomEnemy)};
                                         })}}));
    rows.push_back(Row(Type::HARDENEDGOOP, {{"GainArmor", {On(Event::ONGOOPAPPLIED)},
                                             Queues([](TableStatus& s, auto&) -> std::vector<CardEffect> {
                                                 return {Armour(s.X).Self()};
                                             })}}));
    rows.push_back(Row(Type::SLIMY, {{"GainArmor", {On(Event::ONLICK)}, Queues([](TableStatus& s, auto&) -> std::vector<CardEffect> {
                                          return {Armour(s.X).Self()};
                                      })}}));
}

}  // namespace statuses

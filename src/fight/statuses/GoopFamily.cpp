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
    // A tap on GOOP explains "consume" beside it; the others show their keywords in mode 1.
    rows.push_back(PressedShowing(Row(Type::GOOP, {{"RemoveGoop", {On(Event::DIRECTDAMAGETAKEN, KeyOf::HOLDER)}, RemoveGoop}}),
                                  "consume"));
    rows.push_back(Row(Type::ACIDICFORM, {{"ApplyGoop", {On(Event::DIRECTDAMAGETAKEN)}, GoopTheAttacker},
                                          {"Remove", {On(Event::STARTOFPLAYERTURN)}, RemovesItself()}}));
    rows.push_back(PressedInMode(Passive(Type::RELENTLESSGOOP, "rules::DamageTaken::GoopIsConsumed: saves the goop once and is removed"), 1));
    rows.push_back(PressedInMode(
        Passive(Type::STICKYGOOP, "rules::StatusApplied::Amount: every GOOP application gains the player's X"), 1));
    rows.push_back(PressedInMode(Row(Type::GOOPLAND, {{"ApplyGoop", {On(Event::STARTOFPLAYERTURN)}, QueuesLine([](TableStatus& s) -> CardEffect {
                                                           return Buff(Type::GOOP, s.X).On(RandomEnemy);
                                                       })}}),
                                 1));
    rows.push_back(PressedInMode(Row(Type::HARDENEDGOOP, {{"GainArmor", {On(Event::ONGOOPAPPLIED)}, QueuesLine([](TableStatus& s) -> CardEffect {
                                                               return Armour(s.X).Self();
                                                           })}}),
                                 1));
    rows.push_back(Row(Type::SLIMY, {{"GainArmor", {On(Event::ONLICK)}, QueuesLine([](TableStatus& s) -> CardEffect {
                                          return Armour(s.X).Self();
                                      })}}));
}

}  // namespace statuses

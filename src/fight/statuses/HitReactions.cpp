// Statuses that answer hits, losses of health and armour gains.
#include "fight/Character.h"
#include "fight/PlayerManager.h"
#include "fight/statuses/StatusFamilies.h"

namespace statuses {

namespace {

// THORN and SPIKYFORM hear every direct hit in the fight; whoever hit, unless it was the holder,
// is hurt by X (an attacker that is none gets an empty slot).
void ReflectDamage(TableStatus& s, const eng::Payload& data) {
    Character* attacker = CombatantIn(data);
    if (attacker == s.character) return;
    s.QueueOn(attacker, {Damage(s.X).On(Picked)});
}

// BERSERK: the power comes at once, before the next hit of the same move.
void GainPowerNow(TableStatus& s, const eng::Payload&) {
    if (s.character) s.character->ApplyBuffDebuff(Type::POWER, s.X);
}

// TROLLBLOOD: the heal is at once, then the status flashes.
void HealNow(TableStatus& s, const eng::Payload&) {
    PlayerManager* player = s.Player();
    if (player && !player->isDead) player->Heal(s.X);
    s.Proc();
}

void DamageOnArmourGain(TableStatus& s, const eng::Payload& data) {
    if (NumberIn(data) > 0) s.Queue({Damage(s.X).On(RandomEnemy)});
}

}  // namespace

void AddHitRows(std::vector<StatusRow>& rows) {
    rows.push_back(Row(Type::THORN, {{"ReflectDamage", {On(Event::DIRECTDAMAGETAKEN)}, ReflectDamage}}));
    rows.push_back(Row(Type::SPIKYFORM, {{"ReflectDamage", {On(Event::DIRECTDAMAGETAKEN)}, ReflectDamage},
                                         {"Remove", {On(Event::STARTOFPLAYERTURN)}, RemovesItself()}}));
    rows.push_back(Row(Type::BERSERK, {{"GainPower", {On(Event::DIRECTHPDAMAGETAKEN, KeyOf::HOLDER)}, GainPowerNow}}));
    rows.push_back(Row(Type::SPORE, {{"ApplyExposed", {On(Event::ONENEMYDEATH, KeyOf::HOLDER, HeldBy::ENEMY)},
                                      QueuesLine([](TableStatus& s) -> CardEffect { return Buff(Type::EXPOSED, s.X).Self(); },
                                                 {.proc = false})}}));
    rows.push_back(Row(Type::WOODSHELL, {{"GainArmour", {On(Event::DIRECTDAMAGETAKEN, KeyOf::HOLDER, HeldBy::ENEMY)},
                                          QueuesLine([](TableStatus& s) -> CardEffect { return Armour(s.X).On(Holder); },
                                                     {.proc = false, .ends = Ends::REMOVES_ITSELF})}}));
    rows.push_back(Row(Type::LEECH, {{"ApplyVampiric", {On(Event::DIRECTHPDAMAGEGIVEN, KeyOf::HOLDER)},
                                      Queues([](TableStatus&, const eng::Payload& data) -> std::vector<CardEffect> {
                                          return {Heal(NumberIn(data)).On(Holder)};
                                      })}}));
    rows.push_back(Row(Type::BLOODBOUND, {{"Damage", {On(Event::HPDAMAGETAKEN, KeyOf::PLAYER)},
                                           QueuesLine([](TableStatus& s) -> CardEffect { return Damage(s.X).On(Holder); })}}));
    rows.push_back(Row(Type::BERSERKERRAGE, {{"GainPower", {On(Event::HPDAMAGETAKEN, KeyOf::PLAYER)},
                                              QueuesLine([](TableStatus& s) -> CardEffect { return Buff(Type::POWER, s.X).Self(); })}}));
    rows.push_back(Row(Type::TROLLBLOOD, {{"Heal", {On(Event::HPDAMAGETAKEN, KeyOf::PLAYER)}, HealNow}}));
    rows.push_back(Row(Type::SAFEGUARD, {{"GainToughness", {On(Event::ONARMOURGAINED)},
                                          QueuesLine([](TableStatus& s) -> CardEffect { return Buff(Type::TOUGHNESS, s.X).Self(); })},
                                         {"Remove", {On(Event::ENDOFPLAYERTURN2)}, RemovesItself()}}));
    rows.push_back(Row(Type::TURTLESTANCE, {{"DealDamage", {On(Event::ONARMOURGAINED)}, DamageOnArmourGain}}));
}

}  // namespace statuses

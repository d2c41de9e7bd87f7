// Statuses that answer cards used, depleted or commanded.
#include "fight/BoardManager.h"
#include "fight/PlayerManager.h"
#include "fight/statuses/StatusFamilies.h"

namespace statuses {

namespace {

// MEND: the heal is at once and does not flash.
void HealNow(TableStatus& s, const eng::Payload&) {
    if (s.character) s.character->Heal(s.X);
}

// HEX: a hit on the player that armour absorbs (a picked target, not a self-inflicted line).
void JinxDamage(TableStatus& s, const eng::Payload&) { s.QueueOn(s.Player(), {Damage(s.X).On(Picked)}); }

void RandomizeCosts(TableStatus& s, const eng::Payload&) {
    if (BoardManager* board = BoardManager::instance) board->RandomizeCardCostsAtHand();
    s.Proc();
}

// QUANTUM: X items of one line each, so each flashes.
void DrawRandomDepleteCards(TableStatus& s, const eng::Payload&) {
    for (int i = 0; i < s.X; ++i) s.Queue({Custom("QUANTUM").On(NoTarget)});
}

}  // namespace

void AddCardUseRows(std::vector<StatusRow>& rows) {
    rows.push_back(Row(Type::MEND, {{"Heal", {On(Event::ONCOMMAND)}, HealNow}}));
    rows.push_back(Row(Type::HEX, {{"JinxDamage", {On(Event::ONPASSIVECARDUSE)}, JinxDamage}}));
    rows.push_back(Row(Type::CONFUSION, {{"RandomizeCardCostsAtHand", {On(Event::ONCARDUSE, KeyOf::PLAIN, HeldBy::PLAYER)},
                                          RandomizeCosts}}));
    rows.push_back(Row(Type::TACTICS, {{"GainArmor", {On(Event::ONATTACKCARDUSE)},
                                        QueuesLine([](TableStatus& s) -> CardEffect { return Armour(s.X).On(Holder); })},
                                       {"LoseTactics", {On(Event::ENDOFPLAYERTURN)}, RemovesItself()}}));
    rows.push_back(Row(Type::FILTER, {{"Heal", {On(Event::ONCARDDEPLETED)},
                                       QueuesLine([](TableStatus& s) -> CardEffect { return Heal(s.X).Self(); })}}));
    rows.push_back(Row(Type::QUANTUM, {{"DrawRandomDepleteCard", {On(Event::ONCARDDEPLETED)}, DrawRandomDepleteCards}}));
    rows.push_back(Row(Type::RECYCLE, {{"DrawNewCard", {On(Event::ONCARDDEPLETED)},
                                        QueuesLine([](TableStatus& s) -> CardEffect { return Damage(s.X).On(RandomEnemy); })}}));
    rows.push_back(Row(Type::SCRAPPER, {{"GainBlock", {On(Event::ONCARDDEPLETED)},
                                         QueuesLine([](TableStatus& s) -> CardEffect { return Armour(s.X).On(Holder); })}}));
}

}  // namespace statuses

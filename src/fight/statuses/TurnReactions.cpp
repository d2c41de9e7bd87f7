// Statuses that queue their lines at a turn's start or end.
#include "fight/BoardManager.h"
#include "fight/statuses/StatusFamilies.h"

namespace statuses {

namespace {

// MIRRORFORM: each player turn the next card is cast twice; the icon blinks until a card is used.
void Blink(TableStatus& s, const eng::Payload&) {
    s.StartBlink();
    // Set at once on the board, not through the effect queue.
    if (BoardManager* board = BoardManager::instance) board->mirrorFormDoubleCast = true;
}
// Ends the blinking and nothing more; the board's mirrorFormDoubleCast flag is not touched here.
void Dim(TableStatus& s, const eng::Payload&) { s.EndBlink(); }

// With the status staying and no flash wanted, QueueOn passes no callback at all.
const Queued kNoProc{.proc = false};

}  // namespace

// The lambdas capture nothing and read s.X when the event fires, so stacks gained since the last
// turn count.
void AddTurnRows(std::vector<StatusRow>& rows) {
    // Listens to ENDOFPLAYERTURN0, a different event from the ENDOFPLAYERTURN used by BURN and
    // others. An X of 3 queues one RECYCLE line repeated 3 times.
    rows.push_back(Row(Type::PROJECTGREEN, {{"Recycle", {On(Event::ENDOFPLAYERTURN0)}, QueuesLine([](TableStatus& s) -> CardEffect {
                                                 return Custom("RECYCLE").Self().Repeat(s.X);
                                             })}}));
    // Pays out once: with X at 2, GainMana(2) is queued and the status is removed in the same
    // call, so the next turn start finds nothing.
    rows.push_back(Row(Type::ENERGISE, {{"GainMana", {On(Event::STARTOFPLAYERTURN)},
                                         QueuesLine([](TableStatus& s) -> CardEffect { return GainMana(s.X); },
                                                    {.ends = Ends::REMOVES_ITSELF})}}));
    rows.push_back(Row(Type::MIRRORFORM, {{"Blink", {On(Event::STARTOFPLAYERTURN)}, Blink},
                                          {"Dim", {On(Event::ONCARDUSE)}, Dim}}));
    rows.push_back(Row(Type::SLIMEKING, {{"GainBuffs", {On(Event::STARTOFPLAYERTURN)},
                                          Queues([](TableStatus& s, auto&) -> std::vector<CardEffect> {
                                              // Both lines take the same X, and they go into the
                                              // queue as one item.
                                              return {Buff(Type::POWER, s.X).Self(), Buff(Type::TOUGHNESS, s.X).Self()};
                                          },
                                                 {.ends = Ends::REMOVES_ITSELF})}}));
    // Stays after acting, unlike SLIMEKING: with X at 2 it queues another 2 POWER at each start of
    // the player turn.
    rows.push_back(Row(Type::EMPOWER, {{"GainPower", {On(Event::STARTOFPLAYERTURN)}, QueuesLine([](TableStatus& s) -> CardEffect {
                                            return Buff(Type::POWER, s.X).On(Holder);
                                        })}}));
    rows.push_back(Row(Type::BURN, {{"Damage", {On(Event::ENDOFPLAYERTURN)},
                                     QueuesLine([](TableStatus& s) -> CardEffect { return Damage(s.X).On(Holder); }, kNoProc)}}));
    rows.push_back(Row(Type::HARDEN, {{"Act", {On(Event::STARTOFENEMYTURN)}, QueuesLine([](TableStatus& s) -> CardEffect {
                                           // The target is chosen when the event fires: Self for
                                           // the player's own status, Holder for an enemy's.
                                           return Armour(s.X).On(s.IsPlayerHeld() ? Self : Holder);
                                       })}}));
    // Two triggers share one handler, but a holder subscribes to just one: the player gains at the
    // end of its turn, an enemy at the start of the enemy turn.
    rows.push_back(Row(Type::CAUTION, {{"GainArmor", ForPlayerAndEnemy(Event::ENDOFPLAYERTURN, Event::STARTOFENEMYTURN),
                                        QueuesLine([](TableStatus& s) -> CardEffect { return Armour(s.X).On(Holder); })}}));
    rows.push_back(Row(Type::LASTDAB, {{"DealDamage", {On(Event::ENDOFPLAYERTURN0)}, QueuesLine([](TableStatus& s) -> CardEffect {
                                            // Without a board the count is 0. With X at 3 and 4
                                            // attack cards used, the line deals 3 x 4 = 12 to all
                                            // enemies; with no attacks it is still queued, at 0.
                                            const int attacks = BoardManager::instance ? BoardManager::instance->numberOfAttackCardsUsed : 0;
                                            return Damage(s.X * attacks).On(AllEnemies);
                                        })}}));
    rows.push_back(Row(Type::OVERTHINKER, {{"GainArmor", {On(Event::ENDOFPLAYERTURN)},
                                            Queues([](TableStatus& s, auto&) -> std::vector<CardEffect> {
                                                // The 2 damage is fixed and does not grow with X;
                                                // only the armour does.
                                                return {Damage(2).Self(), Armour(s.X).Self()};
                                            })}}));
    rows.push_back(Row(Type::PAYWITHBLOOD, {{"LoseHpDealDamage", {On(Event::ENDOFPLAYERTURN)},
                                             Queues([](TableStatus& s, auto&) -> std::vector<CardEffect> {
                                                 return {Damage(2).Self(), Damage(s.X).On(AllEnemies)};
                                             })}}));
    rows.push_back(Row(Type::RECKLESSNESS, {{"GainEnergy", {On(Event::STARTOFPLAYERTURN)},
                                             QueuesLine([](TableStatus& s) -> CardEffect { return GainMana(s.X); })}}));
    // REMOVED_AFTER keeps the status until its armour item has resolved, where ENERGISE goes as
    // soon as its line is queued.
    rows.push_back(Row(Type::READINESS, {{"GainArmor", ForPlayerAndEnemy(Event::STARTOFPLAYERTURN, Event::STARTOFENEMYTURN),
                                          QueuesLine([](TableStatus& s) -> CardEffect { return Armour(s.X).On(Holder); },
                                                     {.ends = Ends::REMOVED_AFTER})}}));
}

}  // namespace statuses

#pragma once
// The status catalogue as tables. Every status type is one row: the events it listens to (each
// with the name its handler has on the bus), what the handler does, and how the status ends.
// Most rows only queue effect lines built with the line builders, at the front of the queue with
// the status as callback and "Proc" as method; a family whose rule keeps a number of its own (a
// counter, a hidden strength, power to give back) has a small class beside its rows, and its
// handlers call that class's methods. A passive row has no handler: other rules read the status
// (the damage pipeline, the enemy's damage, the hand card), and name it as seen when the read
// changed a number.
//
// Owns: the rows (one per type, built once, read-only), the class that runs them (TableStatus),
// the record of which statuses did something in this game (StatusCoverage).
// Called by: the status factory (its catalogue of classes), a status's first frame (Subscribe),
// the bus (the handlers), the rules that read passive statuses (MarkSeen).
// Never: changes the fight from a handler other than through the effect queue, except where a
// row says "at once" (the rule itself is immediate).
#include "core/ObserverManager.h"
#include "fight/CharacterBuffDebuff.h"
#include "fight/EffectLines.h"
#include "fight/EffectResolver.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

class Enemy;
class PlayerManager;

namespace statuses {

using Event = ObserverManager::EventType;
using Type = BuffDebuffType;
using namespace lines;

// Whose key a trigger listens to: the plain key, the key with the holder's id, or with the
// player's id.
enum class KeyOf { PLAIN, HOLDER, PLAYER };
// Which holders listen to the trigger at all.
enum class HeldBy { ANYONE, PLAYER, ENEMY };

struct Trigger {
    Event event;
    KeyOf key = KeyOf::PLAIN;
    HeldBy heldBy = HeldBy::ANYONE;
    const char* statusName = nullptr;  // ONBUFFDEBUFFUPDATED: the key ends with this status's name
};

class TableStatus;
using Action = std::function<void(TableStatus&, const eng::Payload&)>;

// One named handler of a status: the events that call it and what it does.
struct Handler {
    std::string name;  // the handler's name on the bus, written only here
    std::vector<Trigger> triggers;
    Action action;
    bool onlyShows = false;  // refreshes what the icon shows: running it is not the status doing something
};

struct StatusRow {
    Type type = Type::POWER;
    std::vector<Handler> handlers;  // none: a passive status
    // The first countdown of a player's status only clears isFirstTurn (a debuff given during
    // the enemy turn lasts through the next player turn); some statuses count from the start.
    bool firstCountdownSkipped = true;
    const char* readBy = nullptr;  // a passive status: the rules that read it
    // A tap on the icon: the close-up with its keywords in this mode, or with this keyword's
    // own panel below.
    int pressMode = 0;
    const char* pressKeyword = nullptr;
    StatusFactory::Attach attach;  // the status's class: TableStatus unless its family keeps fields
    StatusFactory::Make make;
};

// How a queued reaction ends for its status.
enum class Ends {
    STAYS,           // the status stays
    REMOVES_ITSELF,  // removed at once, when the lines are queued
    REMOVED_AFTER,   // removed when the queued item has resolved
};

struct Queued {
    bool proc = true;  // the status flashes ("Proc") when the item starts
    Ends ends = Ends::STAYS;
};

// The class of every row: subscribes the row's handlers on its first frame and runs them.
class TableStatus : public CharacterBuffDebuff {
public:
    const StatusRow& Row() const;

    // Queues lines at the front of the effect queue; PICKEDTARGET lines hit `target` (the
    // holder unless given).
    void Queue(std::vector<CardEffect> lines, Queued how = {});
    void QueueOn(Character* target, std::vector<CardEffect> lines, Queued how = {});
    // X - 1; removed at 0 or below. The first call on a player's status is skipped when the row
    // says so.
    void DecreaseAndRemoveIfZero() override;

    void OnBuffDebuffPressed() override;

    bool IsPlayerHeld() const;
    PlayerManager* Player() const;  // the player, whoever holds the status
    Enemy* HolderEnemy() const;     // the holder when it is an enemy

    void Subscribe() override;
    const eng::HandlerTable& Handlers() const override;

    // The bus calls these under the names of the row's handlers, by position.
    void Handler0(const eng::Payload& data) { Run(0, data); }
    void Handler1(const eng::Payload& data) { Run(1, data); }
    void Handler2(const eng::Payload& data) { Run(2, data); }
    static constexpr size_t kMaxHandlers = 3;

protected:
    // A family class's starting values, taken from X on the first frame (so an application
    // that arrives before it is part of them).
    virtual void Start() {}
    bool started = false;

private:
    void Run(size_t handler, const eng::Payload& data);
};

// ---- building rows

template <class T = TableStatus>
StatusRow Row(Type type, std::vector<Handler> handlers) {
    StatusRow row;
    row.type = type;
    row.handlers = std::move(handlers);
    row.attach = [](eng::Entity& e) -> CharacterBuffDebuff& { return e.Add<T>(); };
    row.make = [] { return std::unique_ptr<CharacterBuffDebuff>(std::make_unique<T>()); };
    return row;
}
StatusRow Passive(Type type, const char* readBy);
// A row whose countdown has no first-turn skip.
StatusRow CountingFromTheStart(StatusRow row);
// A row whose tap opens the close-up in keyword mode 1 / with a keyword's panel below.
StatusRow PressedInMode(StatusRow row, int mode);
StatusRow PressedShowing(StatusRow row, const char* keyword);

// Triggers by holder.
Trigger On(Event event, KeyOf key = KeyOf::PLAIN, HeldBy heldBy = HeldBy::ANYONE);
// A change of one status of the holder or the player (ONBUFFDEBUFFUPDATED + id + name).
Trigger OnChangeOf(Type status, KeyOf whose);
// The same handler on one event for a player holder and another for an enemy holder.
std::vector<Trigger> ForPlayerAndEnemy(Event forPlayer, Event forEnemy);

// What a handler does.
using Lines = std::function<std::vector<CardEffect>(TableStatus&, const eng::Payload&)>;
Action Queues(Lines lines, Queued how = {});
// The one-line form: QueuesLine([](TableStatus& s) -> CardEffect { return Armour(s.X).Self(); })
using OneLine = std::function<CardEffect(TableStatus&)>;
Action QueuesLine(OneLine line, Queued how = {});
Action CountsDown();
Action RemovesItself();
template <class T>
Action Does(void (T::*method)(const eng::Payload&)) {
    return [method](TableStatus& s, const eng::Payload& data) { (static_cast<T&>(s).*method)(data); };
}
template <class T>
Action Does(void (T::*method)()) {
    return [method](TableStatus& s, const eng::Payload&) { (static_cast<T&>(s).*method)(); };
}

// Event data: the combatant it carries (posted as Character*, PlayerManager* or Enemy*), or
// its number.
Character* CombatantIn(const eng::Payload& data);
int NumberIn(const eng::Payload& data);

// ---- the catalogue

// The row of every type, in the order of the type (built once, shared by every game).
const std::array<StatusRow, kBuffDebuffTypeCount>& Catalogue();
// Every row's class is the one the status factory creates for its type (StatusFactory::Catalogue).

// ---- what the statuses did in this game (the bot's coverage)

struct StatusCoverage {
    std::array<bool, kBuffDebuffTypeCount> seen{};
    static StatusCoverage& Current();
};
// A status did something: a handler ran, or a rule's read of it changed a number.
void MarkSeen(Type type);

}  // namespace statuses

/*
 * Turns the rows of the status families into working statuses. The first call of Catalogue()
 * gathers the rows into an array indexed by type, and the status factory takes its classes from
 * that array. A status then subscribes its row's handlers by position; the bus calls Handler0 to
 * Handler2, and Run passes the event to the row's action. Most actions end in QueueOn, which hands
 * effect lines to the board. Rows are shared and read-only, so what changes during a fight lives
 * in the status object or in the session's StatusCoverage.
 */
#include "fight/statuses/StatusTable.h"

#include "core/GameSession.h"
#include "engine/Log.h"
#include "fight/BoardManager.h"
#include "fight/Character.h"
#include "fight/Enemy.h"
#include "fight/PlayerManager.h"
#include "fight/statuses/StatusFamilies.h"

#include <optional>
#include <string_view>

namespace statuses {

// ---- the class of every row ---------------------------------------------------------

const StatusRow& TableStatus::Row() const { return Catalogue()[static_cast<size_t>(type)]; }

void TableStatus::Queue(std::vector<CardEffect> lines, Queued how) { QueueOn(character, std::move(lines), how); }

// Without a board nothing is queued, and a status set to REMOVES_ITSELF stays too, because the
// return comes before the removal.
void TableStatus::QueueOn(Character* target, std::vector<CardEffect> lines, Queued how) {
    BoardManager* board = BoardManager::instance;
    if (!board) return;
    const bool removedAfter = how.ends == Ends::REMOVED_AFTER;
    // The status is passed as callback when it should flash or be removed afterwards. For a
    // removal without a flash the method name stays empty.
    board->ResolveEffects(std::move(lines),
                          {.target = target,
                           .place = QueuePlace::FRONT,
                           .callback = how.proc || removedAfter ? &GetEntity() : nullptr,
                           .callbackMethod = how.proc ? "Proc" : "",
                           .removeStatusAfter = removedAfter});
    // Removal comes after queueing. The lines were built from X by the caller, so they keep their
    // numbers when the status goes.
    if (how.ends == Ends::REMOVES_ITSELF) RemoveBuffDebuff();
}

void TableStatus::DecreaseAndRemoveIfZero() {
    // Clearing the flag before the base call cancels the first-turn skip. A ROLLINGSTRIKE of 2
    // held by the player therefore drops to 1 on its first countdown instead of staying at 2.
    if (!Row().firstCountdownSkipped) isFirstTurn = false;
    CharacterBuffDebuff::DecreaseAndRemoveIfZero();
}

void TableStatus::OnBuffDebuffPressed() {
    const StatusRow& row = Row();
    // A keyword on the row wins over its pressMode.
    if (row.pressKeyword) OpenKeywordZoomPanel(row.pressKeyword);
    else OpenZoomPanel(row.pressMode);
}

bool TableStatus::IsPlayerHeld() const { return character && character->isPlayer; }

PlayerManager* TableStatus::Player() const { return PlayerManager::instance; }

// Null for a status held by the player and for one that has no holder, so callers must check the
// result.
Enemy* TableStatus::HolderEnemy() const {
    return character && !character->isPlayer ? dynamic_cast<Enemy*>(character) : nullptr;
}

namespace {

// Checked when subscribing, not when the event arrives: a trigger meant for the other side never
// reaches the bus for this holder.
bool Listens(const Trigger& trigger, const Character& holder) {
    switch (trigger.heldBy) {
        case HeldBy::ANYONE: return true;
        case HeldBy::PLAYER: return holder.isPlayer;
        case HeldBy::ENEMY: return !holder.isPlayer;
    }
    return false;
}

// Written in place (no heap), as every key; none when the key's player is not there.
std::optional<ObserverManager::EventKey> KeyFor(const Trigger& trigger, const Character& holder) {
    // A null name becomes an empty one, since a string_view must not be made from a null pointer.
    const std::string_view status = trigger.statusName ? trigger.statusName : "";
    switch (trigger.key) {
        case KeyOf::PLAIN: return ObserverManager::Key(trigger.event);
        case KeyOf::HOLDER: return ObserverManager::Key(trigger.event, holder.id, status);
        case KeyOf::PLAYER:
            if (const Character* player = Character::FindPlayer()) return ObserverManager::Key(trigger.event, player->id, status);
            return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace

void TableStatus::Subscribe() {
    if (!started) {
        // Set before Start() so that a second Subscribe() does not reset the starting values.
        // Start() itself runs before the first subscription, so no handler sees a family's fields
        // unset.
        started = true;
        Start();
    }
    if (!character) return;
    ObserverManager& bus = ObserverManager::GetInstance();
    const std::vector<Handler>& handlers = Row().handlers;
    for (size_t i = 0; i < handlers.size() && i < kMaxHandlers; ++i) {
        // One handler can sit under several keys: a slime form's Act is subscribed once for
        // ENDOFPLAYERTURN and once for ONCOMMAND.
        for (const Trigger& trigger : handlers[i].triggers) {
            if (!Listens(trigger, *character)) continue;
            const std::optional<ObserverManager::EventKey> key = KeyFor(trigger, *character);
            if (!key || key->Text().empty()) continue;
            // The method is a template argument, so the position cannot be a run-time index. A
            // fourth handler needs a new HandlerN, a higher kMaxHandlers, and another line both
            // here and in Handlers().
            if (i == 0) bus.Subscribe<&TableStatus::Handler0>(*key, GetEntity());
            if (i == 1) bus.Subscribe<&TableStatus::Handler1>(*key, GetEntity());
            if (i == 2) bus.Subscribe<&TableStatus::Handler2>(*key, GetEntity());
        }
    }
}

const eng::HandlerTable& TableStatus::Handlers() const {
    // One table per type: "Proc", "RemoveBuffDebuff" and the row's handlers under their names.
    static const std::array<eng::HandlerTable, kBuffDebuffTypeCount> tables = [] {
        std::array<eng::HandlerTable, kBuffDebuffTypeCount> made;
        for (size_t t = 0; t < made.size(); ++t) {
            // Starts from the shared table and adds the row's names; the positions must match
            // those used in Subscribe() and Run().
            made[t] = BuffDebuffHandlerTable();
            const std::vector<Handler>& handlers = Catalogue()[t].handlers;
            if (handlers.size() > 0) made[t].On<&TableStatus::Handler0>(handlers[0].name);
            if (handlers.size() > 1) made[t].On<&TableStatus::Handler1>(handlers[1].name);
            if (handlers.size() > 2) made[t].On<&TableStatus::Handler2>(handlers[2].name);
        }
        return made;
    }();
    return tables[static_cast<size_t>(type)];
}

void TableStatus::Run(size_t handler, const eng::Payload& data) {
    if (!character) return;  // taken off its holder earlier in this delivery
    // The reference points into the static catalogue, so it stays valid even when the action
    // removes this status.
    const std::vector<Handler>& handlers = Row().handlers;
    if (handler >= handlers.size()) return;
    if (!handlers[handler].onlyShows) MarkSeen(type);
    handlers[handler].action(*this, data);
}

// ---- building rows ------------------------------------------------------------------

StatusRow Passive(Type type, const char* readBy) {
    StatusRow row = Row(type, {});
    row.readBy = readBy;
    return row;
}

StatusRow CountingFromTheStart(StatusRow row) {
    row.firstCountdownSkipped = false;
    return row;
}

StatusRow PressedInMode(StatusRow row, int mode) {
    row.pressMode = mode;
    return row;
}

StatusRow PressedShowing(StatusRow row, const char* keyword) {
    // The pointer is stored, not the text, so pass a string literal or something else that
    // outlives the catalogue.
    row.pressKeyword = keyword;
    return row;
}

Trigger On(Event event, KeyOf key, HeldBy heldBy) { return Trigger{event, key, heldBy}; }

Trigger OnChangeOf(Type status, KeyOf whose) {
    Trigger trigger{Event::ONBUFFDEBUFFUPDATED, whose};
    // The trigger keeps a bare pointer that KeyFor reads up to its terminating zero, so the name
    // must be zero-terminated and permanent.
    trigger.statusName = BuffDebuffTypeName(status).data();
    return trigger;
}

std::vector<Trigger> ForPlayerAndEnemy(Event forPlayer, Event forEnemy) {
    return {On(forPlayer, KeyOf::PLAIN, HeldBy::PLAYER), On(forEnemy, KeyOf::PLAIN, HeldBy::ENEMY)};
}

Action Queues(Lines lines, Queued how) {
    // The lines are built when the event arrives, so they use the X of that moment, not the X at
    // subscription.
    return [lines = std::move(lines), how](TableStatus& s, const eng::Payload& data) { s.Queue(lines(s, data), how); };
}

Action QueuesLine(OneLine line, Queued how) {
    return [line = std::move(line), how](TableStatus& s, const eng::Payload&) { s.Queue({line(s)}, how); };
}

Action CountsDown() {
    return [](TableStatus& s, const eng::Payload&) { s.DecreaseAndRemoveIfZero(); };
}

Action RemovesItself() {
    return [](TableStatus& s, const eng::Payload&) { s.RemoveBuffDebuff(); };
}

Character* CombatantIn(const eng::Payload& data) {
    // any_cast matches the exact stored type, not a base class: an Enemy* in the payload is not
    // found as Character*. Hence the three attempts; anything else gives null.
    if (Character* const* c = std::any_cast<Character*>(&data)) return *c;
    if (PlayerManager* const* p = std::any_cast<PlayerManager*>(&data)) return *p;
    if (Enemy* const* e = std::any_cast<Enemy*>(&data)) return *e;
    return nullptr;
}

int NumberIn(const eng::Payload& data) {
    if (const int* i = std::any_cast<int>(&data)) return *i;
    return 0;
}

// ---- the catalogue ------------------------------------------------------------------

const std::array<StatusRow, kBuffDebuffTypeCount>& Catalogue() {
    static const std::array<StatusRow, kBuffDebuffTypeCount> rows = [] {
        std::vector<StatusRow> all;
        AddCounterRows(all);
        AddCountdownRows(all);
        AddGoopRows(all);
        AddSlimeFormRows(all);
        AddTurnRows(all);
        AddHitRows(all);
        AddCardUseRows(all);
        AddHiddenNumberRows(all);
        AddPassiveRows(all);
        std::array<StatusRow, kBuffDebuffTypeCount> byType;
        std::array<bool, kBuffDebuffTypeCount> filled{};
        for (StatusRow& row : all) {
            const size_t i = static_cast<size_t>(row.type);
            // A duplicate is logged and the later row replaces the earlier one.
            if (filled[i]) eng::LogError("status {} has two rows", BuffDebuffTypeName(row.type));
            filled[i] = true;
            byType[i] = std::move(row);
        }
        // A gap gets a row without handlers. Left default-made, it would carry the type POWER and
        // have no attach or make function for the factory to copy.
        for (size_t i = 0; i < byType.size(); ++i)
            if (!filled[i]) byType[i] = Row(static_cast<Type>(i), {});  // the catalogue test names it
        return byType;
    }();
    return rows;
}

}  // namespace statuses

const StatusFactory::Registry& StatusFactory::Catalogue() {
    static const Registry classes = [] {
        Registry made;
        for (const statuses::StatusRow& row : statuses::Catalogue())
            made[static_cast<size_t>(row.type)] = Entry{row.attach, row.make};
        return made;
    }();
    return classes;
}

namespace statuses {

// ---- coverage -----------------------------------------------------------------------

StatusCoverage& StatusCoverage::Current() {
    GameSession& session = Session();
    if (StatusCoverage* found = session.FindPart<StatusCoverage>()) return *found;
    return session.AddPart<StatusCoverage>();
}

void MarkSeen(Type type) {
    const size_t i = static_cast<size_t>(type);
    // The session is looked up first, because Current() goes straight to Session(). Outside a game
    // nothing is recorded.
    if (i >= kBuffDebuffTypeCount || !GameSession::Find()) return;
    StatusCoverage::Current().seen[i] = true;
}

}  // namespace statuses

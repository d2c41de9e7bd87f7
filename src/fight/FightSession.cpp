#include "fight/FightSession.h"

#include "core/GameSession.h"
#include "fight/statuses/StatusTable.h"

namespace {
// The part of this thread's session, once found: the fight asks for it many times a frame. A
// session's parts live and die on its thread, and the part forgets itself as it goes.
thread_local FightSession* t_current = nullptr;
}  // namespace

FightSession::~FightSession() {
    if (t_current == this) t_current = nullptr;
}

FightSession& FightSession::Current() {
    if (t_current) return *t_current;
    GameSession& session = Session();
    if (FightSession* fight = session.FindPart<FightSession>()) return *(t_current = fight);
    FightSession& made = session.AddPart<FightSession>();
    t_current = &made;
    RegisterEnemyCatalogue();  // reaches the registry through Current(), so after the part exists
    statuses::RegisterStatusCatalogue();
    return made;
}

FightSession* FightSession::Find() {
    if (t_current) return t_current;
    GameSession* session = GameSession::Find();
    return session ? (t_current = session->FindPart<FightSession>()) : nullptr;
}

/*
 * Finds or makes the session's fight part and remembers it per thread; the destructor clears that
 * pointer, so the next call looks the part up afresh.
 */
#include "fight/FightSession.h"

#include "core/GameSession.h"

FightSession::~FightSession() {
    if (current_ == this) current_ = nullptr;
}

FightSession& FightSession::FindOrMake() {
    GameSession& session = Session();
    if (FightSession* fight = session.FindPart<FightSession>()) return *(current_ = fight);
    return *(current_ = &session.AddPart<FightSession>());
}

FightSession* FightSession::Find() {
    if (current_) return current_;
    GameSession* session = GameSession::Find();
    return session ? (current_ = session->FindPart<FightSession>()) : nullptr;
}

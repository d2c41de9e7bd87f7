#include "fight/FightSession.h"

#include "core/GameSession.h"
#include "fight/statuses/StatusTable.h"

FightSession::~FightSession() {
    if (current_ == this) current_ = nullptr;
}

FightSession& FightSession::FindOrMake() {
    GameSession& session = Session();
    if (FightSession* fight = session.FindPart<FightSession>()) return *(current_ = fight);
    FightSession& made = session.AddPart<FightSession>();
    current_ = &made;
    RegisterEnemyCatalogue();  // reaches the registry through Current(), so after the part exists
    statuses::RegisterStatusCatalogue();
    return made;
}

FightSession* FightSession::Find() {
    if (current_) return current_;
    GameSession* session = GameSession::Find();
    return session ? (current_ = session->FindPart<FightSession>()) : nullptr;
}

#include "fight/FightSession.h"

#include "core/GameSession.h"
#include "fight/statuses/StatusTable.h"

FightSession& FightSession::Current() {
    GameSession& session = Session();
    if (FightSession* fight = session.FindPart<FightSession>()) return *fight;
    FightSession& made = session.AddPart<FightSession>();
    RegisterEnemyCatalogue();  // reaches the registry through Current(), so after the part exists
    statuses::RegisterStatusCatalogue();
    return made;
}

FightSession* FightSession::Find() {
    GameSession* session = GameSession::Find();
    return session ? session->FindPart<FightSession>() : nullptr;
}

#include "run/RunSession.h"

#include "core/GameSession.h"

RunSession& RunSession::Current() {
    GameSession& session = GameSession::Current();
    if (RunSession* part = session.FindPart<RunSession>()) return *part;
    return session.AddPart<RunSession>();
}

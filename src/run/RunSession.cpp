/*
 * Fetches the run's part from the current game session.
 */
#include "run/RunSession.h"

#include "core/GameSession.h"

RunSession& RunSession::Current() {
    return GameSession::Current().GetPart<RunSession>();
}

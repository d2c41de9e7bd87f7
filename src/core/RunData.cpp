/*
 * Finds the current run's data: a record set on the session wins over the save manager's, and
 * nullptr means neither has one.
 */
#include "core/RunData.h"

#include "core/GameSession.h"

void RunData::SetCurrent(GameData* run) {
    if (!run && !GameSession::Find()) return;
    Session().runRecord = run;
}

GameData* RunData::Get() {
    if (const GameSession* session = GameSession::Find(); session && session->runRecord) return session->runRecord;
    if (SaveLoadManager::instance && SaveLoadManager::instance->gameData) return &*SaveLoadManager::instance->gameData;
    return nullptr;
}

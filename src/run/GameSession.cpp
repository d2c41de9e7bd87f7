#include "run/GameSession.h"

#include "combat/BoardManager.h"
#include "combat/GameManager.h"
#include "combatants/PlayerManager.h"
#include "progression/LanguageManager.h"
#include "progression/SaveLoadManager.h"
#include "run/MasterManager.h"

#include <stdexcept>

namespace {

thread_local GameSession* g_current = nullptr;

// Every `instance` pointer of the game logic, in one place: a session starts and ends with
// all of them empty (the bus and the streams are pointed at the session's own afterwards).
// The screens' own pointers (FightScreen, SoundManager) are per thread too and go with their
// components, which the engine destroys before the session ends.
void ClearInstances() {
    ObserverManager::instance = nullptr;
    RandomManager::instance = nullptr;
    BoardManager::instance = nullptr;
    GameManager::instance = nullptr;
    PlayerManager::instance = nullptr;
    MasterManager::instance = nullptr;
    SaveLoadManager::instance = nullptr;
    LanguageManager::instance = nullptr;
}

}  // namespace

GameSession::Binding::Binding(GameSession& session) {
    if (g_current) throw std::logic_error("a game session is already running on this thread");
    g_current = &session;
    eng::Random::Bind(&session.generator_);
    ClearInstances();
}

GameSession::Binding::~Binding() {
    ClearInstances();
    eng::Random::Bind(nullptr);
    g_current = nullptr;
}

GameSession::GameSession() : generator_(eng::Random::StartupState()), binding_(*this) {
    ObserverManager::instance = &bus;
    RandomManager::instance = &random;
    RegisterEnemyCatalogue();
}

GameSession::~GameSession() {
    // The members go next; nothing may reach the bus or the streams through the pointers
    // while they do.
    ObserverManager::instance = nullptr;
    RandomManager::instance = nullptr;
}

GameSession& GameSession::Current() {
    if (!g_current) throw std::logic_error("no game session on this thread");
    return *g_current;
}

GameSession* GameSession::Find() { return g_current; }

TuningValues& TuningValues::Get() { return Session().tuning; }

#include "core/GameSession.h"

#include <stdexcept>

namespace {

thread_local GameSession* g_current = nullptr;

}  // namespace

GameSession::Binding::Binding(GameSession& session) {
    if (g_current) throw std::logic_error("a game session is already running on this thread");
    g_current = &session;
    eng::Random::Bind(&session.generator_);
    eng::InstancePointers::ClearAll();
}

GameSession::Binding::~Binding() {
    eng::InstancePointers::ClearAll();
    eng::Random::Bind(nullptr);
    g_current = nullptr;
}

GameSession::GameSession() : generator_(eng::Random::StartupState()), binding_(*this) {
    ObserverManager::instance = &bus;
    RandomManager::instance = &random;
}

GameSession::~GameSession() {
    // Nothing may reach the bus or the streams through the pointers while the parts and the
    // members go; the parts go first, the last made first.
    ObserverManager::instance = nullptr;
    RandomManager::instance = nullptr;
    while (!parts_.empty()) parts_.pop_back();
}

GameSession& GameSession::Current() {
    if (!g_current) throw std::logic_error("no game session on this thread");
    return *g_current;
}

GameSession* GameSession::Find() { return g_current; }

TuningValues& TuningValues::Get() { return Session().tuning; }

#include "core/GameSession.h"

#include <stdexcept>

GameSession::Binding::Binding(GameSession& session) {
    if (current_) throw std::logic_error("a game session is already running on this thread");
    current_ = &session;
    eng::Random::Bind(&session.generator_);
    eng::InstancePointers::ClearAll();
}

GameSession::Binding::~Binding() {
    eng::InstancePointers::ClearAll();
    eng::Random::Bind(nullptr);
    current_ = nullptr;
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

void GameSession::NoSession() { throw std::logic_error("no game session on this thread"); }

TuningValues& TuningValues::Get() { return Session().tuning; }

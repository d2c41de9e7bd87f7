#include "combat/ValueSource.h"

#include "run/GameSession.h"

namespace {
// Answers the plain defaults and holds no state, so every session may share it.
ValueSource gDefaultSource;
}  // namespace

ValueSource::~ValueSource() = default;

ValueSource* ValueSource::Current() {
    const GameSession* session = GameSession::Find();
    if (session && session->valueSource) return session->valueSource;
    return &gDefaultSource;
}

void ValueSource::SetCurrent(ValueSource* source) {
    if (!source && !GameSession::Find()) return;
    Session().valueSource = source;
}

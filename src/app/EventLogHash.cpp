#include "app/EventLogHash.h"

#include "core/GameSession.h"
#include "core/ObserverManager.h"
#include "fight/FightSession.h"

#include <charconv>
#include <string_view>

[[gnu::always_inline]] inline void EventLogHash::Bytes(std::string_view text) {
    // On a local copy: the compiler may not keep a member in a register across stores through
    // a char pointer.
    // Eight bytes a round: the loop's own steps would cost as much as the hashing.
    constexpr uint64_t kPrime = 1099511628211ull;
    uint64_t h = value;
    const auto* at = reinterpret_cast<const unsigned char*>(text.data());
    size_t left = text.size();
    for (; left >= 8; left -= 8, at += 8) {
        h = (h ^ at[0]) * kPrime;
        h = (h ^ at[1]) * kPrime;
        h = (h ^ at[2]) * kPrime;
        h = (h ^ at[3]) * kPrime;
        h = (h ^ at[4]) * kPrime;
        h = (h ^ at[5]) * kPrime;
        h = (h ^ at[6]) * kPrime;
        h = (h ^ at[7]) * kPrime;
    }
    for (; left > 0; --left, ++at) h = (h ^ *at) * kPrime;
    value = h;
}

void EventLogHash::Add(const ObserverManager::KeyParts& key) {
    // key = event name [+ combatant id [+ status name]]; only the id is made relative.
    // Without the heap (it runs at every post): the name, the relative id, the rest.
    std::string_view id = key.IdDigits();
    char relativeId[24];
    if (key.idIsNumber) {
        const auto written = std::to_chars(relativeId, relativeId + sizeof relativeId, key.id - idBase);
        id = std::string_view(relativeId, static_cast<size_t>(written.ptr - relativeId));
        Bytes(key.Name());
        Bytes(id);
        Bytes(key.Rest());
    } else {
        Bytes(key.text);  // nothing in it is made relative: the text as it is
    }
    value = (value ^ 0xffu) * 1099511628211ull;
    if (log) log->push_back(std::string(key.Name()).append(id).append(key.Rest()));
}

EventLogHashScope::EventLogHashScope(std::vector<std::string>* log) {
    hash_.idBase = FightSession::Current().idCounter;
    hash_.log = log;
    Session().bus.SetPostTap(&EventLogHashScope::Heard, this);
}

// The engine may go after this scope and still post while its entities go: nothing may reach
// the scope then.
EventLogHashScope::~EventLogHashScope() {
    if (GameSession* session = GameSession::Find()) session->bus.SetPostTap(nullptr, nullptr);
}

std::string HashText(uint64_t hash) {
    char text[17];
    const auto end = std::to_chars(text, text + sizeof text, hash, 16).ptr;
    return std::string(text, end);
}

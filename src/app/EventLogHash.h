#pragma once
// The fingerprint of a game: FNV-1a over every event key posted, in order. Numbers in keys are
// taken relative to the session's id counter when the hash starts, so the hash names what
// happened, not how many combatants were made before it. The bot's fight lines, the soak's
// golden files, the recordings and their replays all hash with this one function.
#include "core/ObserverManager.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct EventLogHash {
    uint64_t value = 1469598103934665603ull;
    int idBase = 0;
    std::vector<std::string>* log = nullptr;  // when set, every key hashed (ids relative), in order
    void Add(std::string_view key) { Add(ObserverManager::Split(key)); }
    // A key the bus has already taken apart (it does so once per key, not at every post).
    void Add(const ObserverManager::KeyParts& key);

private:
    void Bytes(std::string_view text);
};

// Hashes every post of the current session from its construction to its destruction, with
// the session's id counter now as the base. (The bus's one post tap is taken meanwhile.)
class EventLogHashScope {
public:
    explicit EventLogHashScope(std::vector<std::string>* log = nullptr);
    ~EventLogHashScope();
    EventLogHashScope(const EventLogHashScope&) = delete;
    EventLogHashScope& operator=(const EventLogHashScope&) = delete;
    uint64_t Value() const { return hash_.value; }

private:
    static void Heard(void* scope, const ObserverManager::KeyParts& key) {
        static_cast<EventLogHashScope*>(scope)->hash_.Add(key);
    }
    EventLogHash hash_;
};

// The hash as the bot's lines and the recordings print it: lower-case hex, no leading zeros.
std::string HashText(uint64_t hash);

#pragma once
// The fingerprint of a game: FNV-1a over every event key posted, in order. Numbers in keys are
// taken relative to the session's id counter when the hash starts, so the hash names what
// happened, not how many combatants were made before it. The bot's fight lines, the soak's
// golden files, the recordings and their replays all hash with this one function.
#include <cstdint>
#include <string>
#include <vector>

struct EventLogHash {
    uint64_t value = 1469598103934665603ull;
    int idBase = 0;
    std::vector<std::string>* log = nullptr;  // when set, every key hashed (ids relative), in order
    void Add(const std::string& key);

private:
    void Byte(unsigned char ch) {
        value ^= ch;
        value *= 1099511628211ull;
    }
};

// Hashes every post of the current session from its construction to its destruction, with
// the session's id counter now as the base. (The session's one post hook is taken meanwhile.)
class EventLogHashScope {
public:
    explicit EventLogHashScope(std::vector<std::string>* log = nullptr);
    ~EventLogHashScope();
    EventLogHashScope(const EventLogHashScope&) = delete;
    EventLogHashScope& operator=(const EventLogHashScope&) = delete;
    uint64_t Value() const { return hash_.value; }

private:
    EventLogHash hash_;
};

// The hash as the bot's lines and the recordings print it: lower-case hex, no leading zeros.
std::string HashText(uint64_t hash);

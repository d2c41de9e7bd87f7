#include "app/EventLogHash.h"

#include "core/GameSession.h"
#include "core/ObserverManager.h"
#include "fight/FightSession.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <string_view>

namespace {

// The event names by length, made once: the hash finds a key's name among those of one length.
using NamesOfLength = std::array<std::vector<std::string_view>, 64>;
const NamesOfLength& EventNamesByLength() {
    static const NamesOfLength names = [] {
        NamesOfLength byLength;
        for (int t = 0; t < ObserverManager::kEventTypeCount; ++t) {
            const std::string_view name = ObserverManager::Name(static_cast<ObserverManager::EventType>(t));
            if (name.size() < byLength.size()) byLength[name.size()].push_back(name);
        }
        return byLength;
    }();
    return names;
}

bool IsEventName(std::string_view text) {
    const NamesOfLength& names = EventNamesByLength();
    if (text.size() >= names.size()) return false;
    const auto& same = names[text.size()];
    return std::find(same.begin(), same.end(), text) != same.end();
}

bool IsUpper(char ch) { return ch >= 'A' && ch <= 'Z'; }

// The length of the longest event name the key starts with (0 if none). A name is capital
// letters with at most one digit at its end ("ENDOFPLAYERTURN2"), so only two kinds can be a
// prefix: the key's leading run of capitals with the digit after it, and the run or a shorter
// start of it.
size_t EventNameLength(std::string_view key) {
    size_t run = 0;
    while (run < key.size() && IsUpper(key[run])) ++run;
    if (run < key.size() && std::isdigit(static_cast<unsigned char>(key[run])) && IsEventName(key.substr(0, run + 1)))
        return run + 1;
    for (size_t n = run; n > 0; --n)
        if (IsEventName(key.substr(0, n))) return n;
    return 0;
}

}  // namespace

void EventLogHash::Add(const std::string& key) {
    // key = event name [+ combatant id [+ status name]]; only the id is made relative.
    const size_t nameLength = EventNameLength(key);
    // Without the heap (it runs at every post): the name, the relative id, the rest.
    const std::string_view text = key;
    const std::string_view name = text.substr(0, nameLength);
    size_t j = nameLength;
    while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) ++j;
    std::string_view id = text.substr(nameLength, j - nameLength);
    char relativeId[24];
    long number = 0;
    if (!id.empty() && std::from_chars(id.data(), id.data() + id.size(), number).ec == std::errc()) {
        const auto written = std::to_chars(relativeId, relativeId + sizeof relativeId, number - idBase);
        id = std::string_view(relativeId, static_cast<size_t>(written.ptr - relativeId));
    }
    const std::string_view rest = text.substr(j);
    for (const std::string_view part : {name, id, rest})
        for (char ch : part) Byte(static_cast<unsigned char>(ch));
    Byte(0xff);
    if (log) log->push_back(std::string(name).append(id).append(rest));
}

EventLogHashScope::EventLogHashScope(std::vector<std::string>* log) {
    hash_.idBase = FightSession::Current().idCounter;
    hash_.log = log;
    Session().hooks.onPost = [this](const std::string& key) { hash_.Add(key); };
}

// The engine may go after this scope and still post while its entities go: nothing may reach
// the scope then.
EventLogHashScope::~EventLogHashScope() {
    if (GameSession* session = GameSession::Find()) session->hooks.onPost = nullptr;
}

std::string HashText(uint64_t hash) {
    char text[17];
    const auto end = std::to_chars(text, text + sizeof text, hash, 16).ptr;
    return std::string(text, end);
}

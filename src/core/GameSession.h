#pragma once
// One game: everything a game holds and changes while it runs, in one object.
//
// Owns: the event bus, the lock counter, the random generator and the nine named streams, the
// tuning values, the loaded content's state (status templates, the card-text lookup, the value
// source), the advert network and run record a caller installs, the analytics events sent, and
// the parts the higher layers keep in it (the fight's piles, hand size, id counter, combatants,
// factories and hooks: FightSession).
//
// Who creates it: the game's host (GameHost in the app layer, which the window, the bot for each
// fight, DevFight, the benchmarks and the test fixtures create), before the engine it runs on, so
// that it outlives every entity. Only tests of the session and its content tables make one
// alone.
// It is the current session of the thread that made it, from its constructor to its
// destructor; one thread holds at most one at a time, and two threads may each run one.
// Creating and destroying it clears every `instance` pointer of the game logic (each registered
// with eng::InstancePointers next to its definition), so a game starts from the same state
// however many ran before it in the process.
//
// Never: holds screen objects, reads content files by itself, or is reached from another
// thread. Each game loads its content through its own engine's asset store; what sessions
// share never changes (constant tables, the empty defaults answered outside a game: no relics,
// plain card values, no adverts, the parsed content of a shared eng::ContentCache, of which
// each game copies what it changes) or is made for threads (the process's log).
#include "content/LoadedContent.h"
#include "core/ObserverManager.h"
#include "core/RandomManager.h"
#include "core/TuningValues.h"
#include "engine/InstancePointers.h"
#include "engine/Random.h"

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

class GameData;
class RewardedAdvert;

// Hooks of the session's own layer; unset = nothing happens. (The fight's hooks sit in its own
// part of the session, FightSession.)
struct SessionHooks {
    // Every post of a game event on the bus, subscribers or not (the headless bot hashes this
    // event log); the screen's cues are left out.
    std::function<void(const std::string& key)> onPost;
};

class GameSession {
public:
    GameSession();
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    // The session of this thread; throws std::logic_error when there is none.
    // Asked many times a frame: the check is inline and the throw is not.
    static GameSession& Current() {
        if (!current_) [[unlikely]] NoSession();
        return *current_;
    }
    // The session of this thread, or nullptr (destructors, and readers with a plain default).
    static GameSession* Find() { return current_; }

    // The part of the session a higher layer keeps (the fight's piles and factories, say),
    // which this layer cannot name. A part is made empty when its layer first asks for it and
    // destroyed with the session, parts in the reverse order of their making, before anything
    // below. FindPart answers nullptr while the part has not been made.
    template <class Part>
    Part* FindPart() {
        for (const PartSlot& slot : parts_)
            if (slot.key == &kPartKey<Part>) return static_cast<Part*>(slot.object.get());
        return nullptr;
    }
    // The part, made empty on first use.
    template <class Part>
    Part& GetPart() {
        if (Part* part = FindPart<Part>()) return *part;
        return AddPart<Part>();
    }
    template <class Part>
    Part& AddPart() {
        if (FindPart<Part>()) throw std::logic_error("a session part was made twice");
        std::unique_ptr<void, void (*)(void*)> object(new Part(), [](void* p) { delete static_cast<Part*>(p); });
        Part& made = *static_cast<Part*>(object.get());
        parts_.push_back(PartSlot{&kPartKey<Part>, std::move(object)});
        return made;
    }

private:
    [[noreturn]] static void NoSession();
    static inline thread_local GameSession* current_ = nullptr;
    // First members: the generator exists before anything draws, and the session is current
    // from before its first member is built until after its last is destroyed.
    eng::Random::State generator_;
    struct Binding {
        explicit Binding(GameSession& session);
        ~Binding();
    } binding_;

    template <class Part>
    static constexpr char kPartKey = 0;  // one address per part type
    struct PartSlot {
        const char* key;
        std::unique_ptr<void, void (*)(void*)> object;
    };
    std::vector<PartSlot> parts_;

public:
    LoadedContent content;  // status templates, card texts, card numbers' value source
    ObserverManager bus;
    RandomManager random;
    TuningValues tuning;
    SessionHooks hooks;

    // The flow: held (raised) by queue items, deals, discards, enemy moves, flying cards and
    // the wipe; the effect queue only starts an item while it is 0.
    int lockCount = 0;
    bool isSceneUnloading = false;

    // Installed, not owned; nullptr = the plain default of each.
    GameData* runRecord = nullptr;  // a run record of the caller's own instead of the saved run
    RewardedAdvert* advert = nullptr;

    // The analytics events sent so far (a recorder until the analytics service exists).
    std::vector<std::string> analyticsEvents;
};

// Shorthand for code that runs inside the current game.
inline GameSession& Session() { return GameSession::Current(); }

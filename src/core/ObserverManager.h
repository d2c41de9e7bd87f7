#pragma once
// The combat event bus. Pieces never call each other to announce what happened: they post
// a named event and every subscribed entity has the named method called at once, inside the
// post (depth first when handlers post again). Keys are an EventType member name, optionally
// followed by a combatant id and a status name ("ONBUFFDEBUFFUPDATED12POWER").
// Subscriptions end when the subscriber entity is destroyed (ObserverRemover). The bus belongs
// to the game session (GameSession::bus); `instance` points at the current session's.
#include "engine/Entity.h"

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

class ObserverManager {
public:
    enum class EventType : int {
        STARTOFCOMBAT = 0, ENDOFCOMBAT = 1, STARTOFPLAYERTURN = 2, ENDOFPLAYERTURN = 3,
        STARTOFENEMYTURN = 4, ENDOFENEMYTURN = 5, ONPASSIVECARDUSE = 6, ONATTACKCARDUSE = 7,
        ONCARDUSE = 8, DIRECTDAMAGETAKEN = 9, DIRECTDAMAGEGIVEN = 10, HPDAMAGETAKEN = 11,
        HPDAMAGEGIVEN = 12, DIRECTHPDAMAGETAKEN = 13, DIRECTHPDAMAGEGIVEN = 14, ONENEMYDEATH = 15,
        ONPLAYERDEATH = 16, ONCARDDISCARD = 17, ONBUFFDEBUFFUPDATED = 18, ONARMOURUPDATED = 19,
        ONCARDDEPLETED = 20, STARTOFPLAYERTURN2 = 21, ONABILITYCARDPLAYED = 22, PLAYERTURN = 23,
        ENDOFCOMBAT2 = 24, EARLYONCARDUSE = 25, ENDOFPLAYERTURN2 = 26, ONARMOURGAINED = 27,
        PLAYERLOSEHP = 28, ENDOFPLAYERTURN0 = 29, ONNONMINIONENEMYDEATH = 30, ONMININONENEMYDEATH = 31,
        ONDEBUFFAPPLIED = 32, ONENEMYSPAWN = 33, ONHEALGAINED = 34, ONBUFFGAINED = 35,
        ONCONSUME = 36, ONCOMMAND = 37, ONABSORB = 38, ONGOOPAPPLIED = 39, ONLICK = 40,
        ONENTERSHOP = 41, ONLOOTREWARDFINISHED = 42, ONCARDOBJECTPRESSED = 43, ONJADEAMOUNTCHANGED = 44,
    };
    static constexpr int kEventTypeCount = 45;
    static std::string_view Name(EventType type);

    // Key builders for the three forms.
    static std::string Key(EventType type) { return std::string(Name(type)); }
    static std::string Key(EventType type, int combatantId) { return Key(type) + std::to_string(combatantId); }
    static std::string Key(EventType type, int combatantId, std::string_view statusName) {
        return Key(type, combatantId) + std::string(statusName);
    }

    // The current session's bus; throws std::logic_error outside a session.
    static ObserverManager& GetInstance();
    static thread_local ObserverManager* instance;

    // Subscribes `obj` to `key` with the handler of that name. A name that no component of
    // `obj` registers is refused: logged as an error, reported as a problem, not subscribed.
    void AddObserver(const std::string& key, const std::string& methodName, eng::Entity& obj);
    // The same with the method itself, so that its name is written only in its handler table:
    //     bus.Subscribe<&Enemy::DecideNextIntention>(key, GetEntity());
    template <auto Method>
    void Subscribe(const std::string& key, eng::Entity& obj) {
        SubscribeByTag(key, eng::HandlerTable::TagOf<Method>(), obj);
    }
    void PostMessage(const std::string& key, const eng::Payload& data = {});
    void PostMessage(EventType type, const eng::Payload& data = {}) { PostMessage(Key(type), data); }
    void RemoveObserver(const eng::Entity& obj);
    void RemoveAll();

    size_t ReceiverCount(const std::string& key) const;

    // Problems of the bus: a refused subscription and a handler that threw. Delivery goes on
    // past them as always; whoever must not let them pass (the tests, a checked run) hears of
    // them here. The process-wide handler is set once at start; a ProblemScope replaces it on
    // its own thread while it lives (the bus's own tests, one checked fight).
    using ProblemHandler = std::function<void(const std::string& problem)>;
    static void SetProblemHandler(ProblemHandler handler);
    // Tells the handler of this thread (a ProblemScope's, else the process-wide one).
    static void ReportProblem(const std::string& problem);
    class ProblemScope {
    public:
        explicit ProblemScope(ProblemHandler handler);
        ~ProblemScope();
        ProblemScope(const ProblemScope&) = delete;
        ProblemScope& operator=(const ProblemScope&) = delete;
    private:
        ProblemHandler handler_;
        ProblemHandler* previous_;
    };

private:
    void SubscribeByTag(const std::string& key, eng::HandlerTable::MethodTag method, eng::Entity& obj);
    void Store(const std::string& key, const std::string& methodName, eng::Entity& obj);

    struct Receiver { eng::EntityRef entity; std::string methodName; };
    // Receivers in subscription order; one entry per entity and key.
    std::map<std::string, std::vector<Receiver>, std::less<>> observers;
    std::recursive_mutex lockObj;
};

// Delivery record built for each receiver of a post.
struct Notification {
    std::string methodName;
    eng::Payload data;
    eng::EntityRef receiver;
};

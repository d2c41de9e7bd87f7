#pragma once
// The combat event bus. Pieces never call each other to announce what happened: they post
// a named event and every subscribed entity has the named method called at once, inside the
// post (depth first when handlers post again). Keys are an EventType member name, optionally
// followed by a combatant id and a status name ("ONBUFFDEBUFFUPDATED12POWER").
// Subscriptions end when the subscriber entity is destroyed (Remover). The bus belongs
// to the game session (GameSession::bus); `instance` points at the current session's.
//
// A post is cheap: Key() writes the key into a buffer of its own (no heap), each key's text is
// interned once (the interned text is what the log, the hash and a subscriber by name see), a
// post holds the key's receiver list instead of copying it, and each subscription keeps its
// handlers found once (eng::HandlerBinding). Payloads of the common types (none, an integer, a
// pointer) sit inside std::any without the heap. A game's keys are the same game after game, so
// the key table outlives its bus: when a bus ends, its table (texts, slots and the room of the
// receiver lists, emptied of receivers) goes to the next bus made on the same thread, and a new
// fight interns and subscribes without allocating. A bus is one thread's, as its session is: it
// takes no lock.
#include "engine/Entity.h"

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <iosfwd>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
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
        // What the screen shows and plays of what happened (fight/FightCues.h): posted by the
        // game, heard only by the presentation; every one has a plain key.
        DAMAGESOUND = 45, ARMORDAMAGESOUND = 46, HEALSOUND = 47, BUFFSOUND = 48, DEBUFFSOUND = 49,
        PROCSOUND = 50, CAMERASHAKE = 51, TAKEDAMAGEANIMATION = 52, BUFFEFFECT = 53, DEBUFFEFFECT = 54,
        GOOPEFFECT = 55, PROCEFFECT = 56, OPENZOOMPANEL = 57, SHOWBUFFDEBUFFGROUP = 58, SETHANDVISIBLE = 59,
        DRAWCARDSOUND = 60, BUTTONCLICKSOUND = 61,
    };
    static constexpr int kEventTypeCount = 62;
    // The screen's cues are not events of the game: a tap the screen handles (an enemy's
    // panels, a status's close-up) posts them only where there is a screen, so the event log
    // (SessionHooks::onPost) leaves them out and a game logs the same with a window or without.
    static constexpr EventType kFirstScreenCue = EventType::DAMAGESOUND;
    static constexpr bool IsScreenCue(EventType type) { return static_cast<int>(type) >= static_cast<int>(kFirstScreenCue); }
    static std::string_view Name(EventType type);

    // An event key written out in place, without the heap: what Key() gives. Posting and
    // subscribing with it cost no allocation; it converts to the key's text where a std::string
    // is wanted, as the key always was. A key of an event and an id (most posts: a combatant's
    // damage, armour, health) is written out only when its text is asked for: the bus finds its
    // key by the two numbers. A key is one thread's, as its bus is.
    class EventKey {
    public:
        explicit EventKey(EventType type);
        EventKey(EventType type, int combatantId)
            : type_(type), combatantId_(combatantId), unwritten_(true), eventAndId_(true) {}
        EventKey(EventType type, int combatantId, std::string_view statusName);
        std::string_view Text() const {
            if (unwritten_) WriteEventAndId();
            return long_.empty() ? std::string_view(inline_.data(), size_) : long_;
        }
        operator std::string() const { return std::string(Text()); }  // NOLINT: implicit on purpose
        // The event of a plain key, else -1: the bus finds plain keys by their event.
        int PlainType() const { return plainType_; }
        // Whether the key is exactly an event and a combatant id (EventType(), CombatantId()).
        bool IsEventAndId() const { return eventAndId_; }
        EventType Type() const { return type_; }
        int CombatantId() const { return combatantId_; }
        friend bool operator==(const EventKey& key, std::string_view text) { return key.Text() == text; }
        friend std::ostream& operator<<(std::ostream& out, const EventKey& key);
    private:
        void WriteEventAndId() const;
        void Append(std::string_view part) const;
        static constexpr size_t kInline = 56;  // the longest name, an id and a status name fit
        // The text, written out at once or (an event and an id) when first asked for.
        mutable std::array<char, kInline> inline_;
        mutable uint8_t size_ = 0;
        int8_t plainType_ = -1;
        EventType type_ = EventType::STARTOFCOMBAT;
        int combatantId_ = 0;
        mutable bool unwritten_ = false;
        bool eventAndId_ = false;
        mutable std::string long_;  // only a key longer than the buffer (an unusually long status name)
    };

    // Key builders for the three forms.
    static EventKey Key(EventType type) { return EventKey(type); }
    static EventKey Key(EventType type, int combatantId) { return EventKey(type, combatantId); }
    static EventKey Key(EventType type, int combatantId, std::string_view statusName) {
        return EventKey(type, combatantId, statusName);
    }

    // A key as the event log reads it: the event name it starts with, then the digits of a
    // combatant id (if any), then the rest (a status name). Worked out once per key, when the bus
    // first meets it, so that a post hands the log a key already taken apart.
    struct KeyParts {
        std::string_view text;
        size_t nameLength = 0;  // the longest event name the key starts with (0: none)
        size_t idEnd = 0;       // the id's digits are text[nameLength, idEnd)
        bool idIsNumber = false;  // the digits read as a number (`id`); else they are kept as written
        long id = 0;
        std::string_view Name() const { return text.substr(0, nameLength); }
        std::string_view IdDigits() const { return text.substr(nameLength, idEnd - nameLength); }
        std::string_view Rest() const { return text.substr(idEnd); }
    };
    static KeyParts Split(std::string_view key);

    ObserverManager();
    ~ObserverManager();
    ObserverManager(const ObserverManager&) = delete;
    ObserverManager& operator=(const ObserverManager&) = delete;

    // The current session's bus; throws std::logic_error outside a session.
    static ObserverManager& GetInstance();
    static thread_local ObserverManager* instance;

    // Subscribes `obj` to `key` with the handler of that name. A name that no component of
    // `obj` registers is refused: logged as an error, reported as a problem, not subscribed.
    void AddObserver(std::string_view key, std::string_view methodName, eng::Entity& obj);
    void AddObserver(const EventKey& key, std::string_view methodName, eng::Entity& obj) {
        AddObserver(key.Text(), methodName, obj);
    }
    // The same with the method itself, so that its name is written only in its handler table:
    //     bus.Subscribe<&Enemy::DecideNextIntention>(key, GetEntity());
    template <auto Method>
    void Subscribe(std::string_view key, eng::Entity& obj) {
        SubscribeByTag(key, eng::HandlerTable::TagOf<Method>(), obj);
    }
    template <auto Method>
    void Subscribe(const EventKey& key, eng::Entity& obj) {
        SubscribeByTag(key.Text(), eng::HandlerTable::TagOf<Method>(), obj);
    }
    // The same for several keys (every hand card follows the same five): the handler is found once.
    template <auto Method>
    void Subscribe(std::span<const EventKey> keys, eng::Entity& obj) {
        SubscribeByTag(keys, eng::HandlerTable::TagOf<Method>(), obj);
    }
    void PostMessage(std::string_view key, const eng::Payload& data = {});
    void PostMessage(const EventKey& key, const eng::Payload& data = {});
    void PostMessage(EventType type, const eng::Payload& data = {});
    void RemoveObserver(const eng::Entity& obj);
    void RemoveAll();

    // The one listener of every post of a game event, subscribers or not (the event log's hash),
    // told the key's parts; the screen's cues are left out, as for SessionHooks::onPost. A plain
    // function and its context, as it runs at every post; nullptr ends it.
    using PostTap = void (*)(void* context, const KeyParts& key);
    void SetPostTap(PostTap tap, void* context) {
        postTap_ = tap;
        postTapContext_ = context;
    }

    size_t ReceiverCount(std::string_view key) const;
    size_t ReceiverCount(const EventKey& key) const { return ReceiverCount(key.Text()); }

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
    struct Receiver {
        Receiver(eng::Entity& obj, const std::string& methodName) : entity(&obj), handler(methodName) {}
        eng::EntityRef entity;
        eng::HandlerBinding handler;  // the components' handlers of the subscribed name
    };
    using Receivers = std::vector<Receiver>;
    // One key, interned on first use: its text and its receivers in subscription order. A
    // delivery holds the list it started with; a change while one is under way goes to a copy,
    // so the delivery visits the receivers (and their handlers) of its start. The receivers of
    // an entity that has gone may stay in the list, marked ended (no entity), until it is tidied.
    struct Slot {
        std::string key;
        KeyParts parts;  // of `key` (a slot never moves, so its text stays where parts see it)
        std::shared_ptr<Receivers> receivers;
        size_t ended = 0;  // receivers in the list marked ended
        bool screenCue = false;  // kept out of the event log
        bool listed = false;     // in subscribedSlots: it has had receivers on this bus
    };

    // The component that ends an entity's subscriptions with the entity (ObserverManager.cpp).
    class Remover;

    void SubscribeByTag(std::string_view key, eng::HandlerTable::MethodTag method, eng::Entity& obj);
    void SubscribeByTag(std::span<const EventKey> keys, eng::HandlerTable::MethodTag method, eng::Entity& obj);
    // `remover` is the entity's (nullptr: none yet; set when one is added).
    void Store(Slot& slot, const std::string& methodName, eng::Entity& obj, Remover*& remover);
    Slot& Intern(std::string_view key);
    Slot& PlainSlot(EventType type);
    Slot& SlotOf(const EventKey& key);
    Slot& EventAndIdSlot(const EventKey& key);
    Receivers& Writable(Slot& slot);
    void Deliver(Slot& slot, const eng::Payload& data);
    void RemoveFromEveryKey(const eng::Entity& obj);
    void EndSubscriptions(const eng::Entity& obj, const Remover& remover);

    // Everything interned; handed on from bus to bus on one thread (see above).
    struct KeyTable {
        std::deque<Slot> slots;                             // a deque: slots never move
        std::unordered_map<std::string_view, Slot*> slotOfKey;  // by the slots' own texts
        std::array<Slot*, kEventTypeCount> plainSlots{};     // the plain keys, by event
        std::vector<Slot*> subscribedSlots;                 // those that have had receivers on this bus
        // The keys of an event and an id met last, by the two numbers (see EventAndIdSlot).
        struct EventAndId {
            int type = -1;
            int id = 0;
            Slot* slot = nullptr;
        };
        std::array<EventAndId, 64> eventAndIdSlots{};
    };
    // A table grown past this many keys is not handed on (keys with ids a game never reuses
    // would otherwise pile up).
    static constexpr size_t kMostKeysHandedOn = 4096;
    static thread_local std::unique_ptr<KeyTable> spareTable_;  // what the thread's last bus left
    static std::unique_ptr<KeyTable> TakeSpareTable();
    static void HandOn(std::unique_ptr<KeyTable> table);

    std::unique_ptr<KeyTable> table_;
    std::deque<Slot>& slots_;
    std::unordered_map<std::string_view, Slot*>& slotOfKey_;
    std::array<Slot*, kEventTypeCount>& plainSlots_;
    std::vector<Slot*>& subscribedSlots_;
    std::array<KeyTable::EventAndId, 64>& eventAndIdSlots_;
    // Numbers the buses of the process, so that a remover knows whether the keys it lists
    // are this bus's.
    const uint64_t serial_;
    // The slots of the last several keys subscribed to at once (SubscribeByTag).
    std::array<Slot*, 8> lastKeySlots_{};
    size_t lastKeyCount_ = 0;
    PostTap postTap_ = nullptr;
    void* postTapContext_ = nullptr;
};

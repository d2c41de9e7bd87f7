#include "core/ObserverManager.h"
#include "engine/InstancePointers.h"

#include "core/GameSession.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SpareRoom.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstring>
#include <ostream>

thread_local ObserverManager* ObserverManager::instance = nullptr;
[[maybe_unused]] const bool kObserverManagerCleared = eng::InstancePointers::Register([] { ObserverManager::instance = nullptr; });

namespace {

constexpr std::array<std::string_view, ObserverManager::kEventTypeCount> kEventNames = {
    "STARTOFCOMBAT", "ENDOFCOMBAT", "STARTOFPLAYERTURN", "ENDOFPLAYERTURN", "STARTOFENEMYTURN",
    "ENDOFENEMYTURN", "ONPASSIVECARDUSE", "ONATTACKCARDUSE", "ONCARDUSE", "DIRECTDAMAGETAKEN",
    "DIRECTDAMAGEGIVEN", "HPDAMAGETAKEN", "HPDAMAGEGIVEN", "DIRECTHPDAMAGETAKEN", "DIRECTHPDAMAGEGIVEN",
    "ONENEMYDEATH", "ONPLAYERDEATH", "ONCARDDISCARD", "ONBUFFDEBUFFUPDATED", "ONARMOURUPDATED",
    "ONCARDDEPLETED", "STARTOFPLAYERTURN2", "ONABILITYCARDPLAYED", "PLAYERTURN", "ENDOFCOMBAT2",
    "EARLYONCARDUSE", "ENDOFPLAYERTURN2", "ONARMOURGAINED", "PLAYERLOSEHP", "ENDOFPLAYERTURN0",
    "ONNONMINIONENEMYDEATH", "ONMININONENEMYDEATH", "ONDEBUFFAPPLIED", "ONENEMYSPAWN", "ONHEALGAINED",
    "ONBUFFGAINED", "ONCONSUME", "ONCOMMAND", "ONABSORB", "ONGOOPAPPLIED", "ONLICK", "ONENTERSHOP",
    "ONLOOTREWARDFINISHED", "ONCARDOBJECTPRESSED", "ONJADEAMOUNTCHANGED", "DAMAGESOUND", "ARMORDAMAGESOUND",
    "HEALSOUND", "BUFFSOUND", "DEBUFFSOUND", "PROCSOUND", "CAMERASHAKE", "TAKEDAMAGEANIMATION", "BUFFEFFECT",
    "DEBUFFEFFECT", "GOOPEFFECT", "PROCEFFECT", "OPENZOOMPANEL", "SHOWBUFFDEBUFFGROUP", "SETHANDVISIBLE",
    "DRAWCARDSOUND", "BUTTONCLICKSOUND",
};

// A key's list is tidied of its ended receivers once this many have ended (they cost a delivery
// a glance each; tidying moves every receiver after them).
constexpr size_t kMostEnded = 16;

bool IsEventName(std::string_view text) {
    return std::find(kEventNames.begin(), kEventNames.end(), text) != kEventNames.end();
}

bool IsUpper(char ch) { return ch >= 'A' && ch <= 'Z'; }
bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

// The length of the longest event name the key starts with (0 if none). A name is capital
// letters with at most one digit at its end ("ENDOFPLAYERTURN2"), so only two kinds can be a
// prefix: the key's leading run of capitals with the digit after it, and the run or a shorter
// start of it.
size_t EventNameLength(std::string_view key) {
    size_t run = 0;
    while (run < key.size() && IsUpper(key[run])) ++run;
    if (run < key.size() && IsDigit(key[run]) && IsEventName(key.substr(0, run + 1))) return run + 1;
    for (size_t n = run; n > 0; --n)
        if (IsEventName(key.substr(0, n))) return n;
    return 0;
}

}  // namespace

ObserverManager::KeyParts ObserverManager::Split(std::string_view key) {
    KeyParts parts;
    parts.text = key;
    parts.nameLength = EventNameLength(key);
    size_t j = parts.nameLength;
    while (j < key.size() && IsDigit(key[j])) ++j;
    parts.idEnd = j;
    const std::string_view digits = parts.IdDigits();
    parts.idIsNumber =
        !digits.empty() && std::from_chars(digits.data(), digits.data() + digits.size(), parts.id).ec == std::errc();
    return parts;
}

// Attached to every entity that has subscribed: its destruction ends the subscriptions. It
// lists the keys the entity subscribed to, so that its end looks through those only; past a
// few keys, or once the entity has subscribed on another bus, the end looks through every key
// of the bus instead. An entity has at most one receiver on a key (Store replaces its handler),
// and the remover keeps where it was put: the end finds it there unless the list has been
// tidied since.
class ObserverManager::Remover : public eng::Component {
public:
    void OnDestroy() override {
        if (ObserverManager::instance) ObserverManager::instance->EndSubscriptions(GetEntity(), *this);
    }
    // The entity has a new receiver on `slot` of bus `busSerial`, at `position` in its list.
    // `unlisted`: the caller knows that the slot is not one of Keys() yet.
    void Note(uint64_t busSerial, Slot* slot, size_t position, bool unlisted) {
        if (bus_ == 0) bus_ = busSerial;
        if (bus_ != busSerial) everyKey_ = true;
        if (everyKey_) return;
        if (!unlisted)
            for (size_t i = 0; i < count_; ++i)
                if (slots_[i] == slot) {
                    positions_[i] = static_cast<uint32_t>(position);  // its earlier receiver there has gone
                    return;
                }
        if (count_ == kFew) {
            everyKey_ = true;
            return;
        }
        positions_[count_] = static_cast<uint32_t>(position);
        slots_[count_++] = slot;
    }
    // Whether the entity may have a receiver on `slot` of bus `busSerial`.
    bool MayBeOn(uint64_t busSerial, const Slot* slot) const { return everyKey_ || bus_ != busSerial || Lists(slot); }
    // Whether Keys() are all the keys the entity is on at bus `busSerial`.
    bool KeysKnown(uint64_t busSerial) const { return !everyKey_ && bus_ == busSerial; }
    std::span<Slot* const> Keys() const { return {slots_.data(), count_}; }
    // Where the receiver on Keys()[i] was put (it may have moved nearer the front since).
    size_t PositionOn(size_t i) const { return positions_[i]; }

    // Entities come and go all fight long: removers reuse the room of those gone.
    static void* operator new(size_t size) { return eng::SpareRoom<sizeof(Remover)>::Take(size); }
    static void operator delete(void* room, size_t size) { eng::SpareRoom<sizeof(Remover)>::Give(room, size); }

private:
    // A hand card follows five keys; most other subscribers fewer.
    static constexpr size_t kFew = 8;
    bool Lists(const Slot* slot) const { return std::find(slots_.begin(), slots_.begin() + count_, slot) != slots_.begin() + count_; }
    uint64_t bus_ = 0;  // 0: none yet
    std::array<Slot*, kFew> slots_{};
    std::array<uint32_t, kFew> positions_{};
    size_t count_ = 0;
    bool everyKey_ = false;
};

thread_local std::unique_ptr<ObserverManager::KeyTable> ObserverManager::spareTable_;

namespace {
uint64_t NextBusSerial() {
    static std::atomic<uint64_t> last{0};
    return ++last;
}
}  // namespace

std::unique_ptr<ObserverManager::KeyTable> ObserverManager::TakeSpareTable() {
    if (spareTable_) return std::move(spareTable_);
    return std::make_unique<KeyTable>();
}

void ObserverManager::HandOn(std::unique_ptr<KeyTable> table) {
    if (!table || table->slots.size() > kMostKeysHandedOn) return;
    for (Slot* slot : table->subscribedSlots) {
        // Nothing is being delivered once a bus ends; a list still shared is simply replaced.
        if (slot->receivers.use_count() > 1) slot->receivers = std::make_shared<Receivers>();
        else slot->receivers->clear();  // keeps its room
        slot->ended = 0;
        slot->listed = false;
    }
    // The next bus lists only the keys it subscribes to, so that the end of an entity looks
    // through one fight's keys, not every key the thread has known.
    table->subscribedSlots.clear();
    spareTable_ = std::move(table);
}

ObserverManager::ObserverManager()
    : table_(TakeSpareTable()),
      slots_(table_->slots),
      slotOfKey_(table_->slotOfKey),
      plainSlots_(table_->plainSlots),
      subscribedSlots_(table_->subscribedSlots),
      eventAndIdSlots_(table_->eventAndIdSlots),
      serial_(NextBusSerial()) {}

ObserverManager::~ObserverManager() { HandOn(std::move(table_)); }

std::string_view ObserverManager::Name(EventType type) {
    const int i = static_cast<int>(type);
    if (i < 0 || i >= kEventTypeCount) return "";
    return kEventNames[static_cast<size_t>(i)];
}

ObserverManager::EventKey::EventKey(EventType type) {
    const std::string_view name = Name(type);
    if (!name.empty()) plainType_ = static_cast<int8_t>(type);
    Append(name);
}

void ObserverManager::EventKey::WriteEventAndId() const {
    unwritten_ = false;
    Append(Name(type_));
    char digits[16];
    const auto written = std::to_chars(digits, digits + sizeof digits, combatantId_);
    Append(std::string_view(digits, static_cast<size_t>(written.ptr - digits)));
}

ObserverManager::EventKey::EventKey(EventType type, int combatantId, std::string_view statusName)
    : type_(type), combatantId_(combatantId) {
    WriteEventAndId();
    Append(statusName);
}

void ObserverManager::EventKey::Append(std::string_view part) const {
    if (long_.empty() && size_ + part.size() <= kInline) {
        std::memcpy(inline_.data() + size_, part.data(), part.size());
        size_ = static_cast<uint8_t>(size_ + part.size());
        return;
    }
    if (long_.empty()) long_.assign(inline_.data(), size_);
    long_ += part;
}

std::ostream& operator<<(std::ostream& out, const ObserverManager::EventKey& key) { return out << key.Text(); }

ObserverManager& ObserverManager::GetInstance() {
    if (!instance) throw std::logic_error("no game session on this thread: the event bus belongs to one");
    return *instance;
}

namespace {
ObserverManager::ProblemHandler& ProcessProblemHandler() {
    static ObserverManager::ProblemHandler handler;
    return handler;
}
thread_local ObserverManager::ProblemHandler* scopedProblemHandler = nullptr;
}  // namespace

void ObserverManager::SetProblemHandler(ProblemHandler handler) { ProcessProblemHandler() = std::move(handler); }

ObserverManager::ProblemScope::ProblemScope(ProblemHandler handler)
    : handler_(std::move(handler)), previous_(scopedProblemHandler) {
    scopedProblemHandler = &handler_;
}

ObserverManager::ProblemScope::~ProblemScope() { scopedProblemHandler = previous_; }

void ObserverManager::ReportProblem(const std::string& problem) {
    if (scopedProblemHandler) {
        if (*scopedProblemHandler) (*scopedProblemHandler)(problem);
        return;
    }
    if (const ProblemHandler& handler = ProcessProblemHandler()) handler(problem);
}

void ObserverManager::AddObserver(std::string_view key, std::string_view methodName, eng::Entity& obj) {
    const std::string* name = obj.HandlerNamed(methodName);
    if (!name) {
        const std::string problem = "\"" + obj.Name() + "\" cannot subscribe to " + std::string(key) + " with \"" +
                                    std::string(methodName) + "\": none of its components registers that handler";
        eng::LogError("{}", problem);
        ReportProblem(problem);
        return;
    }
    Remover* remover = obj.Get<Remover>();
    Store(Intern(key), *name, obj, remover);
}

void ObserverManager::SubscribeByTag(std::string_view key, eng::HandlerTable::MethodTag method, eng::Entity& obj) {
    const std::string* name = obj.HandlerName(method);
    if (!name) {
        const std::string problem = "\"" + obj.Name() + "\" cannot subscribe to " + std::string(key) +
                                    ": none of its components registers that method as a handler";
        eng::LogError("{}", problem);
        ReportProblem(problem);
        return;
    }
    Remover* remover = obj.Get<Remover>();
    Store(Intern(key), *name, obj, remover);
}

void ObserverManager::SubscribeByTag(std::span<const EventKey> keys, eng::HandlerTable::MethodTag method,
                                     eng::Entity& obj) {
    const std::string* name = obj.HandlerName(method);
    if (!name) {
        for (const EventKey& key : keys) SubscribeByTag(key.Text(), method, obj);  // refused, and said so, key by key
        return;
    }
    // Every hand card subscribes to the keys the card before it did: their slots are
    // remembered, and known again by their texts, so that no key is looked up again.
    const auto remembered = [&] {
        if (keys.size() != lastKeyCount_) return false;
        for (size_t i = 0; i < keys.size(); ++i)
            if (lastKeySlots_[i]->key != keys[i].Text()) return false;
        return true;
    };
    if (!remembered()) {
        lastKeyCount_ = 0;
        if (keys.size() <= lastKeySlots_.size()) {
            for (size_t i = 0; i < keys.size(); ++i) lastKeySlots_[i] = &SlotOf(keys[i]);
            lastKeyCount_ = keys.size();
        }
    }
    Remover* remover = obj.Get<Remover>();
    for (size_t i = 0; i < keys.size(); ++i)
        Store(lastKeyCount_ == keys.size() ? *lastKeySlots_[i] : SlotOf(keys[i]), *name, obj, remover);
}

namespace {
// The keys this thread met last, found by a glance at their ends: most posts and subscriptions
// meet a key met a moment ago, and this costs less than hashing the whole text for the table.
// An entry holds for the bus that made it only (bus serials are never reused), so one that
// outlives its bus is simply not found.
struct RecentKey {
    uint64_t bus;
    void* slot;
};
constexpr size_t kRecentKeys = 64;
thread_local RecentKey recentKeys[kRecentKeys];

size_t RecentIndex(std::string_view key) {
    uint64_t head = 0, tail = 0;
    if (key.size() >= 8) {
        std::memcpy(&head, key.data(), 8);
        std::memcpy(&tail, key.data() + key.size() - 8, 8);
    } else {
        for (const char ch : key) head = (head << 8) | static_cast<unsigned char>(ch);
    }
    const uint64_t mixed = head * 0x9E3779B97F4A7C15ull ^ tail * 0xC2B2AE3D27D4EB4Full ^ key.size() * 0x165667B19E3779F9ull;
    return static_cast<size_t>(mixed >> 58);  // the top six bits: one of 64
}
}  // namespace

ObserverManager::Slot& ObserverManager::Intern(std::string_view key) {
    RecentKey& recent = recentKeys[RecentIndex(key)];
    if (recent.bus == serial_) {
        Slot& slot = *static_cast<Slot*>(recent.slot);
        if (slot.key == key) return slot;
    }
    if (auto it = slotOfKey_.find(key); it != slotOfKey_.end()) {
        recent = {serial_, it->second};
        return *it->second;
    }
    if (slotOfKey_.empty()) slotOfKey_.reserve(128);  // a fight's keys, without growing the table on the way
    Slot& slot = slots_.emplace_back();
    slot.key = std::string(key);
    slot.parts = Split(slot.key);
    for (int t = static_cast<int>(kFirstScreenCue); t < kEventTypeCount; ++t)
        if (key == Name(static_cast<EventType>(t))) slot.screenCue = true;
    slotOfKey_.emplace(slot.key, &slot);
    recent = {serial_, &slot};
    return slot;
}

ObserverManager::Slot& ObserverManager::PlainSlot(EventType type) {
    const int i = static_cast<int>(type);
    if (i < 0 || i >= kEventTypeCount) return Intern(Name(type));
    Slot*& slot = plainSlots_[static_cast<size_t>(i)];
    if (!slot) slot = &Intern(Name(type));
    return *slot;
}

ObserverManager::Slot& ObserverManager::SlotOf(const EventKey& key) {
    if (key.PlainType() >= 0) return PlainSlot(static_cast<EventType>(key.PlainType()));
    return key.IsEventAndId() ? EventAndIdSlot(key) : Intern(key.Text());
}

// A key of an event and an id is found by the two numbers, without its text, when it was met a
// moment ago (the table's slots never move, so an entry holds as long as the table does).
ObserverManager::Slot& ObserverManager::EventAndIdSlot(const EventKey& key) {
    const int type = static_cast<int>(key.Type()), id = key.CombatantId();
    KeyTable::EventAndId& entry =
        eventAndIdSlots_[(static_cast<unsigned>(type) * 31u + static_cast<unsigned>(id)) % eventAndIdSlots_.size()];
    if (entry.slot && entry.type == type && entry.id == id) return *entry.slot;
    Slot& slot = Intern(key.Text());
    entry = {type, id, &slot};
    return slot;
}

ObserverManager::Receivers& ObserverManager::Writable(Slot& slot) {
    if (!slot.receivers) {
        slot.receivers = std::make_shared<Receivers>();
        slot.receivers->reserve(4);  // most keys have a few receivers: one allocation, not three
    } else if (slot.receivers.use_count() > 1) {
        // A delivery of this key is under way: it keeps the list it started with.
        slot.receivers = std::make_shared<Receivers>(*slot.receivers);
    }
    if (!slot.listed) {
        slot.listed = true;
        subscribedSlots_.push_back(&slot);
    }
    return *slot.receivers;
}

void ObserverManager::Store(Slot& slot, const std::string& methodName, eng::Entity& obj, Remover*& remover) {
    Receivers& receivers = Writable(slot);
    // An entity without a remover has never subscribed; one whose remover knows its keys is a
    // receiver of this key only if the key is one of them.
    const bool mayBeOn = remover && remover->MayBeOn(serial_, &slot);
    if (mayBeOn) {
        const auto same =
            std::find_if(receivers.begin(), receivers.end(), [&](const Receiver& r) { return r.entity.Id() == obj.Id(); });
        if (same != receivers.end()) {
            same->handler = eng::HandlerBinding(methodName);
            return;
        }
    }
    // The slot is surely not among the remover's keys when the remover is new or has just said
    // that the entity cannot be on it.
    const bool unlisted = !mayBeOn;
    const size_t position = receivers.size();
    receivers.emplace_back(obj, methodName);
    if (!remover) remover = &obj.Add<Remover>();
    remover->Note(serial_, &slot, position, unlisted);
}

void ObserverManager::PostMessage(std::string_view key, const eng::Payload& data) {
    Deliver(Intern(key), data);
}

void ObserverManager::PostMessage(const EventKey& key, const eng::Payload& data) {
    Deliver(SlotOf(key), data);
}

void ObserverManager::PostMessage(EventType type, const eng::Payload& data) {
    Deliver(PlainSlot(type), data);
}

void ObserverManager::Deliver(Slot& slot, const eng::Payload& data) {
    const std::string& key = slot.key;
    if (!slot.screenCue) {
        if (postTap_) postTap_(postTapContext_, slot.parts);
        if (const GameSession* session = GameSession::Find(); session && session->hooks.onPost) session->hooks.onPost(key);
    }
    if (!slot.receivers || slot.receivers->empty()) return;
    // The receivers subscribed when the delivery starts, in subscription order; handlers may
    // subscribe or unsubscribe meanwhile without disturbing this delivery (Writable copies).
    const std::shared_ptr<Receivers> receivers = slot.receivers;
    for (Receiver& r : *receivers) {
        if (r.entity.Id() == 0) continue;  // its entity has gone (EndSubscriptions)
        eng::Entity* entity = r.entity.GetIncludingDestroying();
        if (!entity) {
            eng::LogWarn("{} has a null object", key);
            continue;
        }
        // Destroyed this frame: its subscriptions end with the frame; it hears nothing more.
        if (entity->IsDestroying()) continue;
        try {
            entity->Call(r.handler, data);
        } catch (const std::exception& ex) {
            eng::LogError("{} is inactive. Message: {}", key, ex.what());
            ReportProblem(key + " is inactive. Message: " + ex.what() + " (handler \"" + r.handler.Name() + "\" of \"" +
                          entity->Name() + "\")");
        } catch (...) {
            eng::LogError("{} is inactive. Message: unknown error", key);
            ReportProblem(key + " is inactive. Message: unknown error (handler \"" + r.handler.Name() + "\" of \"" +
                          entity->Name() + "\")");
        }
    }
}

void ObserverManager::RemoveObserver(const eng::Entity& obj) {
    RemoveFromEveryKey(obj);
}

void ObserverManager::RemoveFromEveryKey(const eng::Entity& obj) {
    const auto isObj = [&](const Receiver& r) { return r.entity.Id() == obj.Id(); };
    for (Slot* slot : subscribedSlots_)
        if (std::any_of(slot->receivers->begin(), slot->receivers->end(), isObj)) std::erase_if(Writable(*slot), isObj);
}

void ObserverManager::EndSubscriptions(const eng::Entity& obj, const Remover& remover) {
    if (!remover.KeysKnown(serial_)) {
        RemoveFromEveryKey(obj);
        return;
    }
    const auto isObj = [&](const Receiver& r) { return r.entity.Id() == obj.Id(); };
    const std::span<Slot* const> keys = remover.Keys();
    for (size_t k = 0; k < keys.size(); ++k) {
        Slot* slot = keys[k];
        if (!slot->receivers) continue;
        Receivers& now = *slot->receivers;
        // Its one receiver on the key: where it was put, or (the list tidied since) nearer the front.
        const size_t put = remover.PositionOn(k);
        auto it = put < now.size() && isObj(now[put]) ? now.begin() + static_cast<std::ptrdiff_t>(put)
                                                      : std::find_if(now.begin(), now.begin() + std::min(put, now.size()), isObj);
        if (it == now.end() || !isObj(*it)) continue;
        if (slot->receivers.use_count() == 1) {
            // No delivery holds the list: the receiver is marked ended where it stands, so that
            // none after it moves; the list is tidied once many have ended.
            it->entity = eng::EntityRef();
            if (++slot->ended >= kMostEnded) {
                std::erase_if(now, [](const Receiver& r) { return r.entity.Id() == 0; });
                slot->ended = 0;
            }
            continue;
        }
        // A copy (a delivery under way holds the list) has the same receivers in the same places.
        const auto at = it - now.begin();
        Receivers& receivers = Writable(*slot);
        receivers.erase(receivers.begin() + at);
    }
}

void ObserverManager::RemoveAll() {
    for (Slot* slot : subscribedSlots_) {
        if (slot->receivers.use_count() > 1) slot->receivers = std::make_shared<Receivers>();  // one under way keeps its own
        else slot->receivers->clear();
        slot->ended = 0;
    }
}

size_t ObserverManager::ReceiverCount(std::string_view key) const {
    auto it = slotOfKey_.find(key);
    return it == slotOfKey_.end() || !it->second->receivers ? 0 : it->second->receivers->size() - it->second->ended;
}

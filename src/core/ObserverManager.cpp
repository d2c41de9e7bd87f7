#include "core/ObserverManager.h"
#include "engine/InstancePointers.h"

#include "core/GameSession.h"
#include "engine/Engine.h"
#include "engine/Log.h"

#include <array>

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
    "ONLOOTREWARDFINISHED", "ONCARDOBJECTPRESSED", "ONJADEAMOUNTCHANGED",
};

// Attached to every entity that has subscribed: its destruction ends the subscriptions.
class ObserverRemover : public eng::Component {
public:
    void OnDestroy() override {
        if (ObserverManager::instance) ObserverManager::instance->RemoveObserver(GetEntity());
    }
};

}  // namespace

std::string_view ObserverManager::Name(EventType type) {
    const int i = static_cast<int>(type);
    if (i < 0 || i >= kEventTypeCount) return "";
    return kEventNames[static_cast<size_t>(i)];
}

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

void ObserverManager::AddObserver(const std::string& key, const std::string& methodName, eng::Entity& obj) {
    if (!obj.Handles(methodName)) {
        const std::string problem = "\"" + obj.Name() + "\" cannot subscribe to " + key + " with \"" + methodName +
                                    "\": none of its components registers that handler";
        eng::LogError("{}", problem);
        ReportProblem(problem);
        return;
    }
    Store(key, methodName, obj);
}

void ObserverManager::SubscribeByTag(const std::string& key, eng::HandlerTable::MethodTag method, eng::Entity& obj) {
    const std::string* name = obj.HandlerName(method);
    if (!name) {
        const std::string problem = "\"" + obj.Name() + "\" cannot subscribe to " + key +
                                    ": none of its components registers that method as a handler";
        eng::LogError("{}", problem);
        ReportProblem(problem);
        return;
    }
    Store(key, *name, obj);
}

void ObserverManager::Store(const std::string& key, const std::string& methodName, eng::Entity& obj) {
    std::lock_guard lock(lockObj);
    auto& receivers = observers[key];
    bool replaced = false;
    for (auto& r : receivers) {
        if (r.entity.Id() == obj.Id()) {
            r.methodName = methodName;
            replaced = true;
            break;
        }
    }
    if (!replaced) receivers.push_back({eng::EntityRef(&obj), methodName});
    if (!obj.Get<ObserverRemover>()) obj.Add<ObserverRemover>();
}

void ObserverManager::PostMessage(const std::string& key, const eng::Payload& data) {
    std::lock_guard lock(lockObj);
    if (const GameSession* session = GameSession::Find(); session && session->hooks.onPost) session->hooks.onPost(key);
    auto it = observers.find(key);
    if (it == observers.end()) return;
    // The receivers subscribed when the delivery starts, in subscription order; handlers may
    // subscribe or unsubscribe meanwhile without disturbing this delivery.
    const std::vector<Receiver> snapshot = it->second;
    for (const Receiver& r : snapshot) {
        eng::Entity* entity = r.entity.GetIncludingDestroying();
        if (!entity) {
            eng::LogWarn("{} has a null object", key);
            continue;
        }
        // Destroyed this frame: its subscriptions end with the frame; it hears nothing more.
        if (entity->IsDestroying()) continue;
        Notification note{r.methodName, data, r.entity};
        try {
            entity->Call(note.methodName, note.data);
        } catch (const std::exception& ex) {
            eng::LogError("{} is inactive. Message: {}", key, ex.what());
            ReportProblem(key + " is inactive. Message: " + ex.what() + " (handler \"" + note.methodName + "\" of \"" +
                   entity->Name() + "\")");
        } catch (...) {
            eng::LogError("{} is inactive. Message: unknown error", key);
            ReportProblem(key + " is inactive. Message: unknown error (handler \"" + note.methodName + "\" of \"" +
                   entity->Name() + "\")");
        }
    }
}

void ObserverManager::RemoveObserver(const eng::Entity& obj) {
    std::lock_guard lock(lockObj);
    for (auto& [key, receivers] : observers)
        std::erase_if(receivers, [&](const Receiver& r) { return r.entity.Id() == obj.Id(); });
}

void ObserverManager::RemoveAll() {
    std::lock_guard lock(lockObj);
    for (auto& [key, receivers] : observers) receivers.clear();
}

size_t ObserverManager::ReceiverCount(const std::string& key) const {
    auto it = observers.find(key);
    return it == observers.end() ? 0 : it->second.size();
}

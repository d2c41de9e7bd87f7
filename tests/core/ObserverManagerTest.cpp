#include "support/EngineFixture.h"

#include <algorithm>
#include <array>
#include <map>
#include <span>
#include <stdexcept>
#include <utility>
#include <string>
#include <vector>

using testsupport::EngineTest;

namespace {

// A subscriber that writes what it heard into a shared log.
struct Listener : eng::Component {
    std::vector<std::string>* log = nullptr;
    std::string tag;
    std::function<void()> onHear;
    Listener(std::vector<std::string>* l, std::string t) : log(l), tag(std::move(t)) {}
    void Hear() {
        log->push_back(tag + ":Hear");
        if (onHear) onHear();
    }
    void HearData(const eng::Payload& p) { log->push_back(tag + ":" + std::to_string(std::any_cast<int>(p))); }
    void HearAgain() { log->push_back(tag + ":Again"); }
    void Throw() { throw std::runtime_error("listener broke"); }
    const eng::HandlerTable& Handlers() const override {
        static const eng::HandlerTable t = eng::HandlerTable::Of<Listener>()
                                               .On<&Listener::Hear>("Hear")
                                               .On<&Listener::HearData>("HearData")
                                               .On<&Listener::HearAgain>("HearAgain")
                                               .On<&Listener::Throw>("Throw");
        return t;
    }
};

}  // namespace

class ObserverManagerTest : public EngineTest {
protected:
    ObserverManager& bus = ObserverManager::GetInstance();
    std::vector<std::string> log;
    eng::Entity& Make(const std::string& tag) {
        auto& e = world().Create(tag);
        e.Add<Listener>(&log, tag);
        return e;
    }
};

TEST_F(ObserverManagerTest, EventNamesKeepTheirFixedValues) {
    EXPECT_EQ(ObserverManager::Name(ObserverManager::EventType::STARTOFCOMBAT), "STARTOFCOMBAT");
    EXPECT_EQ(ObserverManager::Name(ObserverManager::EventType::ONBUFFDEBUFFUPDATED), "ONBUFFDEBUFFUPDATED");
    EXPECT_EQ(ObserverManager::Name(static_cast<ObserverManager::EventType>(44)), "ONJADEAMOUNTCHANGED");
    EXPECT_EQ(ObserverManager::Key(ObserverManager::EventType::ONBUFFDEBUFFUPDATED, 12, "POWER"), "ONBUFFDEBUFFUPDATED12POWER");
}

TEST_F(ObserverManagerTest, AKeyBuiltAndTheSameKeyWrittenOutAreOneKey) {
    using ET = ObserverManager::EventType;
    const std::string longStatus(60, 'S');  // longer than a key's own buffer
    struct Case {
        ObserverManager::EventKey built;
        std::string text;
    };
    const std::vector<Case> cases = {
        {ObserverManager::Key(ET::STARTOFCOMBAT), "STARTOFCOMBAT"},
        {ObserverManager::Key(ET::ONNONMINIONENEMYDEATH, 12), "ONNONMINIONENEMYDEATH12"},
        {ObserverManager::Key(ET::ONARMOURUPDATED, -3), "ONARMOURUPDATED-3"},
        {ObserverManager::Key(ET::ONBUFFDEBUFFUPDATED, 2147483647, "POWER"), "ONBUFFDEBUFFUPDATED2147483647POWER"},
        {ObserverManager::Key(ET::ONBUFFDEBUFFUPDATED, 7, longStatus), "ONBUFFDEBUFFUPDATED7" + longStatus},
    };
    std::vector<std::string> posted;
    Session().hooks.onPost = [&](const std::string& key) { posted.push_back(key); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.built, c.text);
        EXPECT_EQ(std::string(c.built), c.text);
        log.clear();
        posted.clear();
        auto& byText = Make("byText");
        auto& byKey = Make("byKey");
        bus.AddObserver(c.text, "Hear", byText);
        bus.Subscribe<&Listener::Hear>(c.built, byKey);
        bus.PostMessage(c.built);
        bus.PostMessage(c.text);
        EXPECT_EQ(log, (std::vector<std::string>{"byText:Hear", "byKey:Hear", "byText:Hear", "byKey:Hear"}));
        EXPECT_EQ(posted, (std::vector<std::string>{c.text, c.text})) << "the log and the hash see the text";
        EXPECT_EQ(bus.ReceiverCount(c.built), 2u);
    }
    log.clear();
    bus.PostMessage(ET::STARTOFCOMBAT);  // the plain key by its event
    EXPECT_EQ(log, (std::vector<std::string>{"byText:Hear", "byKey:Hear"}));
    Session().hooks.onPost = nullptr;
}

// A key of an event and an id posted before anything asked for its text reaches the subscribers
// of that text: two such keys that read the same are one key, and keys met long ago (more than
// the bus remembers by their numbers) are found by their texts.
TEST_F(ObserverManagerTest, KeysOfAnEventAndAnIdReachTheirTextsUnwritten) {
    using ET = ObserverManager::EventType;
    struct Case {
        ET type;
        int id;
        std::string text;
    };
    std::vector<Case> cases = {{ET::ENDOFPLAYERTURN, 21, "ENDOFPLAYERTURN21"}, {ET::ENDOFPLAYERTURN2, 1, "ENDOFPLAYERTURN21"},
                               {ET::HPDAMAGETAKEN, -5, "HPDAMAGETAKEN-5"}};
    for (int id = 0; id < 150; ++id) cases.push_back({ET::ONARMOURUPDATED, id, "ONARMOURUPDATED" + std::to_string(id)});
    for (const Case& c : cases)
        if (bus.ReceiverCount(c.text) == 0) bus.AddObserver(c.text, "Hear", Make(c.text));
    std::vector<std::string> posted;
    Session().hooks.onPost = [&](const std::string& key) { posted.push_back(key); };
    for (int round = 0; round < 3; ++round) {  // met for the first time, then again, then backwards
        std::vector<const Case*> order;
        for (const Case& c : cases) order.push_back(&c);
        if (round == 2) std::reverse(order.begin(), order.end());
        for (const Case* c : order) {
            log.clear();
            posted.clear();
            bus.PostMessage(ObserverManager::Key(c->type, c->id));
            ASSERT_EQ(log, std::vector<std::string>{c->text + ":Hear"}) << "round " << round;
            ASSERT_EQ(posted, std::vector<std::string>{c->text});
        }
    }
    Session().hooks.onPost = nullptr;
    EXPECT_EQ(ObserverManager::Key(ET::ONARMOURUPDATED, 42), "ONARMOURUPDATED42");
    const ObserverManager::EventKey unwritten = ObserverManager::Key(ET::ONARMOURUPDATED, 43);
    const ObserverManager::EventKey copy = unwritten;  // a copy made before the text is written
    EXPECT_EQ(std::string(copy), "ONARMOURUPDATED43");
    EXPECT_EQ(unwritten.Text(), "ONARMOURUPDATED43");
}

TEST_F(ObserverManagerTest, SubscribersAreCalledInSubscriptionOrderAndNestedPostsRunDepthFirst) {
    auto& a = Make("a");
    auto& b = Make("b");
    auto& inner = Make("inner");
    bus.AddObserver("OUTER", "Hear", a);
    bus.AddObserver("OUTER", "Hear", b);
    bus.AddObserver("INNER", "Hear", inner);
    a.Get<Listener>()->onHear = [&] { bus.PostMessage("INNER"); };
    bus.PostMessage("OUTER");
    EXPECT_EQ(log, (std::vector<std::string>{"a:Hear", "inner:Hear", "b:Hear"}));
}

TEST_F(ObserverManagerTest, ResubscribingReplacesTheMethodAndDataReachesDataHandlers) {
    auto& a = Make("a");
    bus.AddObserver("HPDAMAGETAKEN3", "Hear", a);
    bus.AddObserver("HPDAMAGETAKEN3", "HearData", a);
    bus.PostMessage("HPDAMAGETAKEN3", 5);
    EXPECT_EQ(log, std::vector<std::string>{"a:5"});
    EXPECT_EQ(bus.ReceiverCount("HPDAMAGETAKEN3"), 1u);
}

TEST_F(ObserverManagerTest, IdFormKeysOnlyReachTheirExactKey) {
    auto& a = Make("a");
    bus.AddObserver(ObserverManager::Key(ObserverManager::EventType::ONARMOURUPDATED, 1), "HearData", a);
    bus.PostMessage("ONARMOURUPDATED", 4);
    EXPECT_TRUE(log.empty()) << "the plain key reaches nobody: every poster uses the id form";
    bus.PostMessage(ObserverManager::Key(ObserverManager::EventType::ONARMOURUPDATED, 1), 4);
    EXPECT_EQ(log, std::vector<std::string>{"a:4"});
    bus.PostMessage("NOBODYLISTENS");  // no receivers: nothing happens
}

TEST_F(ObserverManagerTest, DestroyedSubscriberIsNotCalledAndLeavesNoNullLine) {
    eng::LogCapture capture;
    auto& a = Make("a");
    auto& b = Make("b");
    bus.AddObserver("STARTOFPLAYERTURN", "Hear", a);
    bus.AddObserver("STARTOFPLAYERTURN", "Hear", b);
    world().Destroy(a);
    bus.PostMessage("STARTOFPLAYERTURN");
    Step();
    bus.PostMessage("STARTOFPLAYERTURN");
    EXPECT_EQ(log, (std::vector<std::string>{"b:Hear", "b:Hear"}));
    EXPECT_EQ(bus.ReceiverCount("STARTOFPLAYERTURN"), 1u);
    EXPECT_FALSE(capture.Contains("has a null object"));
}

TEST_F(ObserverManagerTest, ThrowingHandlerIsLoggedWithTheKeyAndOthersStillRun) {
    eng::LogCapture capture;
    std::vector<std::string> problems;
    ObserverManager::ProblemScope heard([&](const std::string& p) { problems.push_back(p); });
    auto& a = Make("a");
    auto& b = Make("b");
    bus.AddObserver("ONCARDUSE", "Throw", a);
    bus.AddObserver("ONCARDUSE", "Hear", b);
    bus.PostMessage("ONCARDUSE");
    EXPECT_EQ(log, std::vector<std::string>{"b:Hear"});
    EXPECT_TRUE(capture.Contains("ONCARDUSE is inactive. Message: listener broke"));
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("handler \"Throw\" of \"a\""), std::string::npos) << problems[0];
}

TEST_F(ObserverManagerTest, SubscriptionToAHandlerNoComponentRegistersIsRefused) {
    eng::LogCapture capture;
    std::vector<std::string> problems;
    ObserverManager::ProblemScope heard([&](const std::string& p) { problems.push_back(p); });
    auto& a = Make("a");
    bus.AddObserver("ONCARDUSE", "Hear", a);
    bus.AddObserver("ONCARDUSE", "Haer", a);  // refused: the first subscription stays
    bus.Subscribe<&Listener::Hear>("ONCARDUSE", world().Create("bare"));  // no Listener on it
    bus.PostMessage("ONCARDUSE");
    EXPECT_EQ(log, std::vector<std::string>{"a:Hear"});
    EXPECT_EQ(bus.ReceiverCount("ONCARDUSE"), 1u);
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_NE(problems[0].find("\"a\" cannot subscribe to ONCARDUSE with \"Haer\""), std::string::npos) << problems[0];
    EXPECT_NE(problems[1].find("\"bare\" cannot subscribe to ONCARDUSE"), std::string::npos) << problems[1];
    EXPECT_TRUE(capture.Contains("none of its components registers that handler"));
}

TEST_F(ObserverManagerTest, SubscribingByMethodUsesTheNameOfItsHandlerTable) {
    auto& a = Make("a");
    bus.Subscribe<&Listener::HearData>("HPDAMAGETAKEN3", a);
    bus.PostMessage("HPDAMAGETAKEN3", 7);
    EXPECT_EQ(log, std::vector<std::string>{"a:7"});
}

TEST_F(ObserverManagerTest, RemoveAllEmptiesEveryKey) {
    auto& a = Make("a");
    bus.AddObserver("X1", "Hear", a);
    bus.AddObserver("X2", "Hear", a);
    bus.RemoveAll();
    bus.PostMessage("X1");
    bus.PostMessage("X2");
    EXPECT_TRUE(log.empty());
}

// Subscribers taken off a key and back on in another order (RemoveAll, RemoveObserver) are
// still taken off it when their entity goes, wherever their new place in the list is.
TEST_F(ObserverManagerTest, AnEntitySubscribedAgainAfterARemovalEndsWhereItNowIs) {
    for (const bool all : {true, false}) {
        SCOPED_TRACE(all ? "RemoveAll" : "RemoveObserver");
        log.clear();
        auto& a = Make("a");
        auto& b = Make("b");
        auto& c = Make("c");
        for (eng::Entity* e : {&a, &b, &c}) bus.AddObserver("AGAIN", "Hear", *e);
        if (all) {
            bus.RemoveAll();
        } else {
            bus.RemoveObserver(a);
            bus.RemoveObserver(b);
        }
        bus.AddObserver("AGAIN", "Hear", b);
        bus.AddObserver("AGAIN", "Hear", a);  // now after b (and after c, which stayed, if one did)
        world().Destroy(a);
        Step();
        bus.PostMessage("AGAIN");
        const std::vector<std::string> expected = all ? std::vector<std::string>{"b:Hear"}
                                                      : std::vector<std::string>{"c:Hear", "b:Hear"};
        EXPECT_EQ(log, expected);
        EXPECT_EQ(bus.ReceiverCount("AGAIN"), all ? 1u : 2u);
        world().Destroy(b);
        world().Destroy(c);
        Step();
        EXPECT_EQ(bus.ReceiverCount("AGAIN"), 0u);
    }
}

// A bus takes over the key table of the thread's last bus: the keys come with it, the
// receivers do not (they belonged to the other game's entities).
TEST_F(ObserverManagerTest, ABusMadeAfterAnotherKeepsItsKeysButNoneOfItsReceivers) {
    using ET = ObserverManager::EventType;
    auto& a = Make("a");
    {
        ObserverManager first;
        first.AddObserver("X1", "Hear", a);
        first.AddObserver(ObserverManager::Key(ET::ONBUFFDEBUFFUPDATED, 12, "POWER"), "Hear", a);
        first.AddObserver(ObserverManager::Key(ET::ONCARDUSE), "Hear", a);
        first.PostMessage("X1");
    }
    ObserverManager second;
    for (const char* key : {"X1", "ONBUFFDEBUFFUPDATED12POWER", "ONCARDUSE"}) EXPECT_EQ(second.ReceiverCount(key), 0u) << key;
    second.PostMessage("X1");
    second.PostMessage(ObserverManager::Key(ET::ONBUFFDEBUFFUPDATED, 12, "POWER"));
    second.PostMessage(ET::ONCARDUSE);
    EXPECT_EQ(log, (std::vector<std::string>{"a:Hear"}));
    second.AddObserver(ObserverManager::Key(ET::ONCARDUSE), "HearAgain", a);
    second.PostMessage(ET::ONCARDUSE);
    EXPECT_EQ(log, (std::vector<std::string>{"a:Hear", "a:Again"}));
    second.RemoveObserver(a);  // a key taken over is found again when its receiver goes
    EXPECT_EQ(second.ReceiverCount(ObserverManager::Key(ET::ONCARDUSE)), 0u);
}

// Two buses alive on one thread at once, with the same keys: each post reaches its own bus's
// subscribers only, whichever bus met the key last.
TEST_F(ObserverManagerTest, TwoBusesAtOnceKeepTheirKeysApart) {
    auto& a = Make("a");
    auto& b = Make("b");
    ObserverManager other;
    bus.AddObserver("SHARED7", "Hear", a);
    other.AddObserver("SHARED7", "HearAgain", b);
    for (int round = 0; round < 2; ++round) {
        bus.PostMessage("SHARED7");
        other.PostMessage("SHARED7");
        other.PostMessage("SHARED7");
        bus.PostMessage("SHARED7");
    }
    EXPECT_EQ(log, (std::vector<std::string>{"a:Hear", "b:Again", "b:Again", "a:Hear", "a:Hear", "b:Again", "b:Again",
                                             "a:Hear"}));
    EXPECT_EQ(bus.ReceiverCount("SHARED7"), 1u);
    EXPECT_EQ(other.ReceiverCount("SHARED7"), 1u);
}

// What a post delivers when a handler changes the subscriptions or the subscribers in the
// middle of it. a, b and c subscribe to KEY in that order; a does `change` the first time it
// hears KEY. A delivery visits the receivers subscribed when it starts, with the handlers they
// had then, and skips only those whose entity is being destroyed or is gone.
namespace {
struct DeliveryCase {
    const char* name;
    std::function<void(ObserverManager& bus, eng::World& world, std::map<std::string, eng::Entity*>& e,
                       std::vector<std::string>& log)>
        change;
    std::vector<std::string> thisPost;
    std::vector<std::string> nextPost;
    bool nullObjectLogged = false;
};
}  // namespace

TEST_F(ObserverManagerTest, ChangesDuringAPostFollowTheDeliveryRules) {
    using V = std::vector<std::string>;
    const std::vector<DeliveryCase> cases = {
        {"a subscribes d", [](auto& bus, auto& world, auto& e, auto& log) {
             e["d"] = &world.Create("d");
             e["d"]->template Add<Listener>(&log, "d");
             bus.AddObserver("KEY", "Hear", *e["d"]);
         }, V{"a:Hear", "b:Hear", "c:Hear"}, V{"a:Hear", "b:Hear", "c:Hear", "d:Hear"}},
        {"a unsubscribes b", [](auto& bus, auto&, auto& e, auto&) { bus.RemoveObserver(*e["b"]); },
         V{"a:Hear", "b:Hear", "c:Hear"}, V{"a:Hear", "c:Hear"}},
        {"a destroys b", [](auto&, auto& world, auto& e, auto&) { world.Destroy(*e["b"]); },
         V{"a:Hear", "c:Hear"}, V{"a:Hear", "c:Hear"}},
        {"a destroys b for good at once", [](auto&, auto& world, auto& e, auto&) {
             world.Destroy(*e["b"]);
             world.FlushDestroyed();
         }, V{"a:Hear", "c:Hear"}, V{"a:Hear", "c:Hear"}, true},
        {"a destroys itself", [](auto&, auto& world, auto& e, auto&) { world.Destroy(*e["a"]); },
         V{"a:Hear", "b:Hear", "c:Hear"}, V{"b:Hear", "c:Hear"}},
        {"a gives b another handler", [](auto& bus, auto&, auto& e, auto&) { bus.AddObserver("KEY", "HearAgain", *e["b"]); },
         V{"a:Hear", "b:Hear", "c:Hear"}, V{"a:Hear", "b:Again", "c:Hear"}},
        {"a empties the bus", [](auto& bus, auto&, auto&, auto&) { bus.RemoveAll(); },
         V{"a:Hear", "b:Hear", "c:Hear"}, V{}},
        {"a unsubscribes and subscribes again", [](auto& bus, auto&, auto& e, auto&) {
             bus.RemoveObserver(*e["a"]);
             bus.AddObserver("KEY", "Hear", *e["a"]);
         }, V{"a:Hear", "b:Hear", "c:Hear"}, V{"b:Hear", "c:Hear", "a:Hear"}},
        {"a subscribes d and posts KEY again", [](auto& bus, auto& world, auto& e, auto& log) {
             e["d"] = &world.Create("d");
             e["d"]->template Add<Listener>(&log, "d");
             bus.AddObserver("KEY", "Hear", *e["d"]);
             bus.PostMessage("KEY");
         }, V{"a:Hear", "a:Hear", "b:Hear", "c:Hear", "d:Hear", "b:Hear", "c:Hear"},
         V{"a:Hear", "b:Hear", "c:Hear", "d:Hear"}},
        {"a gives c a second listener", [](auto&, auto&, auto& e, auto& log) { e["c"]->template Add<Listener>(&log, "c2"); },
         V{"a:Hear", "b:Hear", "c:Hear", "c2:Hear"}, V{"a:Hear", "b:Hear", "c:Hear", "c2:Hear"}},
        {"a gives itself a second listener", [](auto&, auto&, auto& e, auto& log) { e["a"]->template Add<Listener>(&log, "a2"); },
         V{"a:Hear", "a2:Hear", "b:Hear", "c:Hear"}, V{"a:Hear", "a2:Hear", "b:Hear", "c:Hear"}},
    };
    for (const DeliveryCase& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        eng::LogCapture capture;
        std::map<std::string, eng::Entity*> e{{"a", &Make("a")}, {"b", &Make("b")}, {"c", &Make("c")}};
        for (const char* tag : {"a", "b", "c"}) bus.AddObserver("KEY", "Hear", *e[tag]);
        bool changed = false;
        e["a"]->Get<Listener>()->onHear = [&] {
            if (std::exchange(changed, true)) return;
            c.change(bus, world(), e, log);
        };
        bus.PostMessage("KEY");
        EXPECT_EQ(log, c.thisPost);
        EXPECT_EQ(capture.Contains("KEY has a null object"), c.nullObjectLogged);
        Step();  // destroys what was destroyed during the post
        log.clear();
        bus.PostMessage("KEY");
        EXPECT_EQ(log, c.nextPost);
        bus.RemoveAll();
    }
}

TEST_F(ObserverManagerTest, AComponentAddedAfterTheSubscriptionHearsToo) {
    auto& a = Make("a");
    bus.Subscribe<&Listener::Hear>("KEY", a);
    bus.PostMessage("KEY");
    a.Add<Listener>(&log, "a2");
    bus.PostMessage("KEY");
    EXPECT_EQ(log, (std::vector<std::string>{"a:Hear", "a:Hear", "a2:Hear"}));
}

// The event log is the game's: the screen's cues reach their listeners but not the log, however
// they are posted, so a tap only the window's screen handles cannot make its log differ.
TEST_F(ObserverManagerTest, TheScreensCuesReachTheirListenersButNotTheEventLog) {
    using ET = ObserverManager::EventType;
    auto& screen = Make("screen");
    bus.AddObserver("DAMAGESOUND", "Hear", screen);
    bus.AddObserver("SHOWBUFFDEBUFFGROUP", "Hear", screen);
    std::vector<std::string> posted;
    Session().hooks.onPost = [&](const std::string& key) { posted.push_back(key); };
    bus.PostMessage(ET::STARTOFCOMBAT);
    bus.PostMessage(ET::DAMAGESOUND);
    bus.PostMessage("SHOWBUFFDEBUFFGROUP");
    bus.PostMessage(ObserverManager::Key(ET::BUTTONCLICKSOUND));
    bus.PostMessage(ET::ENDOFCOMBAT);
    Session().hooks.onPost = nullptr;
    EXPECT_EQ(log, (std::vector<std::string>{"screen:Hear", "screen:Hear"}));
    EXPECT_EQ(posted, (std::vector<std::string>{"STARTOFCOMBAT", "ENDOFCOMBAT"}));
}

// An entity's end takes it off every key it followed, and off none it did not: whether it
// followed a few keys, more than its remover lists, or some of them on an earlier bus first.
TEST_F(ObserverManagerTest, AnEntitysEndTakesItOffEveryKeyItFollowedAndNoOther) {
    struct Case {
        const char* name;
        int keys;
        bool earlierBusFirst;
    };
    for (const Case& c : {Case{"one key", 1, false}, Case{"several keys", 5, false}, Case{"more keys than listed", 12, false},
                          Case{"an earlier bus first", 3, true}}) {
        SCOPED_TRACE(c.name);
        log.clear();
        auto& before = Make("before");
        auto& leaving = Make("leaving");
        auto& after = Make("after");
        if (c.earlierBusFirst) {
            ObserverManager earlier;
            earlier.AddObserver("K0", "Hear", leaving);
        }
        std::vector<std::string> keys;
        for (int i = 0; i < c.keys; ++i) keys.push_back(std::string(c.name) + std::to_string(i));
        for (const std::string& key : keys) {
            bus.AddObserver(key, "Hear", before);
            bus.AddObserver(key, "Hear", leaving);
            bus.AddObserver(key, "HearAgain", leaving);  // the same receiver, another handler
            bus.AddObserver(key, "Hear", after);
        }
        world().Destroy(leaving);
        Step();
        for (const std::string& key : keys) {
            EXPECT_EQ(bus.ReceiverCount(key), 2u) << key;
            bus.PostMessage(key);
        }
        ASSERT_EQ(log.size(), keys.size() * 2);
        for (size_t i = 0; i < log.size(); i += 2) EXPECT_EQ(log[i] + " " + log[i + 1], "before:Hear after:Hear");
        world().Destroy(before);
        world().Destroy(after);
        Step();
    }
}

// The five keys every hand card follows are looked up once for all of them; another list of
// keys, or the same texts in other keys, still reaches the keys they name.
TEST_F(ObserverManagerTest, KeysSubscribedToTogetherReachTheKeysTheyName) {
    using ET = ObserverManager::EventType;
    auto& a = Make("a");
    auto& b = Make("b");
    const std::array<ObserverManager::EventKey, 2> first{ObserverManager::Key(ET::ONCARDUSE),
                                                         ObserverManager::Key(ET::ONBUFFDEBUFFUPDATED, 3, "WEAK")};
    const std::array<ObserverManager::EventKey, 2> second{ObserverManager::Key(ET::ONCARDUSE),
                                                          ObserverManager::Key(ET::ONBUFFDEBUFFUPDATED, 4, "WEAK")};
    bus.Subscribe<&Listener::Hear>(std::span<const ObserverManager::EventKey>(first), a);
    bus.Subscribe<&Listener::HearAgain>(std::span<const ObserverManager::EventKey>(second), b);
    bus.PostMessage("ONBUFFDEBUFFUPDATED3WEAK");
    bus.PostMessage("ONBUFFDEBUFFUPDATED4WEAK");
    bus.PostMessage(ET::ONCARDUSE);
    EXPECT_EQ(log, (std::vector<std::string>{"a:Hear", "b:Again", "a:Hear", "b:Again"}));
}

// Subscribers of one key come and go all fight long (the hand's cards): whatever the mix of
// ends and new subscriptions, a post reaches those still there, in the order they subscribed.
TEST_F(ObserverManagerTest, ReceiversThatComeAndGoLeaveTheOthersInTheirOrder) {
    std::vector<std::pair<eng::Entity*, std::string>> live;
    int made = 0;
    const auto subscribe = [&] {
        const std::string tag = "e" + std::to_string(made++);
        auto& e = Make(tag);
        bus.AddObserver("CHURN", "Hear", e);
        live.emplace_back(&e, tag);
    };
    for (int i = 0; i < 6; ++i) subscribe();
    for (int round = 0; round < 60; ++round) {
        const size_t at = static_cast<size_t>(round * 7) % live.size();  // front, middle and back in turn
        world().Destroy(*live[at].first);
        live.erase(live.begin() + static_cast<std::ptrdiff_t>(at));
        for (int n = round % 3 == 0 ? 2 : 1; n > 0; --n) subscribe();
        Step();
        log.clear();
        bus.PostMessage("CHURN");
        std::vector<std::string> expected;
        for (const auto& [entity, tag] : live) expected.push_back(tag + ":Hear");
        ASSERT_EQ(log, expected) << "round " << round;
        ASSERT_EQ(bus.ReceiverCount("CHURN"), live.size());
    }
}

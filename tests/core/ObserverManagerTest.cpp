#include "support/EngineFixture.h"

#include <stdexcept>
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
    void Throw() { throw std::runtime_error("listener broke"); }
    const eng::HandlerTable& Handlers() const override {
        static const eng::HandlerTable t = eng::HandlerTable::Of<Listener>()
                                               .On<&Listener::Hear>("Hear")
                                               .On<&Listener::HearData>("HearData")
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

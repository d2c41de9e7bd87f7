// A status that reacts to an event, written the way the catalogue writes one: it subscribes a
// method of its own, queues its lines with the line builders and tells itself "Proc" first.
// Mistakes in such a reaction (a handler name nobody registers, a handler that throws, a
// callback the status does not answer) fail the test that makes them: the test main hands every
// problem of the bus to GoogleTest. Here those failures are caught and looked at.
#include "fight/FightFixture.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

using namespace fighttest;
using E = ObserverManager::EventType;

namespace {

// What the test status gets wrong, if anything.
enum class Mistake { NONE, MISSPELLED_HANDLER, THROWING_HANDLER, UNANSWERED_CALLBACK };
thread_local Mistake mistake = Mistake::NONE;

// THORN as a test writes it: a direct hit on its holder hurts the attacker by X.
class TestThorn : public CharacterBuffDebuff {
public:
    int procs = 0;
    void Proc() override { ++procs; }
    void Subscribe() override {
        const std::string key = ObserverManager::Key(E::DIRECTDAMAGETAKEN, character->id);
        if (mistake == Mistake::MISSPELLED_HANDLER)
            ObserverManager::GetInstance().AddObserver(key, "OnHitt", GetEntity());
        else
            ObserverManager::GetInstance().Subscribe<&TestThorn::OnHit>(key, GetEntity());
    }
    void OnHit(const eng::Payload& attacker) {
        if (mistake == Mistake::THROWING_HANDLER) throw std::runtime_error("thorn broke");
        Character* const* who = std::any_cast<Character*>(&attacker);
        if (!who || !*who) return;
        BoardManager::instance->ResolveEffects(
            {Damage(X).On(Picked)},
            {.target = *who, .place = QueuePlace::FRONT, .callback = &GetEntity(),
             .callbackMethod = mistake == Mistake::UNANSWERED_CALLBACK ? "Porc" : "Proc"});
    }
    const eng::HandlerTable& Handlers() const override {
        static const eng::HandlerTable table = BuffDebuffHandlerTable().On<&TestThorn::OnHit>("OnHit");
        return table;
    }
};

// Runs `body` with GoogleTest's failures caught on this thread, and returns their messages.
std::vector<std::string> FailuresOf(const std::function<void()>& body) {
    ::testing::TestPartResultArray results;
    {
        ::testing::ScopedFakeTestPartResultReporter catcher(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
        body();
    }
    std::vector<std::string> messages;
    for (int i = 0; i < results.size(); ++i) messages.push_back(results.GetTestPartResult(i).message());
    return messages;
}

class ReactionTest : public FightTest {
protected:
    ReactionTest() {
        StatusFactory::Register<TestThorn>(BuffDebuffType::THORN);
        board->isInitialized = true;
    }
    ~ReactionTest() override { mistake = Mistake::NONE; }

    // An enemy with THORN 3 whose status has had its first frame (and so has subscribed).
    Enemy& ThornyEnemy() {
        Enemy& enemy = Scripted(Move({Damage(1).On(Picked)}));
        enemy.ApplyBuffDebuff(BuffDebuffType::THORN, 3);
        Step();
        return enemy;
    }
    TestThorn* Thorn(Enemy& enemy) { return static_cast<TestThorn*>(enemy.FindStatus(BuffDebuffType::THORN)); }
    // The player hits the enemy, and the queue runs what that started.
    void HitAndResolve(Enemy& enemy) {
        enemy.TakeDamage(5, player, true, true);
        Step(120);
    }
};

TEST_F(ReactionTest, ThornHurtsTheAttackerAfterItsProc) {
    Enemy& enemy = ThornyEnemy();
    HitAndResolve(enemy);
    EXPECT_EQ(player->currentHealth, 77);
    EXPECT_EQ(Thorn(enemy)->procs, 1);
}

TEST_F(ReactionTest, AMisspelledHandlerFailsTheTestAndTheReactionNeverRuns) {
    mistake = Mistake::MISSPELLED_HANDLER;
    Enemy* enemy = nullptr;
    const std::vector<std::string> failures = FailuresOf([&] {
        enemy = &ThornyEnemy();
        HitAndResolve(*enemy);
    });
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("with \"OnHitt\": none of its components registers that handler"), std::string::npos)
        << failures[0];
    EXPECT_EQ(player->currentHealth, 80);
    EXPECT_EQ(Thorn(*enemy)->procs, 0);
}

TEST_F(ReactionTest, AThrowingHandlerFailsTheTestWhileTheOtherSubscribersStillHear) {
    mistake = Mistake::THROWING_HANDLER;
    Listen({K(E::DIRECTDAMAGETAKEN, *player)});
    std::vector<std::string> failures;
    Enemy* enemy = nullptr;
    failures = FailuresOf([&] {
        enemy = &ThornyEnemy();
        Listen({ObserverManager::Key(E::DIRECTDAMAGETAKEN, enemy->id)});
        HitAndResolve(*enemy);
    });
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("is inactive. Message: thorn broke (handler \"OnHit\""), std::string::npos) << failures[0];
    EXPECT_EQ(HeardCount(ObserverManager::Key(E::DIRECTDAMAGETAKEN, enemy->id)), 1) << "the bus went on past the throw";
}

TEST_F(ReactionTest, ACallbackTheStatusDoesNotAnswerFailsTheTestWhenQueued) {
    mistake = Mistake::UNANSWERED_CALLBACK;
    Enemy* enemy = nullptr;
    const std::vector<std::string> failures = FailuresOf([&] {
        enemy = &ThornyEnemy();
        HitAndResolve(*enemy);
    });
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("is told \"Porc\" after its lines"), std::string::npos) << failures[0];
    EXPECT_EQ(player->currentHealth, 77) << "the lines themselves still apply";
}

}  // namespace

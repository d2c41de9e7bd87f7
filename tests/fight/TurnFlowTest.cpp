// The turn cycle of a fight on the fixed clock: the turn count, the enemies' turn, and the
// automatic end of turn.
#include "core/GameSession.h"
#include "fight/FightSession.h"
#include "support/Fight.h"

#include <gtest/gtest.h>

using testsupport::Fight;

namespace {

// Records the engine time of each enemy move (its first hit on the player).
struct MoveClock : eng::Component {
    std::vector<std::pair<int, double>>* moves = nullptr;
    void Hit(const eng::Payload& attacker) {
        auto* who = std::any_cast<Character*>(attacker);
        moves->push_back({who ? who->id : -1, eng::E().clock.time});
    }
    const eng::HandlerTable& Handlers() const override {
        static const eng::HandlerTable t = eng::HandlerTable::Of<MoveClock>().On<&MoveClock::Hit>("Hit");
        return t;
    }
};

}  // namespace

TEST(TurnFlowTest, TheTurnCountIsZeroInTheFirstPlayerTurnAndOneInTheSecond) {
    Fight f = Fight::with({"Guard", "Guard", "Guard", "Guard", "Guard"}, {"BlueGeonid"}, {.health = 200, .assets = testsupport::kRuleContent});
    ASSERT_TRUE(f.Begin());
    EXPECT_EQ(GameManager::instance->turnCount, 0);
    f.EndTurn();
    ASSERT_TRUE(f.WaitForPlayerTurn(30.0));
    EXPECT_EQ(GameManager::instance->turnCount, 1);
    EXPECT_EQ(f.board->hand.size(), 4u) << "the second hand is dealt";
}

TEST(TurnFlowTest, TwoEnemiesActInOrderAfterTheOpeningWait) {
    Fight f = Fight::with({"Guard", "Guard", "Guard", "Guard", "Guard"}, {"BlueGeonid", "BlueGeonid"}, {.health = 200, .assets = testsupport::kRuleContent});
    ASSERT_TRUE(f.Begin());
    std::vector<std::pair<int, double>> moves;
    auto& clock = f.E().world.Create("moves").Add<MoveClock>();
    clock.moves = &moves;
    ObserverManager::GetInstance().Subscribe<&MoveClock::Hit>(
        ObserverManager::Key(ObserverManager::EventType::DIRECTDAMAGETAKEN, f.player->id), clock.GetEntity());
    double enemyTurnAt = -1.0;
    f.EndTurn();
    ASSERT_TRUE(f.G().RunUntil(
        [&] {
            if (enemyTurnAt < 0 && GameManager::instance->currentState == GameState::ENEMYTURN)
                enemyTurnAt = f.E().clock.time;
            return f.IsPlayerTurnIdle();
        },
        30.0));
    // Each enemy's move lands the first hit of its attack (both open with a hit).
    ASSERT_GE(moves.size(), 2u);
    EXPECT_EQ(moves[0].first, f.enemies[0]->id);
    EXPECT_EQ(moves.back().first, f.enemies[1]->id);
    // 0.3 s wait, then the first enemy's animation lead of 0.3 s before its first line.
    EXPECT_GE(moves[0].second - enemyTurnAt, 0.6 - 1.0 / 60.0);
    EXPECT_GT(moves.back().second, moves[0].second + 0.3) << "the second enemy waits for the first to finish";
}

TEST(TurnFlowTest, TheAutomaticEndOfTurnNeedsAnUnplayableHandAndLessThanThreeMana) {
    struct Case {
        int mana;
        bool ends;
    };
    for (const Case c : {Case{3, false}, Case{2, true}}) {
        Fight f = Fight::with({"Curse", "Curse", "Curse", "Curse"}, {"BlueGeonid"}, {.health = 200, .mana = c.mana, .assets = testsupport::kRuleContent});
        FightSession::Current().isAutoEndTurnOn = true;
        FightSetup::StartFight();
        // Run through the first deal and a little beyond it.
        f.G().RunUntil([] { return GameManager::instance->turnEnded; }, 5.0);
        EXPECT_EQ(GameManager::instance->turnEnded, c.ends) << "with " << c.mana << " mana";
        FightSession::Current().isAutoEndTurnOn = false;
    }
}

// Whole fights played through input only: cards dragged above the aiming line and released over
// an enemy, the end-turn button tapped, enemies taking their turns, until the fight ends.
#include "support/Fight.h"

#include "core/GameSession.h"
#include "engine/Log.h"
#include "fight/FightSession.h"

#include <gtest/gtest.h>

using testsupport::Fight;

namespace {

// Plays attack cards on the first living enemy while any can be played, then ends the turn;
// returns when the fight is over or the time runs out.
void PlayOut(Fight& f, double maxSeconds = 600.0) {
    const double end = f.E().clock.unscaledTime + maxSeconds;
    while (!f.Over() && f.E().clock.unscaledTime < end) {
        if (!f.WaitForPlayerTurn(60.0)) break;
        if (f.Over()) break;
        CardObject* pick = nullptr;
        for (CardObject* c : f.board->hand)
            if (c->currentState == CardObject::State::INHAND && c->CanBePlayed(false)) {
                pick = c;
                if (c->card.type == Card::Type::ATTACK) break;
            }
        if (pick && !f.board->enemyList.empty()) {
            f.PlayCard(pick, f.board->enemyList.front());
        } else {
            f.EndTurn();
            f.G().RunFor(0.1);
        }
    }
}

}  // namespace

class WholeFightTest : public ::testing::TestWithParam<Card::Class> {};

// Each class's own starting cards against the shipped first encounter: the whole-fight side of
// the whole-run tests, so it plays the shipped content.
TEST_P(WholeFightTest, AFightIsWonThroughInputOnly) {
    const bool slime = GetParam() == Card::Class::SLIME;
    std::vector<std::string> deck = slime ? std::vector<std::string>{"Slash", "Slash", "Slash", "Slash", "Harden", "Harden"}
                                          : std::vector<std::string>{"Strike", "Strike", "Strike", "Strike", "Guard", "Guard"};
    Fight f = Fight::encounter(deck, "Act1_1",
                               {.playerClass = GetParam(), .seed = 7, .health = 200, .assets = CARDMIRE_TEST_ASSETS});
    ASSERT_TRUE(f.Begin());
    ASSERT_EQ(f.board->hand.size(), 4u);
    bool won = false;
    FightSession::Current().hooks.onEncounterWon = [&] { won = true; };
    PlayOut(f);
    FightSession::Current().hooks.onEncounterWon = nullptr;
    EXPECT_TRUE(f.Won());
    EXPECT_TRUE(won) << "the victory is handed over";
    EXPECT_FALSE(f.player->isDead);
    EXPECT_GE(GameManager::instance->turnCount, 1) << "the enemies had at least one turn";
    std::printf("won in %d turns, %llu frames, %.1f s simulated, health %d\n", GameManager::instance->turnCount + 1,
                static_cast<unsigned long long>(f.G().framesRun), f.E().clock.time, f.player->currentHealth);
}

INSTANTIATE_TEST_SUITE_P(BothClasses, WholeFightTest, ::testing::Values(Card::Class::SLIME, Card::Class::KOBOLD),
                         [](const auto& info) { return std::string(Card::ClassName(info.param)); });

TEST(WholeFightLoss, APlayerWhoDiesGivesUpAndTheDeathIsPostedOnce) {
    Fight f = Fight::with({"Guard", "Guard", "Guard", "Guard"}, {"BlueGeonid", "BlueGeonid"}, {.seed = 3, .health = 6});
    ASSERT_TRUE(f.Begin());
    struct DeathCounter : eng::Component {
        int deaths = 0;
        void OnDeath() { ++deaths; }
        const eng::HandlerTable& Handlers() const override {
            static const eng::HandlerTable t = eng::HandlerTable::Of<DeathCounter>().On<&DeathCounter::OnDeath>("OnDeath");
            return t;
        }
    };
    auto& counter = f.E().world.Create("counter").Add<DeathCounter>();
    ObserverManager::GetInstance().Subscribe<&DeathCounter::OnDeath>(
        ObserverManager::Key(ObserverManager::EventType::ONPLAYERDEATH, f.player->id), counter.GetEntity());
    // Never play a card: end every turn until the enemies bring the player down.
    for (int turn = 0; turn < 40 && !f.player->deathPopupOpen && !f.player->isDead; ++turn) {
        f.WaitForPlayerTurn();
        if (f.player->deathPopupOpen || f.player->isDead) break;
        f.EndTurn();
        f.G().RunUntil([&] { return f.player->deathPopupOpen || f.IsPlayerTurnIdle(); }, 60.0);
    }
    ASSERT_TRUE(f.player->deathPopupOpen) << "the first death offers the resurrection popup";
    EXPECT_EQ(counter.deaths, 0);
    EXPECT_EQ(f.E().clock.timeScale, 0.0f) << "the popup pauses the game";
    f.player->OnGiveUpPressed();
    f.G().RunFor(0.5);
    EXPECT_TRUE(f.player->isDead);
    EXPECT_EQ(counter.deaths, 1);
}

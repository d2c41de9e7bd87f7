// The fight piles, the deal and the discard, the hand upkeep, every draw and every way of leaving
// the hand.
#include "content/RelicType.h"
#include "core/GameSession.h"
#include "core/QueueLock.h"
#include "engine/Log.h"
#include "fight/FightSession.h"
#include "fight/HandFixture.h"
#include "support/CueLog.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace handtest;

// The queue does not run here (the board is not initialised): what the deal and the discard
// ask of the turn manager stays in the queue to be looked at.
class PilesTest : public HandTest {
protected:
    // HandTest's constructor runs first and calls board->Initialize(), so the flag can only be
    // taken back here. A test that needs the queue to run sets it to true again itself.
    PilesTest() { board->isInitialized = false; }
    // The names C0, C1 and so on are distinct, so a test can follow each card through the piles
    // and the hand by name alone.
    std::vector<Card> Deck(int n) {
        std::vector<Card> cards;
        for (int i = 0; i < n; ++i) cards.push_back(MakeCard("C" + std::to_string(i), "1"));
        return cards;
    }
    // Cards in the hand are not counted, only those in the draw and discard piles.
    int PilesTotal() const { return static_cast<int>(DeckManager::Library().size() + DeckManager::DiscardPile().size()); }
};

// A random stream's state is compared before and after a draw: a changed state means that the draw
// used it. During PLAYERTURN the DrawCard stream moves and Loot stands still; once the state is
// ENDOFCOMBAT it is the other way round.
TEST_F(PilesTest, DrawPileRefillsFromDiscardAndDrawsOnTheFightStreamUntilTheFightIsOver) {
    SetDeck({MakeCard("A", "1")});
    DeckManager::DiscardPile() = {MakeCard("B", "1"), MakeCard("C", "1")};
    auto& random = RandomManager::Get();
    // The plain auto return type makes this a copy, so a kept value is a snapshot that later draws
    // cannot change.
    auto stream = [&](RandomManager::RandomType t) { return random.randomStateList[static_cast<size_t>(t)]; };

    turns->currentState = GameState::PLAYERTURN;
    auto loot = stream(RandomManager::RandomType::Loot);
    auto draw = stream(RandomManager::RandomType::DrawCard);
    // With a single card in the pile the name is certain, yet the draw still advances the stream,
    // as the next two checks show.
    ASSERT_EQ(DeckManager::GetCardFromLibrary()->name, "A");
    EXPECT_EQ(stream(RandomManager::RandomType::Loot), loot);
    EXPECT_NE(stream(RandomManager::RandomType::DrawCard), draw);

    // The draw pile is empty: the discard pile is poured back, in its order, and drawn from.
    turns->currentState = GameState::ENDOFCOMBAT;
    // The first draw moved this stream, so its snapshot must be taken anew. The one of Loot still
    // holds, because that stream was just shown not to have moved.
    draw = stream(RandomManager::RandomType::DrawCard);
    const auto second = DeckManager::GetCardFromLibrary();
    ASSERT_TRUE(second);
    // Which of the two comes is left to the random stream, so the test accepts either.
    EXPECT_TRUE(second->name == "B" || second->name == "C");
    EXPECT_TRUE(DeckManager::DiscardPile().empty());
    // Two cards were poured back and one of them was drawn, which leaves one.
    EXPECT_EQ(DeckManager::Library().size(), 1u);
    EXPECT_EQ(stream(RandomManager::RandomType::DrawCard), draw);
    EXPECT_NE(stream(RandomManager::RandomType::Loot), loot);

    // This takes the last card. A card drawn this way does not go to the discard pile by itself,
    // so the next call finds nothing to pour back and returns empty.
    DeckManager::GetCardFromLibrary();
    EXPECT_FALSE(DeckManager::GetCardFromLibrary());
    board->DrawNewCard("-1");  // both piles empty: nothing
    EXPECT_TRUE(board->hand.empty());
}

TEST_F(PilesTest, SixCardDeckCyclesThroughThePiles) {
    SetDeck(Deck(6));
    const testsupport::CueLog& cues = testsupport::CueLog::Listen(world());
    const auto drawSounds = [&] { return cues.Count(fightcues::Cue::DRAWCARDSOUND); };

    board->currentState = BoardState::ENEMYTURN;
    board->ChangeState(BoardState::DEALINGCARDS);
    // The first card at once, the deal holds the queue.
    EXPECT_EQ(board->hand.size(), 1u);
    EXPECT_GT(Session().lockCount, 0);
    Step(7);  // 0.117 s
    EXPECT_EQ(board->hand.size(), 2u);
    // That makes 21 frames since the deal began, 0.35 s at 60 frames a second. By then the fourth
    // card is out, the board is idle and the queue is released.
    Step(14);
    EXPECT_EQ(board->hand.size(), 4u);
    EXPECT_EQ(board->currentState, BoardState::WAITING);
    EXPECT_EQ(Session().lockCount, 0);
    EXPECT_EQ(DeckManager::Library().size(), 2u);
    EXPECT_EQ(drawSounds(), 4);

    // Two plays: the upkeep draws the last two cards of the draw pile.
    for (int play = 0; play < 2; ++play) {
        // The board is in WAITING, so one frame is enough for the upkeep to fill the gap. The hand
        // is back at four each time while the draw pile goes from 2 to 1 to 0.
        board->hand.front()->Discard();
        Step();
        EXPECT_EQ(board->hand.size(), 4u);
    }
    EXPECT_TRUE(DeckManager::Library().empty());
    EXPECT_EQ(DeckManager::DiscardPile().size(), 2u);

    // The third play: the discard pile goes back and the upkeep draws from it.
    board->hand.front()->Discard();
    Step();
    EXPECT_EQ(board->hand.size(), 4u);
    // The discard pile held three cards with this play. All three go back and one is drawn, so two
    // remain.
    EXPECT_EQ(DeckManager::Library().size(), 2u);
    EXPECT_TRUE(DeckManager::DiscardPile().empty());

    // Every card is somewhere, once.
    std::vector<std::string> all = HandNames();
    // The discard pile was just seen to be empty, so the hand's four cards and the draw pile's two
    // must make up the whole deck. The names are sorted because the order of the draws is random.
    for (const std::string& n : Names(DeckManager::Library())) all.push_back(n);
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all, (std::vector<std::string>{"C0", "C1", "C2", "C3", "C4", "C5"}));
}

TEST_F(PilesTest, WithHermesBootsTheHandStaysAndTheDealIsLimitedByThePilesMinusTheHand) {
    relics.Give(RelicType::HERMESBOOTS);
    Card fading = MakeCard("Mist", "1");
    fading.fading = true;
    SetDeck({fading, MakeCard("K", "1"), MakeCard("P1", "1"), MakeCard("P2", "1"), MakeCard("P3", "1")});
    board->currentState = BoardState::ENEMYTURN;  // no upkeep while the hand is built
    Give(DeckManager::BaseLibrary()[0]);
    Give(DeckManager::BaseLibrary()[1]);
    // Give makes a hand card without taking one from the draw pile. Two entries are removed by
    // hand, so that five cards in all remain: two held and three to draw.
    DeckManager::Library().erase(DeckManager::Library().begin(), DeckManager::Library().begin() + 2);
    ASSERT_EQ(PilesTotal(), 3);

    board->ChangeState(BoardState::DISCARDINGCARDS);
    Step(3);
    EXPECT_EQ(HandNames(), (std::vector<std::string>{"Mist", "K"}));  // the fading card too
    EXPECT_TRUE(board->depletedCards.empty());
    EXPECT_EQ(board->currentState, BoardState::ENEMYTURN);

    // min(4 - 2, 3 - 2) = 1 card is dealt; the upkeep brings the fourth once the board is idle.
    board->ChangeState(BoardState::DEALINGCARDS);
    EXPECT_EQ(board->hand.size(), 3u);
    // With only one card to deal, the deal is over within the state change itself, before a frame
    // has run.
    EXPECT_EQ(board->currentState, BoardState::WAITING);
    // The upkeep is not bound by the deal's limit: two cards are left in the draw pile and one of
    // them fills the hand to four.
    Step();
    EXPECT_EQ(board->hand.size(), 4u);
}

TEST_F(PilesTest, EndOfTurnDiscardsTheHandOneCardAFrameAndDepletesFadingCards) {
    Card fading = MakeCard("Mist", "1");
    fading.fading = true;
    // Without this FindCard would have no Mist to return, and the name would not be kept in
    // depletedCards when the card is depleted.
    DeckManager::SetClassCards({fading});  // the library knows the fading card
    board->currentState = BoardState::ENEMYTURN;
    Give(MakeCard("A", "1"));
    Give(*DeckManager::FindCard("Mist"));
    Give(MakeCard("B", "1"));
    board->doubleUpUsed = true;

    board->ChangeState(BoardState::DISCARDINGCARDS);
    // A has already gone within the state change; each of the others needs a frame of its own.
    EXPECT_EQ(HandNames(), (std::vector<std::string>{"Mist", "B"}));
    Step();
    EXPECT_EQ(HandNames(), (std::vector<std::string>{"B"}));
    Step(2);
    EXPECT_TRUE(board->hand.empty());
    EXPECT_EQ(board->currentState, BoardState::ENEMYTURN);
    EXPECT_FALSE(board->doubleUpUsed);
    EXPECT_EQ(Names(DeckManager::DiscardPile()), (std::vector<std::string>{"A", "B"}));
    // The fading card is kept by name among the depleted ones and does not reach the discard pile,
    // so it cannot be drawn again from there.
    EXPECT_EQ(board->depletedCards, (std::vector<std::string>{"Mist"}));
    // The turn manager was asked for the enemy turn.
    ASSERT_FALSE(board->effectQueue.empty());
    // The request is still at the back of the queue because the board does not count as
    // initialised in this test.
    EXPECT_TRUE(board->effectQueue.back().changeGameState);
    EXPECT_EQ(board->effectQueue.back().gameState, GameState::STARTOFENEMYTURN);
}

TEST_F(PilesTest, EndTurnPressedDuringTheDealIsIgnored) {
    SetDeck(Deck(6));
    board->isInitialized = true;  // the whole turn flow runs
    board->currentState = BoardState::ENEMYTURN;  // no upkeep before the first deal
    turns->Initialize();
    ASSERT_TRUE(RunUntil([&] { return board->currentState == BoardState::DEALINGCARDS; }));
    EXPECT_EQ(turns->currentState, GameState::STARTOFPLAYERTURN);
    // The turn is still in STARTOFPLAYERTURN while the cards are dealt. If the press counted here,
    // the turn would end before the player could act.
    turns->OnEndTurnButtonPressed();
    EXPECT_FALSE(turns->turnEnded);

    ASSERT_TRUE(RunUntil([&] { return turns->currentState == GameState::PLAYERTURN; }));
    EXPECT_EQ(board->hand.size(), 4u);
    // The same press counts once the state is PLAYERTURN, so it was the moment that made the first
    // one void.
    turns->OnEndTurnButtonPressed();
    EXPECT_TRUE(turns->turnEnded);
}

TEST_F(PilesTest, NoUpkeepAfterTheFightIsWonSoTheRewardsStreamStaysWhereTheSeedPutIt) {
    SetDeck(Deck(6));
    // One card is well short of four, so the upkeep would draw at once if it still ran. After the
    // fight draws use the Loot stream, and each such draw would shift the rewards that follow from
    // the seed.
    Give(MakeCard("Held", "1"));
    board->currentState = BoardState::WAITING;
    turns->currentState = GameState::ENDOFCOMBAT;
    const auto loot = RandomManager::Get().randomStateList[static_cast<size_t>(RandomManager::RandomType::Loot)];
    Step(60);  // the second before the rewards
    EXPECT_EQ(board->hand.size(), 1u);
    EXPECT_EQ(DeckManager::Library().size(), 6u);
    EXPECT_EQ(RandomManager::Get().randomStateList[static_cast<size_t>(RandomManager::RandomType::Loot)], loot);
}

TEST_F(PilesTest, WoundDrawnOntoAFullHandIsDiscardedAtOnceAndTheUpkeepTrimsTheHand) {
    board->currentState = BoardState::ENEMYTURN;
    // Six cards arrive in one frame (draw effects during a resolution, no upkeep meanwhile).
    for (int i = 0; i < 6; ++i) Give(MakeCard("C" + std::to_string(i), "1"));
    // The session's hand size follows the cards when a frame runs, so a frame is needed before the
    // hand counts as six.
    Step();
    ASSERT_EQ(FightSession::Current().currentHandSize, 6);

    const int health = player->currentHealth;
    CardObject* wound = Give(MakeCard("Wound", "0", {}, Card::Type::HANDICAP));
    EXPECT_EQ(wound->currentState, State::INDISCARDPILE);
    // The Wound costs its one point of health although it never stays in the hand.
    EXPECT_EQ(player->currentHealth, health - 1);
    EXPECT_EQ(Names(DeckManager::DiscardPile()), (std::vector<std::string>{"Wound"}));
    EXPECT_EQ(board->hand.size(), 6u);

    // Idle again: the card at index 4 goes, one per frame, until four remain.
    board->currentState = BoardState::WAITING;
    Step();
    EXPECT_EQ(HandNames(), (std::vector<std::string>{"C0", "C1", "C2", "C3", "C5"}));
    Step();
    EXPECT_EQ(HandNames(), (std::vector<std::string>{"C0", "C1", "C2", "C3"}));
    // A third frame shows that the trimming stops at four.
    Step();
    EXPECT_EQ(board->hand.size(), 4u);
    Settle();
    EXPECT_EQ(FightSession::Current().currentHandSize, 4);
}

TEST_F(PilesTest, DeadWeightTakesPowerWhileHeldAndGivesItBackOnlyOnDiscard) {
    const Card deadWeight = MakeCard("DeadWeight", "0", {}, Card::Type::HANDICAP);
    board->currentState = BoardState::ENEMYTURN;
    CardObject* discarded = Give(deadWeight);
    CardObject* depleted = Give(deadWeight);
    // Each of the two takes one point as it enters the hand, so the losses add up to -2.
    EXPECT_EQ(Power(), -2);
    discarded->Discard();
    EXPECT_EQ(Power(), -1);
    discarded->Discard();  // already leaving: nothing, and it reaches no second pile
    EXPECT_EQ(Power(), -1);
    EXPECT_EQ(DeckManager::DiscardPile().size(), 1u);
    depleted->Deplete();
    // Depleting gives nothing back: the point this card took stays lost, whereas the discarded one
    // returned its own.
    EXPECT_EQ(Power(), -1);
}

TEST_F(PilesTest, CurseFlownToTheDiscardPileHurtsWhenItLandsAndHoldsTheQueueMeanwhile) {
    const int health = player->currentHealth;
    board->CreateNewCardAndShuffleToDiscard(MakeCard("Curse", "0", {}, Card::Type::HANDICAP), 2, 1);
    // The lock is taken within the call itself, so no queued effect can run before the card has
    // landed.
    EXPECT_GT(Session().lockCount, 0);
    EXPECT_TRUE(board->hand.empty());
    Step(30);
    EXPECT_EQ(player->currentHealth, health);  // still flying or resting
    // The wait ends on the very frame the card reaches the pile, so the checks below show that the
    // damage and the release of the queue come no later than that.
    ASSERT_TRUE(RunUntil([&] { return !DeckManager::DiscardPile().empty(); }));
    EXPECT_EQ(player->currentHealth, health - 2);
    EXPECT_EQ(Session().lockCount, 0);
    EXPECT_EQ(FightSession::Current().currentHandSize, 0);
}

TEST_F(PilesTest, DepletingKeepsTheNameFadesOutAndLeavesNoPile) {
    DeckManager::SetClassCards({MakeCard("Known", "1")});
    board->currentState = BoardState::ENEMYTURN;
    CardObject* known = Give(*DeckManager::FindCard("Known"));
    CardObject* stranger = Give(MakeCard("Stranger", "1"));
    Give(MakeCard("Stay", "1"));
    Settle();
    // This is the place of the last of three cards, off the centre, to be compared once the other
    // two have gone.
    const float stayX = At(board->hand.back()).x;

    eng::LogCapture log;
    known->Deplete();
    stranger->Deplete(true);
    EXPECT_TRUE(log.Contains("Depleting: Known - "));
    // Stranger is not among the class cards and is missing from this list, yet it is counted in
    // depleteCount below.
    EXPECT_EQ(board->depletedCards, (std::vector<std::string>{"Known"}));
    EXPECT_EQ(HandNames(), (std::vector<std::string>{"Stay"}));
    Step(40);  // the fade takes half a second
    EXPECT_EQ(board->depleteCount, 2);
    EXPECT_TRUE(DeckManager::DiscardPile().empty());
    EXPECT_TRUE(DeckManager::Library().empty());
    Settle();
    EXPECT_NE(At(board->hand.back()).x, stayX);  // the hand closed up
    // A single card rests in the middle of the canvas, at x 540.
    EXPECT_FLOAT_EQ(At(board->hand.back()).x, 540.0f);
}

TEST_F(PilesTest, RandomDepleteSparesTheResolvingCardAndDepleteAllDepletesTheRest) {
    board->currentState = BoardState::ENEMYTURN;
    CardObject* resolving = Give(MakeCard("Resolving", "1"));
    board->DepleteRandomCardFromHand(resolving);  // fewer than two cards: nothing
    EXPECT_EQ(board->hand.size(), 1u);
    Give(MakeCard("A", "1"));
    // The first call has only A to choose besides the resolving card. The other four find a hand
    // of one and do nothing.
    for (int i = 0; i < 5; ++i) board->DepleteRandomCardFromHand(resolving);
    EXPECT_EQ(HandNames(), (std::vector<std::string>{"Resolving"}));

    Give(MakeCard("B", "1"));
    Give(MakeCard("C", "1"));
    board->DepleteAllCardsInHand(resolving);
    EXPECT_EQ(HandNames(), (std::vector<std::string>{"Resolving"}));
}

TEST_F(PilesTest, RandomClassCardsOfAKindComeWithDepleteAndTheGivenCost) {
    // Only Jab fits a draw of DAMAGE. Slammer's effect is CUSTOM, Self Hit strikes the player,
    // Kobold Jab belongs to another class and Leaver has no effect at all.
    Card slam = MakeCard("Slammer", "2", {Custom("SLAM").On(NoTarget)});
    Card selfHit = MakeCard("Self Hit", "1", {Damage(3).Self()});
    Card foreign = Strike("Kobold Jab");
    foreign.cardClass = Card::Class::KOBOLD;
    Card leaver = MakeCard("Leaver", "1");
    leaver.deplete = true;
    DeckManager::SetClassCards({slam, selfHit, foreign, Strike("Jab", "2"), leaver});
    board->currentState = BoardState::ENEMYTURN;

    eng::LogCapture log;
    for (int i = 0; i < 3; ++i) board->DrawNewCardByType("0", Effect::DAMAGE, "");
    EXPECT_TRUE(log.Contains("size:0"));
    board->DrawNewCardByType("0", Effect::CUSTOM, "SLAM");
    // Neither this call nor the next may touch the hand, so no card of another kind is given
    // instead.
    board->DrawNewCardByType("0", Effect::HEAL, "");  // no candidates of that kind
    board->DrawNewCardByType("0", Effect::CUSTOM, "NOSUCH");
    EXPECT_EQ(HandNames(), (std::vector<std::string>{"Jab", "Jab", "Jab", "Slammer"}));
    for (const CardObject* c : board->hand) {
        // The library's Jab and Slammer do not deplete and cost 2. Both changes are made on the
        // working copy of the card in hand.
        EXPECT_TRUE(c->copyOfCard.deplete);
        EXPECT_EQ(c->copyOfCard.manaCost, "0");
    }

    board->hand.front()->Discard();
    // Leaver is the only library card with deplete set, so the draw is certain. The cost "-1"
    // keeps the printed cost, here 1.
    board->DrawNewDepleteCard("-1");
    EXPECT_EQ(board->hand.back()->card.name, "Leaver");
    EXPECT_EQ(board->hand.back()->copyOfCard.manaCost, "1");
}

TEST_F(PilesTest, CardsStillResolvingCountAsPlayable) {
    board->currentState = BoardState::ENEMYTURN;
    // The player has 3 mana in these tests, so a cost of 5 is out of reach.
    CardObject* dear = Give(MakeCard("Dear", "5"));
    EXPECT_FALSE(board->CheckIfAnyCardIsPlayable());
    dear->currentState = State::INQUEUEPLAYED;  // still resolving
    EXPECT_TRUE(board->CheckIfAnyCardIsPlayable());
    // Back in the hand, Dear is too expensive again, so only Cheap can make the last check true.
    dear->currentState = State::INHAND;
    Give(MakeCard("Cheap", "1"));
    EXPECT_TRUE(board->CheckIfAnyCardIsPlayable());
}

}  // namespace

// Hand cards: input handling and states, aiming, playability with its texts, live numbers, the
// working cost, SWALLOW, the cost reducers and the keyword panels. How a face shows them is the
// fight screen's (tests/presentation/CardFaceTest.cpp).
#include "core/GameSession.h"
#include "core/ObserverManager.h"
#include "fight/FightSession.h"
#include "fight/HandFixture.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using namespace handtest;
using Intention = EnemyAttack::IntentionType;

constexpr float kAbove = 800.0f;   // canvas y above the aiming line (1520)
constexpr float kBelow = 1700.0f;  // and below it

class HandCardTest : public HandTest {
protected:
    HandCardTest() { turns->currentState = GameState::PLAYERTURN; }

    void Press(eng::Vec2 at) {
        engine->input.PointerDown(at.x, at.y);
        Step();
    }
    void MoveTo(float x, float y) {
        engine->input.PointerMove(x, y);
        Step();
    }
    void Release(float x, float y) {
        engine->input.PointerUp(x, y);
        Step();
    }
    void SetPower(int x) { player->ApplyBuffDebuff(BuffDebuffType::POWER, x - Power()); }
};

TEST_F(HandCardTest, DraggingAboveTheLineAndBackReturnsToTheOldPlaceInTheHand) {
    board->currentState = BoardState::ENEMYTURN;  // keep the hand as it is
    Give(Strike("Left"));
    CardObject* middle = Give(Strike("Middle"));
    CardObject* dear = Give(Strike("Dear", "9"));
    Settle();
    const eng::Vec2 home = At(middle);
    EXPECT_FLOAT_EQ(home.x, 540.0f);

    Press(home);
    EXPECT_EQ(middle->currentState, State::SELECTED);
    EXPECT_EQ(board->selectedCard, middle);
    EXPECT_EQ(FightSession::Current().currentHandSize, 2);
    MoveTo(540.0f, kAbove);
    EXPECT_EQ(middle->currentState, State::READYTOPLAY);
    MoveTo(540.0f, kBelow);
    EXPECT_EQ(middle->currentState, State::SELECTED);
    Release(540.0f, kBelow);
    EXPECT_EQ(middle->currentState, State::INHAND);
    EXPECT_EQ(board->selectedCard, nullptr);
    Settle();
    EXPECT_EQ(At(middle), home);
    EXPECT_EQ(board->HandSlotOf(middle), 1);

    // A card the player cannot pay for never becomes ready; letting go puts it back.
    Press(At(dear));
    MoveTo(540.0f, kAbove);
    EXPECT_EQ(dear->currentState, State::SELECTED);
    Release(540.0f, kAbove);
    EXPECT_EQ(dear->currentState, State::INHAND);
    EXPECT_EQ(player->currentMana, 3);
}

TEST_F(HandCardTest, LaidOutCardsRestOnTheLayoutsSlotsAndKeepTheirOrder) {
    board->currentState = BoardState::ENEMYTURN;  // keep the hand as it is
    CardObject* a = Give(Strike("A"));
    CardObject* b = Give(Strike("B"));
    CardObject* c = Give(Strike("C"));
    auto restsOnItsSlots = [&](const std::vector<CardObject*>& cards) {
        Settle();
        EXPECT_EQ(board->laidOut, cards);
        EXPECT_EQ(FightSession::Current().currentHandSize, static_cast<int>(cards.size()));
        const int n = static_cast<int>(cards.size());
        for (int i = 0; i < n; ++i) {
            const CardObject* card = cards[static_cast<size_t>(i)];
            EXPECT_EQ(At(card), FightLayout::HandToCanvas({FightLayout::HandSlotX(i, n, card->cardWidth), 0.0f})) << i;
        }
    };
    restsOnItsSlots({a, b, c});

    // Picked up, a card leaves its slot; put back, it takes the same one again.
    Press(At(b));
    EXPECT_EQ(board->laidOut, (std::vector<CardObject*>{a, c}));
    EXPECT_EQ(board->HandSlotOf(b), -1);
    Release(At(b).x, kBelow);
    restsOnItsSlots({a, b, c});

    // A depleted card frees its slot once it has faded; the others close the gap.
    const eng::EntityRef gone(&a->GetEntity());
    a->Deplete();
    EXPECT_TRUE(RunUntil([&] { return !gone; }));
    restsOnItsSlots({b, c});
}

// The rules read a card's place, scale and alpha from its own numbers; they must be what its
// animation shows at every frame, also after a jump of the clock and after a move is replaced.
TEST_F(HandCardTest, ACardIsOnItsWayUntilTheFrameItsMoveEndsAndADiscardedOneUntilItGoes) {
    board->currentState = BoardState::ENEMYTURN;  // keep the hand as it is
    CardObject* a = Give(Strike("A"));
    const eng::Vec2 slot = FightLayout::HandToCanvas({FightLayout::HandSlotX(0, 1, a->cardWidth), 0.0f});
    Step(17);  // a 0.3 s move lands on its 18th frame
    EXPECT_TRUE(a->motion.Running());
    EXPECT_TRUE(BoardManager::AnythingMoving());
    EXPECT_NE(At(a), slot);
    Step(1);
    EXPECT_FALSE(a->motion.Running());
    EXPECT_FALSE(BoardManager::AnythingMoving());
    EXPECT_EQ(At(a), slot);

    // Discarded, it shrinks towards the pile, spinning half a turn each 0.1 s, until it goes.
    const eng::EntityRef ref(&a->GetEntity());
    a->Discard();
    float lastTurn = a->motion.turn.Shown().x;
    int turns = 0;
    for (int frame = 0; frame < 60 && ref; ++frame) {
        EXPECT_TRUE(BoardManager::AnythingMoving()) << frame;
        Step();
        if (!ref) break;
        if (a->motion.turn.Shown().x < lastTurn) ++turns;  // past a full turn, counted from 0 again
        lastTurn = a->motion.turn.Shown().x;
    }
    EXPECT_FALSE(ref);
    EXPECT_GE(turns, 1) << "it spun past a whole turn before it went";
    EXPECT_FALSE(BoardManager::AnythingMoving());
}

TEST_F(HandCardTest, ADiscardedCardGoesTheFrameAfterItsShownScaleFallsBelowTheSizeAtWhichItGoes) {
    board->currentState = BoardState::ENEMYTURN;  // keep the hand as it is
    // The time scale as the card is discarded, and from its fourth frame on the way (a slower
    // clock then reads the way at moments its wake-up did not count on).
    const std::vector<std::pair<float, float>> scales = {{1.0f, 1.0f}, {0.5f, 0.5f}, {1.0f, 0.5f}, {0.5f, 1.0f}};
    for (const auto& [before, after] : scales) {
        SCOPED_TRACE(testing::Message() << before << " then " << after);
        engine->clock.timeScale = 1.0f;
        CardObject* c = Give(Strike("A"));
        Settle();
        engine->clock.timeScale = before;
        const eng::EntityRef ref(&c->GetEntity());
        c->Discard();
        int frame = 0;
        for (; frame < 200 && ref; ++frame) {
            if (frame == 3) engine->clock.timeScale = after;
            const bool shrunk = c->motion.scale.Shown().x < 0.05f;
            Step();
            ASSERT_EQ(!ref, shrunk) << "frame " << frame;
        }
        EXPECT_FALSE(ref);
    }
    engine->clock.timeScale = 1.0f;
}

// A drawn card flies in from the draw pile; the cards already laid out make room, their scale
// staying as it is, and each counts as moving until the frame its place lands.
TEST_F(HandCardTest, ADrawnCardFliesInFromThePileAndTheOthersMakeRoomUntilTheyLand) {
    board->currentState = BoardState::ENEMYTURN;  // keep the hand as it is
    CardObject* a = Give(Strike("A"));
    EXPECT_EQ(At(a), FightLayout::kDrawPile);
    Settle();
    CardObject* b = Give(Strike("B"));
    EXPECT_EQ(At(b), FightLayout::kDrawPile);
    const eng::Vec2 from = At(a);
    for (int frame = 1; frame <= 18; ++frame) {
        Step();
        EXPECT_EQ(a->motion.scale.Shown(), a->originalScale) << frame;
        EXPECT_EQ(a->motion.Running(), frame < 18) << frame;
        EXPECT_EQ(b->motion.Running(), frame < 18) << frame;
        if (frame < 18) {
            EXPECT_NE(At(a), from) << frame;
        }
    }
    EXPECT_FALSE(BoardManager::AnythingMoving());
    for (int i : {0, 1}) {
        const CardObject* card = i == 0 ? a : b;
        EXPECT_EQ(At(card), FightLayout::HandToCanvas({FightLayout::HandSlotX(i, 2, card->cardWidth), 0.0f})) << i;
    }
}

TEST_F(HandCardTest, AnXCardAtZeroManaIsPlayedForNothingAndRepeatsZeroTimes) {
    Enemy* enemy = AddEnemy(540.0f);
    Card all = Strike("All In", "X");
    all.effects[0].value = "5";
    all.effects[0].repeatAmount = "X";
    auto playWith = [&](int mana) {
        player->currentMana = mana;
        CardObject* c = Give(all);
        const eng::EntityRef played(&c->GetEntity());
        Settle();
        EXPECT_TRUE(c->CanBePlayed(false));
        Press(At(c));
        MoveTo(560.0f, kAbove);
        EXPECT_EQ(c->currentState, State::READYTOPLAY);
        EXPECT_EQ(board->hoveredCharacter, enemy);
        Release(560.0f, kAbove);
        EXPECT_TRUE(c->isPlayed);
        EXPECT_TRUE(RunUntil([&] { return !played && board->IsIdle(); }));
    };

    playWith(0);
    EXPECT_EQ(enemy->currentHealth, 40);
    EXPECT_EQ(player->currentMana, 0);
    // It went to the discard pile, from where the idle board's upkeep dealt it again.
    EXPECT_EQ(HandNames(), (std::vector<std::string>{"All In"}));

    playWith(2);  // the same card with 2 mana hits twice
    EXPECT_EQ(enemy->currentHealth, 30);
    EXPECT_EQ(player->currentMana, 0);
}

TEST_F(HandCardTest, AimingTakesTheEnemyNearestThePointerAndShowsWhatItWouldTake) {
    Enemy* left = AddEnemy(300.0f);
    Enemy* right = AddEnemy(780.0f);
    right->ApplyBuffDebuff(BuffDebuffType::EXPOSED, 2);
    board->currentState = BoardState::ENEMYTURN;
    Card jab = Strike("Jab");
    jab.description = "Deal {0} damage.";
    CardObject* c = Give(jab);
    Settle();

    Press(At(c));
    MoveTo(700.0f, kAbove);
    EXPECT_EQ(board->hoveredCharacter, right);
    EXPECT_EQ(c->copyOfCard.effects[0].value, "9");  // EXPOSED: half as much again
    EXPECT_EQ(c->LiveValue(0), 9);
    MoveTo(540.0f, kAbove);  // a tie between the two: the first one
    EXPECT_EQ(board->hoveredCharacter, left);
    EXPECT_EQ(c->copyOfCard.effects[0].value, "6");
    EXPECT_FALSE(right->isGlowing);

    // Back below the line the card shows its own number again, and nobody is aimed.
    MoveTo(540.0f, kBelow);
    Step();
    EXPECT_EQ(board->hoveredCharacter, nullptr);
    EXPECT_EQ(c->copyOfCard.effects[0].value, "6");
}

// The clock may jump over the frames of a drag whose moves only carry the held card along: a
// held card and the board ask for a frame only where the pointer would change something.
TEST_F(HandCardTest, AHeldCardAsksForAFrameOnlyWhereThePointerWouldChangeSomething) {
    AddEnemy(300.0f);
    Enemy* right = AddEnemy(780.0f);
    board->currentState = BoardState::ENEMYTURN;
    CardObject* c = Give(Strike("Jab"));
    CardObject* dear = Give(Strike("Dear", "9"));
    Settle();
    auto& input = engine->input;
    // With the pointer moved there and no frame run yet (the clock's jump asks so).
    auto wouldAct = [&](float x, float y) {
        const eng::Vec2 standing = input.PointerPosition();
        input.PointerMove(x, y);
        input.ApplyPendingMoves();
        const bool acts = c->HasFrameWork() || board->HasFrameWork();
        input.PointerMove(standing.x, standing.y);
        input.ApplyPendingMoves();
        return acts;
    };

    Press(At(c));
    ASSERT_EQ(c->currentState, State::SELECTED);
    EXPECT_FALSE(wouldAct(At(c).x, kBelow + 100.0f)) << "carried along below the line";
    EXPECT_TRUE(wouldAct(540.0f, kAbove)) << "crosses the line";
    MoveTo(780.0f, kAbove);
    ASSERT_EQ(c->currentState, State::READYTOPLAY);
    Step();  // the card takes up the aimed enemy's numbers
    ASSERT_EQ(board->hoveredCharacter, right);
    EXPECT_FALSE(wouldAct(700.0f, kAbove - 300.0f)) << "still nearest the same enemy";
    EXPECT_TRUE(wouldAct(400.0f, kAbove)) << "nearer the other enemy";
    EXPECT_TRUE(wouldAct(780.0f, kBelow)) << "back below the line";
    MoveTo(780.0f, kBelow);
    Release(780.0f, kBelow);
    Step();
    ASSERT_EQ(c->currentState, State::INHAND);
    EXPECT_FALSE(board->HasFrameWork());

    // A card that cannot be paid for says why every frame it is held.
    Press(At(dear));
    ASSERT_EQ(dear->currentState, State::SELECTED);
    EXPECT_TRUE(dear->HasFrameWork());
    Release(At(dear).x, kBelow);
}

// Cards with nothing to do sit out the frames, yet each still follows what changes around it:
// the aimed enemy (also when it is gone), and the hand size when a laid-out card goes.
TEST_F(HandCardTest, CardsAtRestStillFollowTheAimAndTheHandSize) {
    Enemy* only = AddEnemy(540.0f);
    board->currentState = BoardState::ENEMYTURN;
    CardObject* held = Give(Strike("Jab"));
    CardObject* other = Give(Strike("Other"));
    CardObject* third = Give(Strike("Third"));
    Settle();
    EXPECT_FALSE(CardObject::AnyHasFrameWork());

    Press(At(held));
    MoveTo(540.0f, kAbove);
    Step();
    ASSERT_EQ(board->hoveredCharacter, only);
    EXPECT_EQ(other->hoveredCharacter, only);
    engine->world.Destroy(only->GetEntity());
    Step(2);
    EXPECT_EQ(board->hoveredCharacter, nullptr);
    EXPECT_EQ(other->hoveredCharacter, nullptr) << "no card keeps the enemy that is gone";
    MoveTo(540.0f, kBelow);
    Release(540.0f, kBelow);
    Settle();
    ASSERT_EQ(held->currentState, State::INHAND);
    ASSERT_EQ(FightSession::Current().currentHandSize, 3);

    engine->world.Destroy(third->GetEntity());  // it goes without a change of state, at the frame's end
    Step(2);
    EXPECT_EQ(FightSession::Current().currentHandSize, 2);
    // Those left still take a press.
    Press(At(other));
    EXPECT_EQ(other->currentState, State::SELECTED);
}

TEST_F(HandCardTest, LiveNumbersFollowPowerWeakToughnessAndFragile) {
    board->currentState = BoardState::ENEMYTURN;
    CardObject* attack = Give(Strike("Jab"));
    CardObject* block = Give(MakeCard("Guard", "1", {Armour(5).Self()}));
    EXPECT_EQ(attack->LiveValue(0), 6);

    struct Case {
        int power;
        bool weak;
        int toughness;
        bool fragile;
        int attack;
        int block;
    };
    const std::vector<Case> cases = {
        {2, false, 0, false, 8, 5},
        {2, true, 0, false, 6, 5},  // trunc(8 x 0.75)
        {0, true, 2, true, 4, 5},   // trunc(6 x 0.75) and trunc((5 + 2) x 0.75)
        {-9, false, 0, false, 0, 5},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE("power " + std::to_string(k.power) + (k.weak ? " weak" : ""));
        SetPower(k.power);
        const bool hasWeak = player->HasBuffDebuff(BuffDebuffType::WEAK);
        if (k.weak && !hasWeak) player->ApplyBuffDebuff(BuffDebuffType::WEAK, 5);
        if (!k.weak && hasWeak) player->RemoveBuffDebuff(player->GetBuffDebuffFromType(BuffDebuffType::WEAK));
        if (k.toughness) player->ApplyBuffDebuff(BuffDebuffType::TOUGHNESS, k.toughness);
        if (k.fragile) player->ApplyBuffDebuff(BuffDebuffType::FRAGILE, 5);
        EXPECT_EQ(attack->LiveValue(0), k.attack) << "read at once";
        EXPECT_EQ(block->LiveValue(0), k.block);
        Step(2);  // the working copy follows a frame after the status changed
        EXPECT_EQ(attack->copyOfCard.effects[0].value, std::to_string(k.attack));
        EXPECT_EQ(block->copyOfCard.effects[0].value, std::to_string(k.block));
    }
}

// The cards of a fight share one receiver of the keys their numbers follow. A card that outlives
// it and a card made after it has gone (with the board's scene, between two fights of a run)
// follow them still, each refreshed once a frame after the change.
TEST_F(HandCardTest, CardsFollowTheStatusesWhenTheirSharedReceiverHasGone) {
    board->currentState = BoardState::ENEMYTURN;
    CardObject* kept = Give(Strike("Jab"));
    eng::Entity* shared = engine->world.FindByName("CardRefresher");
    ASSERT_TRUE(shared);
    SetPower(1);  // a refresh is waiting when the receiver goes
    engine->world.Destroy(*shared);
    Step();
    CardObject* later = Give(Strike("Poke"));
    SetPower(3);
    EXPECT_EQ(kept->copyOfCard.effects[0].value, "7") << "a frame later, not at once";
    Step(2);
    EXPECT_EQ(kept->copyOfCard.effects[0].value, "9");
    EXPECT_EQ(later->copyOfCard.effects[0].value, "9");
}

TEST_F(HandCardTest, PlayabilityRulesAndTheirErrorTexts) {
    Enemy* enemy = AddEnemy(540.0f);
    board->currentState = BoardState::ENEMYTURN;
    struct Case {
        std::string name;
        std::string cost;
        int absorbCount;
        int power;
        Intention intention;
        int attacksUsed;
        bool playable;
        std::string errorKey;  // "" = no text
        std::string format;
    };
    const std::vector<Case> cases = {
        {"Strike", "1", 0, 0, Intention::SPELLCAST, 0, true, "", ""},
        {"Strike", "4", 0, 0, Intention::SPELLCAST, 0, false, "", ""},
        {"Unity", "1", 0, 0, Intention::SPELLCAST, 0, false, "unity.info", ""},
        {"Unity", "1", 1, 0, Intention::SPELLCAST, 0, true, "", ""},
        {"Combine", "1", 0, 0, Intention::SPELLCAST, 0, false, "0slime.info", ""},
        {"Digest", "1", 0, 0, Intention::SPELLCAST, 0, false, "0slime.info", ""},
        {"Repurpose", "1", 0, 0, Intention::SPELLCAST, 0, false, "0slime.info", ""},
        {"Mass Repurpose", "1", 0, 0, Intention::SPELLCAST, 0, false, "0slime.info", ""},
        {"Sacrifice", "1", 0, 0, Intention::SPELLCAST, 0, false, "0slime.info", ""},
        {"Channel", "1", 0, -1, Intention::SPELLCAST, 0, false, "channel.info", ""},
        {"Channel", "1", 0, 0, Intention::SPELLCAST, 0, true, "", ""},
        {"Exploit Weakness", "1", 0, 0, Intention::SPELLCAST, 0, false, "exploitweakness.info", ""},
        {"Exploit Weakness", "1", 0, 0, Intention::ATTACKANDDEBUFF, 0, true, "", ""},
        {"Finisher", "1", 0, 0, Intention::SPELLCAST, 2, false, "playXAttacksFirst.info", "1"},
        {"Finisher", "1", 0, 0, Intention::SPELLCAST, 0, false, "playXAttacksFirst.info", "3"},
        {"Finisher", "1", 0, 0, Intention::SPELLCAST, 3, true, "", ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name + " cost " + k.cost);
        board->absorbCount = k.absorbCount;
        SetPower(k.power);
        EnemyAttack move;
        move.intentionType = k.intention;
        enemy->nextAttack = move;
        board->numberOfAttackCardsUsed = k.attacksUsed;
        player->HideCardError();
        CardObject* c = Give(MakeCard(k.name, k.cost));
        EXPECT_EQ(c->CanBePlayed(false), k.playable);
        EXPECT_EQ(player->cardErrorText, "");
        EXPECT_EQ(c->CanBePlayed(true), k.playable);
        const std::string expected = k.errorKey.empty() ? "" : LanguageManager::Format(Text(k.errorKey), k.format);
        EXPECT_EQ(player->cardErrorText, expected);
        c->Discard();
    }
    // The text the player reads after two attacks this turn.
    EXPECT_EQ(LanguageManager::Format(Text("playXAttacksFirst.info"), "1"), "Attacks still needed this turn: 1");

    Card curse = MakeCard("Wound", "0");
    curse.unPlayable = true;
    CardObject* wound = Give(curse);
    EXPECT_FALSE(wound->CanBePlayed(true));
}

TEST_F(HandCardTest, CostReducersNeverGoBelowZeroAndDrainHeals) {
    board->currentState = BoardState::ENEMYTURN;
    board->totalAmorUsed = 2;
    board->numberOfTimesLostHp = 1;
    board->totalNumberOfAttackCardsUsed = 1;
    CardObject* tower = Give(MakeCard("Tower Shield", "3", {}, Card::Type::ABILITY));
    CardObject* pain = Give(MakeCard("Channel Pain", "2"));
    CardObject* decimate = Give(MakeCard("Decimate", "3"));
    EXPECT_EQ(tower->copyOfCard.manaCost, "1");
    EXPECT_EQ(pain->copyOfCard.manaCost, "1");
    EXPECT_EQ(decimate->copyOfCard.manaCost, "2");

    player->GainArmour(5);
    EXPECT_EQ(tower->copyOfCard.manaCost, "0");
    player->LoseHealth(1, nullptr, false);
    player->LoseHealth(1, nullptr, false);
    EXPECT_EQ(pain->copyOfCard.manaCost, "0");
    ObserverManager::GetInstance().PostMessage(ObserverManager::EventType::ONATTACKCARDUSE);
    EXPECT_EQ(decimate->copyOfCard.manaCost, "1");

    // "Drain" in hand heals the player for every direct health damage the player deals.
    player->currentHealth = 30;
    Give(MakeCard("Drain", "1"));
    ObserverManager::GetInstance().PostMessage(
        ObserverManager::Key(ObserverManager::EventType::DIRECTHPDAMAGEGIVEN, player->id), 4);
    EXPECT_EQ(player->currentHealth, 34);
}

TEST_F(HandCardTest, SwallowMakesEverySlamCardFreeUntilOneIsPlayed) {
    board->currentState = BoardState::ENEMYTURN;
    const CardEffect slam = Custom("SLAM").On(NoTarget);
    CardObject* heavy = Give(MakeCard("Heavy", "2", {slam}));
    CardObject* light = Give(MakeCard("Light", "1", {slam}));
    CardObject* plain = Give(MakeCard("Plain", "1"));
    auto shown = [&](CardObject* c) { return c->copyOfCard.manaCost; };

    board->isSwallowActive = true;
    Step(3);
    EXPECT_EQ(shown(heavy), "0");
    EXPECT_EQ(shown(light), "0");
    EXPECT_EQ(shown(plain), "1");

    // Playing one ends SWALLOW: the played one keeps its 0, the other costs what it did.
    turns->currentState = GameState::PLAYERTURN;
    board->isInitialized = false;  // keep the play queued
    light->PlayCard(player);
    EXPECT_FALSE(board->isSwallowActive);
    Step(3);
    EXPECT_EQ(shown(heavy), "2");
    EXPECT_EQ(shown(light), "0");
}

TEST_F(HandCardTest, KeywordPanelsOpenAfterADelayWhileTheCardIsHeld) {
    board->currentState = BoardState::ENEMYTURN;
    Card taste = MakeCard("Taste", "1");
    taste.description = "Take a taste. [Lick]";
    CardObject* one = Give(taste);
    CardObject* two = Give(taste, "-1");
    two->copyOfCard.deplete = true;
    auto title = [&](const std::string& keyword) { return LanguageManager::Format(Text(keyword + ".name")); };
    MoveTo(540.0f, kBelow);  // a held card goes on to be played when the pointer is above the line

    one->ChangeState(State::SELECTED);
    Step(12);
    EXPECT_FALSE(board->cardInfoPanels[0].visible);
    Step(8);
    ASSERT_TRUE(board->cardInfoPanels[0].visible);
    EXPECT_EQ(board->cardInfoPanels[0].title, title("lick"));
    // One keyword: the second panel explains the keyword that its own explanation names.
    ASSERT_TRUE(board->cardInfoPanels[1].visible);
    EXPECT_EQ(board->cardInfoPanels[1].title, title("goop"));
    one->ChangeState(State::INHAND);
    EXPECT_FALSE(board->cardInfoPanels[0].visible);

    two->ChangeState(State::SELECTED);
    Step(20);
    EXPECT_EQ(board->cardInfoPanels[0].title, title("lick"));
    EXPECT_EQ(board->cardInfoPanels[1].title, title("deplete"));
    EXPECT_NE(board->cardInfoPanels[1].text.find("leaves for the rest of the fight"), std::string::npos);

    // Let go before the delay: nothing opens.
    two->ChangeState(State::INHAND);
    one->ChangeState(State::SELECTED);
    one->ChangeState(State::INHAND);
    Step(30);
    EXPECT_FALSE(board->cardInfoPanels[0].visible);
}

TEST_F(HandCardTest, RandomCostsSpareXCards) {
    board->currentState = BoardState::ENEMYTURN;
    CardObject* x = Give(MakeCard("Spend", "X"));
    CardObject* c = Give(MakeCard("Any", "2"));
    std::set<std::string> seen;
    for (int i = 0; i < 400; ++i) {
        board->RandomizeCardCostsAtHand();
        seen.insert(c->copyOfCard.manaCost);
    }
    EXPECT_EQ(x->copyOfCard.manaCost, "X");
    EXPECT_EQ(seen, (std::set<std::string>{"0", "1", "2", "3", "4", "5"}));
}

TEST_F(HandCardTest, AnExtraCastIsADuplicateFromTheFrameItIsMade) {
    // Before, it passed for the card itself during the wait before its play, and a checked
    // fight saw one card of the deck in two places.
    AddEnemy(300.0f);
    AddEnemy(800.0f);
    CardObject* strike = Give(Strike());
    Settle();
    turns->currentState = GameState::PLAYERTURN;
    board->mirrorFormDoubleCast = true;
    strike->PlayCard(player);
    int duplicates = 0;
    for (int frame = 0; frame < 180; ++frame) {
        Step();
        world().ForEach([&](eng::Entity& e) {
            const CardObject* o = e.Get<CardObject>();
            if (!o || o == strike || o->copyOfCard.manaCost != "0") return;  // the cast costs nothing
            ++duplicates;
            EXPECT_TRUE(o->isDuplicate) << "frame " << frame << ": " << o->card.name << " state " << static_cast<int>(o->currentState);
        });
    }
    EXPECT_GT(duplicates, 0) << "the second cast was made";
}

TEST_F(HandCardTest, CardsTheSystemPlaysStayOutOfTheHand) {
    const Card strike = Strike();
    CardObject* duplicate = board->CreateCardObjectFromCardToPlay(strike);
    EXPECT_TRUE(board->hand.empty());
    EXPECT_EQ(duplicate->copyOfCard.manaCost, "0");
    EXPECT_TRUE(duplicate->copyOfCard.deplete);
    EXPECT_EQ(At(duplicate), (eng::Vec2{CardObject::kCardWidth * 0.5f, 960.0f}));
    CardObject* fresh = board->CreateNewCard(strike);
    EXPECT_EQ(fresh->copyOfCard.manaCost, "1");
    EXPECT_FALSE(fresh->copyOfCard.deplete);
    EXPECT_FLOAT_EQ(fresh->motion.scale.Shown().x, 0.1f);
}

}  // namespace

namespace {

// A new card's working copy is made in the room of one gone: it holds its own card's texts,
// lines and flags, and nothing of the card before it.
TEST_F(HandCardTest, AWorkingCopyHoldsItsOwnCardWhateverCardWentBefore) {
    board->currentState = BoardState::ENEMYTURN;  // keep the hand as it is
    Card big = MakeCard("Big", "3", {Damage(6).On(Picked), Armour(4).Self(), Damage(2).On(Picked)});
    big.description = std::string(200, 'b') + " {0} {1} {2}";
    big.title = "A title longer than a short text";
    big.deplete = true;
    big.fading = true;
    const Card small = MakeCard("Small", "1", {Armour(5).Self()});
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        CardObject* gone = Give(big);
        EXPECT_EQ(gone->copyOfCard.description, big.description + "\n[Fading]\n[Deplete]");
        eng::E().world.Destroy(gone->GetEntity());
        Step();
        CardObject* next = Give(small, "2");
        const Card& copy = next->copyOfCard;
        EXPECT_EQ(copy.name, "Small");
        EXPECT_EQ(copy.title, "Small");
        EXPECT_EQ(copy.description, "");
        EXPECT_EQ(copy.manaCost, "2");
        EXPECT_FALSE(copy.deplete || copy.fading);
        ASSERT_EQ(copy.effects.size(), 1u);
        EXPECT_EQ(copy.effects[0].effectType, Effect::ARMOUR);
        EXPECT_EQ(copy.effects[0].value, "5");
        eng::E().world.Destroy(next->GetEntity());
        Step();
    }
}

}  // namespace

namespace {

// A printed number is read once when it is a plain integer and worked out at each read when it
// is an expression, on every line of a card however many it has.
TEST_F(HandCardTest, PrintedExpressionsStayLiveAndPlainNumbersKeepTheirValue) {
    board->currentState = BoardState::ENEMYTURN;
    std::vector<CardEffect> lines;
    for (int i = 0; i < 10; ++i) lines.push_back(Armour(i + 1).Self());
    lines[1] = Armour(" 7 ").Self();          // blanks do not make it an expression
    lines[2] = Armour("{POWER}*2").Self();
    lines[9] = Armour("{POWER}+1").Self();    // past the lines whose numbers are kept
    CardObject* card = Give(MakeCard("Many", "1", lines));
    for (const int power : {3, 5}) {
        SCOPED_TRACE(power);
        SetPower(power);
        EXPECT_EQ(card->LiveValue(0), 1);
        EXPECT_EQ(card->LiveValue(1), 7);
        EXPECT_EQ(card->LiveValue(2), power * 2);
        EXPECT_EQ(card->LiveValue(8), 9);
        EXPECT_EQ(card->LiveValue(9), power + 1);
    }
}

}  // namespace

// The CUSTOM actions and the named-card rules, called directly on a small board: one player, two
// enemies, a card library of a few test cards and a fake relic set.
#include "core/GameSession.h"
#include "core/ObserverManager.h"
#include "core/RandomManager.h"
#include "core/RunData.h"
#include "engine/Log.h"
#include "fight/BoardManager.h"
#include "fight/CardObject.h"
#include "fight/CharacterBuffDebuff.h"
#include "fight/CustomEffects.h"
#include "fight/rules/NamedCards.h"
#include "fight/DeckManager.h"
#include "fight/EffectLines.h"
#include "fight/Enemy.h"
#include "fight/GameManager.h"
#include "fight/PlayerManager.h"
#include "fight/PlayerRelics.h"
#include "run/MasterManager.h"
#include "support/Board.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace lines;

using Effect = CardEffect::EffectType;
using Target = CardEffect::TargetType;
using Event = ObserverManager::EventType;

using testsupport::FakeRelics;

// A card of the library; `deplete` puts it away once played.
Card MakeCard(std::string name, std::string cost, std::vector<CardEffect> lines, bool deplete = false) {
    // The `testsupport::` qualifier is needed: `deplete` has a default, so an unqualified call
    // with these three arguments would pick this same function and recurse without end.
    Card c = testsupport::MakeCard(std::move(name), std::move(cost), std::move(lines));
    c.deplete = deplete;
    return c;
}

// Each test gets a fresh fixture, and the constructor sets the library again, so changes to the
// board, the relics, the run or the card piles are made on a newly prepared setup.
class CustomEffectsTest : public testsupport::BoardTest {
protected:
    CustomEffectsTest()
        : BoardTest({.playerClass = Card::Class::SLIME, .seed = 1234, .health = 70,
                     .assets = testsupport::kRuleContent, .fakeRelics = true}) {
        // Exactly two enemies matter to the replay tests: leaving out one target then leaves a
        // single possible choice, so a random pick has a known result.
        first = AddEnemy(540.0f, 30);
        second = AddEnemy(540.0f, 30);

        // The library: a plain attack, a slam, a deplete card, a block and a curse.
        DeckManager::SetClassCards({
            MakeCard("Poke", "1", {Damage(5).On(Picked)}),
            MakeCard("Thump", "2", {Damage(9).On(Picked), Custom("SLAM").On(NoTarget)}),
            MakeCard("Last Bite", "2", {Armour(3).Self()}, true),
            MakeCard("Wall", "1", {Armour(5).Self()}),
            MakeCard("Wound", "0", {}),
        });
    }
    // A card of the library put into the hand.
    CardObject* InHand(const std::string& name, const std::string& cost = "-1") {
        // A cost of "-1" keeps the card's own cost, so Poke stays at "1", while any other string,
        // such as "X", replaces it. The name must be in the library because the lookup result is
        // dereferenced unchecked.
        return board->DrawCardFromMainDeck(*DeckManager::FindCard(name), cost);
    }

    // Runs one action as the queue would for a line of `cardObject` (none: a relic's or a
    // status's line) aimed at `itemTarget`.
    bool Run(const std::string& id, CardObject* cardObject = nullptr, Character* itemTarget = nullptr,
             int goopAmount = 0, const CardEffect* line = nullptr) {
        // `item` outlives the call, so the card and its reference are rewritten each time; without
        // a card both are cleared and nothing of an earlier run remains.
        item.cardObject = cardObject;
        item.cardRef = cardObject ? eng::EntityRef(&cardObject->GetEntity()) : eng::EntityRef{};
        // With no target given, the target of the previous call stays in the item; a test that
        // depends on the target has to pass one.
        if (itemTarget) {
            item.targetCharacter = itemTarget;
            item.targetRef = eng::EntityRef(&itemTarget->GetEntity());
        }
        // The action works on the fixture's own `item`, so a target it changes can be read back
        // after the call. The goop flag is derived from the amount: 7 gives true and 7, 0 gives
        // false and 0.
        CustomEffectContext ctx{*board, item, cardObject, nullptr, 0, goopAmount > 0, goopAmount, line};
        return CustomEffects::Run(id, ctx);
    }

    void GiveSlimes(std::initializer_list<BuffDebuffType> forms) {
        for (BuffDebuffType f : forms) player->Split(f);
    }

    Enemy* first = nullptr;
    Enemy* second = nullptr;
    // The queue item shared by all `Run` calls of one test; tests read its target afterwards to
    // see whether an action redirected it.
    EffectResolver item;
};

}  // namespace

TEST_F(CustomEffectsTest, AnUnknownIdDoesNothingAndSaysSo) {
    CardObject* card = InHand("Poke");
    // "slam" and "SLAM " differ from the real id SLAM only in case and a trailing space, so the
    // lookup has to match exactly, without folding or trimming.
    for (const std::string id : {"NOPE", "slam", "", "SLAM "}) {
        EXPECT_FALSE(Run(id, card, first)) << id;
    }
    // The state checks back up the false result: a loose match on SLAM, for instance, would have
    // dealt 3 damage to the player.
    EXPECT_EQ(player->currentHealth, 70);
    EXPECT_TRUE(board->effectQueue.empty());
    EXPECT_EQ(board->hand.size(), 1u);
    EXPECT_EQ(item.targetCharacter, first);
}

// DICE picks among the hand cards, so each half of the test arranges the hand to leave either no
// eligible card or just one; the outcome then does not hang on the seed.
TEST_F(CustomEffectsTest, DiceFreesAnotherCardButNeverAnXCard) {
    CardObject* resolving = InHand("Poke");
    CardObject* x1 = InHand("Wall", "X");
    CardObject* x2 = InHand("Wall", "X");
    // The result is true although no card could be freed: it tells that the id is known, not that
    // something changed.
    EXPECT_TRUE(Run("DICE", resolving));
    EXPECT_EQ(x1->copyOfCard.manaCost, "X");
    EXPECT_EQ(x2->copyOfCard.manaCost, "X");
    EXPECT_EQ(resolving->copyOfCard.manaCost, "1");

    // Thump is now the one card that is neither resolving nor of cost X, so it must be the one
    // whose cost drops from "2" to "0".
    CardObject* thump = InHand("Thump");
    Run("DICE", resolving);
    EXPECT_EQ(thump->copyOfCard.manaCost, "0");
    EXPECT_EQ(resolving->copyOfCard.manaCost, "1");
    EXPECT_EQ(x1->copyOfCard.manaCost, "X");
}

// Two separate records are kept: the count rises with each lick, while the list gains a card once,
// so two licks by one card give 2 and one entry.
TEST_F(CustomEffectsTest, LickingTwiceWithOneCardRemembersItOnce) {
    CardObject* card = InHand("Poke");
    Run("LICK", card);
    Run("LICK", card);
    EXPECT_EQ(player->lickCount, 2);
    ASSERT_EQ(player->lickCardList.size(), 1u);
    EXPECT_EQ(player->lickCardList[0].name, "Poke");
    // Each lick queued 4 GOOP on a random enemy at the front.
    ASSERT_EQ(board->effectQueue.size(), 2u);
    for (const EffectResolver& queued : board->effectQueue) {
        ASSERT_EQ(queued.effects.size(), 1u);
        EXPECT_EQ(queued.effects[0].buffDebuffType, BuffDebuffType::GOOP);
        EXPECT_EQ(queued.effects[0].targetType, Target::RANDOM);
    }
}

TEST_F(CustomEffectsTest, SlamIsPaidByTheHelmetThenTheRollThenHealth) {
    struct Case {
        bool helmet, rolling;
        int procs, rollingAfter, healthAfter, armourAfter;
    };
    // Every case starts with 70 health, 2 armour and, if rolling, a count of 2. In the last one
    // armour takes 2 of the 3 damage and health the remaining 1, giving 69 and 0. A `rollingAfter`
    // of -1 means the status is absent, which a count of 0 would not.
    const Case cases[] = {
        {true, true, 1, 2, 70, 2},    // only the relic procs; the status keeps its count
        {false, true, 0, 1, 70, 2},   // the roll takes one
        {false, false, 0, -1, 69, 0}, // 3 damage from itself, armour first
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "helmet " << c.helmet << " rolling " << c.rolling);
        // The cases share one player and one relic set, so statuses, health, armour, held relics
        // and recorded procs are all reset before each.
        player->RemoveAllBuffDebuff();
        player->currentHealth = 70;
        player->currentArmour = 2;
        relics.held.clear();
        relics.procs.clear();
        if (c.helmet) relics.Give(RelicType::WRESTLINGHELMET);
        if (c.rolling) {
            player->ApplyBuffDebuff(BuffDebuffType::ROLLINGSTRIKE, 2);
            CharacterBuffDebuff* roll = player->GetBuffDebuffFromType(BuffDebuffType::ROLLINGSTRIKE);
            ASSERT_NE(roll, nullptr);
            // Whether a fresh roll skips its first count is the status's own rule; here it counts.
            roll->isFirstTurn = false;
        }
        EXPECT_TRUE(Run("SLAM"));
        EXPECT_EQ(static_cast<int>(relics.procs.size()), c.procs);
        // The status is looked up again after the action rather than kept from the setup, since it
        // may be absent, as in the last case.
        const CharacterBuffDebuff* roll = player->GetBuffDebuffFromType(BuffDebuffType::ROLLINGSTRIKE);
        EXPECT_EQ(roll ? roll->X : -1, c.rollingAfter);
        EXPECT_EQ(player->currentHealth, c.healthAfter);
        EXPECT_EQ(player->currentArmour, c.armourAfter);
    }
}

TEST_F(CustomEffectsTest, RandomDrawsOfAKindAreFreeAndDepleteAndSkipDuplicates) {
    struct Case {
        std::string id;
        bool duplicate;
        std::vector<std::string> drawn;  // the one card that may come
        std::string cost;
    };
    // The library decides the candidates: Poke and Thump are the cards with a damage line, Thump
    // alone has a SLAM line and Last Bite alone depletes. An empty `drawn` list means that nothing
    // may come.
    const std::vector<Case> cases = {
        {"HELLBLADE", false, {"Poke", "Thump"}, "0"},
        {"HELLBLADE", true, {}, ""},
        {"TEMPOSLAM", false, {"Thump"}, "0"},
        {"TEMPOSLAM", true, {}, ""},
        {"PILLAGE", false, {"Last Bite"}, "0"},
        {"PILLAGE", true, {}, ""},
        {"QUANTUM", true, {"Last Bite"}, "2"},  // at its own cost, duplicate or not
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id + (c.duplicate ? " on a duplicate" : ""));
        // Emptying the hand first lets the size check below count only what this case drew.
        board->hand.clear();
        // The resolving card is created without entering the hand, so it cannot be mistaken for
        // the drawn one.
        CardObject* resolving = board->CreateCardObjectFromCardToPlay(*DeckManager::FindCard("Wall"));
        resolving->isDuplicate = c.duplicate;
        eng::LogCapture log;
        // A duplicate also returns true: the action was found and chose to draw nothing.
        EXPECT_TRUE(Run(c.id, resolving));
        if (c.id == "HELLBLADE") {
            EXPECT_TRUE(log.Contains("state:WAITING"));
        }
        if (c.drawn.empty()) {
            EXPECT_TRUE(board->hand.empty());
            continue;
        }
        ASSERT_EQ(board->hand.size(), 1u);
        const CardObject* drawn = board->hand[0];
        EXPECT_NE(std::find(c.drawn.begin(), c.drawn.end(), drawn->card.name), c.drawn.end()) << drawn->card.name;
        EXPECT_EQ(drawn->copyOfCard.manaCost, c.cost);
        // Poke and Thump are built without `deplete`, so for them the flag has to come from the
        // action; Last Bite carries it from the library.
        EXPECT_TRUE(drawn->copyOfCard.deplete);
    }
}

TEST_F(CustomEffectsTest, RackDrawsFromTheDrawPileForFree) {
    // A draw pile of a single card makes the random draw certain.
    DeckManager::Library() = {*DeckManager::FindCard("Wall")};
    EXPECT_TRUE(Run("RACK"));
    ASSERT_EQ(HandNames(), std::vector<std::string>{"Wall"});
    EXPECT_EQ(board->hand[0]->copyOfCard.manaCost, "0");
    EXPECT_TRUE(board->hand[0]->copyOfCard.deplete);
    // Both piles empty: nothing.
    Run("RACK");
    EXPECT_EQ(board->hand.size(), 1u);
}

TEST_F(CustomEffectsTest, RememberSendsDepletedCardsThroughTheDiscardPile) {
    // "Forgotten" is not in the library, so it stands for a name that can no longer be turned into
    // a card. The other two must keep their order around it.
    board->depletedCards = {"Wound", "Forgotten", "Poke"};
    EXPECT_TRUE(Run("REMEMBER"));
    EXPECT_TRUE(board->depletedCards.empty());
    EXPECT_TRUE(board->hand.empty());
    std::vector<std::string> discarded;
    for (const Card& c : DeckManager::DiscardPile()) discarded.push_back(c.name);
    // The unknown name is passed over; the wound hurts as it lands.
    EXPECT_EQ(discarded, (std::vector<std::string>{"Wound", "Poke"}));
    EXPECT_EQ(player->currentHealth, 69);
}

TEST_F(CustomEffectsTest, SlimeActionsSplitAndRepurpose) {
    const std::set<BuffDebuffType> big = {BuffDebuffType::MEGASLIME, BuffDebuffType::APOCALYPSESLIME,
                                          BuffDebuffType::MOUNTAINSLIME, BuffDebuffType::QUEENSLIME};
    // No slime: mass repurpose has nothing to work on.
    Run("MASSREPURPOSE");
    EXPECT_TRUE(player->slimes.empty());
    EXPECT_EQ(board->absorbCount, 0);

    // Three basic forms, one of each, so that every later count of 3 means one per slime.
    GiveSlimes({BuffDebuffType::BRUTESLIME, BuffDebuffType::CHAOTICSLIME, BuffDebuffType::DEFENDERSLIME});
    ASSERT_EQ(player->slimes.size(), 3u);
    Run("MASSREPURPOSE");
    // Repurposing replaces slimes one for one: the number stays 3 while each form becomes a big
    // one, and each replacement adds 1 to the absorb count and 1 to Power.
    ASSERT_EQ(player->slimes.size(), 3u);
    for (const CharacterBuffDebuff* s : player->slimes) EXPECT_TRUE(big.count(s->type)) << static_cast<int>(s->type);
    EXPECT_EQ(board->absorbCount, 3);
    EXPECT_EQ(Power(), 3);

    // Clearing the statuses also removes the slimes, so the single slime counted below can only
    // come from DIVIDE.
    player->RemoveAllBuffDebuff();
    Run("DIVIDE");
    ASSERT_EQ(player->slimes.size(), 1u);
    const BuffDebuffType basic = player->slimes[0]->type;
    EXPECT_TRUE(basic == BuffDebuffType::BRUTESLIME || basic == BuffDebuffType::CHAOTICSLIME ||
                basic == BuffDebuffType::DEFENDERSLIME);
    Run("REPURPOSE");
    ASSERT_EQ(player->slimes.size(), 1u);
    EXPECT_TRUE(big.count(player->slimes[0]->type));
}

TEST_F(CustomEffectsTest, RecycleReplaysALickedCardOnTheOtherEnemy) {
    // Nothing licked yet: nothing to replay.
    Run("RECYCLE", nullptr, first);
    EXPECT_TRUE(board->effectQueue.empty());

    // The list is filled directly because running LICK would also queue a GOOP item and spoil the
    // queue counts.
    player->lickCardList = {*DeckManager::FindCard("Poke")};
    Run("RECYCLE", nullptr, first);
    // This has to stop the test on failure, since `back()` on an empty queue is undefined.
    ASSERT_EQ(board->effectQueue.size(), 1u);
    const EffectResolver& replay = board->effectQueue.back();
    ASSERT_NE(replay.cardObject, nullptr);
    EXPECT_TRUE(replay.cardObject->isDuplicate);
    EXPECT_EQ(replay.cardObject->card.name, "Poke");
    // The replay belongs to the group already being resolved and does not open one of its own.
    EXPECT_FALSE(replay.newGroup);
    // With two enemies the replay leaves out the item's target, and the item follows it.
    EXPECT_EQ(replay.targetCharacter, second);
    EXPECT_EQ(item.targetCharacter, second);
}

// Each replay avoids the target before it: starting from `first`, Poke goes to `second`, and
// Thump, now avoiding `second`, goes back to `first`.
TEST_F(CustomEffectsTest, RecycleAllReplaysEachLickedCardOnceTakingTurnsAtTheEnemies) {
    player->lickCardList = {*DeckManager::FindCard("Poke"), *DeckManager::FindCard("Thump")};
    Run("RECYCLEALL", nullptr, first);
    ASSERT_EQ(board->effectQueue.size(), 2u);
    EXPECT_EQ(board->effectQueue[0].cardObject->card.name, "Poke");
    EXPECT_EQ(board->effectQueue[0].targetCharacter, second);
    EXPECT_EQ(board->effectQueue[1].cardObject->card.name, "Thump");
    EXPECT_EQ(board->effectQueue[1].targetCharacter, first);
}

TEST_F(CustomEffectsTest, BoardFlagsAndCounters) {
    CardObject* card = InHand("Poke");
    Run("LEECHINGSTRIKE", card);
    EXPECT_TRUE(board->doubleCast);
    // A replay does not arm yet another replay.
    board->doubleCast = false;
    card->isDuplicate = true;
    Run("LEECHINGSTRIKE", card);
    EXPECT_FALSE(board->doubleCast);

    Run("SWALLOW");
    EXPECT_TRUE(board->isSwallowActive);

    // The line is passed by address, so it needs a name that lives through both calls. Its value
    // is added each time: 3 + 3 = 6.
    const CardEffect beta = Custom("BETAPUNCH").Value(3).On(NoTarget);
    Run("BETAPUNCH", nullptr, nullptr, 0, &beta);
    Run("BETAPUNCH", nullptr, nullptr, 0, &beta);
    EXPECT_EQ(board->betaPunchValue, 6);

    player->currentArmour = 0;
    // The goop amount becomes armour one for one, 7 for 7, starting from the zero set above.
    Run("DEFENSIVESTRIKE", nullptr, first, 7);
    EXPECT_EQ(player->currentArmour, 7);
}

TEST_F(CustomEffectsTest, NamedCardsBeforeTheirLines) {
    Card doubleUp = MakeCard("Double Up", "1", {Armour(4).Self()});
    // The card is not in the library, so it is built here and handed straight to the draw; the
    // call then runs the rule alone, without resolving the card's lines.
    rules::NamedCards::BeforeCardEffects(*board, *board->DrawCardFromMainDeck(doubleUp, "-1"), player);
    EXPECT_TRUE(board->doubleUpUsed);

    Card focus = MakeCard("Focus", "1", {Buff(BuffDebuffType::POWER, 3).Self()});
    rules::NamedCards::BeforeCardEffects(*board, *board->DrawCardFromMainDeck(focus, "-1"), player);
    // A second copy adds to the amount instead of replacing it: 3 + 3 = 6.
    rules::NamedCards::BeforeCardEffects(*board, *board->DrawCardFromMainDeck(focus, "-1"), player);
    EXPECT_EQ(board->focusAmount, 6);
}

TEST_F(CustomEffectsTest, KillRewardsOfPreyUponSinGreedAndDevour) {
    // Deaths are posted under a key made from the enemy's id. Nobody is really killed, so the same
    // enemy can "die" several times in this test.
    const auto deathOf = [](const Enemy* e) { return ObserverManager::Key(Event::ONNONMINIONENEMYDEATH, e->id); };
    Card preyUpon = MakeCard("Prey Upon", "2", {Damage(8).On(AllEnemies)});
    CardObject* prey = board->DrawCardFromMainDeck(preyUpon, "-1");
    // Prey Upon listens to both enemies, although the target passed in is the player.
    rules::NamedCards::BeforeCardEffects(*board, *prey, player);
    // One AOE line kills both: +3 maximum health each.
    ObserverManager::GetInstance().PostMessage(deathOf(first));
    ObserverManager::GetInstance().PostMessage(deathOf(second));
    EXPECT_EQ(player->baseMaxHealth, 76);

    run.coin = 5;
    Card sinGreed = MakeCard("Sin Greed", "1", {Damage(7).On(Picked)});
    // Sin Greed listens only to the target it was given, here `first`.
    rules::NamedCards::BeforeCardEffects(*board, *board->DrawCardFromMainDeck(sinGreed, "-1"), first);
    ObserverManager::GetInstance().PostMessage(deathOf(second));  // not its target
    EXPECT_EQ(run.coin, 5);
    EXPECT_EQ(player->baseMaxHealth, 79);  // the Prey Upon still listens while it exists
    // Both cards react to this death: coins go from 5 to 25 and maximum health from 79 to 82.
    ObserverManager::GetInstance().PostMessage(deathOf(first));
    EXPECT_EQ(run.coin, 25);
    EXPECT_EQ(player->baseMaxHealth, 82);

    eng::LogCapture log;
    Card devour = MakeCard("Devour", "2", {Damage(12).On(Picked)});
    CardObject* dev = board->DrawCardFromMainDeck(devour, "-1");
    rules::NamedCards::BeforeCardEffects(*board, *dev, second);
    EXPECT_EQ(ObserverManager::GetInstance().ReceiverCount(deathOf(second)), 2u);  // Prey Upon and Devour
    // Called directly on Devour instead of posting the death, so Prey Upon does not react and the
    // gain is Devour's alone: 82 + 2 = 84.
    rules::NamedCards::OnEnemyDeath(*dev);
    EXPECT_TRUE(log.Contains("432"));
    EXPECT_EQ(player->baseMaxHealth, 84);

    // Any other card listens to nothing.
    CardObject* poke = InHand("Poke");
    rules::NamedCards::BeforeCardEffects(*board, *poke, first);
    // The count is still 2 after earlier deaths of `first` were posted, so reacting to a death
    // does not end a subscription, and Poke has added none.
    EXPECT_EQ(ObserverManager::GetInstance().ReceiverCount(deathOf(first)), 2u);  // Prey Upon and Sin Greed
}

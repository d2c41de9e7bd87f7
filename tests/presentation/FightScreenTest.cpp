// The fight screen without a window: it only builds and moves screen objects, so a seeded fight
// on the fixed clock shows what a person would see, frame by frame.
#include "core/GameSession.h"
#include "fight/BoardManager.h"
#include "fight/CardObject.h"
#include "fight/CharacterBuffDebuff.h"
#include "fight/FightSession.h"
#include "fight/rules/DamageDealt.h"
#include "presentation/FightScreen.h"
#include "presentation/PanelText.h"
#include "support/Fight.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using testsupport::Fight;

// The fight's screen is drawn from its first frame on.
void Show(Fight& f) { FightScreen::Install(f.E()); }

// The objects of that name under `under`, in draw order.
void CollectNamed(const eng::ScreenObject& o, const std::string& name, std::vector<const eng::ScreenObject*>& found) {
    // A match is added before its children are searched, and the search goes on below it, so
    // nested objects of the same name are found too.
    if (o.name == name) found.push_back(&o);
    for (const eng::ScreenObject* c : o.Children()) CollectNamed(*c, name, found);
}
// The pointers lead into the live tree and are not copies. Use them before running frames that may
// remove the objects.
std::vector<const eng::ScreenObject*> Named(const eng::ScreenObject& under, const std::string& name) {
    std::vector<const eng::ScreenObject*> found;
    CollectNamed(under, name, found);
    return found;
}

// Reads the labels of the numbers now on screen, such as "-5" or "+3", from the NumberFill child
// of each. The tree is that of the current engine, so no fight has to be passed in.
std::vector<std::string> FloatingTexts() {
    std::vector<std::string> texts;
    for (const eng::ScreenObject* o : Named(eng::E().screens.Root(), "FloatingNumber"))
        texts.push_back(o->FindChild("NumberFill")->PlainText());
    return texts;
}

}  // namespace

TEST(FightScreenTest, AHitShowsItsNumberAndTheBarFollowsTheHealthShare) {
    Fight f = Fight::with({"Strike", "Strike", "Strike", "Strike"}, {"BlueGeonid"});
    Show(f);
    ASSERT_TRUE(f.Begin());
    Enemy* enemy = f.enemies[0];
    const int before = enemy->currentHealth;
    ASSERT_TRUE(f.PlayCard("Strike", enemy));
    // The loss is measured and not written as a fixed figure, so the test holds whatever damage
    // the card and the enemy's state lead to.
    const int lost = before - enemy->currentHealth;
    ASSERT_GT(lost, 0);

    // The number floats off the enemy while the fight goes on; it is gone a second later.
    f.G().RunFrames(2);
    const std::vector<std::string> shown = FloatingTexts();
    EXPECT_NE(std::find(shown.begin(), shown.end(), "-" + std::to_string(lost)), shown.end());
    f.G().RunFor(1.5);
    EXPECT_TRUE(FloatingTexts().empty());

    // The red fill is the exact share, the trail behind it has caught up by now.
    const eng::ScreenObject& root = enemy->GetEntity().Screen();
    // 216 is the fill's width at full health, so half health gives 108. The cast to float comes
    // before the division, since whole numbers would give a share of 0 for any wounded enemy. The
    // trail gets a wider tolerance than the fill because it closes in over time.
    const float share = static_cast<float>(enemy->currentHealth) / static_cast<float>(enemy->GetMaxHealth());
    EXPECT_NEAR(root.FindChild("HealthBarFill")->size.x, 216.0f * share, 0.5f);
    EXPECT_NEAR(root.FindChild("HealthBarTrail")->size.x, 216.0f * share, 2.0f);
}

TEST(FightScreenTest, ALossAndAHealInOneFrameFloatTwoNumbers) {
    Fight f = Fight::with({"Guard", "Guard", "Guard", "Guard"}, {"BlueGeonid"});
    Show(f);
    ASSERT_TRUE(f.Begin());
    f.G().RunFor(1.5);  // the numbers of the first deal are gone
    ASSERT_TRUE(FloatingTexts().empty());
    // Set directly, which floats no number. From 50, the loss of 5 and the heal of 3 end at 48, so
    // the heal stays below the starting health and is not cut short.
    f.player->currentHealth = 50;
    f.G().RunFrames(1);

    // Within one frame: 5 lost, then 3 healed. A frame's net change would read "-2".
    f.player->LoseHealth(5, nullptr, false);
    f.player->Heal(3);
    f.G().RunFrames(1);
    std::vector<std::string> shown = FloatingTexts();
    // Sorting frees the check from draw order. The character '+' sorts before '-', so "+3" is
    // expected first.
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, (std::vector<std::string>{"+3", "-5"}));

    // Health set without a post floats nothing.
    f.player->currentHealth = 20;
    f.G().RunFrames(1);
    // Health dropped from 48 to 20, yet the count stays at the two numbers from before, which are
    // still floating. The numbers come from posted changes and not from comparing health between
    // frames.
    EXPECT_EQ(FloatingTexts().size(), 2u);
}

TEST(FightScreenTest, StatusIconsStandInRowsOfFourUnderTheBar) {
    Fight f = Fight::with({"Guard", "Guard", "Guard", "Guard"}, {"BlueGeonid"});
    Show(f);
    ASSERT_TRUE(f.Begin());
    for (BuffDebuffType t : {BuffDebuffType::WEAK, BuffDebuffType::EXPOSED, BuffDebuffType::FRAGILE,
                             BuffDebuffType::BARRIER, BuffDebuffType::MEND, BuffDebuffType::THORN})
        f.player->ApplyBuffDebuff(t, 2);
    f.player->ApplyBuffDebuff(BuffDebuffType::POWER, 1);  // the counter's icon joins the row
    f.G().RunFrames(2);

    std::vector<eng::Vec2> at;
    std::set<std::pair<int, int>> distinct;
    for (const eng::ScreenObject* icon : f.E().screens.Find(FightScreen::instance->Widgets().Of(*f.player)->statusContainer.id)->Children()) {
        // The container can also hold hidden children or ones without an Icon child. They are not
        // statuses on show and would spoil the counts.
        if (!icon->visible || !icon->FindChild("Icon")) continue;
        at.push_back(icon->position);
        // Positions are cut to whole units, so icons at x 10.2 and 10.7 in the same row count as
        // one spot and fail the check for seven distinct ones.
        distinct.insert({static_cast<int>(icon->position.x), static_cast<int>(icon->position.y)});
        EXPECT_TRUE(icon->touchable) << icon->name << " can be tapped";
    }
    // Six statuses from the loop and POWER make seven. With four to a row that is four in the
    // first row, at y 0 within the container, and three below it.
    ASSERT_EQ(at.size(), 7u);
    EXPECT_EQ(distinct.size(), 7u) << "no two icons on one spot";
    EXPECT_EQ(std::count_if(at.begin(), at.end(), [](eng::Vec2 p) { return p.y == 0.0f; }), 4);
    EXPECT_EQ(std::count_if(at.begin(), at.end(), [](eng::Vec2 p) { return p.y > 0.0f; }), 3);
}

TEST(FightScreenTest, TappingAnEnemyOrAStatusOpensItsCloseUpAndTheNextPressClosesIt) {
    Fight f = Fight::with({"Guard", "Guard", "Guard", "Guard"}, {"BlueGeonid"});
    Show(f);
    ASSERT_TRUE(f.Begin());
    eng::ScreenObject* group = FightScreen::instance->Find("InfoGroup");
    ASSERT_NE(group, nullptr);

    // Taps are given in canvas coordinates, so the enemy's world position is used and not the one
    // relative to its parent.
    const eng::Vec2 enemyAt = f.enemies[0]->GetEntity().Screen().WorldPosition();
    f.G().Tap(enemyAt.x, enemyAt.y);
    ASSERT_TRUE(group->visible);
    const std::vector<const eng::ScreenObject*> titles = Named(*group, "InfoTitle");
    ASSERT_FALSE(titles.empty());
    // Named returns draw order, so the front icon belongs to the first panel. The image name is
    // the number of the enemy's intention type: type 3 would be "Intentions/3".
    EXPECT_EQ(Named(*group, "InfoIcon").front()->image,
              "Intentions/" + std::to_string(static_cast<int>(f.enemies[0]->nextAttack->intentionType)))
        << "the next move comes first";

    f.G().RunFor(0.2);
    f.G().Tap(540.0f, 300.0f);
    EXPECT_FALSE(group->visible);

    f.player->ApplyBuffDebuff(BuffDebuffType::WEAK, 2);
    // The new status needs frames to get its icon placed. Reading the position at once could send
    // the tap to the wrong spot.
    f.G().RunFrames(2);
    const eng::Vec2 iconAt = f.player->FindStatus(BuffDebuffType::WEAK)->GetEntity().Screen().WorldPosition();
    f.G().Tap(iconAt.x, iconAt.y);
    ASSERT_TRUE(group->visible);
    EXPECT_EQ(Named(*group, "InfoTitle").front()->PlainText(), "Weak");
}

TEST(FightScreenTest, AHeldCardShowsItsKeywordPanelsUntilItGoesBack) {
    Fight f = Fight::with({"Taste Test", "Taste Test", "Taste Test", "Taste Test"}, {"BlueGeonid"});
    Show(f);
    ASSERT_TRUE(f.Begin());
    const eng::Vec2 at = f.board->hand.front()->motion.CanvasPosition();
    // The pointer goes down and stays there without moving, so the card is held but not dragged
    // toward a target.
    f.G().PointerDown(at.x, at.y);
    f.G().RunFor(0.5);
    std::vector<std::string> shown;
    // Panels can stay in the tree while hidden, so finding one by name does not mean it is shown.
    // Only visible ones are collected here, and after the release each one found must be hidden.
    for (const eng::ScreenObject* panel : Named(eng::E().screens.Root(), "KeywordPanel"))
        if (panel->visible) shown.push_back(panel->FindChild("KeywordTitle")->PlainText());
    EXPECT_EQ(shown, (std::vector<std::string>{"Lick", "Goop"})) << "the keyword, then the one its text names";
    EXPECT_TRUE(FightScreen::instance->Find("AimingLine")->visible);

    f.G().PointerUp(at.x, at.y);
    f.G().RunFrames(3);
    for (const eng::ScreenObject* panel : Named(eng::E().screens.Root(), "KeywordPanel")) EXPECT_FALSE(panel->visible);
    EXPECT_FALSE(FightScreen::instance->Find("AimingLine")->visible);
}

TEST(FightScreenTest, PanelsWriteTheirPlaceholders) {
    // One call of PanelText and the text it must give: x fills {0}, and strength fills {slime}. An
    // empty optional means no strength is known, which differs from a strength of 0.
    struct Case {
        const char* description;
        const char* x;
        std::optional<int> strength;
        const char* shown;
    };
    // With a strength, {slime} and an X right after it are replaced together, so "{slime}X" with 7
    // gives "7" and not "7X". Without one, only the token goes and the X stays. A {slime} with no
    // X behind it still takes the number, and an empty x leaves two spaces where {0} stood.
    const Case cases[] = {
        {"smacks for {slime}X damage.", "", 7, "smacks for 7 damage."},  // a slime's close-up
        {"smacks for {slime}X damage.", "", std::nullopt, "smacks for X damage."},  // a card's keyword panel
        {"Lasts {0} turns.", "3", std::nullopt, "Lasts 3 turns."},
        {"Lasts {0} turns.", "", std::nullopt, "Lasts  turns."},
        {"ends on {slime}", "", 4, "ends on 4"},
    };
    for (const Case& c : cases) EXPECT_EQ(PanelText(c.description, c.x, c.strength), c.shown) << c.description;
}

TEST(FightScreenTest, ASlimeReadsXOnTheCardsKeywordPanelAndItsStrengthInItsCloseUp) {
    Fight f = Fight::with({"Bud Off", "Bud Off", "Bud Off", "Bud Off"}, {"BlueGeonid"},
                          {.playerClass = Card::Class::SLIME});
    Show(f);
    ASSERT_TRUE(f.Begin());
    const eng::Vec2 at = f.board->hand.front()->motion.CanvasPosition();
    f.G().PointerDown(at.x, at.y);
    f.G().RunFor(0.5);
    std::vector<std::string> texts;
    for (const eng::ScreenObject* panel : Named(eng::E().screens.Root(), "KeywordPanel"))
        if (panel->visible) texts.push_back(panel->FindChild("KeywordText")->PlainText());
    // The slime's panel is the second of the two, so the count is asserted before texts[1] is
    // read.
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[1], "At the end of your turn, smacks a random enemy for X damage.");
    f.G().PointerUp(at.x, at.y);
    // The card is let go and a few frames run before it is played, so the held press does not
    // overlap with the play below.
    f.G().RunFrames(3);

    ASSERT_TRUE(f.PlayCard("Bud Off"));
    ASSERT_FALSE(f.player->slimes.empty());
    CharacterBuffDebuff* slime = f.player->slimes.front();
    ASSERT_NE(slime, nullptr);
    const eng::Vec2 iconAt = slime->GetEntity().Screen().WorldPosition();
    ASSERT_TRUE(slime->GetEntity().Screen().EffectivelyVisible()) << "a split slime stands in its slot";
    f.G().Tap(iconAt.x, iconAt.y);
    eng::ScreenObject* group = FightScreen::instance->Find("InfoGroup");
    ASSERT_TRUE(group->visible);
    const std::string text = Named(*group, "InfoText").front()->PlainText();
    // The expected number comes from the fight's own rule for this slime, so the close-up must
    // agree with the damage rule and not with a figure fixed here.
    EXPECT_EQ(text, "At the end of your turn, smacks a random enemy for " + std::to_string(rules::DamageDealt::SlimeStrength(*slime)) +
                        " damage.");
    EXPECT_EQ(text.find('{'), std::string::npos);
}

TEST(FightScreenTest, GiveUpOnTheDeathPopupLosesTheRun) {
    // Curses cannot be played and cost health when discarded: the player dies by turn two.
    Fight f = Fight::with({"Curse", "Curse", "Curse", "Curse"}, {"BlueGeonid"}, {.health = 9});
    Show(f);
    ASSERT_TRUE(f.Begin());
    // At most four turns are tried, and the loop stops as soon as the popup opens. The assertion
    // after it catches a player who survived them all.
    for (int turn = 0; turn < 4 && !f.player->deathPopupOpen; ++turn) {
        f.EndTurn();
        // The wait ends on either outcome, death or the next idle player turn, because after a
        // fatal turn the idle state may not come. The limit of 20 seconds keeps it from running
        // on.
        f.G().RunUntil([&] { return f.player->deathPopupOpen || f.IsPlayerTurnIdle(); }, 20.0);
    }
    ASSERT_TRUE(f.player->deathPopupOpen);
    f.G().RunFrames(30);  // the popup fades in on real time
    const eng::ScreenObject* button = f.E().screens.FindByName("GiveUpButton");
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->EffectivelyVisible());
    EXPECT_NE(f.E().screens.FindByName("ResurrectButton"), nullptr);

    const eng::Vec2 p = button->WorldPosition();
    f.G().Tap(p.x, p.y);
    f.G().RunFrames(2);
    EXPECT_FALSE(f.player->deathPopupOpen);
    EXPECT_TRUE(f.player->isDead);
    // Giving up sets isResurrected too, while the player is dead. The flag alone therefore does
    // not tell that the player came back to life.
    EXPECT_TRUE(f.run.isResurrected);
    const eng::ScreenObject* result = FightScreen::instance->Find("Result");
    EXPECT_TRUE(result->visible);
    EXPECT_EQ(result->PlainText(), "Defeat");
}

TEST(FightScreenTest, TheNextFightDressesThePlayerOnceAndTheCueListenerGoesWithTheScreen) {
    {
        Fight f = Fight::with({"Strike", "Strike", "Strike", "Strike"}, {"BlueGeonid"});
    Show(f);
        ASSERT_TRUE(f.Begin());
        eng::ScreenObject& player = f.player->GetEntity().Screen();
        EXPECT_EQ(Named(player, "Figure").size(), 1u);

        // The board goes and a new one comes, as between two fights; the player stays.
        f.E().world.Destroy(f.board->GetEntity());
        // The end-turn button is an entity apart from the board and is destroyed separately. Get()
        // may return null, so it is checked first.
        if (eng::Entity* button = GameManager::instance->endTurnButton.Get()) f.E().world.Destroy(*button);
        // The screen finds out about the missing board as frames run, and the same goes for the
        // new board below. Without these frames Showing() would still give the old answer.
        f.G().RunFrames(2);
        EXPECT_FALSE(FightScreen::instance->Showing());
        FightSetup::BuildBoardScene(f.E());
        f.G().RunFrames(2);
        EXPECT_TRUE(FightScreen::instance->Showing());
        // The player's screen object outlived the board, so a screen that dressed it again for the
        // new fight would show two figures here.
        EXPECT_EQ(Named(player, "Figure").size(), 1u);
        EXPECT_EQ(Named(player, "HealthBarFill").size(), 1u);
        // Counts who listens for the camera shake on the shared observer manager. That manager is
        // reached through its own instance, so it can still be asked after the engine is closed.
        const auto cueListeners = [] {
            return ObserverManager::GetInstance().ReceiverCount(ObserverManager::Key(fightcues::Cue::CAMERASHAKE));
        };
        EXPECT_EQ(cueListeners(), 1u);
        // This ends the engine while f is still in scope. References taken from it before, such as
        // player, must not be used below this line.
        f.host->CloseEngine();
        EXPECT_EQ(cueListeners(), 0u) << "the fight screen hears the cues only while its engine lives";
        EXPECT_EQ(FightScreen::instance, nullptr);
    }
}

TEST(FightScreenTest, EachCardStandsGrowsFadesAndSpinsAsTheFightMovesIt) {
    Fight f = Fight::with({"Strike", "Strike", "Strike", "Strike", "Strike", "Strike"}, {"BlueGeonid"});
    Show(f);
    // Counts the card checks made, so the test cannot pass by finding no cards to look at.
    int compared = 0;
    // After every frame each card on the board shows the fight's numbers for it.
    auto tick = [&](int frames) {
        // An ASSERT that fails in here leaves only this lambda. The failure is recorded, but the
        // test body goes on after the call.
        for (int i = 0; i < frames; ++i) {
            f.G().Tick();
            BoardManager& board = *BoardManager::instance;
            CardView& view = FightScreen::instance->Cards();
            const eng::ScreenTree& tree = f.E().screens;
            using C = CardObject::Container;
            for (CardObject* c : CardObject::AllCards()) {
                // A card in no container has no place on the board, so there is nothing on the
                // screen to compare it with.
                if (c->container == C::NONE) continue;
                const eng::ScreenObject* so = view.ObjectOf(*c, tree);
                ASSERT_NE(so, nullptr) << c->card.name << " has an object once the view has seen it";
                EXPECT_EQ(so->Parent(), view.ContainerObject(c->container, tree)) << c->card.name;
                // The card's object is a child of its container, so its world position is
                // compared: the container's own offset must be allowed for when the card is
                // placed.
                EXPECT_EQ(so->WorldPosition(), c->motion.CanvasPosition()) << c->card.name;
                if (c->currentState != CardObject::State::READYTOPLAY) {  // an aimed card is drawn smaller
                    EXPECT_EQ(so->scale, c->motion.scale.Shown()) << c->card.name;
                }
                // Alpha and turn are single numbers held in the x part of an animated vector.
                EXPECT_EQ(so->color.a, c->motion.alpha.Shown().x) << c->card.name;
                EXPECT_EQ(so->rotation, c->motion.turn.Shown().x) << c->card.name;
                EXPECT_EQ(so->touchable, c->currentState == CardObject::State::INHAND) << c->card.name;
                ++compared;
            }
            // Each container stacks its cards in the fight's order: the hand by slot, the others
            // as the cards came in (the last on top).
            for (const C kind : {C::HAND, C::PLAYED, C::DISCARD}) {
                const eng::ScreenObject* container = view.ContainerObject(kind, tree);
                ASSERT_NE(container, nullptr);
                std::vector<const CardObject*> stacked;
                for (const eng::ScreenObject* child : container->Children()) stacked.push_back(view.CardOf(*child));
                std::vector<const CardObject*> ordered;
                if (kind == C::HAND) {
                    // The hand is compared with laidOut, the order of its slots, and not with the
                    // order in which the cards entered.
                    ordered.assign(board.laidOut.begin(), board.laidOut.end());
                } else {
                    for (const CardObject* c : CardObject::AllCards())
                        if (c->container == kind) ordered.push_back(c);
                    // AllCards is not ordered by container, so the cards are sorted by
                    // containerEntry, lowest first, which puts the latest on top. The stable sort
                    // keeps cards with equal entries in AllCards order.
                    std::stable_sort(ordered.begin(), ordered.end(), [](const CardObject* a, const CardObject* b) {
                        return a->containerEntry < b->containerEntry;
                    });
                }
                EXPECT_EQ(stacked, ordered);
            }
        }
    };
    f.host->StartFight();
    // The fight is started through the host and stepped by tick, so the frames of the first deal
    // are checked as well. It gives up after 600 frames.
    for (int i = 0; i < 600 && !f.IsPlayerTurnIdle(); ++i) tick(1);
    ASSERT_TRUE(f.IsPlayerTurnIdle());
    CardObject* card = f.HandCard("Strike");
    ASSERT_NE(card, nullptr);
    const eng::Vec2 from = card->motion.CanvasPosition();
    // This only queues the drag; the pointer moves during the frames that tick runs next. The drop
    // point is in line with the enemy's slot.
    f.G().QueueDrag(from.x, from.y, f.enemies[0]->slot.centre.x, 700.0f, 6);
    tick(60);  // held, aimed, played, spun off to the discard pile; the hand closes up
    // Each card on the board adds one per frame, so four cards over 51 frames make 204 and already
    // pass.
    EXPECT_GT(compared, 200);
}

TEST(FightScreenTest, AHeadlessFightMakesNoScreenObjectForItsCards) {
    // With no view the cards are the fight's data alone: drawn, held, played and discarded,
    // none of them, nor their containers, is ever given a screen object.
    Fight f = Fight::with({"Strike", "Strike", "Strike", "Strike", "Strike", "Strike"}, {"BlueGeonid"});
    size_t cardsSeen = 0;
    auto noCardObjects = [&] {
        for (const CardObject* c : CardObject::AllCards()) {
            // ScreenIfAny can answer null and so shows that no object exists. Screen() returns a
            // reference and cannot be used to ask that.
            EXPECT_EQ(c->GetEntity().ScreenIfAny(), nullptr) << c->card.name;
            ++cardsSeen;
        }
        for (const char* container : {"HandArea", "PlayedCardContainer", "DiscardContainer"})
            EXPECT_EQ(f.E().screens.FindByName(container), nullptr) << container;
    };
    ASSERT_TRUE(f.Begin());
    noCardObjects();
    CardObject* card = f.HandCard("Strike");
    ASSERT_NE(card, nullptr);
    const int healthBefore = f.enemies[0]->currentHealth;
    // The position comes from the card's motion, which is part of the fight's data, so dragging a
    // card works without anything drawn.
    const eng::Vec2 from = card->motion.CanvasPosition();
    f.G().QueueDrag(from.x, from.y, f.enemies[0]->slot.centre.x, 700.0f, 6);
    for (int i = 0; i < 60; ++i) {
        f.G().Tick();
        noCardObjects();
    }
    EXPECT_LT(f.enemies[0]->currentHealth, healthBefore) << "the card was played";
    // The check runs once after the deal and once in each of the 60 frames. With just one card
    // present each time that makes 61, so the null checks above did have cards to look at.
    EXPECT_GT(cardsSeen, 60u);
}

// A run played with the mouse in a real window (software renderer; ./test runs it under a
// virtual X server): every press is a synthetic mouse event through SDL, as a person's clicks
// are. From the main menu's new run to the map, a node, the fight (each turn: the first card
// that can be played dragged onto the first enemy, else the end-turn button), the rewards
// (each entry, then the card RunChoices takes), back to the map, and on through act 1 until
// four fights are won (about half the act: the whole act takes minutes of software drawing),
// its boss is beaten, the player dies or the frame budget runs out. The window's own
// screenshot key saves the map at each step to screenshots/map/ and the rewards of the first
// fights to screenshots/rewards/.
#if defined(CARDMIRE_WITH_WINDOW)

#include "app/GameBoot.h"
#include "app/GameHost.h"
#include "app/RunChoices.h"
#include "app/WindowApp.h"
#include "core/GameSession.h"
#include "core/SaveLoadManager.h"
#include "fight/BoardManager.h"
#include "fight/CardObject.h"
#include "fight/DeckManager.h"
#include "fight/Enemy.h"
#include "fight/GameManager.h"
#include "fight/PlayerManager.h"
#include "presentation/FightScreen.h"
#include "presentation/sdl/SyntheticEvents.h"
#include "run/LootManager.h"
#include "run/MapManager.h"
#include "run/MasterManager.h"
#include "run/PlaceholderScreens.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <set>

namespace {

namespace fs = std::filesystem;
using State = MasterManager::State;

// Counted wins alone don't end the test. The stop check in onFrame also wants the flow back in
// State::MAP, so the last win's rewards are still played through.
constexpr int kFightsToWin = 4;

// The mouse, one event per frame.
struct Mouse {
    // Queued input as closures, run one per frame from the front. The decision code in onFrame
    // runs just when this is empty, so whatever is queued must be enough for the game to react
    // before the next choice. An empty closure is an idle frame.
    std::deque<std::function<void()>> steps;
    // Press and release fall on separate frames, then four idle ones: six frames before the next
    // decision. The position is copied when the click is queued, so a target that moves afterwards
    // is missed.
    void Click(eng::Vec2 at) {
        steps.push_back([at] { synthetic::MouseDown(at); });
        steps.push_back([at] { synthetic::MouseUp(at); });
        Wait(4);
    }
    // Takes 14 frames: press, six moves, release, six idle. The moves are even steps that end on
    // the target: a drag from x = 100 to x = 700 moves to 200, 300, 400, 500, 600 and 700.
    void DragTo(eng::Vec2 from, eng::Vec2 to) {
        steps.push_back([from] { synthetic::MouseDown(from); });
        for (int i = 1; i <= 6; ++i) {
            const eng::Vec2 p{from.x + (to.x - from.x) * static_cast<float>(i) / 6.0f,
                              from.y + (to.y - from.y) * static_cast<float>(i) / 6.0f};
            steps.push_back([p] { synthetic::MouseMove(p, true); });
        }
        steps.push_back([to] { synthetic::MouseUp(to); });
        Wait(6);
    }
    void Wait(int frames) {
        for (int i = 0; i < frames; ++i) steps.push_back([] {});
    }
    bool Busy() const { return !steps.empty(); }
    // Call only while Busy(), because front() on an empty deque is undefined. The closure is taken
    // off the queue before it runs.
    void Step() {
        auto s = std::move(steps.front());
        steps.pop_front();
        s();
    }
};

eng::Vec2 At(eng::Entity& e) { return e.Screen().WorldPosition(); }

// True only in a settled moment of the player's turn: nothing queued, locked, tweening or moving.
// A card position read earlier could be out of date by the time the queued press reaches it. The
// pointer checks come first, so outside a fight this is false and nothing is dereferenced.
bool PlayersMove(eng::Engine& engine) {
    const BoardManager* board = BoardManager::instance;
    const GameManager* gm = GameManager::instance;
    const PlayerManager* player = PlayerManager::instance;
    return board && gm && player && !player->isDead && gm->currentState == GameState::PLAYERTURN &&
           board->currentState == BoardState::WAITING && board->effectQueue.empty() && Session().lockCount == 0 &&
           !gm->turnEnded && !engine.tweens.AnyRunning() && !BoardManager::AnythingMoving();
}

}  // namespace

TEST(RunWindowTest, APersonsClicksGoFromTheMenuAcrossTheMapFightsAndRewardsOfActOne) {
    if (!DisplayAvailable()) GTEST_SKIP() << "no display: run under xvfb-run -a -s \"-screen 0 1080x1920x24\"";
    GameHost host({.assets = CARDMIRE_TEST_ASSETS, .seed = 2});
    host.Boot();
    eng::Engine& engine = host.Engine();
    FightScreen::Install(engine);

    const fs::path shots = fs::current_path() / "screenshots";
    const fs::path raw = shots / "run-raw";
    std::error_code ec;
    // Old files must go first: the loop at the end finds screenshots by number, and a leftover
    // cardmire-1.png could pass for a new one.
    fs::remove_all(raw, ec);
    fs::create_directories(raw, ec);
    fs::create_directories(shots / "map", ec);
    fs::create_directories(shots / "rewards", ec);
    std::vector<fs::path> names;  // where the i-th screenshot goes
    Mouse mouse;
    // The one place that presses the screenshot key, so names stays in step with the window's
    // numbering: the first path pushed belongs to cardmire-1.png, the second to cardmire-2.png. A
    // key press made elsewhere would shift every later name.
    auto shoot = [&](const fs::path& where) {
        names.push_back(where);
        mouse.steps.push_back([] { synthetic::KeyPress(synthetic::KeyF12()); });
        mouse.Wait(3);
    };

    int frame = 0, fightsWon = 0, turnsPlayed = 0, rewardShots = 0;
    std::set<std::pair<int, int>> mapsShown;  // (act, step)
    bool runStarted = false, sawFight = false, sawRewards = false, backOnMapAfterRewards = false, done = false;
    // The GameManager whose win was already counted. ENDOFCOMBAT can last many frames, and this
    // keeps them to one win.
    const GameManager* wonFight = nullptr;
    WindowOptions options;
    options.width = 1080;
    options.height = 1920;
    options.softwareRenderer = true;
    options.vsync = false;
    options.screenshotDir = raw;
    options.maxFrames = 30000;
    options.title = "Cardmire run window test";
    options.onFrame = [&] {
        ++frame;
        // Queued input uses up the frame, so no new choice is made halfway through a click or
        // drag.
        if (mouse.Busy()) {
            mouse.Step();
            return;
        }
        // Must follow the queue check: the idle frames and the Quit queued when done was set still
        // have to be delivered.
        if (done) return;
        MasterManager* flow = MasterManager::instance;
        SaveLoadManager* saves = SaveLoadManager::instance;
        if (!flow || flow->IsBusy() || Session().lockCount != 0) return;
        const GameData* run = saves && saves->gameData ? &*saves->gameData : nullptr;
        if (run) runStarted = true;
        // A missing run means the end only after one has been seen. On the main menu, before the
        // new run, it is also missing.
        const bool runOver = runStarted && !run;
        const bool enough = fightsWon >= kFightsToWin && flow->currentState == State::MAP;
        // currentAct counts from 0, so 1 or more means the second act has been reached.
        if (enough || runOver || (run && run->currentAct >= 1) ||
            (PlayerManager::instance && PlayerManager::instance->isDead)) {
            done = true;
            mouse.Wait(10);
            mouse.steps.push_back([] { synthetic::Quit(); });
            return;
        }
        LootManager* loot = LootManager::instance;
        switch (flow->currentState) {
            case State::MAINMENU:
                if (eng::Entity* b = PlaceholderScreens::FindButton(engine, GameBoot::NewRunLabel(Card::Class::KOBOLD)))
                    mouse.Click(At(*b));
                return;
            case State::MAP: {
                if (loot && !loot->isBlocked) break;  // a treasure's rewards: below
                MapManager* map = MapManager::instance;
                if (!map || !run) return;
                // Rewards seen before the first win, such as a treasure's, don't count as a return
                // from a fight.
                if (sawRewards && fightsWon > 0) backOnMapAfterRewards = true;
                // The insert succeeds once for each act and step, so each map step is saved once,
                // before its node is clicked. Act 0, step 0 becomes run-act1-step1.png. The node
                // is chosen on a later frame, when the screenshot's steps have run.
                if (mapsShown.insert({run->currentAct, run->mapStateData.currentStep}).second) {
                    shoot(shots / "map" / ("run-act" + std::to_string(run->currentAct + 1) + "-step" +
                                           std::to_string(run->mapStateData.currentStep + 1) + ".png"));
                    return;
                }
                std::vector<MapButton::MapNodeType> nodes;
                for (MapButton* b : map->mapButtons)
                    if (b->Shown()) nodes.push_back(b->currentmapNodeType());
                // With no player the health passed on is 1 of 1, that is, full.
                const PlayerManager* p = PlayerManager::instance;
                const int pick = RunChoices::PickNode(nodes, p ? p->currentHealth : 1, p ? p->baseMaxHealth : 1);
                if (pick >= 0) mouse.Click(At(map->mapButtons[static_cast<size_t>(pick)]->GetEntity()));
                return;
            }
            // Nothing is chosen on these screens; the run just goes back to the map. If the button
            // isn't there yet, the next frame looks again.
            case State::EVENT:
            case State::REST:
            case State::SHOP:
            case State::TREASURE:
                if (eng::Entity* b = PlaceholderScreens::FindButton(engine, "Back to the Map")) mouse.Click(At(*b));
                return;
            default: break;
        }
        // Checked before the fight code, so an open reward overlay is dealt with first even while
        // the flow is still in ENCOUNTER.
        if (loot && !loot->isBlocked) {
            sawRewards = true;
            if (loot->isPickingReward) {
                // Neither the screenshot nor the click is queued until the touch guard has passed,
                // with 0.2 s to spare.
                if (engine.clock.time - loot->lootOpenTime <= LootManager::kTouchGuardSeconds + 0.2) return;
                // Card and entry screenshots share this limit of four. The click below is queued
                // behind the screenshot, so the picture shows the choice before it is made.
                if (rewardShots < 4) {
                    ++rewardShots;
                    shoot(shots / "rewards" / ("run-fight" + std::to_string(fightsWon) + "-cards.png"));
                    mouse.Wait(1);
                }
                // Relics come first when there are any. Otherwise PickCard's slot gives the name,
                // slot 1 being Loot:Card1, and no slot means Loot:Skip.
                std::string target = "Loot:Relic0";
                if (loot->relicSlots.empty()) {
                    const auto slot = RunChoices::PickCard(loot->cardSlots, DeckManager::BaseLibrary(), loot->skipAllowed);
                    target = slot ? "Loot:Card" + std::to_string(*slot) : "Loot:Skip";
                }
                if (eng::Entity* e = engine.world.FindByName(target)) mouse.Click(At(*e));
            } else if (!loot->entries.empty()) {
                if (rewardShots < 4 && loot->entries.size() == static_cast<size_t>(loot->rewardCount)) {
                    ++rewardShots;
                    shoot(shots / "rewards" / ("run-fight" + std::to_string(fightsWon) + "-entries.png"));
                }
                // Entries are named by their id, not by their place in the list. Taking the front
                // one each time works through them all.
                if (eng::Entity* e = engine.world.FindByName("Loot:Entry" + std::to_string(loot->entries.front().id)))
                    mouse.Click(At(*e));
            }
            return;
        }
        if (flow->currentState != State::ENCOUNTER) return;
        GameManager* gm = GameManager::instance;
        // Has to come before PlayersMove, which is false outside PLAYERTURN and would end the
        // frame before the win was counted.
        if (gm && gm->currentState == GameState::ENDOFCOMBAT && wonFight != gm) {
            wonFight = gm;
            ++fightsWon;
        }
        if (!PlayersMove(engine)) return;
        if (!sawFight) {
            sawFight = true;
            shoot(shots / "map" / "run-first-fight.png");
            return;
        }
        BoardManager& board = *BoardManager::instance;
        // One card per decision: after a drag the hand, the enemies and what can be played may all
        // have changed, so the search starts again from the first card.
        for (CardObject* c : board.hand) {
            if (c->currentState != CardObject::State::INHAND || !c->CanBePlayed(false) || board.enemyList.empty()) continue;
            const eng::Vec2 enemy = At(board.enemyList.front()->GetEntity());
            mouse.DragTo(c->motion.CanvasPosition(), {enemy.x, 700.0f});
            return;
        }
        // Reached only when no card in hand could be dragged. gm isn't null here, because
        // PlayersMove has just checked the same instance.
        if (eng::Entity* end = gm->endTurnButton.Get()) {
            ++turnsPlayed;
            mouse.Click(At(*end));
        }
    };
    ASSERT_EQ(RunWindowed(host.Game(), options), 0);
    // Screenshot i + 1 goes to names[i]. The size limit only tells a drawn picture from a nearly
    // empty file; the content isn't compared. The moves must be finished before raw is removed
    // below.
    for (size_t i = 0; i < names.size(); ++i) {
        const fs::path shot = raw / ("cardmire-" + std::to_string(i + 1) + ".png");
        ASSERT_TRUE(fs::exists(shot)) << shot;
        EXPECT_GT(fs::file_size(shot, ec), 10000u);
        fs::rename(shot, names[i], ec);
        EXPECT_FALSE(ec) << ec.message();
    }
    fs::remove_all(raw, ec);
    EXPECT_TRUE(sawFight);
    EXPECT_GE(fightsWon, 1) << "turns played: " << turnsPlayed;
    EXPECT_TRUE(sawRewards);
    EXPECT_TRUE(backOnMapAfterRewards) << "the rewards led back to the map";
    EXPECT_GE(mapsShown.size(), 3u);
    std::printf("run window test: %d frames, %d fights won, %zu map steps seen, %d end turns, act 1 %s\n", frame,
                fightsWon, mapsShown.size(), turnsPlayed, done ? "ended (boss, death or act 2)" : "not finished");
}

#endif

// Recordings across the window and headless: a bot fight recorded headless (the clock jumping
// over idle frames) and replayed in a real window (every tick stepped from real time, the
// fight screen drawing, the mouse ignored) ends with the same event-log hash; and a person's
// clicks in the window, recorded, replay headless to the hash the window ended with.
// ./test runs them under a virtual X server.
#if defined(CARDMIRE_WITH_WINDOW)

#include "app/AppOptions.h"
#include "app/Autoplay.h"
#include "app/ContentHash.h"
#include "app/EventLogHash.h"
#include "app/ReplayFile.h"
#include "app/ReplayPlayer.h"
#include "app/ReplayRecorder.h"
#include "app/WindowApp.h"
#include "core/GameSession.h"
#include "fight/BoardManager.h"
#include "fight/CardObject.h"
#include "fight/Enemy.h"
#include "fight/GameManager.h"
#include "fight/PlayerManager.h"
#include "presentation/sdl/SyntheticEvents.h"
#include "run/MapManager.h"
#include "run/MasterManager.h"
#include "run/PlaceholderScreens.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <sstream>

// Passes recordings through a replay file in the temp folder and judges the playback by
// PlayReplay's exit status and the hash printed in its output. The first test takes the expected
// hash from the fight's own result, the second from the file that was written. The second also
// plays the person: a per-frame callback waits for the main menu, the map and the fight in turn
// and queues mouse events, which it sends one a frame until the last step closes the window.
TEST(ReplayWindowTest, AHeadlessFightReplayedInTheWindowEndsWithTheSameHash) {
    if (!DisplayAvailable()) GTEST_SKIP() << "no display: run under xvfb-run -a -s \"-screen 0 1080x1920x24\"";
    namespace fs = std::filesystem;
    ReplayRecorder recorder;
    AutoplayOptions options;
    options.assets = CARDMIRE_TEST_ASSETS;
    options.record = &recorder;
    const FightResult fight = PlayOneFight(options, 5, "SLIME", "Act1_2");
    ASSERT_EQ(fight.result, "WIN") << fight.Line();
    Replay replay = recorder.Recorded();
    // Set between recording and writing, from the same assets folder the playback gets.
    replay.content = HashText(ContentHash(options.assets));
    const fs::path file = fs::temp_directory_path() / ("cardmire-replay-window-" + std::to_string(::getpid()) + ".json");
    // The returned text is empty on success.
    ASSERT_EQ(WriteReplayFile(replay, file), "");

    ::setenv("CARDMIRE_SOFTWARE_RENDER", "1", 1);
    AppOptions app;
    app.assets = options.assets;
    app.replay = file;
    std::ostringstream out, err;
    const int status = PlayReplay(app, /*windowed=*/true, out, err);
    ::unsetenv("CARDMIRE_SOFTWARE_RENDER");
    fs::remove(file);
    EXPECT_EQ(status, 0) << out.str() << err.str();
    // Without this check, a playback that ran headless could match the hash and pass.
    EXPECT_NE(out.str().find("(window)"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("the event log matches the recording (hash " + HashText(fight.eventHash) + ")"),
              std::string::npos)
        << out.str();
}

TEST(ReplayWindowTest, APersonsClicksRecordedInTheWindowReplayHeadlessToTheSameHash) {
    if (!DisplayAvailable()) GTEST_SKIP() << "no display: run under xvfb-run -a -s \"-screen 0 1080x1920x24\"";
    namespace fs = std::filesystem;
    using State = MasterManager::State;
    const fs::path file = fs::temp_directory_path() / ("cardmire-replay-person-" + std::to_string(::getpid()) + ".json");
    AppOptions app;
    app.assets = CARDMIRE_TEST_ASSETS;
    app.seed = 4;
    app.record = file;

    // The mouse, one event a frame: the new run, the map's first node, one card dragged onto the
    // first enemy, then the window is closed.
    std::deque<std::function<void()>> steps;
    // Down and up are two steps, so they fall on different frames; the point is copied, because
    // the steps run after this call has returned.
    auto click = [&](eng::Vec2 at) {
        steps.push_back([at] { synthetic::MouseDown(at); });
        steps.push_back([at] { synthetic::MouseUp(at); });
    };
    // False while no MasterManager exists yet, so it can be asked from the first frame on.
    auto settled = [](State state) {
        const MasterManager* m = MasterManager::instance;
        return m && m->currentState == state && !m->IsBusy() && Session().lockCount == 0;
    };
    // 0 waits for the main menu, 1 for the map, 2 for the fight; 3 means that all input is queued.
    int stage = 0;
    WindowOptions window;
    window.width = 540;
    window.height = 960;
    window.softwareRenderer = true;
    window.vsync = false;
    // Ends the run if a stage never comes, and the stage check below then fails.
    window.maxFrames = 20000;
    window.onFrame = [&] {
        // Queued steps go first, and the return leaves the stages alone until the queue is empty.
        if (!steps.empty()) {
            auto step = std::move(steps.front());
            steps.pop_front();
            step();
            return;
        }
        eng::Engine& engine = eng::Engine::Current();
        if (stage == 0 && settled(State::MAINMENU)) {
            if (eng::Entity* b = PlaceholderScreens::FindButton(engine, "New Run: Slime")) click(b->Screen().WorldPosition());
            // Moves on once the click is queued, so later frames don't queue it again.
            ++stage;
        } else if (stage == 1 && settled(State::MAP) && MapManager::instance) {
            click(MapManager::instance->mapButtons[0]->GetEntity().Screen().WorldPosition());
            ++stage;
        } else if (stage == 2 && settled(State::ENCOUNTER) && BoardManager::instance && GameManager::instance &&
                   GameManager::instance->currentState == GameState::PLAYERTURN &&
                   BoardManager::instance->currentState == BoardState::WAITING && !BoardManager::AnythingMoving() &&
                   !BoardManager::instance->hand.empty() && !BoardManager::instance->enemyList.empty()) {
            // Both ends are read only now that nothing is moving; the target takes its x from the
            // enemy and a fixed y of 700.
            const eng::Vec2 from = BoardManager::instance->hand.front()->motion.CanvasPosition();
            const eng::Vec2 to{BoardManager::instance->enemyList.front()->GetEntity().Screen().WorldPosition().x, 700.0f};
            steps.push_back([from] { synthetic::MouseDown(from); });
            // Six even moves, one a frame: from x = 300 to 600 they give 350, 400 and so on, the
            // last landing on the target itself.
            for (int i = 1; i <= 6; ++i)
                steps.push_back([from, to, i] {
                    synthetic::MouseMove({from.x + (to.x - from.x) * static_cast<float>(i) / 6.0f,
                                          from.y + (to.y - from.y) * static_cast<float>(i) / 6.0f});
                });
            steps.push_back([to] { synthetic::MouseUp(to); });
            for (int i = 0; i < 90; ++i) steps.push_back([] {});  // the card's lines play out
            // Each step takes a frame of its own, so the 90 empty ones hold the quit back that
            // long.
            steps.push_back([] { synthetic::Quit(); });
            ++stage;
        }
    };
    std::ostringstream out, err;
    ASSERT_EQ(RecordWindowGame(app, out, err, window), 0) << out.str() << err.str();
    EXPECT_EQ(stage, 3) << "the clicks reached the fight";
    const ReplayRead read = ReadReplayFile(file);
    // The replay is dereferenced below, so a failed read has to stop the test here.
    ASSERT_TRUE(read.replay) << read.error;
    EXPECT_EQ(read.replay->mode, "game");
    // Two clicks make 4 events and the drag 1 + 6 + 1 = 8, together 12.
    EXPECT_GE(read.replay->inputs.size(), 12u) << "two clicks and a drag";

    AppOptions replay;
    // The seed isn't passed on, so the playback has to work from the file and the assets alone.
    replay.assets = app.assets;
    replay.replay = file;
    std::ostringstream replayOut, replayErr;
    const int status = PlayReplay(replay, /*windowed=*/false, replayOut, replayErr);
    fs::remove(file);
    EXPECT_EQ(status, 0) << replayOut.str() << replayErr.str();
    EXPECT_NE(replayOut.str().find("the event log matches the recording (hash " + HashText(read.replay->eventHash) + ")"),
              std::string::npos)
        << replayOut.str();
}

#endif

// A bot fight recorded headless (the clock jumping over idle frames) and replayed in a real
// window (every tick stepped from real time, the fight screen drawing, the mouse ignored) ends
// with the same event-log hash. ./test runs it under a virtual X server.
#if defined(CARDMIRE_WITH_WINDOW)

#include "app/AppOptions.h"
#include "app/Autoplay.h"
#include "app/ContentHash.h"
#include "app/EventLogHash.h"
#include "app/ReplayFile.h"
#include "app/ReplayPlayer.h"
#include "app/ReplayRecorder.h"
#include "app/WindowApp.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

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
    replay.content = HashText(ContentHash(options.assets));
    const fs::path file = fs::temp_directory_path() / ("cardmire-replay-window-" + std::to_string(::getpid()) + ".json");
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
    EXPECT_NE(out.str().find("(window)"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("the event log matches the recording (hash " + HashText(fight.eventHash) + ")"),
              std::string::npos)
        << out.str();
}

#endif

// The map in a real window (software renderer, needs a display; ./test runs it under a virtual
// X server): act 2, step 8 of a map seed whose step offers all three nodes (elite, event, shop), then
// a screenshot with the window's own key. The picture stays under <test working directory>/
// screenshots/map/map-1-three-nodes.png.
#if defined(CARDMIRE_WITH_WINDOW)

#include "app/GameHost.h"
#include "app/WindowApp.h"
#include "core/GameSession.h"
#include "core/RunData.h"
#include "engine/Game.h"
#include "presentation/sdl/SyntheticEvents.h"
#include "run/FightSetup.h"
#include "run/MapManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

TEST(MapWindowTest, ThreeNodesWithTheirIconsAndTheCounters) {
    if (!DisplayAvailable()) GTEST_SKIP() << "no display: run under xvfb-run -a -s \"-screen 0 1080x1920x24\"";
    GameHost host({.assets = CARDMIRE_TEST_ASSETS});
    FightSetup::LoadContent(host.Engine());
    GameData run;
    run.currentAct = 1;
    run.mapStateData.currentStep = 8;
    const std::vector<MapButton::MapNodeType> three = {MapButton::MapNodeType::ELITEFIGHT,
                                                       MapButton::MapNodeType::RANDOMEVENT, MapButton::MapNodeType::SHOP};
    for (int seed = 0; seed < 10000 && MapManager::DecideNodeTypes(run) != three; ++seed) run.mapStateData.seed = seed;
    RunData::SetCurrent(&run);
    MapManager& map = CreateMapManager("MapScene");
    ASSERT_TRUE(map.mapButtons[2]->Shown());

    const fs::path shots = fs::current_path() / "screenshots" / "map";
    std::error_code ec;
    fs::create_directories(shots, ec);
    fs::remove(shots / "cardmire-1.png", ec);
    WindowOptions options;
    options.width = 1080;
    options.height = 1920;
    options.softwareRenderer = true;
    options.vsync = false;
    options.screenshotDir = shots;
    options.maxFrames = 600;
    options.title = "Cardmire map window test";
    int frames = 0;
    options.onFrame = [&] {
        ++frames;
        if (frames == 20) synthetic::KeyPress(synthetic::KeyF12());
        if (frames == 30) synthetic::Quit();
    };
    ASSERT_EQ(RunWindowed(host.Game(), options), 0);
    const fs::path shot = shots / "cardmire-1.png";
    ASSERT_TRUE(fs::exists(shot));
    EXPECT_GT(fs::file_size(shot, ec), 10000u);
    fs::rename(shot, shots / "map-1-three-nodes.png", ec);
    EXPECT_FALSE(ec) << ec.message();
    RunData::SetCurrent(nullptr);
}

#endif

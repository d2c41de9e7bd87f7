#include "app/AppMain.h"

#include "engine/Game.h"
#include "engine/Log.h"

#include <system_error>

int RunApp(const AppOptions& options) {
    std::error_code ec;
    std::filesystem::create_directories(options.dataDir, ec);
    eng::InitLogging(ec ? std::filesystem::path{} : options.dataDir);
    eng::LogInfo("Cardmire starting: assets {}, data {}{}", options.assets.string(), options.dataDir.string(),
                 options.headless ? ", headless" : "");
    eng::Game game({.assets = options.assets, .dataDir = options.dataDir});
    game.RunFrames(3);
    eng::LogInfo("Cardmire stopped after {} frames", game.framesRun);
    return 0;
}

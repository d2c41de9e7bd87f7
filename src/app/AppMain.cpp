#include "app/AppMain.h"

#include "app/Autoplay.h"
#include "app/DevFight.h"
#include "engine/Game.h"
#include "engine/Log.h"

#include <iostream>
#include <system_error>

int RunApp(const AppOptions& options) {
    std::error_code ec;
    std::filesystem::create_directories(options.dataDir, ec);
    eng::InitLogging(ec ? std::filesystem::path{} : options.dataDir, /*quietStderr=*/options.autoplay);
    eng::LogInfo("Cardmire starting: assets {}, data {}{}", options.assets.string(), options.dataDir.string(),
                 options.headless ? ", headless" : "");
    if (options.autoplay) {
        AutoplayOptions a;
        a.assets = options.assets;
        Bot::ParsePolicy(options.policy, a.policy);
        a.seed = options.seed.value_or(1);
        a.fights = options.fights;
        a.playerClass = options.playerClass;
        a.encounter = options.encounter;
        a.check = options.check;
        const AutoplaySummary sum = RunAutoplay(a, std::cout);
        return sum.failures == 0 ? 0 : 1;
    }
    if (!options.fight.empty()) return RunDevFight(options);
    eng::Game game({.assets = options.assets, .dataDir = options.dataDir});
    game.RunFrames(3);
    eng::LogInfo("Cardmire stopped after {} frames", game.framesRun);
    return 0;
}

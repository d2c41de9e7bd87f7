/*
 * Carries out one parsed command line and turns the outcome into an exit status. The data folder
 * comes first because the log is opened in it, and the boot check comes before any mode starts.
 * The modes are then tried in a fixed order: replay, bot play, a single fight, a recorded window
 * game, and last the ordinary game, headless or in a window. Each returns from its own branch, so
 * an earlier one wins when several are set.
 */
#include "app/AppMain.h"

#include "app/Autoplay.h"
#include "app/BootCheck.h"
#include "app/DevFight.h"
#include "app/GameBoot.h"
#include "app/GameHost.h"
#include "app/ParallelSeeds.h"
#include "app/ContentHash.h"
#include "app/EventLogHash.h"
#include "app/ReplayPlayer.h"
#include "app/ReplayRecorder.h"
#include "app/RunAutoplay.h"
#include "app/WindowApp.h"
#include "engine/Game.h"
#include "engine/Log.h"
#include "run/MasterManager.h"

#include <iostream>
#include <system_error>

int RunApp(const AppOptions& options) {
    std::error_code ec;
    // With an error code this call does not throw, and a folder that already exists is no error.
    // On failure the log gets an empty path instead of the folder.
    std::filesystem::create_directories(options.dataDir, ec);
    // The bot's games log thousands of lines a second: they are written out in blocks (see Log.h).
    eng::InitLogging(ec ? std::filesystem::path{} : options.dataDir,
                     /*quietStderr=*/options.autoplay || !options.replay.empty(),
                     options.autoplay ? eng::LogFlush::Buffered : eng::LogFlush::EveryLine);
    // Nothing runs until the request is known to be possible: the message goes to the terminal
    // plainly, and to the log file.
    if (const std::string refusal = BootCheck::Refusal(options); !refusal.empty()) {
        std::cerr << refusal;
        // Only the first line of the refusal is logged; without a line break, find gives npos and
        // substr keeps the whole text.
        eng::LogDebug("refused: {}", refusal.substr(0, refusal.find('\n')));
        return kExitCannotDo;
    }
    eng::LogInfo("Cardmire starting: assets {}, data {}{}", options.assets.string(), options.dataDir.string(),
                 options.headless ? ", headless" : "");
    if (!options.replay.empty()) return PlayReplay(options, !options.headless && DisplayAvailable(), std::cout, std::cerr);
    if (options.autoplay) {
        AutoplayOptions a;
        a.assets = options.assets;
        Bot::ParsePolicy(options.policy, a.policy);
        // Without --seed the bot starts from 1, so repeating a plain command asks for the same
        // seeds.
        a.seed = options.seed.value_or(1);
        a.fights = options.fights;
        a.playerClass = options.playerClass;
        a.encounter = options.encounter;
        a.check = options.check;
        a.clockJump = !options.everyTick;
        a.coverage = options.coverage;
        a.fixtures = options.fixtures;
        a.difficulty = options.difficulty;
        a.jobs = options.jobs.value_or(ParallelSeeds::DefaultJobs());
        ReplayRecorder recorder;
        // The options hold only a pointer, so the recorder must outlive the play call below.
        if (!options.record.empty()) a.record = &recorder;
        // A run count above 0 takes precedence over the number of fights.
        const bool played = options.runs > 0 ? RunWholeRuns(a, options.runs, std::cout).failures == 0
                                              : RunAutoplay(a, std::cout).failures == 0;
        // The recording is written even when the play had failures; the status returned at the end
        // still reports them.
        if (!options.record.empty()) {
            if (!recorder.Finished()) {
                std::cerr << "cardmire: --record " << options.record.string() << ": nothing was played to record\n";
                return kExitFailed;
            }
            Replay& replay = recorder.Recorded();
            // The hash of the content goes in before the write, so that the file carries it.
            replay.content = HashText(ContentHash(options.assets));
            if (const std::string why = WriteReplayFile(replay, options.record); !why.empty()) {
                std::cerr << "cardmire: --record " << options.record.string() << ": " << why << "\n";
                return kExitFailed;
            }
            std::cout << "recorded " << options.record.string() << ": " << replay.inputs.size() << " inputs, "
                      << replay.endTick << " ticks, hash " << HashText(replay.eventHash) << "\n";
        }
        return played ? kExitDone : kExitFailed;
    }
    if (!options.fight.empty()) return RunDevFight(options);
    if (!options.record.empty()) return RecordWindowGame(options, std::cout, std::cerr);

    // Headless, the clock jumps and nothing is drawn; with a window, both are the other way round.
    GameHost host({.assets = options.assets, .dataDir = options.dataDir, .seed = options.seed,
                   .clockJump = options.headless, .drawn = !options.headless});
    host.Boot();
    eng::Game& game = host.Game();
    if (options.headless) {
        // Without a window nobody can press anything: boot to the main menu and stop there.
        const bool reached = GameBoot::RunUntilSettled(game, static_cast<int>(MasterManager::State::MAINMENU), 60.0);
        eng::LogInfo("Cardmire headless: {} after {} frames", reached ? "main menu reached" : "main menu NOT reached",
                     game.framesRun);
        return reached ? kExitDone : kExitFailed;
    }
    WindowOptions window;
    window.title = "Cardmire";
    window.screenshotDir = options.dataDir / "screenshots";  // F12
    const int rc = RunGameWindow(game, options.assets, window);
    eng::LogInfo("Cardmire stopped after {} frames", game.framesRun);
    return rc;
}

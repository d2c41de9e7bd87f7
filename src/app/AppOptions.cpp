/*
 * Turns the program's arguments into an AppOptions record. Options are first declared and bound to
 * variables, then parsed in one go, and only afterwards are the paths, optional numbers and "was
 * it given" marks worked out. Help, version and refused arguments leave early with exitRequested
 * set, so a caller has to look at that before using the rest. Text goes to the two streams passed
 * in, which lets a caller collect it instead of printing.
 */
#include "app/AppOptions.h"

#include "engine/AssetStore.h"
#include "engine/PreferenceStore.h"

#include <CLI/CLI.hpp>

#include <iostream>

#ifndef CARDMIRE_VERSION
// Used when the build defines no version of its own.
#define CARDMIRE_VERSION "dev"
#endif
#ifndef CARDMIRE_SOURCE_ASSETS
#define CARDMIRE_SOURCE_ASSETS "assets"
#endif

AppOptions ParseCommandLine(int argc, char** argv) { return ParseCommandLine(argc, argv, std::cout, std::cerr); }

AppOptions ParseCommandLine(int argc, char** argv, std::ostream& out, std::ostream& err) {
    AppOptions o;
    CLI::App app{"Cardmire: a roguelike deck-building card game"};
    app.set_version_flag("--version", std::string("cardmire ") + CARDMIRE_VERSION);
    // CLI11 keeps references to the bound variables and fills them during parse, so they must live
    // until then.
    std::string assets, dataDir;
    // Plain numbers cannot show whether they were given. They are copied into the optional fields
    // after the parse, so --seed 0 stays different from no seed.
    int seed = 0;
    int jobs = 1;
    app.add_option("--assets", assets, "content folder (cards, enemies, languages)");
    app.add_option("--data-dir", dataDir, "folder of the saves and the log");
    app.add_flag("--headless", o.headless, "run without a window");
    auto* seedOpt = app.add_option("--seed", seed, "seed of a new run (the map seed; autoplay fight i uses N + i)");
    app.add_flag("--autoplay", o.autoplay, "let the bot play fights headless and print one line per fight");
    // This check keeps other words from reaching Bot::ParsePolicy in RunApp, so the two must agree
    // on the names.
    app.add_option("--policy", o.policy, "bot policy: random or greedy")->check(CLI::IsMember({"random", "greedy"}));
    auto* fightsOpt = app.add_option("--fights", o.fights, "number of fights the bot plays")->check(CLI::Range(1, 1000000));
    // The range starts at 1, so an accepted --runs always passes RunApp's test for a count above
    // 0.
    app.add_option("--runs", o.runs, "let the bot play this many whole runs (with --autoplay)")->check(CLI::Range(1, 1000000));
    auto* difficultyOpt = app.add_option("--difficulty", o.difficulty, "the difficulty of each run the bot plays (with --runs)")
                              ->check(CLI::Range(0, 99));
    app.add_option("--class", o.playerClass, "the bot's class: SLIME or KOBOLD (default: alternate)")
        ->check(CLI::IsMember({"SLIME", "KOBOLD"}));
    app.add_option("--encounter", o.encounter, "the encounter to fight, or several fought in turn (A,B,...; default: every encounter in turn)");
    app.add_flag("--check", o.check, "check the fight's invariants after every queue item and frame");
    app.add_flag("--every-tick", o.everyTick,
                 "with --autoplay: step the clock every tick instead of jumping to the next timer (same games, slower)");
    app.add_option("--fight", o.fight, "open straight into a fight with this encounter (with --class)");
    auto* jobsOpt = app.add_option("--jobs", jobs, "with --autoplay: play the seeds on this many threads, the output the "
                                                   "same as on one (default: the number of cores)")
                        ->check(CLI::Range(1, 1024));
    app.add_flag("--coverage", o.coverage, "with --autoplay: end with how many statuses did something in the fights");
    std::string record, replay;
    app.add_option("--record", record,
                   "write a replay of the game to FILE: with --autoplay, its one fight or run; else the game played "
                   "in the window");
    app.add_option("--replay", replay,
                   "play back a replay FILE (in the window when there is a display, unless --headless) and say "
                   "whether its event log matches");
    std::string fixtures;
    // The folder may be left out: --fixtures alone counts as given but leaves the string empty,
    // which selects the default folder below.
    auto* fixturesOpt = app.add_option("--fixtures", fixtures,
                                       "with --autoplay: play the fixture encounters made to reach every status, each at "
                                       "least once (default folder: tests/fixtures/statuses beside the assets)")
                            ->expected(0, 1);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // Leaving here skips the path defaults and the optional fields below.
        o.exitRequested = true;
        // Help and version answer 0; every refusal the same status, whatever CLI11's own code.
        o.exitCode = app.exit(e, out, err) == 0 ? kExitDone : kExitCannotDo;
        return o;
    }
    // The running executable, even when it was started through PATH.
    std::error_code ec;
    // The error code keeps a missing /proc entry from throwing; argv[0] is then used, if there is
    // one.
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec && argc > 0 && argv[0]) exe = argv[0];
    o.assets = assets.empty() ? eng::AssetStore::DefaultRoot(exe, CARDMIRE_SOURCE_ASSETS) : std::filesystem::path(assets);
    o.dataDir = dataDir.empty() ? eng::DefaultDataDir() : std::filesystem::path(dataDir);
    if (seedOpt->count() > 0) o.seed = seed;
    if (jobsOpt->count() > 0) o.jobs = jobs;
    o.record = record;
    o.replay = replay;
    if (fixturesOpt->count() > 0) {
        // The default lies beside the assets folder, so its last name is dropped. A trailing slash
        // would make that name empty: "game/assets/" first becomes "game/assets", then "game",
        // giving "game/tests/fixtures/statuses".
        std::filesystem::path assetsDir = o.assets.lexically_normal();
        if (assetsDir.filename().empty()) assetsDir = assetsDir.parent_path();  // "assets/"
        o.fixtures = fixtures.empty() ? assetsDir.parent_path() / "tests" / "fixtures" / "statuses"
                                      : std::filesystem::path(fixtures);
    }
    // The count tells an explicit --fights from the default, even when both are the same number.
    o.fightsGiven = fightsOpt->count() > 0;
    o.difficultyGiven = difficultyOpt->count() > 0;
    return o;
}

// The `cardmire` executable as a user meets it: each command line runs the built program in a
// child process, with a fresh data folder and no display, and is judged by its exit status and
// the first line it prints. What cannot be done is refused before anything runs, with status 2.
#include "app/BootCheck.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// POSIX leaves it to the program to declare this variable; Run copies the child's environment from
// it.
extern char** environ;

namespace {

namespace fs = std::filesystem;

const fs::path kAssets = CARDMIRE_TEST_ASSETS;

// What one child process left behind. The status stays -1 when the child could not be started or
// waited for, which no real exit status equals.
struct Outcome {
    int status = -1;  // exit status; 128 + the signal when a signal ended it
    std::string out, err;
};

// A file that is missing or empty gives an empty string, not an error.
std::string ReadAll(const fs::path& file) {
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Without a newline, find returns npos and substr hands back the whole text.
std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

// Gives each test a scratch folder of its own and runs the built program inside it. Output files,
// saved data and made-up asset folders all live there, so tests share nothing with each other or
// with the user's own data.
class CommandLineTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name together keep tests that run at the same time in
        // separate folders.
        dir_ = fs::temp_directory_path() /
               ("cardmire-cli-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids are reused, so a folder left by an earlier run could bear the same name, and
        // its saved data would spoil the fresh start.
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "data");
    }
    void TearDown() override {
        // The error code overload does not throw on a file system error, so a failed cleanup does
        // not fail the test.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // Runs the game with `args` after --data-dir, without any display in its environment.
    Outcome Run(const std::vector<std::string>& args) {
        // The first element is the program's path, as execve needs it. The data folder stays the
        // same for the whole test, so a second Run sees what the first one stored.
        std::vector<std::string> argv = {CARDMIRE_EXE, "--data-dir", (dir_ / "data").string()};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<std::string> env;
        // The environment array ends with a null pointer. A variable is dropped when its text
        // starts with one of the three names; the "=" in each prefix keeps longer names such as
        // DISPLAY_X.
        for (char** e = environ; *e; ++e) {
            const std::string var = *e;
            if (var.rfind("DISPLAY=", 0) != 0 && var.rfind("WAYLAND_DISPLAY=", 0) != 0 &&
                var.rfind("SDL_VIDEODRIVER=", 0) != 0)
                env.push_back(var);
        }
        // Output goes to files instead of pipes: the parent reads only after the child has ended,
        // and a pipe that filled up in the meantime would block both. Each Run truncates the
        // files, so nothing from the previous one remains.
        const fs::path outFile = dir_ / "stdout.txt", errFile = dir_ / "stderr.txt";
        const pid_t child = ::fork();
        // The child must leave through execve or _exit. Returning from here would carry on the
        // test program a second time, and _exit also skips flushing the output buffers copied from
        // the parent.
        if (child == 0) {
            const int out = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            // Status 126 means the output files could not be opened, 127 below that the program
            // could not be executed; both differ from the 0 and 2 the tests expect.
            if (out < 0 || err < 0) ::_exit(126);
            ::dup2(out, 1);
            ::dup2(err, 2);
            // These hold pointers into the strings of argv and env, which must therefore stay
            // unchanged until execve. Both arrays need the closing null pointer.
            std::vector<char*> cargv, cenv;
            for (std::string& a : argv) cargv.push_back(a.data());
            for (std::string& v : env) cenv.push_back(v.data());
            cargv.push_back(nullptr);
            cenv.push_back(nullptr);
            ::execve(cargv[0], cargv.data(), cenv.data());
            ::_exit(127);
        }
        Outcome o;
        int status = 0;
        // A failed fork or wait returns the default outcome, with status -1 and no text.
        if (child < 0 || ::waitpid(child, &status, 0) != child) return o;
        // A child ended by SIGSEGV, signal 11, gives 139, so a crash cannot pass for a refusal
        // with status 2.
        o.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        o.out = ReadAll(outFile);
        o.err = ReadAll(errFile);
        return o;
    }

    // A content folder made of the shipped folders (linked), minus or plus what a case needs.
    fs::path PartialAssets(const std::vector<std::string>& folders) {
        // Only the named folders are linked, so a caller can create one left out as a real folder.
        // The cleanup removes the links and does not follow them, which leaves the shipped assets
        // untouched.
        const fs::path root = dir_ / "assets";
        fs::create_directories(root);
        for (const std::string& f : folders) fs::create_directory_symlink(kAssets / f, root / f);
        return root;
    }

    fs::path dir_;
};

// Runs a table of command lines, first the refused ones and then three that must still work, so
// that a check which refuses too much is caught as well.
TEST_F(CommandLineTest, WhatCannotBeDoneIsRefusedWithStatusTwoAndSaysWhy) {
    // A folder that exists but holds nothing is refused with another message than a path that does
    // not exist.
    const fs::path empty = dir_ / "empty";
    fs::create_directories(empty);
    // Everything but the kobold's class properties: the slime can still fight.
    const fs::path noKobold = PartialAssets({"Cards", "Encounters", "Enemies", "BuffDebuffs", "Languages"});
    // This has to be a real folder: through a link, the copy below would write into the shipped
    // assets.
    fs::create_directories(noKobold / "ClassProperties");
    fs::copy_file(kAssets / "ClassProperties" / "SLIME.json", noKobold / "ClassProperties" / "SLIME.json");
    const std::string encounters = (kAssets / "Encounters").string();
    // No case creates this file. The --record cases are refused before they write it, and the last
    // --replay case relies on it being absent.
    const std::string recording = (dir_ / "none.replay.json").string();

    struct Case {
        std::vector<std::string> args;
        int status;
        std::string firstLine;  // of stderr when refused, of stdout otherwise
    };
    // Begins with the quote that closes the folder name, since each case puts its own path in
    // front.
    const std::string noContent = "\" cannot make a fight: no cards in Cards/ or Cards/Classes/, no ClassProperties/, "
                                  "no Encounters/, no Enemies/, no BuffDebuffs/, no Languages/";
    const Case cases[] = {
        {{"--assets", kAssets, "--autoplay", "--encounter", "NoSuch"}, 2,
         "cardmire: --encounter: there is no encounter named \"NoSuch\" in " + encounters},
        {{"--assets", kAssets, "--autoplay", "--encounter", "../../etc/passwd"}, 2,
         "cardmire: --encounter: there is no encounter named \"../../etc/passwd\" in " + encounters},
        {{"--assets", kAssets, "--fight", "NoSuch"}, 2,
         "cardmire: --fight: there is no encounter named \"NoSuch\" in " + encounters},
        {{"--assets", kAssets, "--fight", "Act1_1.json"}, 2,
         "cardmire: --fight: there is no encounter named \"Act1_1.json\" in " + encounters},
        {{"--assets", "/nonexistent", "--headless"}, 2,
         "cardmire: cannot start: the assets folder \"/nonexistent\" does not exist"},
        {{"--assets", "/nonexistent", "--autoplay"}, 2,
         "cardmire: cannot start: the assets folder \"/nonexistent\" does not exist"},
        {{"--assets", (kAssets / "README.md").string(), "--headless"}, 2,
         "cardmire: cannot start: the assets folder \"" + (kAssets / "README.md").string() + "\" is not a folder"},
        {{"--assets", empty.string(), "--headless"}, 2, "cardmire: cannot start: the assets folder \"" + empty.string() + noContent},
        {{"--assets", empty.string(), "--autoplay"}, 2, "cardmire: cannot start: the assets folder \"" + empty.string() + noContent},
        {{"--assets", noKobold.string(), "--autoplay", "--class", "KOBOLD"}, 2,
         "cardmire: cannot start: the assets folder \"" + noKobold.string() +
             "\" cannot make a fight: no ClassProperties/KOBOLD.json"},
        {{"--assets", noKobold.string(), "--headless"}, 2,
         "cardmire: cannot start: the assets folder \"" + noKobold.string() +
             "\" cannot make a fight: no ClassProperties/KOBOLD.json"},
        {{"--assets", kAssets, "--autoplay", "--class", "WIZARD"}, 2, "--class: WIZARD not in {SLIME,KOBOLD}"},
        {{"--assets", kAssets, "--autoplay", "--policy", "lazy"}, 2, "--policy: lazy not in {random,greedy}"},
        {{"--assets", kAssets, "--autoplay", "--fights", "-3"}, 2, "--fights: Value -3 not in range 1 to 1000000"},
        {{"--assets", kAssets, "--autoplay", "--fights", "0"}, 2, "--fights: Value 0 not in range 1 to 1000000"},
        {{"--assets", kAssets, "--autoplay", "--seed", "abc"}, 2, "Could not convert: --seed = abc"},
        {{"--assets", kAssets, "--no-such-flag"}, 2, "The following argument was not expected: --no-such-flag"},
        {{"--assets", kAssets, "--headless", "--runs", "2"}, 2, "cardmire: --runs goes with --autoplay"},
        {{"--assets", kAssets, "--autoplay", "--runs", "2", "--encounter", "Act1_1"}, 2,
         "cardmire: --runs plays whole runs, whose fights the map chooses: leave out --fights, --encounter, "
         "--fixtures and --coverage"},
        {{"--assets", kAssets, "--autoplay", "--runs", "2", "--fights", "3"}, 2,
         "cardmire: --runs plays whole runs, whose fights the map chooses: leave out --fights, --encounter, "
         "--fixtures and --coverage"},
        {{"--assets", kAssets, "--autoplay", "--difficulty", "2"}, 2, "cardmire: --difficulty goes with --runs"},
        {{"--assets", kAssets, "--autoplay", "--runs", "0"}, 2, "--runs: Value 0 not in range 1 to 1000000"},
        {{"--assets", kAssets, "--autoplay", "--jobs", "0"}, 2, "--jobs: Value 0 not in range 1 to 1024"},
        {{"--assets", kAssets, "--headless", "--jobs", "2"}, 2, "cardmire: --jobs goes with --autoplay"},
        {{"--assets", kAssets, "--jobs", "2"}, 2, "cardmire: --jobs goes with --autoplay"},
        {{"--assets", kAssets, "--autoplay", "--fights", "3", "--record", recording}, 2,
         "cardmire: --record writes one fight or one run: leave --fights and --runs at 1"},
        {{"--assets", kAssets, "--headless", "--record", recording}, 2,
         "cardmire: --record without --autoplay records the game played in the window: leave out --headless"},
        {{"--assets", kAssets, "--replay", recording, "--seed", "4"}, 2,
         "cardmire: --replay plays the recorded game as it was set up: leave out --autoplay, --record, --fight, "
         "--runs, --fights, --seed, --class, --encounter, --difficulty and --fixtures"},
        {{"--assets", kAssets, "--replay", recording}, 2,
         "cardmire: --replay " + recording + ": not a replay the game can read: there is no such file"},
        {{"--assets", kAssets, "--autoplay", "--runs", "1", "--difficulty", "100"}, 2,
         "--difficulty: Value 100 not in range 0 to 99"},
        // What can be done still is.
        {{"--assets", noKobold.string(), "--autoplay", "--class", "SLIME", "--fights", "1"}, 0,
         "seed=1 class=SLIME encounter=Act1_1 result=WIN"},
        {{"--assets", kAssets, "--autoplay", "--fights", "2", "--encounter", "Act1_2", "--seed", "3"}, 0,
         "seed=3 class=SLIME encounter=Act1_2 result="},
        {{"--assets", kAssets, "--autoplay", "--runs", "1", "--seed", "2", "--class", "KOBOLD", "--difficulty", "1"}, 0,
         "seed=2 class=KOBOLD difficulty=1 act="},
    };
    for (const Case& c : cases) {
        // The joined command line labels each failure, as the loop alone would not tell which case
        // it was.
        std::string shown;
        for (const std::string& a : c.args) shown += " " + a;
        const Outcome o = Run(c.args);
        EXPECT_EQ(o.status, c.status) << shown << "\nstdout: " << o.out << "\nstderr: " << o.err;
        // A refusal is judged by the first line of stderr, a game that ran by the first line of
        // stdout.
        const std::string line = FirstLine(c.status == 0 ? o.out : o.err);
        // A refusal must match the whole line, while a success is compared only over the length of
        // the expected text. "encounter=Act1_2 result=" thus accepts a win as well as a loss; a
        // line that is too short still differs.
        EXPECT_EQ(line.substr(0, c.status == 0 ? c.firstLine.size() : std::string::npos), c.firstLine) << shown;
        if (c.status != 0) {
            EXPECT_EQ(o.out, "") << shown << ": a refusal plays nothing";
        }
    }
}

// The fixtures must reach all 76 statuses, whereas four ordinary fights must leave some unseen and
// list them. A new status changes the total in both halves.
TEST_F(CommandLineTest, TheFixtureFightsReachEveryStatusAndSayWhatTheShippedOnesMiss) {
    // Each status counts once one of its handlers ran or a rule's read of it changed a number.
    const Outcome fixtures = Run({"--assets", kAssets, "--autoplay", "--fixtures", "--coverage", "--check"});
    EXPECT_EQ(fixtures.status, 0) << fixtures.out;
    // The newlines at both ends pin this to a complete line of the output.
    EXPECT_NE(fixtures.out.find("\ncoverage: statuses 76/76 (fixtures)\n"), std::string::npos) << fixtures.out;
    EXPECT_EQ(fixtures.out.find("unseen statuses:"), std::string::npos) << fixtures.out;

    const Outcome shipped = Run({"--assets", kAssets, "--autoplay", "--fights", "4", "--coverage"});
    EXPECT_EQ(shipped.status, 0);
    const size_t at = shipped.out.find("\ncoverage: statuses ");
    // Stops here when the line is missing, because the next search starts from this position.
    ASSERT_NE(at, std::string::npos) << shipped.out;
    // Leaves the number reached open and checks the total and that the list of unseen ones follows
    // directly.
    EXPECT_NE(shipped.out.find("/76\nunseen statuses: ", at), std::string::npos) << shipped.out;
}

// Plays the same seeds with one job and with three and compares the output as a whole, so the
// order of the lines must not depend on which thread finishes first.
TEST_F(CommandLineTest, SeedsPlayedOnSeveralThreadsPrintWhatOneThreadPrints) {
    // Fights of both classes on three encounters with the coverage lines; whole runs, one of them lost.
    const std::vector<std::vector<std::string>> soaks = {
        {"--autoplay", "--check", "--coverage", "--fights", "14", "--seed", "1000", "--encounter", "Act1_1,Act1_3,Act1_12"},
        {"--autoplay", "--check", "--runs", "3", "--seed", "4"},
    };
    // Taken by value, because the loop body extends the list.
    for (std::vector<std::string> args : soaks) {
        args.insert(args.begin(), {"--assets", kAssets.string()});
        args.push_back("--jobs");
        args.push_back("1");
        const Outcome one = Run(args);
        // Replaces the job count, which has to be the last argument for this to work.
        args.back() = "3";
        const Outcome three = Run(args);
        EXPECT_EQ(one.status, 0) << one.out << one.err;
        // Without this, two runs that both printed nothing would count as equal.
        EXPECT_NE(one.out.find("\nsummary: "), std::string::npos) << one.out;
        EXPECT_EQ(three.status, one.status);
        EXPECT_EQ(three.out, one.out);
    }
}

// The names come in text order, so Act1_10 stands before Act1_2. An encounter added to the shipped
// assets has to be added to this list too.
TEST_F(CommandLineTest, AnUnknownEncounterListsTheOnesThatExist) {
    const Outcome o = Run({"--assets", kAssets, "--fight", "NoSuch"});
    std::istringstream lines(o.err);
    std::string first, second;
    std::getline(lines, first);
    std::getline(lines, second);
    EXPECT_EQ(second,
              "  the encounters are: Act1_1, Act1_10, Act1_11, Act1_12, Act1_13, Act1_2, Act1_3, Act1_4, Act1_5, "
              "Act1_6, Act1_7, Act1_8, Act1_9");
    // A list of encounters is refused for any one name it holds that does not exist.
    const Outcome list = Run({"--assets", kAssets, "--autoplay", "--fights", "1", "--encounter", "Act1_1,NoSuch"});
    // The list holds one valid name and one unknown; the valid one does not save it, and the
    // message must name the unknown one.
    EXPECT_EQ(list.status, 2);
    EXPECT_NE(list.err.find("\"NoSuch\""), std::string::npos) << list.err;
}

TEST_F(CommandLineTest, EveryWindowedModeWithoutADisplaySaysTheSameAndExitsTwo) {
    // Compared with the whole of stderr, so no other message may appear beside it.
    const std::string expected = std::string(BootCheck::kNoDisplay) + "\n";
    ASSERT_NE(expected.find("./play --autoplay"), std::string::npos) << "the message names the headless command";
    // The first entry spells out its type so that the element type of the list can be deduced. The
    // fourth shows that --headless does not lift the need for a display when --fight is given.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--assets", kAssets},
                                                 {"--assets", kAssets, "--fight", "Act1_1"},
                                                 {"--assets", kAssets, "--fight", "Act1_3", "--class", "SLIME"},
                                                 {"--assets", kAssets, "--fight", "Act1_1", "--headless"},
                                                 {"--assets", kAssets, "--record", (dir_ / "r.json").string()}}) {
        const Outcome o = Run(args);
        EXPECT_EQ(o.status, 2) << args.size();
        EXPECT_EQ(o.err, expected) << args.size();
    }
}

// Without a display, --replay plays headless rather than refusing.
TEST_F(CommandLineTest, ARecordedBotFightAndRunReplayAndSayTheyMatch) {
    // Both recordings go into the scratch folder under different names, so the loop below can
    // replay each in turn.
    const std::string fight = (dir_ / "fight.json").string(), run = (dir_ / "run.json").string();
    const Outcome recordFight = Run({"--assets", kAssets, "--autoplay", "--seed", "6", "--encounter", "Act1_3",
                                     "--record", fight});
    // An assertion, since a replay of a recording that was never written would only fail again
    // with a less useful message.
    ASSERT_EQ(recordFight.status, 0) << recordFight.err;
    EXPECT_NE(recordFight.out.find("recorded " + fight + ": "), std::string::npos) << recordFight.out;
    const Outcome recordRun = Run({"--assets", kAssets, "--autoplay", "--runs", "1", "--seed", "3", "--record", run});
    ASSERT_EQ(recordRun.status, 0) << recordRun.err;
    for (const std::string& file : {fight, run}) {
        const Outcome replay = Run({"--assets", kAssets, "--replay", file});
        EXPECT_EQ(replay.status, 0) << file << "\n" << replay.out << replay.err;
        // The text spans a line break: the line that ends in "(headless)" must be followed at once
        // by the one reporting the match. The hash itself is left open.
        EXPECT_NE(replay.out.find("(headless)\nreplay: the event log matches the recording (hash "), std::string::npos)
            << replay.out;
    }
}

TEST_F(CommandLineTest, VersionAndHeadlessBootSucceed) {
    const Outcome version = Run({"--assets", kAssets, "--version"});
    EXPECT_EQ(version.status, 0);
    // A result of 0 means the output starts with the program's name; the version after it is not
    // checked, so a new one does not break the test.
    EXPECT_EQ(version.out.rfind("cardmire ", 0), 0u) << version.out;
    const Outcome headless = Run({"--assets", kAssets, "--headless"});
    EXPECT_EQ(headless.status, 0) << headless.err;
    EXPECT_NE(headless.err.find("main menu reached"), std::string::npos) << headless.err;
    // The save bundle (its JSON) is for the log file only, never the terminal.
    EXPECT_EQ(headless.err.find("playerDataJson"), std::string::npos) << headless.err;
    // Uses the same data folder as the boot before, so this start goes through loading instead of
    // a fresh install.
    const Outcome again = Run({"--assets", kAssets, "--headless"});  // now with stored player data
    EXPECT_EQ(again.err.find("playerDataJson"), std::string::npos) << again.err;
    // Shows that the bundle was really written to the log; otherwise its absence from stderr would
    // prove nothing.
    EXPECT_NE(ReadAll(dir_ / "data" / "cardmire.log").find("playerDataJson"), std::string::npos);
}

}  // namespace

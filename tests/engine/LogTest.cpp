// The process logger: captures see every level and only while they live, the log file gets
// plain pattern lines, and the stderr level follows quietStderr.
#include "engine/Log.h"

#include <gtest/gtest.h>
#include <spdlog/pattern_formatter.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class TempDir {
public:
    TempDir() {
        static std::atomic<int> counter{0};
        path_ = fs::temp_directory_path() /
                ("cardmire-log-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(path_);
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Puts the logging back the way the test main set it up, whatever the test did.
struct RestoreLogging {
    ~RestoreLogging() { eng::InitLogging({}, /*quietStderr=*/true); }
};

}  // namespace

TEST(LogTest, OneLoggerNamedCardmire) {
    EXPECT_EQ(eng::Logger().name(), "cardmire");
    EXPECT_EQ(&eng::Logger(), &eng::Logger());
}

TEST(LogTest, CaptureSeesEveryLevelAsMessageText) {
    eng::LogCapture log;
    eng::Logger().trace("trace {}", 1);
    eng::Logger().debug("debug {}", 2);
    eng::LogInfo("info {}", 3);
    eng::LogWarn("warn {}", 4);
    eng::LogError("error {}", 5);
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"trace 1", "debug 2", "info 3", "warn 4", "error 5"}));
}

// Lines of texts and whole numbers are written without fmt; each must read as fmt writes it,
// and whatever else a line holds goes through fmt.
TEST(LogTest, EveryLineReadsAsFmtWritesIt) {
    eng::LogCapture log;
    std::vector<std::string> expected;
#define CARDMIRE_LOGGED_AS_FMT(...)                \
    eng::LogInfo(__VA_ARGS__);                     \
    expected.push_back(fmt::format(__VA_ARGS__))
    CARDMIRE_LOGGED_AS_FMT("fixed text");
    CARDMIRE_LOGGED_AS_FMT("braces {{doubled}}");
    CARDMIRE_LOGGED_AS_FMT("scene load: {}", std::string("BoardScene"));
    CARDMIRE_LOGGED_AS_FMT("{} of {} loaded", 12, size_t{40});
    CARDMIRE_LOGGED_AS_FMT("{}{}", std::string_view("a"), -7);
    CARDMIRE_LOGGED_AS_FMT("{} {}", std::numeric_limits<long long>::max(), std::numeric_limits<long long>::min());
    CARDMIRE_LOGGED_AS_FMT("[{}]", std::string());
    CARDMIRE_LOGGED_AS_FMT("{} stays {}", std::string("{}"), std::string("as written"));  // an argument's braces
    CARDMIRE_LOGGED_AS_FMT("{} and {}", true, 'c');                                    // not numbers to fmt
    CARDMIRE_LOGGED_AS_FMT("{:>4}|{}", 5, std::string("x"));                            // a field with a format
    CARDMIRE_LOGGED_AS_FMT("{0} {0} {{", 3);
    CARDMIRE_LOGGED_AS_FMT("{} at {}", "a literal", 1.5);
#undef CARDMIRE_LOGGED_AS_FMT
    EXPECT_EQ(log.Lines(), expected);
}

TEST(LogTest, ContainsCountAndClear) {
    eng::LogCapture log;
    eng::LogError("asset {} not found", "Cards/Nope");
    eng::LogError("asset {} not found", "Cards/Other");
    eng::LogInfo("unrelated");
    EXPECT_TRUE(log.Contains("Cards/Nope"));
    EXPECT_FALSE(log.Contains("Cards/Missing"));
    EXPECT_EQ(log.Count("not found"), 2u);
    EXPECT_EQ(log.Count(""), 3u);
    log.Clear();
    EXPECT_TRUE(log.Lines().empty());
    eng::LogInfo("after clear");
    EXPECT_EQ(log.Lines(), std::vector<std::string>{"after clear"});
}

TEST(LogTest, CaptureOnlyWhileItLivesAndNestedCapturesBothSee) {
    eng::LogCapture outer;
    std::vector<std::string> innerLines;
    {
        eng::LogCapture inner;
        eng::LogInfo("both");
        innerLines = inner.Lines();
    }
    eng::LogInfo("outer only");
    EXPECT_EQ(innerLines, std::vector<std::string>{"both"});
    EXPECT_EQ(outer.Lines(), (std::vector<std::string>{"both", "outer only"}));
}

TEST(LogTest, CaptureIsThreadSafe) {
    eng::LogCapture log;
    constexpr int kThreads = 4;
    constexpr int kEach = 500;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < kEach; ++i) eng::Logger().debug("thread {} line {}", t, i);
        });
    }
    // Captures come and go while others log.
    for (int i = 0; i < 50; ++i) {
        eng::LogCapture passing;
        (void)passing.Lines();
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(log.Count("thread "), static_cast<size_t>(kThreads * kEach));
    EXPECT_EQ(log.Count("thread 3 line 499"), 1u);
}

TEST(LogTest, FileSinkWritesPatternLinesAndIsSwappedByASecondInit) {
    RestoreLogging restore;
    TempDir first;
    TempDir second;
    eng::InitLogging(first.path() / "data", /*quietStderr=*/true);  // creates the directory
    const fs::path firstLog = first.path() / "data" / "cardmire.log";
    ASSERT_TRUE(fs::exists(firstLog));
    eng::LogInfo("info line {}", 7);
    eng::LogWarn("warn line {}", 42);  // flushes
    const std::string text = ReadFile(firstLog);
    EXPECT_TRUE(std::regex_search(text, std::regex(R"(\[\d\d:\d\d:\d\d\.\d{3}\] \[info\] info line 7\n)"))) << text;
    EXPECT_TRUE(std::regex_search(text, std::regex(R"(\[\d\d:\d\d:\d\d\.\d{3}\] \[warning\] warn line 42\n)")))
        << text;

    eng::InitLogging(second.path(), /*quietStderr=*/true);
    eng::LogError("second file only");
    EXPECT_NE(ReadFile(second.path() / "cardmire.log").find("second file only"), std::string::npos);
    EXPECT_EQ(ReadFile(firstLog).find("second file only"), std::string::npos);

    // Captures keep working across re-initialisation.
    eng::LogCapture log;
    eng::InitLogging({}, /*quietStderr=*/true);
    eng::LogError("no file now");
    EXPECT_TRUE(log.Contains("no file now"));
    EXPECT_EQ(ReadFile(second.path() / "cardmire.log").find("no file now"), std::string::npos);
}

// A bot run's file: lines wait in memory until a warning, a flush or the next file, and none is
// lost or reordered on the way (a line longer than the buffer included).
TEST(LogTest, TheFileLineIsThePatternsLineAtEveryLevelAndTime) {
    spdlog::pattern_formatter pattern(eng::FileLinePattern());
    const auto line = eng::MakeFileLineFormatter();
    using std::chrono::milliseconds;
    const auto second = std::chrono::floor<std::chrono::seconds>(spdlog::log_clock::now());
    // The same second twice, the next one, an hour on, and back (the time of day is kept a second).
    for (const auto offset : {milliseconds(0), milliseconds(7), milliseconds(999), milliseconds(1042),
                              milliseconds(3'600'005), milliseconds(3)}) {
        for (const auto level : {spdlog::level::trace, spdlog::level::debug, spdlog::level::info, spdlog::level::warn,
                                 spdlog::level::err, spdlog::level::critical}) {
            const spdlog::details::log_msg msg(second + offset, {}, "cardmire", level, "scene load: Fight 12");
            spdlog::memory_buf_t expected, written;
            pattern.format(msg, expected);
            line->format(msg, written);
            EXPECT_EQ(fmt::to_string(written), fmt::to_string(expected)) << offset.count() << " ms";
        }
    }
}

TEST(LogTest, ABufferedFileGetsEveryLineInOrderOnAWarningAFlushOrASwap) {
    RestoreLogging restore;
    TempDir dir;
    eng::InitLogging(dir.path(), /*quietStderr=*/true, eng::LogFlush::Buffered);
    const fs::path file = dir.path() / "cardmire.log";
    eng::LogInfo("first {}", 1);
    EXPECT_EQ(ReadFile(file).find("first 1"), std::string::npos) << "written before its time";
    eng::LogWarn("second {}", 2);
    std::string text = ReadFile(file);
    EXPECT_LT(text.find("first 1"), text.find("second 2")) << text;

    const std::string huge(100 * 1024, 'x');
    eng::LogInfo("third {}", 3);
    eng::LogInfo("{}", huge);
    eng::LogInfo("fourth {}", 4);
    eng::Logger().flush();
    text = ReadFile(file);
    ASSERT_NE(text.find(huge), std::string::npos);
    EXPECT_LT(text.find("third 3"), text.find(huge));
    EXPECT_LT(text.find(huge), text.find("fourth 4"));

    eng::LogInfo("fifth {}", 5);
    eng::InitLogging({}, /*quietStderr=*/true);  // the old file gets what was pending
    EXPECT_NE(ReadFile(file).find("fifth 5"), std::string::npos);
}

// The file stays under its limit in both ways of writing: a file already full at opening, and
// one that fills during the game, is set aside as cardmire.old.log (the one before it goes) and
// a fresh file takes the next lines; the newest lines are always in one of the two.
TEST(LogTest, AFullFileIsSetAsideAndAFreshOneBegun) {
    for (const eng::LogFlush flush : {eng::LogFlush::EveryLine, eng::LogFlush::Buffered}) {
        SCOPED_TRACE(flush == eng::LogFlush::Buffered ? "buffered" : "every line");
        RestoreLogging restore;
        TempDir dir;
        fs::create_directories(dir.path());
        const fs::path file = dir.path() / "cardmire.log", old = dir.path() / "cardmire.old.log";
        std::ofstream(old) << "the oldest lines\n";
        std::ofstream(file) << std::string(2000, 'o') << "\n";

        constexpr uintmax_t kLimit = 1000;
        eng::InitLogging(dir.path(), /*quietStderr=*/true, flush, kLimit);
        EXPECT_EQ(ReadFile(old), std::string(2000, 'o') + "\n") << "full at opening";
        for (int i = 0; i < 40; ++i) {
            eng::LogInfo("line {:03}", i);
            eng::Logger().flush();
            EXPECT_LE(fs::file_size(file), kLimit) << i;
        }
        const std::string newest = ReadFile(file), before = ReadFile(old);
        EXPECT_NE(newest.find("line 039"), std::string::npos) << newest;
        EXPECT_EQ(before.find("oooo"), std::string::npos) << "set aside once more during the game";
        // No line lost at the turn: the old file ends just before the new one starts.
        const int firstNew = std::stoi(newest.substr(newest.find("line ") + 5, 3));
        ASSERT_GT(firstNew, 0);
        char lastOld[32];
        std::snprintf(lastOld, sizeof lastOld, "line %03d\n", firstNew - 1);
        EXPECT_NE(before.find(lastOld), std::string::npos) << before;
    }
}

TEST(LogTest, StderrLevelFollowsQuietStderr) {
    RestoreLogging restore;
    eng::InitLogging({}, /*quietStderr=*/true);
    ::testing::internal::CaptureStderr();
    eng::LogInfo("quiet info");
    eng::LogWarn("quiet warn");
    eng::Logger().flush();
    std::string quiet = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(quiet.find("quiet info"), std::string::npos) << quiet;
    EXPECT_NE(quiet.find("[warning] quiet warn"), std::string::npos) << quiet;

    eng::InitLogging({}, /*quietStderr=*/false);
    ::testing::internal::CaptureStderr();
    eng::LogInfo("loud info");
    eng::Logger().debug("loud debug");
    eng::Logger().flush();
    std::string loud = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(loud.find("[info] loud info"), std::string::npos) << loud;
    EXPECT_EQ(loud.find("loud debug"), std::string::npos) << loud;
}

// What the file holds when the process dies without any goodbye: every line logged before the
// end is there, and a crash signal adds a last line that names it.
TEST(LogTest, TheFileKeepsEveryLineThroughAKillOrACrash) {
    struct Case {
        const char* how;
        void (*die)();
        const char* lastLine;  // "" when nothing can be added (SIGKILL)
    };
    const Case cases[] = {
        {"kill -9", [] { ::kill(::getpid(), SIGKILL); }, ""},
        {"abort", [] { std::abort(); }, "[fatal] the game stopped on signal SIGABRT"},
        {"segfault", [] { ::raise(SIGSEGV); }, "[fatal] the game stopped on signal SIGSEGV"},
    };
    for (const eng::LogFlush flush : {eng::LogFlush::EveryLine, eng::LogFlush::Buffered})
    for (const Case& c : cases) {
        // A bot run's buffered lines are written out by the crash handler; a kill -9 gives it
        // no chance (its seed plays the game again).
        if (flush == eng::LogFlush::Buffered && !*c.lastLine) continue;
        TempDir dir;
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            eng::InitLogging(dir.path(), /*quietStderr=*/true, flush);
            eng::LogInfo("the last card play: {}", c.how);
            c.die();
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.how << ": the child was meant to die";
        const std::string text = ReadFile(dir.path() / "cardmire.log");
        EXPECT_NE(text.find(std::string("[info] the last card play: ") + c.how + "\n"), std::string::npos)
            << c.how << ":\n" << text;
        if (*c.lastLine) {
            EXPECT_NE(text.find(c.lastLine), std::string::npos) << c.how << ":\n" << text;
        }
    }
}

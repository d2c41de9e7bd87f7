#pragma once
// Debug log of the game: plain lines to stderr (info and above) and to cardmire.log in the data
// directory (debug and above). Everything logs through these helpers so tests can capture what
// was said. A person's game writes every line to the file as it is logged, so a crash or a
// kill -9 loses nothing already said; a crash signal also leaves a last line naming the signal.
// A bot run (thousands of games a second) keeps its lines in memory and writes them out on a
// warning or an error, every second, at exit and on a crash signal: a kill -9 loses at most the
// last second, which its seed plays again. The file is kept under a limit: a full one is set
// aside as cardmire.old.log and a new one begun.
#include <spdlog/formatter.h>
#include <spdlog/spdlog.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace eng {

enum class LogFlush { EveryLine, Buffered };

// The most the log file holds before it is set aside as cardmire.old.log and begun afresh.
inline constexpr uintmax_t kMaxLogFileBytes = 16u * 1024 * 1024;

// Sets up the process logger; safe to call again (a second call swaps the file sink).
// With an empty directory only stderr is used.
void InitLogging(const std::filesystem::path& dataDir, bool quietStderr = false,
                 LogFlush flush = LogFlush::EveryLine, uintmax_t maxFileBytes = kMaxLogFileBytes);

spdlog::logger& Logger();

// What the log file's lines are made with: the same text as FileLinePattern() formatted by
// spdlog's pattern formatter, written out directly (a test compares the two).
std::unique_ptr<spdlog::formatter> MakeFileLineFormatter();
const char* FileLinePattern();

// Debug lines go to the log file only, never to the terminal (the save bundle, for instance).
template <class... Args>
void LogDebug(spdlog::format_string_t<Args...> fmt, Args&&... args) { Logger().debug(fmt, std::forward<Args>(args)...); }
template <class... Args>
void LogInfo(spdlog::format_string_t<Args...> fmt, Args&&... args) { Logger().info(fmt, std::forward<Args>(args)...); }

// How many warnings and errors this thread has logged so far. Work done once for many games (a
// table they share) tells by it whether it said something that each game must say for itself.
inline thread_local unsigned problemsLoggedOnThisThread = 0;

template <class... Args>
void LogWarn(spdlog::format_string_t<Args...> fmt, Args&&... args) {
    ++problemsLoggedOnThisThread;
    Logger().warn(fmt, std::forward<Args>(args)...);
}
template <class... Args>
void LogError(spdlog::format_string_t<Args...> fmt, Args&&... args) {
    ++problemsLoggedOnThisThread;
    Logger().error(fmt, std::forward<Args>(args)...);
}

// Collects every line logged while it lives (for tests and the diagnostic bundle).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    std::vector<std::string> Lines() const;          // message text only, oldest first
    bool Contains(const std::string& fragment) const; // any line containing the fragment
    size_t Count(const std::string& fragment) const;
    void Clear();
private:
    struct Impl;
    std::shared_ptr<Impl> impl_;
};

}  // namespace eng

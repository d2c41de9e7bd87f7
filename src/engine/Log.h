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

#include <charconv>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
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

namespace detail {
// Most lines are fixed text with "{}" filled by texts and whole numbers: those are written out
// here, without fmt's general machinery (a bot run logs dozens of lines a fight). Anything else
// (another kind of argument, a field with a format, braces doubled) goes through fmt as always,
// so every line reads exactly as fmt would write it.
template <class T>
constexpr bool kPlainText = std::is_same_v<T, std::string> || std::is_same_v<T, std::string_view>;
template <class T>
constexpr bool kPlainNumber = std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char> &&
                              !std::is_same_v<T, signed char> && !std::is_same_v<T, unsigned char> &&
                              !std::is_same_v<T, wchar_t> && !std::is_same_v<T, char8_t> &&
                              !std::is_same_v<T, char16_t> && !std::is_same_v<T, char32_t>;
template <class T>
constexpr bool kPlainArgument = kPlainText<std::remove_cvref_t<T>> || kPlainNumber<std::remove_cvref_t<T>>;

// One argument as text: a text as it is, a number written out into room of its own.
struct PlainArgument {
    char digits[24];
    std::string_view text;
    template <class T>
    explicit PlainArgument(const T& value) {
        if constexpr (kPlainText<T>) {
            text = value;
        } else {
            const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
            text = std::string_view(digits, static_cast<size_t>(end - digits));
        }
    }
};

// Logs `format` with each "{}" replaced by the next argument; false (nothing logged) when the
// format holds any other brace.
bool LogPlain(spdlog::level::level_enum level, std::string_view format, const PlainArgument* arguments, size_t count);

template <class... Args>
void Log(spdlog::level::level_enum level, spdlog::format_string_t<Args...> fmt, Args&&... args) {
    if constexpr ((kPlainArgument<Args> && ...)) {
        const spdlog::string_view_t format = fmt;
        const std::string_view text(format.data(), format.size());
        if constexpr (sizeof...(Args) == 0) {
            if (LogPlain(level, text, nullptr, 0)) return;
        } else {
            const PlainArgument arguments[] = {PlainArgument(static_cast<const std::remove_cvref_t<Args>&>(args))...};
            if (LogPlain(level, text, arguments, sizeof...(Args))) return;
        }
    }
    Logger().log(level, fmt, std::forward<Args>(args)...);
}
}  // namespace detail

// Debug lines go to the log file only, never to the terminal (the save bundle, for instance).
template <class... Args>
void LogDebug(spdlog::format_string_t<Args...> fmt, Args&&... args) {
    detail::Log(spdlog::level::debug, fmt, std::forward<Args>(args)...);
}
template <class... Args>
void LogInfo(spdlog::format_string_t<Args...> fmt, Args&&... args) {
    detail::Log(spdlog::level::info, fmt, std::forward<Args>(args)...);
}

// How many warnings and errors this thread has logged so far. Work done once for many games (a
// table they share) tells by it whether it said something that each game must say for itself.
inline thread_local unsigned problemsLoggedOnThisThread = 0;

template <class... Args>
void LogWarn(spdlog::format_string_t<Args...> fmt, Args&&... args) {
    ++problemsLoggedOnThisThread;
    detail::Log(spdlog::level::warn, fmt, std::forward<Args>(args)...);
}
template <class... Args>
void LogError(spdlog::format_string_t<Args...> fmt, Args&&... args) {
    ++problemsLoggedOnThisThread;
    detail::Log(spdlog::level::err, fmt, std::forward<Args>(args)...);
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

#include "engine/Log.h"

#include <spdlog/details/os.h>
#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/dist_sink.h>
#include <spdlog/sinks/sink.h>
#include <spdlog/sinks/stdout_sinks.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <system_error>

namespace eng {
namespace {

constexpr const char* kLoggerName = "cardmire";
constexpr const char* kPattern = "[%H:%M:%S.%e] [%l] %v";
constexpr const char* kLogName = "cardmire.log";
constexpr const char* kOldLogName = "cardmire.old.log";

// The process logger has exactly one sink, a distribution sink, and never changes after it is
// created: InitLogging and LogCapture only change the distribution sink's children, which is
// safe while other threads log (dist_sink locks around its child list). So the reference that
// Logger() hands out stays valid for the whole process.
struct LogState {
    std::shared_ptr<spdlog::sinks::dist_sink_mt> dist;
    std::shared_ptr<spdlog::sinks::sink> stderrSink;
    std::shared_ptr<spdlog::sinks::sink> fileSink;  // null without a data directory
    std::shared_ptr<spdlog::logger> logger;
    std::mutex mutex;  // guards fileSink replacement
};

std::shared_ptr<spdlog::sinks::sink> MakeStderrSink(bool quiet) {
    auto sink = std::make_shared<spdlog::sinks::stderr_sink_mt>();
    sink->set_pattern(kPattern);
    sink->set_level(quiet ? spdlog::level::warn : spdlog::level::info);
    return sink;
}

LogState& State() {
    // Never destroyed: objects logging from their destructors during static destruction must
    // still find a logger. Reachable through this pointer, so not reported as a leak.
    static LogState* state = [] {
        auto* s = new LogState;
        s->dist = std::make_shared<spdlog::sinks::dist_sink_mt>();
        s->dist->set_level(spdlog::level::trace);
        s->stderrSink = MakeStderrSink(false);
        s->dist->add_sink(s->stderrSink);
        s->logger = std::make_shared<spdlog::logger>(kLoggerName, s->dist);
        // Everything reaches the sinks; each sink filters by its own level (captures see all).
        s->logger->set_level(spdlog::level::trace);
        // Every line is written through at once: the log is read after a crash or a kill, and
        // the game logs a few lines per card play, so the cost is a write call per line.
        s->logger->flush_on(spdlog::level::trace);
        if (!spdlog::get(kLoggerName)) {
            try {
                spdlog::register_logger(s->logger);
            } catch (const spdlog::spdlog_ex&) {
                // Someone registered the name in between; ours is still the one Logger() returns.
            }
        }
        return s;
    }();
    return *state;
}

void SetSignalLogFile(const std::filesystem::path& file);

// The file's line, "[12:34:56.789] [info] text\n" (kPattern), written out directly: the general
// pattern formatter cost more than all the rest of logging a line, and a bot run logs dozens of
// lines a fight. The time of day is worked out once a second, as the pattern formatter does.
class FileLineFormatter final : public spdlog::formatter {
public:
    void format(const spdlog::details::log_msg& msg, spdlog::memory_buf_t& dest) override {
        const auto sinceEpoch = msg.time.time_since_epoch();
        const auto second = std::chrono::duration_cast<std::chrono::seconds>(sinceEpoch);
        const auto put = [](char* out, long value, int digits) {
            for (int d = digits - 1; d >= 0; --d, value /= 10) out[d] = static_cast<char>('0' + value % 10);
        };
        if (second != cachedSecond_ || !cached_) {
            const std::tm time = spdlog::details::os::localtime(spdlog::log_clock::to_time_t(msg.time));
            put(stamp_ + 1, time.tm_hour, 2);
            put(stamp_ + 4, time.tm_min, 2);
            put(stamp_ + 7, time.tm_sec, 2);
            cachedSecond_ = second;
            cached_ = true;
        }
        const auto millis = (std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch) -
                             std::chrono::duration_cast<std::chrono::milliseconds>(second)).count();
        constexpr size_t kStampSize = sizeof stamp_ - 1;
        const spdlog::string_view_t level = spdlog::level::to_string_view(msg.level);
        // The whole line is sized once and written in place.
        const size_t at = dest.size();
        dest.resize(at + kStampSize + level.size() + 2 + msg.payload.size() + 1);
        char* out = dest.data() + at;
        std::memcpy(out, stamp_, kStampSize);
        put(out + 10, static_cast<long>(millis), 3);
        out += kStampSize;
        std::memcpy(out, level.data(), level.size());
        out += level.size();
        *out++ = ']';
        *out++ = ' ';
        if (msg.payload.size() > 0) std::memcpy(out, msg.payload.data(), msg.payload.size());
        out += msg.payload.size();
        *out = '\n';
    }
    std::unique_ptr<spdlog::formatter> clone() const override { return std::make_unique<FileLineFormatter>(); }

private:
    char stamp_[17] = "[00:00:00.000] [";  // the time of day of cachedSecond_ written in
    std::chrono::seconds cachedSecond_{};
    bool cached_ = false;
};

// ---- the log file ---------------------------------------------------------------------
// One sink for both ways of writing: a person's game writes each line out as it is logged; a
// bot run gathers lines in a fixed buffer that goes out with one write() when it fills and on
// every flush. The crash handler writes out what is still pending: write() is safe inside a
// signal handler and the buffer is plain memory (a line being added at the very moment of the
// crash may be cut).
// The file never grows past its limit: when a write would take it there (or it already is at
// opening), it becomes cardmire.old.log (replacing an older one) and a fresh file begins, so
// a long bot run or years of play keep the newest lines and a bounded disk.
class LogFileSink final : public spdlog::sinks::base_sink<std::mutex> {
public:
    LogFileSink(std::filesystem::path file, bool buffered, uintmax_t limit)
        : file_(std::move(file)), buffered_(buffered), limit_(std::max<uintmax_t>(limit, 1)) {
        std::error_code ec;
        const uintmax_t size = std::filesystem::file_size(file_, ec);
        written_ = ec ? 0 : size;
        if (written_ >= limit_) SetAside();
        Open();
        if (fd_ < 0) throw spdlog::spdlog_ex("cannot open " + file_.string(), errno);
    }
    ~LogFileSink() override {
        std::lock_guard<std::mutex> lock(mutex_);
        WriteOut();
        if (fd_ >= 0) ::close(fd_);
    }
    void WritePendingFromSignal() const { WriteAll(buffer_, used_.load(std::memory_order_acquire)); }

protected:
    void sink_it_(const spdlog::details::log_msg& msg) override {
        spdlog::memory_buf_t formatted;
        formatter_->format(msg, formatted);
        const size_t size = formatted.size(), used = used_.load(std::memory_order_relaxed);
        if (!buffered_ || used + size > kCapacity) WriteOut();
        if (!buffered_ || size > kCapacity) {
            Write(formatted.data(), size);
            return;
        }
        const size_t at = used_.load(std::memory_order_relaxed);
        std::memcpy(buffer_ + at, formatted.data(), size);
        used_.store(at + size, std::memory_order_release);
    }
    void flush_() override { WriteOut(); }

private:
    static constexpr size_t kCapacity = 64 * 1024;

    void Open() { fd_ = ::open(file_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644); }
    // The full file moves aside; the crash line follows the new one.
    void SetAside() {
        std::error_code ec;
        std::filesystem::rename(file_, std::filesystem::path(file_).replace_filename(kOldLogName), ec);
        written_ = 0;
    }
    void WriteOut() {
        Write(buffer_, used_.load(std::memory_order_relaxed));
        used_.store(0, std::memory_order_release);
    }
    void Write(const char* data, size_t size) {
        if (size == 0) return;
        if (written_ > 0 && written_ + size > limit_) {
            if (fd_ >= 0) ::close(fd_);
            SetAside();
            Open();
            SetSignalLogFile(file_);
        }
        WriteAll(data, size);
        written_ += size;
    }
    void WriteAll(const char* data, size_t size) const {
        while (size > 0 && fd_ >= 0) {
            const ssize_t n = ::write(fd_, data, size);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return;  // a full disk: the lines are lost, the game goes on
            data += n;
            size -= static_cast<size_t>(n);
        }
    }

    const std::filesystem::path file_;
    const bool buffered_;
    const uintmax_t limit_;
    uintmax_t written_ = 0;
    int fd_ = -1;
    char buffer_[kCapacity];
    std::atomic<size_t> used_{0};
};

std::atomic<LogFileSink*> g_fileSink{nullptr};

// ---- crash signals ------------------------------------------------------------------
// A crash appends one last line to the log file naming the signal, through a descriptor of its
// own (nothing but write() is safe inside a signal handler), then hands the signal on to what
// was there before: the default action, or a sanitizer's report.

struct FatalSignal {
    int number;
    const char* line;
};
constexpr FatalSignal kFatalSignals[] = {
    {SIGSEGV, "[fatal] the game stopped on signal SIGSEGV (a crash); the lines above are the last it logged\n"},
    {SIGABRT, "[fatal] the game stopped on signal SIGABRT (an abort); the lines above are the last it logged\n"},
    {SIGBUS, "[fatal] the game stopped on signal SIGBUS (a crash); the lines above are the last it logged\n"},
    {SIGFPE, "[fatal] the game stopped on signal SIGFPE (a crash); the lines above are the last it logged\n"},
    {SIGILL, "[fatal] the game stopped on signal SIGILL (a crash); the lines above are the last it logged\n"},
};
std::atomic<int> g_signalFd{-1};
struct sigaction g_previous[NSIG];

void OnFatalSignal(int number, siginfo_t* info, void*) {
    if (const LogFileSink* pending = g_fileSink.load()) pending->WritePendingFromSignal();
    const int fd = g_signalFd.load();
    for (const FatalSignal& s : kFatalSignals)
        if (s.number == number && fd >= 0) (void)!::write(fd, s.line, std::strlen(s.line));
    ::sigaction(number, &g_previous[number], nullptr);
    // A fault runs its instruction again on return and meets the previous action with its own
    // address; a signal that was sent (abort, kill) has to be sent again.
    if (!info || info->si_code <= 0) ::raise(number);
}

void InstallFatalSignalHandlers() {
    static std::once_flag once;
    std::call_once(once, [] {
        for (const FatalSignal& s : kFatalSignals) {
            struct sigaction action {};
            action.sa_sigaction = OnFatalSignal;
            action.sa_flags = SA_SIGINFO;
            sigemptyset(&action.sa_mask);
            ::sigaction(s.number, &action, &g_previous[s.number]);
        }
    });
}

// Points the crash line at the log file (or nowhere with -1), closing the previous descriptor.
void SetSignalLogFile(const std::filesystem::path& file) {
    const int fd = file.empty() ? -1 : ::open(file.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    const int old = g_signalFd.exchange(fd);
    if (old >= 0) ::close(old);
    if (fd >= 0) InstallFatalSignalHandlers();
}

// Collects payloads of every message, whatever its level.
class CaptureSink final : public spdlog::sinks::sink {
public:
    void log(const spdlog::details::log_msg& msg) override {
        std::lock_guard<std::mutex> lock(mutex_);
        lines_.emplace_back(msg.payload.data(), msg.payload.size());
    }
    void flush() override {}
    void set_pattern(const std::string&) override {}
    void set_formatter(std::unique_ptr<spdlog::formatter>) override {}

    std::vector<std::string> Lines() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return lines_;
    }
    void Clear() {
        std::lock_guard<std::mutex> lock(mutex_);
        lines_.clear();
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

}  // namespace

void InitLogging(const std::filesystem::path& dataDir, bool quietStderr, LogFlush flush, uintmax_t maxFileBytes) {
    LogState& s = State();
    std::string fileProblem;
    {
        std::lock_guard<std::mutex> lock(s.mutex);

        s.stderrSink->set_level(quietStderr ? spdlog::level::warn : spdlog::level::info);

        if (s.fileSink) {
            g_fileSink.store(nullptr);
            s.dist->remove_sink(s.fileSink);  // closes the old file once the last user is gone
            s.fileSink.reset();
            SetSignalLogFile({});
        }
        const bool buffered = flush == LogFlush::Buffered && !dataDir.empty();
        s.logger->flush_on(buffered ? spdlog::level::warn : spdlog::level::trace);
        if (buffered) {
            static std::once_flag once;
            std::call_once(once, [] {
                spdlog::flush_every(std::chrono::seconds(1));
                std::atexit([] { Logger().flush(); });
            });
        }
        if (!dataDir.empty()) {
            std::error_code ec;
            std::filesystem::create_directories(dataDir, ec);
            const auto file = dataDir / kLogName;
            try {
                auto sink = std::make_shared<LogFileSink>(file, buffered, maxFileBytes);
                sink->set_formatter(std::make_unique<FileLineFormatter>());
                sink->set_level(spdlog::level::debug);
                s.dist->add_sink(sink);
                s.fileSink = sink;
                SetSignalLogFile(file);
                g_fileSink.store(sink.get());
            } catch (const spdlog::spdlog_ex& e) {
                fileProblem = "cannot open log file " + file.string() + ": " + e.what();
                if (ec) fileProblem += " (creating the directory failed: " + ec.message() + ")";
            }
        }
    }
    if (!fileProblem.empty()) s.logger->warn("{}", fileProblem);
}

spdlog::logger& Logger() { return *State().logger; }

bool detail::LogPlain(spdlog::level::level_enum level, std::string_view format, const PlainArgument* arguments,
                      size_t count) {
    spdlog::logger& logger = Logger();
    if (!logger.should_log(level) && !logger.should_backtrace()) return true;  // a line nobody takes: not written out
    const auto hasClosingBrace = [](std::string_view text) { return text.find('}') != std::string_view::npos; };
    size_t brace = format.find('{');
    if (brace == std::string_view::npos) {
        if (count > 0 || hasClosingBrace(format)) return false;
        logger.log(spdlog::source_loc{}, level, spdlog::string_view_t(format.data(), format.size()));  // fixed text
        return true;
    }
    spdlog::memory_buf_t line;
    size_t from = 0, next = 0;
    for (; brace != std::string_view::npos; brace = format.find('{', from)) {
        const std::string_view before = format.substr(from, brace - from);
        if (hasClosingBrace(before) || brace + 1 == format.size() || format[brace + 1] != '}' || next == count) return false;
        line.append(before.data(), before.data() + before.size());
        const std::string_view text = arguments[next++].text;
        line.append(text.data(), text.data() + text.size());
        from = brace + 2;
    }
    const std::string_view after = format.substr(from);
    if (hasClosingBrace(after)) return false;
    line.append(after.data(), after.data() + after.size());
    logger.log(spdlog::source_loc{}, level, spdlog::string_view_t(line.data(), line.size()));
    return true;
}

std::unique_ptr<spdlog::formatter> MakeFileLineFormatter() { return std::make_unique<FileLineFormatter>(); }
const char* FileLinePattern() { return kPattern; }

struct LogCapture::Impl {
    std::shared_ptr<CaptureSink> sink = std::make_shared<CaptureSink>();
};

LogCapture::LogCapture() : impl_(std::make_shared<Impl>()) { State().dist->add_sink(impl_->sink); }

LogCapture::~LogCapture() { State().dist->remove_sink(impl_->sink); }

std::vector<std::string> LogCapture::Lines() const { return impl_->sink->Lines(); }

bool LogCapture::Contains(const std::string& fragment) const { return Count(fragment) > 0; }

size_t LogCapture::Count(const std::string& fragment) const {
    const auto lines = impl_->sink->Lines();
    return static_cast<size_t>(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
        return line.find(fragment) != std::string::npos;
    }));
}

void LogCapture::Clear() { impl_->sink->Clear(); }

}  // namespace eng

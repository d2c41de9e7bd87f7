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
#include <span>
#include <system_error>
#include <thread>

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
class FileLineStamp {
public:
    // The room the line's text takes before and after the message.
    static size_t Around(spdlog::level::level_enum level) {
        return kStampSize + spdlog::level::to_string_view(level).size() + 2 + 1;
    }
    // Writes "[time] [level] " at `out`; returns where the message goes.
    char* Start(char* out, spdlog::log_clock::time_point when, spdlog::level::level_enum level) {
        const auto sinceEpoch = when.time_since_epoch();
        const auto second = std::chrono::duration_cast<std::chrono::seconds>(sinceEpoch);
        if (second != cachedSecond_ || !cached_) {
            const std::tm time = spdlog::details::os::localtime(spdlog::log_clock::to_time_t(when));
            Put(stamp_ + 1, time.tm_hour, 2);
            Put(stamp_ + 4, time.tm_min, 2);
            Put(stamp_ + 7, time.tm_sec, 2);
            cachedSecond_ = second;
            cached_ = true;
        }
        const auto millis = (std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch) -
                             std::chrono::duration_cast<std::chrono::milliseconds>(second)).count();
        const spdlog::string_view_t name = spdlog::level::to_string_view(level);
        std::memcpy(out, stamp_, kStampSize);
        Put(out + 10, static_cast<long>(millis), 3);
        out += kStampSize;
        std::memcpy(out, name.data(), name.size());
        out += name.size();
        *out++ = ']';
        *out++ = ' ';
        return out;
    }

private:
    static void Put(char* out, long value, int digits) {
        for (int d = digits - 1; d >= 0; --d, value /= 10) out[d] = static_cast<char>('0' + value % 10);
    }
    static constexpr size_t kStampSize = 16;  // "[00:00:00.000] ["
    char stamp_[kStampSize + 1] = "[00:00:00.000] [";  // the time of day of cachedSecond_ written in
    std::chrono::seconds cachedSecond_{};
    bool cached_ = false;
};

// A part of a message's text. A plain pair, so that a line's room for them is not cleared first.
struct LinePiece {
    LinePiece() = default;
    explicit LinePiece(std::string_view text) : data(text.data()), size(text.size()) {}
    const char* data;
    size_t size;
};

class FileLineFormatter final : public spdlog::formatter {
public:
    void format(const spdlog::details::log_msg& msg, spdlog::memory_buf_t& dest) override {
        // The whole line is sized once and written in place.
        const size_t at = dest.size();
        dest.resize(at + FileLineStamp::Around(msg.level) + msg.payload.size());
        char* out = stamp_.Start(dest.data() + at, msg.time, msg.level);
        if (msg.payload.size() > 0) std::memcpy(out, msg.payload.data(), msg.payload.size());
        out[msg.payload.size()] = '\n';
    }
    std::unique_ptr<spdlog::formatter> clone() const override { return std::make_unique<FileLineFormatter>(); }

private:
    FileLineStamp stamp_;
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

    // The line of a message made of `pieces`, written as the formatter would write it, straight
    // into the buffer: no log message, no formatted copy of it (a bot run's lines, see LogPlain).
    void WriteLine(spdlog::level::level_enum level, std::span<const LinePiece> pieces) {
        size_t size = FileLineStamp::Around(level);
        for (const LinePiece piece : pieces) size += piece.size;
        const auto when = spdlog::log_clock::now();
        std::lock_guard<std::mutex> lock(mutex_);
        const size_t used = used_.load(std::memory_order_relaxed);
        if (!buffered_ || used + size > kCapacity) WriteOut();
        if (!buffered_ || size > kCapacity) {
            spdlog::memory_buf_t line;
            line.resize(size);
            Compose(line.data(), when, level, pieces);
            Write(line.data(), size);
            return;
        }
        const size_t at = used_.load(std::memory_order_relaxed);
        Compose(buffer_ + at, when, level, pieces);
        used_.store(at + size, std::memory_order_release);
    }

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

    void Compose(char* out, spdlog::log_clock::time_point when, spdlog::level::level_enum level,
                 std::span<const LinePiece> pieces) {
        out = directStamp_.Start(out, when, level);
        for (const LinePiece piece : pieces) {
            if (piece.size > 0) std::memcpy(out, piece.data, piece.size);
            out += piece.size;
        }
        *out = '\n';
    }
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
    FileLineStamp directStamp_;  // WriteLine's (the formatter has its own)
};

std::atomic<LogFileSink*> g_fileSink{nullptr};
// Lines written straight into g_fileSink's buffer right now (LogPlain): a sink being replaced
// waits for them before it goes.
std::atomic<int> g_directWriters{0};
// Captures living: while there is one, every line goes through the logger, so that it hears them.
std::atomic<int> g_captures{0};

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
            while (g_directWriters.load() != 0) std::this_thread::yield();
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

namespace {
// Whether a line of `level` goes to the file only: no capture hears it, the terminal would not
// show it, nothing keeps a backtrace and the line does not call for a flush.
bool ForTheFileOnly(spdlog::logger& logger, spdlog::level::level_enum level) {
    return g_captures.load(std::memory_order_relaxed) == 0 && !State().stderrSink->should_log(level) &&
           !logger.should_backtrace() && level < logger.flush_level();
}
}  // namespace

bool detail::LogPlain(spdlog::level::level_enum level, std::string_view format, const PlainArgument* arguments,
                      size_t count) {
    spdlog::logger& logger = Logger();
    if (!logger.should_log(level) && !logger.should_backtrace()) return true;  // a line nobody takes: not written out
    // The message in pieces: the format's texts between its "{}", and the arguments' texts.
    constexpr size_t kMostArguments = 15;
    if (count > kMostArguments) return false;
    LinePiece pieces[2 * kMostArguments + 1];  // left unset: only the first pieceCount are used
    size_t pieceCount = 0;
    const auto hasClosingBrace = [](std::string_view text) { return text.find('}') != std::string_view::npos; };
    size_t from = 0, next = 0;
    for (size_t brace = format.find('{'); brace != std::string_view::npos; brace = format.find('{', from)) {
        const std::string_view before = format.substr(from, brace - from);
        if (hasClosingBrace(before) || brace + 1 == format.size() || format[brace + 1] != '}' || next == count) return false;
        pieces[pieceCount++] = LinePiece(before);
        pieces[pieceCount++] = LinePiece(arguments[next++].text);
        from = brace + 2;
    }
    const std::string_view after = format.substr(from);
    if (next != count || hasClosingBrace(after)) return false;
    pieces[pieceCount++] = LinePiece(after);
    const std::span<const LinePiece> message(pieces, pieceCount);

    // A bot run's lines go to the file alone: they are written straight into it.
    if (ForTheFileOnly(logger, level)) {
        g_directWriters.fetch_add(1);
        LogFileSink* file = g_fileSink.load();
        if (file && file->should_log(level)) file->WriteLine(level, message);
        g_directWriters.fetch_sub(1);
        if (file) return true;
        // No file: nobody takes the line either, unless a capture began meanwhile.
        if (g_captures.load() == 0) return true;
    }
    if (pieceCount == 1) {
        logger.log(spdlog::source_loc{}, level, spdlog::string_view_t(format.data(), format.size()));  // fixed text
        return true;
    }
    spdlog::memory_buf_t line;
    for (const LinePiece piece : message) line.append(piece.data, piece.data + piece.size);
    logger.log(spdlog::source_loc{}, level, spdlog::string_view_t(line.data(), line.size()));
    return true;
}

std::unique_ptr<spdlog::formatter> MakeFileLineFormatter() { return std::make_unique<FileLineFormatter>(); }
const char* FileLinePattern() { return kPattern; }

struct LogCapture::Impl {
    std::shared_ptr<CaptureSink> sink = std::make_shared<CaptureSink>();
};

LogCapture::LogCapture() : impl_(std::make_shared<Impl>()) {
    State().dist->add_sink(impl_->sink);
    g_captures.fetch_add(1);
}

LogCapture::~LogCapture() {
    g_captures.fetch_sub(1);
    State().dist->remove_sink(impl_->sink);
}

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

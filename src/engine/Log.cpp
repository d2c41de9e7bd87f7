#include "engine/Log.h"

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/dist_sink.h>
#include <spdlog/sinks/sink.h>
#include <spdlog/sinks/stdout_sinks.h>

#include <algorithm>
#include <mutex>
#include <system_error>

namespace eng {
namespace {

constexpr const char* kLoggerName = "cardmire";
constexpr const char* kPattern = "[%H:%M:%S.%e] [%l] %v";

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
        s->logger->flush_on(spdlog::level::warn);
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

void InitLogging(const std::filesystem::path& dataDir, bool quietStderr) {
    LogState& s = State();
    std::string fileProblem;
    {
        std::lock_guard<std::mutex> lock(s.mutex);

        s.stderrSink->set_level(quietStderr ? spdlog::level::warn : spdlog::level::info);

        if (s.fileSink) {
            s.dist->remove_sink(s.fileSink);  // closes the old file once the last user is gone
            s.fileSink.reset();
        }
        if (!dataDir.empty()) {
            std::error_code ec;
            std::filesystem::create_directories(dataDir, ec);
            const auto file = dataDir / "cardmire.log";
            try {
                auto sink = std::make_shared<spdlog::sinks::basic_file_sink_mt>(file.string(), /*truncate=*/false);
                sink->set_pattern(kPattern);
                sink->set_level(spdlog::level::debug);
                s.dist->add_sink(sink);
                s.fileSink = sink;
            } catch (const spdlog::spdlog_ex& e) {
                fileProblem = "cannot open log file " + file.string() + ": " + e.what();
                if (ec) fileProblem += " (creating the directory failed: " + ec.message() + ")";
            }
        }
    }
    if (!fileProblem.empty()) s.logger->warn("{}", fileProblem);
}

spdlog::logger& Logger() { return *State().logger; }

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

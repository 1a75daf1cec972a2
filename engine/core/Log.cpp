/*
 * Sends each log line to one replaceable sink shared by the process. Writing a line and swapping
 * the sink take the same lock, so lines from several threads reach the sink one at a time. A
 * capture installs itself as the sink and puts the previous one back when it ends, so nested
 * captures must end in reverse order.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <mutex>

namespace engine {
namespace {

bool quiet = false;

void DefaultSink(LogLevel level, std::string_view message) {
    // Quiet drops warnings and errors as well as information.
    if (quiet) return;
    FILE* out = level == LogLevel::Info ? stdout : stderr;
    const char* prefix = level == LogLevel::Error ? "error: " : level == LogLevel::Warning ? "warning: " : "";
    // A string_view need not end in a null character, so its length is passed as the precision.
    std::fprintf(out, "%s%.*s\n", prefix, static_cast<int>(message.size()), message.data());
    std::fflush(out);
}

LogSink& Sink() {
    static LogSink sink = DefaultSink;
    return sink;
}

// The room server logs from its logic thread too.
std::recursive_mutex& SinkMutex() {
    // Recursive, so a sink that logs from within itself does not block on its own thread's lock.
    static std::recursive_mutex m;
    return m;
}

}  // namespace

void LogAt(LogLevel level, std::string_view message) {
    std::lock_guard lock(SinkMutex());
    if (Sink()) Sink()(level, message);
}
void Log(std::string_view message) { LogAt(LogLevel::Info, message); }
void LogWarning(std::string_view message) { LogAt(LogLevel::Warning, message); }
void LogError(std::string_view message) { LogAt(LogLevel::Error, message); }

LogSink SetLogSink(LogSink sink) {
    std::lock_guard lock(SinkMutex());
    LogSink old = std::move(Sink());
    // An empty sink selects the default one.
    Sink() = sink ? std::move(sink) : LogSink(DefaultSink);
    return old;
}

void SetLogQuiet(bool q) { quiet = q; }

LogCapture::LogCapture() {
    previous_ = SetLogSink([this](LogLevel, std::string_view m) { lines_.emplace_back(m); });
}
LogCapture::~LogCapture() { SetLogSink(std::move(previous_)); }

bool LogCapture::Contains(std::string_view fragment) const { return Count(fragment) > 0; }
int LogCapture::Count(std::string_view fragment) const {
    int n = 0;
    for (const auto& l : lines_)
        if (l.find(fragment) != std::string::npos) ++n;
    return n;
}

}  // namespace engine

/*
 * Stamps log lines and holds them to a budget per window, counting those over it. Write and Tick
 * both close a window that has run out, which writes the summary and resets the counts. The counts
 * and the writer are used under mutex_, so lines from several threads come out whole and in order.
 */
#include "net/server/ServerLog.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace net::server {
namespace {

std::int64_t WallMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

void StandardStreams(engine::LogLevel level, std::string_view line) {
    FILE* out = level == engine::LogLevel::Info ? stdout : stderr;
    // The view need not end in a zero byte, so its length is passed along.
    std::fprintf(out, "%.*s\n", static_cast<int>(line.size()), line.data());
    // Without the flush, lines to a pipe or file could sit in the buffer long after they were
    // logged.
    std::fflush(out);
}

const char* LevelPrefix(engine::LogLevel level) {
    return level == engine::LogLevel::Error ? "error: " : level == engine::LogLevel::Warning ? "warning: " : "";
}

}  // namespace

ServerLog::ServerLog(int linesPerWindow, std::int64_t windowMs, Writer writer, Clock clock)
    : linesPerWindow_(linesPerWindow),
      windowMs_(windowMs > 0 ? windowMs : 1000),
      writer_(writer ? std::move(writer) : Writer(StandardStreams)),
      clock_(clock ? std::move(clock) : Clock(WallMs)) {}

// The installed sink captures this, so it must be replaced before the object goes.
ServerLog::~ServerLog() { Uninstall(); }

// For example, 1500 gives 1970-01-01T00:00:01.500Z.
std::string ServerLog::Timestamp(std::int64_t unixMs) {
    const std::time_t seconds = static_cast<std::time_t>(unixMs / 1000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(unixMs % 1000));
    return text;
}

// Touches no counts, which is how the summary escapes the budget. It runs with mutex_ held, so a
// writer must not log back through Write: the mutex is not recursive.
void ServerLog::Emit(engine::LogLevel level, std::string_view line, std::int64_t now) {
    writer_(level, Timestamp(now) + " " + LevelPrefix(level) + std::string(line));
}

void ServerLog::CloseWindowLocked(std::int64_t now, bool force) {
    // A start of -1 means no window yet, so the first call opens one. Later windows start when a
    // call finds the old one over, not on a fixed grid.
    if (windowStartMs_ >= 0 && !force && now - windowStartMs_ < windowMs_) return;
    if (dropped_ > 0) {
        // The span is the real one, rounded to the nearest second: a window of 1000 ms closed
        // after 5600 ms reports 6 s.
        std::string line = "server: " + std::to_string(dropped_) + " log lines not written in the last " +
                           std::to_string((now - windowStartMs_ + 500) / 1000) + " s (over " +
                           std::to_string(linesPerWindow_) + " a window";
        if (droppedWarnings_ + droppedErrors_ > 0)
            line +=
                "; " + std::to_string(droppedWarnings_) + " warnings, " + std::to_string(droppedErrors_) + " errors";
        Emit(engine::LogLevel::Warning, line + ")", now);
    }
    windowStartMs_ = now;
    written_ = 0;
    dropped_ = droppedWarnings_ = droppedErrors_ = 0;
}

void ServerLog::Write(engine::LogLevel level, std::string_view line) {
    std::lock_guard lock(mutex_);
    const std::int64_t now = clock_();
    // Goes before the budget check, so that a line arriving after the window's end counts against
    // the new one.
    CloseWindowLocked(now, false);
    // With a budget of 3, the fourth line in a window is counted and dropped.
    if (linesPerWindow_ > 0 && written_ >= linesPerWindow_) {
        ++dropped_;
        droppedWarnings_ += level == engine::LogLevel::Warning;
        droppedErrors_ += level == engine::LogLevel::Error;
        return;
    }
    ++written_;
    Emit(level, line, now);
}

void ServerLog::Tick() {
    std::lock_guard lock(mutex_);
    CloseWindowLocked(clock_(), false);
}

void ServerLog::Install() {
    if (installed_) return;
    installed_ = true;
    // The former sink is kept so that Uninstall can put it back.
    previous_ = engine::SetLogSink([this](engine::LogLevel level, std::string_view line) { Write(level, line); });
}

void ServerLog::Uninstall() {
    if (!installed_) return;
    installed_ = false;
    {
        std::lock_guard lock(mutex_);
        // Forced, because after this no Tick may come to report lines already dropped.
        CloseWindowLocked(clock_(), true);
    }
    engine::SetLogSink(std::move(previous_));
}

}  // namespace net::server

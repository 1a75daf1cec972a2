#pragma once
// The room service's log: every line with its time (UTC, to the millisecond), and a
// budget on the lines the whole server writes per window, so that thousands of
// clients coming and going cannot flood the disk or the journal. Lines over the
// budget are counted and summed up in one line when the window ends; errors count
// against it too, but the summary never does. Each connection's own budget
// (LogBudget) comes first; this one holds for all of them together.
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

#include "engine/core/Log.h"

namespace net::server {

class ServerLog {
public:
    using Writer = std::function<void(engine::LogLevel, std::string_view)>;
    using Clock = std::function<std::int64_t()>;  // milliseconds of the Unix epoch

    // linesPerWindow 0 = no budget. writer gets whole lines (time included); by default
    // info goes to stdout, warnings and errors to stderr.
    ServerLog(int linesPerWindow, std::int64_t windowMs, Writer writer = {}, Clock clock = {});
    ServerLog(const ServerLog&) = delete;
    ServerLog& operator=(const ServerLog&) = delete;

    // One line from engine::Log (the process's sink while Install()ed).
    void Write(engine::LogLevel level, std::string_view line);
    // Writes the summary of a window that is over (call it now and then: a quiet
    // server writes nothing else that would).
    void Tick();
    // Makes this the process's log sink until Uninstall() or destruction.
    void Install();
    void Uninstall();
    ~ServerLog();

    // "2027-01-03T19:55:30.123Z"
    static std::string Timestamp(std::int64_t unixMs);

private:
    void CloseWindowLocked(std::int64_t now, bool force);
    void Emit(engine::LogLevel level, std::string_view line, std::int64_t now);

    const int linesPerWindow_;
    const std::int64_t windowMs_;
    Writer writer_;
    Clock clock_;
    std::mutex mutex_;
    std::int64_t windowStartMs_ = -1;
    int written_ = 0;
    std::uint64_t dropped_ = 0, droppedWarnings_ = 0, droppedErrors_ = 0;
    bool installed_ = false;
    engine::LogSink previous_;
};

}  // namespace net::server

#pragma once
// How many log lines one connection may cause: a few per window, the rest counted
// and summed up in one line, so that a client repeating a refused request cannot fill
// the server's disk.
#include <cstdint>
#include <string_view>

#include "net/server/Limits.h"

namespace net::server {

class LogBudget {
public:
    // True when a line may be written now; otherwise it is counted.
    bool Allow(std::int64_t nowMs, const LogLimits& limits);
    // When the window is over (or always, with force): how many lines were held back in
    // it (0 none), and a new window begins.
    int CloseWindow(std::int64_t nowMs, const LogLimits& limits, bool force = false);

private:
    std::int64_t windowStartMs_ = 0;
    int written_ = 0;
    int heldBack_ = 0;
    bool started_ = false;
};

}  // namespace net::server

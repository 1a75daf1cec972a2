/*
 * Counts log lines per window; once a window has ended with lines held back, Allow refuses until
 * CloseWindow has collected the count, so the summary precedes new lines.
 */
#include "net/server/LogBudget.h"

namespace net::server {

bool LogBudget::Allow(std::int64_t nowMs, const LogLimits& limits) {
    if (limits.linesPerConnection <= 0) return true;
    if (!started_ || nowMs - windowStartMs_ >= limits.windowMs) {
        if (heldBack_ > 0) {  // the summary is due first; the caller's Tick writes it
            ++heldBack_;
            return false;
        }
        started_ = true;
        windowStartMs_ = nowMs;
        written_ = 0;
    }
    if (written_ < limits.linesPerConnection) {
        ++written_;
        return true;
    }
    ++heldBack_;
    return false;
}

int LogBudget::CloseWindow(std::int64_t nowMs, const LogLimits& limits, bool force) {
    // With nothing held back the window is left as it is, for Allow to renew.
    if (heldBack_ == 0 || (!force && nowMs - windowStartMs_ < limits.windowMs)) return 0;
    int held = heldBack_;
    heldBack_ = 0;
    written_ = 0;
    windowStartMs_ = nowMs;
    return held;
}

}  // namespace net::server

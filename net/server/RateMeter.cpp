#include "net/server/RateMeter.h"

#include <algorithm>

namespace net::server {

bool RateMeter::Admit(std::size_t bytes, std::int64_t nowMs, const TrafficLimits& limits) {
    const double msgRate = limits.messagesPerSecond, byteRate = limits.bytesPerSecond;
    if (!started_) {
        started_ = true;
        lastMs_ = nowMs;
        messages_ = 2 * msgRate;
        bytes_ = 2 * byteRate;
    }
    const double seconds = static_cast<double>(std::max<std::int64_t>(0, nowMs - lastMs_)) / 1000.0;
    lastMs_ = std::max(lastMs_, nowMs);
    messages_ = std::min(2 * msgRate, messages_ + seconds * msgRate);
    bytes_ = std::min(2 * byteRate, bytes_ + seconds * byteRate);
    if (overSinceMs_ >= 0 && (msgRate == 0 || messages_ >= msgRate) && (byteRate == 0 || bytes_ >= byteRate)) {
        overSinceMs_ = -1;
        refused_ = 0;
    }
    const bool messagesOk = msgRate == 0 || messages_ >= 1;
    const bool bytesOk = byteRate == 0 || bytes_ >= static_cast<double>(bytes);
    if (messagesOk && bytesOk) {
        if (msgRate != 0) messages_ -= 1;
        if (byteRate != 0) bytes_ -= static_cast<double>(bytes);
        return true;
    }
    if (overSinceMs_ < 0) overSinceMs_ = nowMs;
    ++refused_;
    return false;
}

}  // namespace net::server

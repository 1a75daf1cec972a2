#include "net/server/RateMeter.h"

#include <algorithm>

namespace net::server {

RateMeter::Tokens RateMeter::Refilled(std::int64_t nowMs, const TrafficLimits& limits) const {
    const double msgRate = limits.messagesPerSecond, byteRate = limits.bytesPerSecond;
    if (!started_) return Tokens{2 * msgRate, 2 * byteRate};
    const double seconds = static_cast<double>(std::max<std::int64_t>(0, nowMs - lastMs_)) / 1000.0;
    return Tokens{std::min(2 * msgRate, messages_ + seconds * msgRate), std::min(2 * byteRate, bytes_ + seconds * byteRate)};
}

bool RateMeter::Fits(const Tokens& t, std::size_t bytes, const TrafficLimits& limits) {
    return (limits.messagesPerSecond == 0 || t.messages >= 1) &&
           (limits.bytesPerSecond == 0 || t.bytes >= static_cast<double>(bytes));
}

bool RateMeter::Admit(std::size_t bytes, std::int64_t nowMs, const TrafficLimits& limits) {
    const double msgRate = limits.messagesPerSecond, byteRate = limits.bytesPerSecond;
    const Tokens t = Refilled(nowMs, limits);
    lastMs_ = started_ ? std::max(lastMs_, nowMs) : nowMs;
    started_ = true;
    messages_ = t.messages;
    bytes_ = t.bytes;
    if (overSinceMs_ >= 0 && (msgRate == 0 || messages_ >= msgRate) && (byteRate == 0 || bytes_ >= byteRate)) {
        overSinceMs_ = -1;
        refused_ = 0;
    }
    if (Fits(t, bytes, limits)) {
        if (msgRate != 0) messages_ -= 1;
        if (byteRate != 0) bytes_ -= static_cast<double>(bytes);
        return true;
    }
    if (overSinceMs_ < 0) overSinceMs_ = nowMs;
    ++refused_;
    return false;
}

}  // namespace net::server

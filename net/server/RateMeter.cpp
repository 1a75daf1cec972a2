/*
 * Meters traffic with two token buckets, one for messages and one for bytes. Admit and Charge both
 * refill through Advance first; Admit then spends or refuses, while Charge spends without asking
 * and may leave a debt that later Admit calls wait out. A rate of 0 turns that bucket's limit off.
 */
#include "net/server/RateMeter.h"

#include <algorithm>

namespace net::server {

RateMeter::Tokens RateMeter::Refilled(std::int64_t nowMs, const TrafficLimits& limits, std::int64_t lateMs) const {
    const double msgRate = limits.messagesPerSecond, byteRate = limits.bytesPerSecond;
    // The burst, and what a sender within its rate earned while the server was late.
    const double late = static_cast<double>(std::clamp<std::int64_t>(lateMs, 0, kMaxLateMs)) / 1000.0;
    // At 10 messages a second the cap is 20, plus 10 for each second of lateness counted; a meter
    // not yet started begins full.
    const double msgCap = (2 + late) * msgRate, byteCap = (2 + late) * byteRate;
    if (!started_) return Tokens{msgCap, byteCap};
    const double seconds = static_cast<double>(std::max<std::int64_t>(0, nowMs - lastMs_)) / 1000.0;
    return Tokens{std::min(msgCap, messages_ + seconds * msgRate), std::min(byteCap, bytes_ + seconds * byteRate)};
}

bool RateMeter::Fits(const Tokens& t, std::size_t bytes, const TrafficLimits& limits) {
    return (limits.messagesPerSecond == 0 || t.messages >= 1) &&
           (limits.bytesPerSecond == 0 || t.bytes >= static_cast<double>(bytes));
}

void RateMeter::Advance(std::int64_t nowMs, const TrafficLimits& limits, std::int64_t lateMs) {
    const Tokens t = Refilled(nowMs, limits, lateMs);
    // A clock that steps back must not move lastMs_ back, or the same time would be refilled
    // twice.
    lastMs_ = started_ ? std::max(lastMs_, nowMs) : nowMs;
    started_ = true;
    messages_ = t.messages;
    bytes_ = t.bytes;
}

bool RateMeter::Admit(std::size_t bytes, std::int64_t nowMs, const TrafficLimits& limits, std::int64_t lateMs) {
    const double msgRate = limits.messagesPerSecond, byteRate = limits.bytesPerSecond;
    Advance(nowMs, limits, lateMs);
    // Being over ends once a full second's worth is back (10 tokens at rate 10), not at the first
    // message admitted again.
    if (overSinceMs_ >= 0 && (msgRate == 0 || messages_ >= msgRate) && (byteRate == 0 || bytes_ >= byteRate)) {
        overSinceMs_ = -1;
        refused_ = 0;
    }
    if (Fits(Tokens{messages_, bytes_}, bytes, limits)) {
        if (msgRate != 0) messages_ -= 1;
        if (byteRate != 0) bytes_ -= static_cast<double>(bytes);
        return true;
    }
    if (overSinceMs_ < 0) overSinceMs_ = nowMs;
    ++refused_;
    return false;
}

void RateMeter::Charge(std::size_t messages, std::size_t bytes, std::int64_t nowMs, const TrafficLimits& limits,
                       std::int64_t lateMs) {
    if (messages == 0 && bytes == 0) return;
    const double msgRate = limits.messagesPerSecond, byteRate = limits.bytesPerSecond;
    Advance(nowMs, limits, lateMs);
    // The debt stops at two seconds' worth: at rate 10, from -20, it takes 2.1 s until Admit finds
    // a whole token.
    if (msgRate != 0) messages_ = std::max(-2 * msgRate, messages_ - static_cast<double>(messages));
    if (byteRate != 0) bytes_ = std::max(-2 * byteRate, bytes_ - static_cast<double>(bytes));
}

}  // namespace net::server

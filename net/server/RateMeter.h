#pragma once
// What one connection may send: messages and bytes per second, with a burst of twice
// that (two token buckets). O(1) per message.
//
// The rate is the sender's pacing, not the server's reading: a server thread held up
// for a moment reads what came meanwhile in one go. Each pass says how long its
// datagrams may have waited unread (lateMs); a sender's buckets may then hold that much
// more than the burst, which is what it earned while the server was not reading. What
// the sender makes the server send to others (fan-out) is charged too (Charge).
#include <cstddef>
#include <cstdint>

#include "net/server/Limits.h"

namespace net::server {

class RateMeter {
public:
    // A pass is credited at most this late (a stall longer than that costs the sender).
    static constexpr std::int64_t kMaxLateMs = 10000;

    // True when a message of that size is within the rate (and takes its share).
    bool Admit(std::size_t bytes, std::int64_t nowMs, const TrafficLimits& limits, std::int64_t lateMs = 0);
    // Takes more from the buckets for what an admitted message caused (the buckets may
    // go into debt, down to one burst): later messages wait for it.
    void Charge(std::size_t messages, std::size_t bytes, std::int64_t nowMs, const TrafficLimits& limits,
                std::int64_t lateMs = 0);
    // Since when the connection has been over its rate (-1: it is not); it counts as
    // back within once a second's worth of messages has built up again.
    std::int64_t OverSinceMs() const { return overSinceMs_; }
    // Messages refused since it went over.
    std::uint64_t Refused() const { return refused_; }

private:
    struct Tokens {
        double messages = 0;
        double bytes = 0;
    };
    // The buckets as they stand at nowMs, refilled since the last message.
    Tokens Refilled(std::int64_t nowMs, const TrafficLimits& limits, std::int64_t lateMs) const;
    // Refills up to nowMs and keeps the result.
    void Advance(std::int64_t nowMs, const TrafficLimits& limits, std::int64_t lateMs);
    static bool Fits(const Tokens& t, std::size_t bytes, const TrafficLimits& limits);

    bool started_ = false;
    std::int64_t lastMs_ = 0;
    double messages_ = 0;
    double bytes_ = 0;
    std::int64_t overSinceMs_ = -1;
    std::uint64_t refused_ = 0;
};

}  // namespace net::server

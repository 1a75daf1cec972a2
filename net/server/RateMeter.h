#pragma once
// What one connection may send: messages and bytes per second, with a burst of twice
// that (two token buckets). O(1) per message.
#include <cstddef>
#include <cstdint>

#include "net/server/Limits.h"

namespace net::server {

class RateMeter {
public:
    // True when a message of that size is within the rate (and takes its share).
    bool Admit(std::size_t bytes, std::int64_t nowMs, const TrafficLimits& limits);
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
    Tokens Refilled(std::int64_t nowMs, const TrafficLimits& limits) const;
    static bool Fits(const Tokens& t, std::size_t bytes, const TrafficLimits& limits);

    bool started_ = false;
    std::int64_t lastMs_ = 0;
    double messages_ = 0;
    double bytes_ = 0;
    std::int64_t overSinceMs_ = -1;
    std::uint64_t refused_ = 0;
};

}  // namespace net::server

#pragma once
// What the lobby and the room servers are told: the region they report and the
// bounds they keep.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "net/server/Limits.h"

namespace net::server {

struct ServerSettings {
    std::string region = "local";
    int maxBadMessages = 16;              // malformed messages before the peer is dropped
    std::int64_t statsIntervalMs = 5000;  // Stats to lobby members
    std::int64_t helloTimeoutMs = 10000;  // a connection that says nothing is dropped
    Limits limits;
    // Tickets expire by the wall clock, which lobbies and room servers on different
    // hosts share (tests set their own).
    std::function<std::int64_t()> wallClockMs = [] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::system_clock::now().time_since_epoch())
            .count();
    };
};

}  // namespace net::server

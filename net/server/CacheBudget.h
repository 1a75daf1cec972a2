#pragma once
// The bytes the rooms' caches of spawned objects may hold: in all, and per address and
// per prefix (net/server/AddressPrefix.h) of the players who spawned them, so that a few
// hundred addresses cannot take the whole budget from everyone else. Rooms charge it
// when they cache an object and refund it when the object goes. One budget serves every
// room server of the process, each on its own thread (a lock keeps it).
#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>

#include "net/server/Limits.h"

namespace net::server {

class CacheBudget {
public:
    CacheBudget() = default;
    explicit CacheBudget(const RoomLimits& limits);
    CacheBudget(const CacheBudget&) = delete;
    CacheBudget& operator=(const CacheBudget&) = delete;

    // False, nothing charged, when it would go over a bound (0 = no bound); host is the
    // spawner's address ("" = charged to the whole only).
    bool TryCharge(std::size_t bytes, const std::string& host = {});
    void Refund(std::size_t bytes, const std::string& host = {});
    std::size_t Used() const;
    std::size_t UsedBy(const std::string& host) const;

private:
    std::size_t maxBytes_ = 0, maxPerAddress_ = 0, maxPerPrefix_ = 0;
    mutable std::mutex mutex_;
    std::size_t used_ = 0;
    std::unordered_map<std::string, std::size_t> byAddress_, byPrefix_;
};

}  // namespace net::server

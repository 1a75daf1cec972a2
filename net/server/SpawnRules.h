#pragma once
// What a player may network-spawn through its room: only the spawnable templates, and
// of each no more live objects than a match uses.
#include <cstdint>
#include <string>

#include "net/codec/Protocol.h"
#include "net/server/Limits.h"
#include "net/server/Room.h"

namespace net::server {

class SpawnRules {
public:
    explicit SpawnRules(const SpawnLimits& limits) : limits_(limits) {}
    // ErrorCode::None when actor may spawn it; else BadRequest, with why in *reason.
    ErrorCode Check(const Room& room, std::int32_t actor, const Instantiate& m, std::string* reason) const;

private:
    SpawnLimits limits_;
};

}  // namespace net::server

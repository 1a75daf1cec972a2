/*
 * Checks a spawn request against the template list first, then against the sender's own live
 * objects in the room, and changes nothing itself.
 */
#include "net/server/SpawnRules.h"

#include "net/codec/NetworkSpawnables.h"

namespace net::server {

ErrorCode SpawnRules::Check(const Room& room, std::int32_t actor, const Instantiate& m, std::string* reason) const {
    if (!IsNetworkSpawnable(m.templateName)) {
        if (reason) *reason = "not a template that may be spawned over the network";
        return ErrorCode::BadRequest;
    }
    // Any spawnable template other than the two player ones gets the projectile limit.
    std::size_t limit = m.templateName == kSpawnablePlayer            ? limits_.maxPlayers
                        : m.templateName == kSpawnablePlayerVariantAI ? limits_.maxAiPlayers
                                                                      : limits_.maxProjectiles;
    std::size_t live = 0;
    for (const auto& o : room.Objects())
        if (o.spawn.sender == actor && o.spawn.templateName == m.templateName) ++live;
    // The new object isn't counted yet: with a limit of 3, two alive pass and three refuse.
    if (live >= limit) {
        if (reason) *reason = "already " + std::to_string(live) + " of that template alive";
        return ErrorCode::BadRequest;
    }
    return ErrorCode::None;
}

}  // namespace net::server

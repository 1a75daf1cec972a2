#pragma once
// Who may join which room, and the random join: the fullest open, visible room with
// space and the same application (id and version) first; ties go to the oldest room.
#include <cstdint>
#include <string>

#include "net/server/Lobby.h"

namespace net::server {

struct MatchRequest {
    std::string appId;
    std::string appVersion;
    std::uint8_t expectedMaxPlayers = 0;  // 0 = any size
};

class Matchmaker {
public:
    // Why a player of this application may not join the room (None = may join).
    // A join by name ignores visibility, as a hidden room is still joinable by name.
    static ErrorCode CheckJoin(const Room& room, const std::string& appId, const std::string& appVersion);
    static Room* FindRandom(const Lobby& lobby, const MatchRequest& request);
};

}  // namespace net::server

#pragma once
// Who may join which room, and the random join: the fullest open, visible room with
// space and the same application (id and version) first; ties go to the oldest room.
// The room server checks a join against the room itself; the directory matches over
// its entries, counting the seats it holds for players on their way.
#include <cstdint>
#include <string>

#include "net/server/Directory.h"
#include "net/server/Room.h"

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
    // The same for a directory entry with `players` seats taken or held.
    static ErrorCode CheckJoin(const RoomEntry& room, std::size_t players, const std::string& appId,
                               const std::string& appVersion);
    // A random join may take the room.
    static bool Fits(const RoomEntry& room, std::size_t players, const MatchRequest& request);
    // A random join prefers room a (players, creation order) to room b.
    static bool Prefers(std::size_t playersA, std::uint64_t orderA, std::size_t playersB, std::uint64_t orderB) {
        return playersA > playersB || (playersA == playersB && orderA < orderB);
    }
};

}  // namespace net::server

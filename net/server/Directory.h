#pragma once
// Where rooms are and how full the room servers are: room servers write it, lobbies
// place rooms with it. One process uses LocalDirectory; several processes on several
// hosts share a RedisDirectory. It holds placement only: the rooms themselves (their
// players, objects and relays) live on their room servers.
//
// A placement holds what it took (a seat in a room, or a name and a slot on a server)
// for a claim's lifetime, so that two lobbies or two quick requests never hand out the
// same seat; the room server settles the claim when the client arrives, or gives it up
// when the entry is refused, and an unsettled claim lapses.
#include <cstdint>
#include <string>

#include "net/codec/Protocol.h"

namespace net::server {

struct RoomServerEntry {
    std::string id;
    std::string host;  // what clients connect to; "" = the host they reached the lobby at
    std::uint16_t port = 0;
    std::size_t maxRooms = 0;  // rooms it may hold (0 = no bound)
};

// A room as the directory knows it.
struct RoomEntry {
    std::string name;
    std::string appId;
    std::string appVersion;
    std::string creatorHost;  // whose quota it counts against
    std::uint8_t maxPlayers = 0;
    std::uint8_t players = 0;
    bool isOpen = true;
    bool isVisible = true;
    bool operator==(const RoomEntry&) const = default;
};

struct PlaceRequest {
    MsgType request = MsgType::JoinRandomRoom;  // CreateRoom, JoinRoom, JoinOrCreateRoom, JoinRandomRoom
    std::string roomName;                       // a room to make may have none: the directory names it
    RoomOptions options;
    bool createIfNone = false;            // JoinRandomRoom
    std::uint8_t expectedMaxPlayers = 0;  // JoinRandomRoom, 0 = any
    std::string appId;
    std::string appVersion;
    std::string creatorHost;
    std::size_t maxRooms = 0;            // all rooms together (0 = no bound)
    std::size_t maxRoomsPerAddress = 0;  // rooms made from creatorHost (0 = no bound)
    std::size_t maxRoomsPerPrefix = 0;   // rooms made from its prefix (0 = no bound)
};

struct Placement {
    ErrorCode error = ErrorCode::None;
    std::string detail;
    RoomServerEntry server;
    bool create = false;
    // A join into a room its maker has not brought to its server yet.
    bool madeSoon = false;
    std::string roomName;
    RoomOptions options;  // of a room to make: as asked
    std::uint64_t claim = 0;
};

struct DirectoryCounts {
    std::int32_t rooms = 0;
    std::int32_t playersInRooms = 0;
    std::int32_t playersInLobbies = 0;
};

class Directory {
public:
    virtual ~Directory() = default;

    // ---- room servers: none of these waits for an answer ----
    // Announces a server (again: its entry is replaced); its rooms start empty.
    virtual void Register(const RoomServerEntry& server) = 0;
    // A draining server gets no new rooms and no new players.
    virtual void SetDraining(const std::string& server, bool draining) = 0;
    // The server and all of its rooms go.
    virtual void Unregister(const std::string& server) = 0;
    // The room as it is now; claim (0 = none) is the one its latest player came with.
    virtual void RoomChanged(const std::string& server, const RoomEntry& room, std::uint64_t claim) = 0;
    virtual void RoomGone(const std::string& server, const std::string& name) = 0;
    // A client's entry with that claim was refused: what it held is free again.
    virtual void ClaimRefused(const std::string& server, const std::string& name, std::uint64_t claim) = 0;

    // ---- lobbies ----
    // nowMs: the lobby's clock (a directory of its own may keep time itself).
    virtual Placement Place(const PlaceRequest& request, std::int64_t nowMs) = 0;
    // A room of that name exists (or is being made).
    virtual bool HasRoom(const std::string& name, std::int64_t nowMs) = 0;
    // The players this lobby holds, for the counts every client sees.
    virtual void SetLobbyPlayers(const std::string& lobby, std::int32_t players) = 0;

    // ---- anyone: at once, maybe a moment old ----
    virtual DirectoryCounts Counts() const = 0;
};

}  // namespace net::server

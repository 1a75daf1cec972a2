#pragma once
// The directory of one process: the lobby and the room servers share it in memory
// under one lock (rooms come and go a few times a second per server; relays never
// touch it).
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "net/server/Directory.h"
#include "net/server/RoomTicket.h"

namespace net::server {

class LocalDirectory final : public Directory {
public:
    // claimMs: how long a placement holds what it took for a client on its way.
    explicit LocalDirectory(std::int64_t claimMs = kTicketLifetimeMs) : claimMs_(claimMs) {}

    void Register(const RoomServerEntry& server) override;
    void SetDraining(const std::string& server, bool draining) override;
    void Unregister(const std::string& server) override;
    void RoomChanged(const std::string& server, const RoomEntry& room, std::uint64_t claim) override;
    void RoomGone(const std::string& server, const std::string& name) override;
    void ClaimRefused(const std::string& server, const std::string& name, std::uint64_t claim) override;
    Placement Place(const PlaceRequest& request, std::int64_t nowMs) override;
    bool HasRoom(const std::string& name, std::int64_t nowMs) override;
    void SetLobbyPlayers(const std::string& lobby, std::int32_t players) override;
    DirectoryCounts Counts() const override;

private:
    struct Record {
        RoomEntry room;
        std::string server;
        std::uint64_t order = 0;            // creation order: ties go to the oldest
        bool settled = false;               // the room server has it (else it is being made)
        std::vector<std::uint64_t> claims;  // seats (or the name) held for clients on their way
        std::size_t Taken() const { return room.players + claims.size(); }
    };
    struct Server {
        RoomServerEntry entry;
        bool draining = false;
        std::size_t rooms = 0;
    };

    // Drops lapsed claims, and rooms being made whose maker never came.
    void Expire(std::int64_t nowMs);
    Placement Create(const PlaceRequest& request, std::int64_t nowMs);
    Placement Join(Record& record, std::int64_t nowMs);
    const Server* LeastLoaded() const;
    void Remove(std::unordered_map<std::string, Record>::iterator it);
    std::uint64_t Hold(Record& record, std::int64_t nowMs);

    bool Draining(const Record& r) const;

    const std::int64_t claimMs_;
    mutable std::mutex mutex_;
    std::map<std::string, Server> servers_;
    // Every claim in the order it lapses (all last as long).
    struct Lapse {
        std::int64_t atMs = 0;
        std::string room;
        std::uint64_t claim = 0;
    };
    std::deque<Lapse> lapses_;
    std::unordered_map<std::string, Record> rooms_;  // names are unique over all servers
    std::unordered_map<std::string, std::size_t> fromHost_;
    std::unordered_map<std::string, std::size_t> fromPrefix_;  // the same per prefix of those
    std::map<std::string, std::int32_t> lobbies_;
    std::int32_t playersInRooms_ = 0;
    std::uint64_t nextClaim_ = 1;
    std::uint64_t nextOrder_ = 1;
    std::uint64_t nextName_ = 1;
    std::size_t rotation_ = 0;  // spreads ties between equally loaded servers
};

}  // namespace net::server

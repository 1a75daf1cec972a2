#pragma once
// The rooms of one room server, found by id and by name, and who created them (for
// the per-connection and per-address quotas).
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "net/server/CacheBudget.h"
#include "net/server/Limits.h"
#include "net/server/Room.h"

namespace net::server {

// Who created a room; its quota is charged until the room is gone, even after the
// connection closed.
struct RoomCreator {
    PeerId peer = 0;
    std::string address;  // the IP address, without the port
};

class RoomTable {
public:
    // The rooms' caches charge budget, which other room servers may share.
    RoomTable(const RoomLimits& limits, CacheBudget& budget);

    // Empty when the name is taken.
    Room* CreateRoom(const std::string& name, const std::string& appId, const std::string& appVersion,
                     const RoomOptions& options, std::int64_t nowMs, const RoomCreator& creator = {});
    Room* FindRoom(RoomId id) const;
    Room* FindRoom(const std::string& name) const;
    void RemoveRoom(RoomId id);
    // Removes the empty rooms whose time-to-live is over; returns their names.
    std::vector<std::string> RemoveExpiredRooms(std::int64_t nowMs);
    std::size_t RoomCount() const { return rooms_.size(); }
    // Existing rooms this connection / the connections of this address created.
    std::size_t RoomsCreatedBy(PeerId peer) const;
    std::size_t RoomsCreatedFrom(const std::string& address) const;
    const CacheBudget& Cache() const { return cache_; }
    const std::unordered_map<RoomId, std::unique_ptr<Room>>& Rooms() const { return rooms_; }
    // The room's creator (its address: whose quota it counts against).
    const RoomCreator* CreatorOf(RoomId id) const;

private:
    RoomLimits limits_;
    CacheBudget& cache_;
    std::unordered_map<RoomId, std::unique_ptr<Room>> rooms_;
    std::unordered_map<RoomId, RoomCreator> creators_;
    std::unordered_map<PeerId, std::size_t> byCreator_;
    std::unordered_map<std::string, std::size_t> byAddress_;
    std::unordered_map<std::string, RoomId> byName_;
    RoomId nextId_ = 1;
};

}  // namespace net::server

#pragma once
// The rooms of the server, found by id and by name, and who waits in the lobby.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "net/server/Room.h"

namespace net::server {

class Lobby {
public:
    // Empty when the name is taken.
    Room* CreateRoom(const std::string& name, const std::string& appId, const std::string& appVersion,
                     const RoomOptions& options, std::int64_t nowMs);
    Room* FindRoom(RoomId id) const;
    Room* FindRoom(const std::string& name) const;
    void RemoveRoom(RoomId id);
    // Removes the empty rooms whose time-to-live is over; returns their names.
    std::vector<std::string> RemoveExpiredRooms(std::int64_t nowMs);
    // A name no room has ("Room 17").
    std::string UniqueRoomName();
    std::size_t RoomCount() const { return rooms_.size(); }
    const std::unordered_map<RoomId, std::unique_ptr<Room>>& Rooms() const { return rooms_; }

    // Lobby membership (connected, not in a room, asked to be listed).
    void Enter(PeerId peer) { members_.insert(peer); }
    void Leave(PeerId peer) { members_.erase(peer); }
    bool Contains(PeerId peer) const { return members_.count(peer) > 0; }
    const std::unordered_set<PeerId>& Members() const { return members_; }

private:
    std::unordered_map<RoomId, std::unique_ptr<Room>> rooms_;
    std::unordered_map<std::string, RoomId> byName_;
    std::unordered_set<PeerId> members_;
    RoomId nextId_ = 1;
};

}  // namespace net::server

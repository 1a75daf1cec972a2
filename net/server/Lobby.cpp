/*
 * Rooms are owned by rooms_ under their id, while byName_ maps a name to that id, so a lookup by
 * name takes two finds. Creating and removing change both maps together.
 */
#include "net/server/Lobby.h"

namespace net::server {

Room* Lobby::CreateRoom(const std::string& name, const std::string& appId, const std::string& appVersion,
                        const RoomOptions& options, std::int64_t nowMs) {
    if (byName_.count(name)) return nullptr;
    RoomId id = nextId_++;
    auto room = std::make_unique<Room>(id, name, appId, appVersion, options, nowMs);
    Room* raw = room.get();
    rooms_.emplace(id, std::move(room));
    byName_.emplace(name, id);
    return raw;
}

Room* Lobby::FindRoom(RoomId id) const {
    auto it = rooms_.find(id);
    return it == rooms_.end() ? nullptr : it->second.get();
}

Room* Lobby::FindRoom(const std::string& name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : FindRoom(it->second);
}

void Lobby::RemoveRoom(RoomId id) {
    auto it = rooms_.find(id);
    if (it == rooms_.end()) return;
    // Erased first, since the name is read from the room that the next line destroys.
    byName_.erase(it->second->Name());
    rooms_.erase(it);
}

// Ids are collected first: RemoveRoom erases from rooms_, which would break the loop over it.
std::vector<std::string> Lobby::RemoveExpiredRooms(std::int64_t nowMs) {
    std::vector<RoomId> expired;
    for (const auto& [id, room] : rooms_)
        if (room->IsExpired(nowMs)) expired.push_back(id);
    std::vector<std::string> names;
    for (RoomId id : expired) {
        names.push_back(FindRoom(id)->Name());
        RemoveRoom(id);
    }
    return names;
}

std::string Lobby::UniqueRoomName() {
    for (;;) {
        // With nextId_ at 17 and "Room 17" taken, it answers "Room 18". Nothing is reserved.
        std::string name = "Room " + std::to_string(nextId_);
        if (!byName_.count(name)) return name;
        ++nextId_;
    }
}

}  // namespace net::server

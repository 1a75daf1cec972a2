/*
 * Keeps the rooms under their ids, with a name index beside them and counts of rooms per creator.
 * CreateRoom and RemoveRoom change these maps together, and expiry goes through RemoveRoom, so the
 * index and the quotas stay in step with the rooms.
 */
#include "net/server/RoomTable.h"

namespace net::server {

namespace {

// Drops a count that reaches zero, so the maps don't grow with every peer and address ever seen. A
// missing key is ignored.
void Decrement(auto& counts, const auto& key) {
    auto it = counts.find(key);
    if (it != counts.end() && --it->second == 0) counts.erase(it);
}

}  // namespace

RoomTable::RoomTable(const RoomLimits& limits, CacheBudget& budget) : limits_(limits), cache_(budget) {}

Room* RoomTable::CreateRoom(const std::string& name, const std::string& appId, const std::string& appVersion,
                            const RoomOptions& options, std::int64_t nowMs, const RoomCreator& creator) {
    // The name alone must be unique: two applications cannot use the same one on this server.
    if (byName_.count(name)) return nullptr;
    RoomId id = nextId_++;
    auto room = std::make_unique<Room>(id, name, appId, appVersion, options, nowMs, limits_, &cache_);
    // The room lives on the heap, so this pointer survives a rehash of rooms_ and holds until
    // RemoveRoom.
    Room* raw = room.get();
    rooms_.emplace(id, std::move(room));
    byName_.emplace(name, id);
    // Peer 0 means no creator, and such a room counts against no quota. If peer 7 makes two rooms
    // its count is 2; removing both takes it to 1 and then erases the entry.
    if (creator.peer != 0) {
        creators_.emplace(id, creator);
        ++byCreator_[creator.peer];
        ++byAddress_[creator.address];
    }
    return raw;
}

std::size_t RoomTable::RoomsCreatedBy(PeerId peer) const {
    auto it = byCreator_.find(peer);
    return it == byCreator_.end() ? 0 : it->second;
}

std::size_t RoomTable::RoomsCreatedFrom(const std::string& address) const {
    auto it = byAddress_.find(address);
    return it == byAddress_.end() ? 0 : it->second;
}

Room* RoomTable::FindRoom(RoomId id) const {
    auto it = rooms_.find(id);
    return it == rooms_.end() ? nullptr : it->second.get();
}

Room* RoomTable::FindRoom(const std::string& name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : FindRoom(it->second);
}

void RoomTable::RemoveRoom(RoomId id) {
    auto it = rooms_.find(id);
    if (it == rooms_.end()) return;
    // Must come before the erase below, which destroys the room that holds the name.
    byName_.erase(it->second->Name());
    rooms_.erase(it);
    if (auto c = creators_.find(id); c != creators_.end()) {
        Decrement(byCreator_, c->second.peer);
        Decrement(byAddress_, c->second.address);
        creators_.erase(c);
    }
}

std::vector<std::string> RoomTable::RemoveExpiredRooms(std::int64_t nowMs) {
    // Ids are gathered first because RemoveRoom erases from rooms_, which would invalidate the
    // iterator of the loop over it.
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

const RoomCreator* RoomTable::CreatorOf(RoomId id) const {
    auto it = creators_.find(id);
    return it == creators_.end() ? nullptr : &it->second;
}

}  // namespace net::server

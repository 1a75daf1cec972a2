/*
 * Decides which room server a client is sent to and keeps the books behind that choice. Place
 * drops lapsed claims, then finds or makes a record and holds a claim on it; RoomChanged later
 * settles the record, while RoomGone and ClaimRefused take back the room or the claim. Public
 * methods take the mutex and the private helpers expect it held. The room counts per server, host
 * and prefix and the player total mirror rooms_, so they must change together with it.
 */
#include "net/server/LocalDirectory.h"

#include <algorithm>

#include "net/server/AddressPrefix.h"
#include "net/server/Matchmaker.h"

namespace net::server {
namespace {

Placement Refused(ErrorCode code, std::string detail = {}) {
    Placement p;
    p.error = code;
    p.detail = std::move(detail);
    return p;
}

}  // namespace

void LocalDirectory::Register(const RoomServerEntry& server) {
    std::lock_guard lock(mutex_);
    // Registering a known id again replaces its entry and ends draining but keeps the room count,
    // as its rooms are still in rooms_.
    Server& s = servers_[server.id];
    s.entry = server;
    s.draining = false;
}

void LocalDirectory::SetDraining(const std::string& server, bool draining) {
    std::lock_guard lock(mutex_);
    if (auto it = servers_.find(server); it != servers_.end()) it->second.draining = draining;
}

void LocalDirectory::Unregister(const std::string& server) {
    std::lock_guard lock(mutex_);
    for (auto it = rooms_.begin(); it != rooms_.end();) {
        // Remove erases the node, which invalidates its iterator but not the next one, so that is
        // taken first.
        auto next = std::next(it);
        if (it->second.server == server) Remove(it);
        it = next;
    }
    servers_.erase(server);
}

// Undoes what Create or RoomChanged counted. r refers into the erased node, so the erase comes
// last; a host or prefix whose count reaches 0 loses its entry, so those maps do not grow with
// creators that have no rooms left.
void LocalDirectory::Remove(std::unordered_map<std::string, Record>::iterator it) {
    Record& r = it->second;
    playersInRooms_ -= r.room.players;
    if (auto s = servers_.find(r.server); s != servers_.end() && s->second.rooms > 0) --s->second.rooms;
    if (auto f = fromHost_.find(r.room.creatorHost); f != fromHost_.end() && --f->second == 0) fromHost_.erase(f);
    if (auto f = fromPrefix_.find(PrefixOf(r.room.creatorHost)); f != fromPrefix_.end() && --f->second == 0)
        fromPrefix_.erase(f);
    rooms_.erase(it);
}

void LocalDirectory::RoomChanged(const std::string& server, const RoomEntry& room, std::uint64_t claim) {
    std::lock_guard lock(mutex_);
    auto it = rooms_.find(room.name);
    if (it == rooms_.end()) {
        // Its claim lapsed, yet the room server made it: the room server is the truth.
        if (!servers_.count(server)) return;
        Record r;
        r.server = server;
        r.order = nextOrder_++;
        r.room = room;
        // Starts at 0 so that the difference added below counts all its players: a first report of
        // 3 adds 3, a later one of 5 adds 2.
        r.room.players = 0;
        it = rooms_.emplace(room.name, std::move(r)).first;
        ++servers_[server].rooms;
        ++fromHost_[room.creatorHost];
        ++fromPrefix_[PrefixOf(room.creatorHost)];
    }
    Record& r = it->second;
    if (r.server != server) return;  // a name another server holds
    playersInRooms_ += room.players - r.room.players;
    // Remove must decrement the same host and prefix that were incremented, so the host first
    // counted outlives the update.
    const std::string creator = r.room.creatorHost;
    r.room = room;
    r.room.creatorHost = creator;  // the lobby's view, as counted
    r.settled = true;
    // The seat is now for room.players to count; a claim left behind would take a second one in
    // Taken until it lapsed. Ids start at 1, so 0 can mean none.
    if (claim != 0) std::erase(r.claims, claim);
}

void LocalDirectory::RoomGone(const std::string& server, const std::string& name) {
    std::lock_guard lock(mutex_);
    auto it = rooms_.find(name);
    if (it != rooms_.end() && it->second.server == server) Remove(it);
}

void LocalDirectory::ClaimRefused(const std::string& server, const std::string& name, std::uint64_t claim) {
    std::lock_guard lock(mutex_);
    auto it = rooms_.find(name);
    if (it == rooms_.end() || it->second.server != server) return;
    std::erase(it->second.claims, claim);
    // A room still being made goes with its last claim, which frees the name; a settled one stays
    // without any. The entry left in lapses_ later matches no claim, since ids are not reused.
    if (!it->second.settled && it->second.claims.empty()) Remove(it);
}

void LocalDirectory::Expire(std::int64_t nowMs) {
    // Stops at the first claim not yet due, which relies on nowMs not running backwards between
    // calls. With claimMs_ at 5000, a claim held at 1000 is due at exactly 6000.
    while (!lapses_.empty() && lapses_.front().atMs <= nowMs) {
        const Lapse lapse = std::move(lapses_.front());
        lapses_.pop_front();
        auto it = rooms_.find(lapse.room);
        if (it == rooms_.end()) continue;
        Record& r = it->second;
        std::erase(r.claims, lapse.claim);
        if (!r.settled && r.claims.empty()) Remove(it);
    }
}

std::uint64_t LocalDirectory::Hold(Record& record, std::int64_t nowMs) {
    const std::uint64_t id = nextClaim_++;
    record.claims.push_back(id);
    lapses_.push_back(Lapse{nowMs + claimMs_, record.room.name, id});
    return id;
}

bool LocalDirectory::Draining(const Record& r) const {
    auto s = servers_.find(r.server);
    // An unknown server counts as draining, so Place does not reach Join for its rooms and
    // servers_.at there finds an entry.
    return s == servers_.end() || s->second.draining;
}

const LocalDirectory::Server* LocalDirectory::LeastLoaded() const {
    const Server* best = nullptr;
    // Ties go round, so that equally loaded servers take turns.
    std::size_t i = 0, start = rotation_ % std::max<std::size_t>(1, servers_.size());
    std::size_t bestRank = 0;
    for (const auto& [id, s] : servers_) {
        // Position counted from start, wrapping round: with 3 servers and start 1 the ranks are 2,
        // 0, 1, so the second server wins a tie of all three.
        const std::size_t rank = (i++ + servers_.size() - start) % servers_.size();
        if (s.draining || AtBound(s.rooms, s.entry.maxRooms)) continue;
        if (!best || s.rooms < best->rooms || (s.rooms == best->rooms && rank < bestRank)) {
            best = &s;
            bestRank = rank;
        }
    }
    return best;
}

Placement LocalDirectory::Join(Record& record, std::int64_t nowMs) {
    Placement p;
    p.server = servers_.at(record.server).entry;
    p.roomName = record.room.name;
    p.madeSoon = !record.settled;
    p.claim = Hold(record, nowMs);
    return p;
}

Placement LocalDirectory::Create(const PlaceRequest& request, std::int64_t nowMs) {
    if (AtBound(rooms_.size(), request.maxRooms)) return Refused(ErrorCode::ServerFull);
    // Empty rooms wait for their time to live: without quotas one address, or a few
    // hundred of them, could hold every room there may be.
    if (AtBound(fromHost_.count(request.creatorHost) ? fromHost_[request.creatorHost] : 0, request.maxRoomsPerAddress))
        return Refused(ErrorCode::ServerFull, "too many rooms created from here");
    const std::string prefix = PrefixOf(request.creatorHost);
    if (AtBound(fromPrefix_.count(prefix) ? fromPrefix_[prefix] : 0, request.maxRoomsPerPrefix))
        return Refused(ErrorCode::ServerFull, "too many rooms created from this network");
    const Server* server = LeastLoaded();
    if (!server) return Refused(ErrorCode::ServerFull, "no room server takes rooms");
    std::string name = request.roomName;
    // A requested name gets one try; without one the counter runs on past names in use, so if
    // "Room 1" exists the room becomes "Room 2".
    while (name.empty() || rooms_.count(name)) {
        if (!request.roomName.empty()) return Refused(ErrorCode::RoomNameTaken, name);
        name = "Room " + std::to_string(nextName_++);
    }
    ++rotation_;
    Record r;
    r.server = server->entry.id;
    r.order = nextOrder_++;
    r.room.name = name;
    r.room.appId = request.appId;
    r.room.appVersion = request.appVersion;
    r.room.creatorHost = request.creatorHost;
    r.room.maxPlayers = CappedPlayers(request.options.maxPlayers);
    r.room.isOpen = request.options.isOpen;
    r.room.isVisible = request.options.isVisible;
    Record& added = rooms_.emplace(name, std::move(r)).first->second;
    ++servers_[added.server].rooms;
    ++fromHost_[request.creatorHost];
    ++fromPrefix_[prefix];
    Placement p;
    p.server = server->entry;
    p.create = true;
    p.roomName = name;
    p.options = request.options;
    // The creator's claim takes a seat and keeps the unsettled room alive: if it lapses before
    // RoomChanged, Expire removes the room unless another client holds a claim on it.
    p.claim = Hold(added, nowMs);
    return p;
}

Placement LocalDirectory::Place(const PlaceRequest& request, std::int64_t nowMs) {
    std::lock_guard lock(mutex_);
    // Comes before any lookup, so that lapsed seats and names are free again for this request.
    Expire(nowMs);
    auto joinable = [&](Record& r) -> Placement {
        if (ErrorCode e = Matchmaker::CheckJoin(r.room, r.Taken(), request.appId, request.appVersion);
            e != ErrorCode::None)
            return Refused(e, r.room.name);
        if (Draining(r)) return Refused(ErrorCode::RoomClosed, r.room.name);
        return Join(r, nowMs);
    };
    switch (request.request) {
        case MsgType::CreateRoom: return Create(request, nowMs);
        case MsgType::JoinRoom: {
            auto it = rooms_.find(request.roomName);
            if (it == rooms_.end()) return Refused(ErrorCode::RoomNotFound, request.roomName);
            return joinable(it->second);
        }
        case MsgType::JoinOrCreateRoom: {
            auto it = rooms_.find(request.roomName);
            // An existing room that refuses the join is the final answer; no other room is made in
            // its place.
            return it == rooms_.end() ? Create(request, nowMs) : joinable(it->second);
        }
        case MsgType::JoinRandomRoom: {
            const MatchRequest match{request.appId, request.appVersion, request.expectedMaxPlayers};
            Record* best = nullptr;
            for (auto& [name, r] : rooms_) {
                if (Draining(r) || !Matchmaker::Fits(r.room, r.Taken(), match)) continue;
                if (!best || Matchmaker::Prefers(r.Taken(), r.order, best->Taken(), best->order)) best = &r;
            }
            if (best) return Join(*best, nowMs);
            if (!request.createIfNone) return Refused(ErrorCode::NoMatchFound);
            return Create(request, nowMs);
        }
        default: return Refused(ErrorCode::BadRequest, "not a room request");
    }
}

bool LocalDirectory::HasRoom(const std::string& name, std::int64_t nowMs) {
    std::lock_guard lock(mutex_);
    Expire(nowMs);
    // True also for a room still being made, as Create records it before the room server reports
    // it.
    return rooms_.count(name) > 0;
}

void LocalDirectory::SetLobbyPlayers(const std::string& lobby, std::int32_t players) {
    std::lock_guard lock(mutex_);
    lobbies_[lobby] = players;
}

DirectoryCounts LocalDirectory::Counts() const {
    std::lock_guard lock(mutex_);
    DirectoryCounts c;
    // Taken as it stands, without Expire: rooms being made count, while seats merely held are not
    // in the player total.
    c.rooms = static_cast<std::int32_t>(rooms_.size());
    c.playersInRooms = playersInRooms_;
    for (const auto& [id, n] : lobbies_) c.playersInLobbies += n;
    return c;
}

}  // namespace net::server

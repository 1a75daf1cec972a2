/*
 * Keeps one room's members, its master and the networked objects cached for later joiners.
 * AddObject checks a spawn against membership, view ids and limits before it stores it; objects_,
 * viewOwners_, cacheBytes_ and the shared budget then have to change together, which Forget and
 * Uncharge do on removal. Actor 0 stands for nobody: as owner it marks a room object, which the
 * master controls, and as master it means that the room is empty. Time comes in as a parameter.
 */
#include "net/server/Room.h"

#include <algorithm>

namespace net::server {

// A cap of 0 means the built-in maximum, and asking for 0 means as many as allowed. With a cap of
// 8 in force, 0 and 20 both give 8 and 5 stays 5.
std::uint8_t CappedPlayers(std::uint8_t asked, std::size_t cap) {
    cap = cap == 0 ? kMaxPlayersInRoom : std::min(kMaxPlayersInRoom, cap);
    return static_cast<std::uint8_t>(asked == 0 || asked > cap ? cap : asked);
}

std::uint8_t CappedPlayers(std::uint8_t asked, const RoomLimits& limits) {
    return CappedPlayers(asked, limits.maxPlayersPerRoom);
}

namespace {

// The cost of an object is the size of its relay message as encoded.
std::size_t EncodedSize(const InstantiateRelay& relay) { return Encode(relay).size(); }

}  // namespace

bool CachedObject::HasView(std::int32_t viewId) const {
    return std::find(spawn.viewIds.begin(), spawn.viewIds.end(), viewId) != spawn.viewIds.end();
}

Room::Room(RoomId id, std::string name, std::string appId, std::string appVersion, RoomOptions options,
           std::int64_t nowMs, const RoomLimits& limits, CacheBudget* budget)
    : id_(id),
      name_(std::move(name)),
      appId_(std::move(appId)),
      appVersion_(std::move(appVersion)),
      options_(options),
      limits_(limits),
      budget_(budget),
      createdAtMs_(nowMs),
      emptySinceMs_(nowMs) {
    // Uses limits_, already set above, and not the player's wishes alone.
    options_.maxPlayers = CappedPlayers(options_.maxPlayers, limits_);
    options_.playerTtlMs = std::clamp(options_.playerTtlMs, 0, kMaxTtlMs);
    // The inner clamp keeps the upper bound from going below 0, which std::clamp requires.
    options_.emptyRoomTtlMs =
        std::clamp(options_.emptyRoomTtlMs, 0, std::clamp(limits_.maxEmptyRoomTtlMs, 0, kMaxTtlMs));
}

// Gives back what the remaining objects took from the budget shared between rooms. The budget is
// not owned and must outlive the room; it may be null.
Room::~Room() {
    if (budget_)
        for (const auto& o : objects_) budget_->Refund(o.bytes, o.chargedTo);
}

// The pointer holds only until players_ changes.
const RoomPlayer* Room::FindPlayer(std::int32_t actor) const {
    for (const auto& p : players_)
        if (p.actor == actor) return &p;
    return nullptr;
}

std::optional<std::int32_t> Room::AddPlayer(PeerId peer) {
    if (IsFull()) return std::nullopt;
    // Numbers are not handed out again, so a newcomer cannot inherit the view ids of someone who
    // left.
    std::int32_t actor = nextActor_++;
    players_.push_back(RoomPlayer{actor, peer});
    if (masterActor_ == 0) masterActor_ = actor;
    return actor;
}

Room::Departure Room::RemovePlayer(std::int32_t actor, std::int64_t nowMs) {
    Departure d;
    auto it = std::find_if(players_.begin(), players_.end(), [&](const RoomPlayer& p) { return p.actor == actor; });
    if (it == players_.end()) return d;
    d.wasInRoom = true;
    players_.erase(it);
    // This removes what the actor owns. The pass below also takes the room objects it spawned, so
    // an actor with two objects of its own and one room object gives 3 in total.
    d.objectsRemoved = DestroyObjectsOf(actor);
    const auto before = objects_.size();
    std::erase_if(objects_, [&](const CachedObject& o) {
        if (o.OwnerActor() != 0 || o.spawn.sender != actor) return false;
        Uncharge(o);
        Forget(o);
        return true;
    });
    d.objectsRemoved += before - objects_.size();
    // An empty room has no master to announce, so masterChanged stays false; the time to expiry
    // starts here.
    if (players_.empty()) {
        masterActor_ = 0;
        emptySinceMs_ = nowMs;
    } else if (masterActor_ == actor) {
        // Players are kept in join order and actor numbers only grow: the front is lowest.
        masterActor_ = players_.front().actor;
        d.masterChanged = true;
        d.newMaster = masterActor_;
    }
    return d;
}

// Changes nothing in the room until every check has passed. relayOut may already be filled when a
// late check refuses, so callers must go by the returned code.
ErrorCode Room::AddObject(std::int32_t actor, const Instantiate& request, InstantiateRelay& relayOut,
                          const std::string& host) {
    if (!FindPlayer(actor)) return ErrorCode::NotInRoom;
    if (request.isRoomObject && !IsMaster(actor)) return ErrorCode::NotMaster;
    if (request.templateName.empty() || !request.position.IsFinite() || !request.rotation.IsFinite())
        return ErrorCode::BadRequest;
    if (request.viewIds.empty() || request.viewIds.size() > kMaxViewsPerObject) return ErrorCode::BadRequest;
    for (std::size_t i = 0; i < request.viewIds.size(); ++i) {
        // An id must belong to the actor's own range, be free in the room and not occur twice in
        // the request. The last needs its own loop, as viewOwners_ is updated only at the end and
        // would let 7, 7 through.
        std::int32_t id = request.viewIds[i];
        if (ViewIdOwner(id) != actor) return ErrorCode::InvalidViewId;
        if (viewOwners_.count(id)) return ErrorCode::InvalidViewId;
        for (std::size_t j = 0; j < i; ++j)
            if (request.viewIds[j] == id) return ErrorCode::InvalidViewId;
    }
    // The cache is kept for later joiners, so it is what one client could grow: bound
    // it per room and per player, and all rooms' together.
    if (objects_.size() >= limits_.maxObjectsPerRoom || ObjectsSpawnedBy(actor) >= limits_.maxObjectsPerPlayer)
        return ErrorCode::BadRequest;
    relayOut = InstantiateRelay{};
    relayOut.sender = actor;
    // A room object is stored under owner 0, while sender still names the player who spawned it.
    relayOut.ownerActor = request.isRoomObject ? 0 : actor;
    relayOut.templateName = request.templateName;
    relayOut.position = request.position;
    relayOut.rotation = request.rotation;
    relayOut.viewIds = request.viewIds;
    relayOut.group = request.group;
    relayOut.data = request.data;
    const std::size_t bytes = EncodedSize(relayOut);
    if (bytes == 0 || cacheBytes_ + bytes > limits_.maxRoomCacheBytes) return ErrorCode::BadRequest;
    // Has to be the last check, because it takes the bytes: a refusal after it would need a
    // refund.
    if (budget_ && !budget_->TryCharge(bytes, host)) return ErrorCode::ServerFull;
    cacheBytes_ += bytes;
    // The size and host are stored with the object so that the refund later matches the charge
    // exactly.
    objects_.push_back(CachedObject{relayOut, bytes, host});
    for (std::int32_t id : relayOut.viewIds) viewOwners_[id] = relayOut.ownerActor;
    return ErrorCode::None;
}

ErrorCode Room::DestroyObject(std::int32_t actor, std::int32_t viewId) {
    // Any of an object's view ids finds it, and as ids are unique in the room there is at most one
    // match.
    auto it = std::find_if(objects_.begin(), objects_.end(), [&](const CachedObject& o) { return o.HasView(viewId); });
    if (it == objects_.end()) return ErrorCode::InvalidViewId;
    bool mayDestroy = it->OwnerActor() == 0 ? IsMaster(actor) : it->OwnerActor() == actor;
    if (!mayDestroy) return ErrorCode::NotOwner;
    // Both read the object, so they must run before the erase.
    Uncharge(*it);
    Forget(*it);
    objects_.erase(it);
    return ErrorCode::None;
}

std::size_t Room::DestroyObjectsOf(std::int32_t owner) {
    if (owner == 0) return 0;  // room objects outlive any one player
    auto before = objects_.size();
    std::erase_if(objects_, [&](const CachedObject& o) {
        if (o.OwnerActor() != owner) return false;
        Uncharge(o);
        Forget(o);
        return true;
    });
    return before - objects_.size();
}

// Counts by sender, not owner, so room objects count towards the limit of the master who spawned
// them.
std::size_t Room::ObjectsSpawnedBy(std::int32_t actor) const {
    std::size_t n = 0;
    for (const auto& o : objects_)
        if (o.spawn.sender == actor) ++n;
    return n;
}

// Frees the ids for a new spawn and ends the right to stream on them.
void Room::Forget(const CachedObject& o) {
    for (std::int32_t id : o.spawn.viewIds) viewOwners_.erase(id);
}

void Room::Uncharge(const CachedObject& o) {
    cacheBytes_ -= o.bytes;
    if (budget_) budget_->Refund(o.bytes, o.chargedTo);
}

// Scene views and room objects answer to the current master, other objects to their owner; an
// unknown id is refused.
bool Room::MayStream(std::int32_t actor, std::int32_t viewId) const {
    if (IsSceneViewId(viewId)) return IsMaster(actor);
    auto it = viewOwners_.find(viewId);
    if (it == viewOwners_.end()) return false;
    return it->second == 0 ? IsMaster(actor) : it->second == actor;
}

// With a time to live of 5000 and empty since 10000, the room expires at 15000, not at 14999. With
// 0 it expires as soon as it is empty, and a new room nobody joined counts from its creation.
bool Room::IsExpired(std::int64_t nowMs) const {
    return players_.empty() && nowMs - emptySinceMs_ >= options_.emptyRoomTtlMs;
}

}  // namespace net::server

#pragma once
// One room: its players and master, options, open / visible flags, the cache of
// network-spawned objects and the loaded scene. Pure state and rules; the server
// turns the results into messages.
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <string>
#include <vector>

#include "net/codec/Protocol.h"
#include "net/server/CacheBudget.h"
#include "net/server/Limits.h"
#include "net/server/Outbox.h"

namespace net::server {

using RoomId = std::uint32_t;

struct RoomPlayer {
    std::int32_t actor = 0;
    PeerId peer = 0;
};

// A spawned object as the room keeps it: the message later joiners receive.
struct CachedObject {
    InstantiateRelay spawn;
    std::size_t bytes = 0;  // its encoded size, charged to the room and the budget
    std::string chargedTo;  // the spawner's address, whose share of the budget it takes
    std::int32_t OwnerActor() const { return spawn.ownerActor; }  // 0 = the room's
    bool HasView(std::int32_t viewId) const;
};

// The players a room takes: as asked (0 = as many as may be), at most cap (0 = the
// protocol's most), or at most the server's cap.
std::uint8_t CappedPlayers(std::uint8_t asked, std::size_t cap = kMaxPlayersInRoom);
std::uint8_t CappedPlayers(std::uint8_t asked, const RoomLimits& limits);

class Room {
public:
    // The room's cache keeps within limits, and charges budget (when given) for it.
    Room(RoomId id, std::string name, std::string appId, std::string appVersion, RoomOptions options,
         std::int64_t nowMs, const RoomLimits& limits = {}, CacheBudget* budget = nullptr);
    ~Room();
    Room(const Room&) = delete;
    Room& operator=(const Room&) = delete;

    RoomId Id() const { return id_; }
    const std::string& Name() const { return name_; }
    const std::string& AppId() const { return appId_; }
    const std::string& AppVersion() const { return appVersion_; }
    // Options as given, with maxPlayers resolved (never 0, at most limits.maxPlayersPerRoom)
    // and the TTLs clamped (the empty room's to limits.maxEmptyRoomTtlMs).
    const RoomOptions& Options() const { return options_; }
    bool IsOpen() const { return options_.isOpen; }
    bool IsVisible() const { return options_.isVisible; }
    void SetOpen(bool open) { options_.isOpen = open; }
    void SetVisible(bool visible) { options_.isVisible = visible; }

    // ---- players ----
    std::size_t PlayerCount() const { return players_.size(); }
    std::size_t MaxPlayers() const { return options_.maxPlayers; }
    bool IsFull() const { return players_.size() >= MaxPlayers() || nextActor_ > kMaxActorNumber; }
    bool IsEmpty() const { return players_.empty(); }
    const std::vector<RoomPlayer>& Players() const { return players_; }
    const RoomPlayer* FindPlayer(std::int32_t actor) const;
    std::int32_t MasterActor() const { return masterActor_; }
    bool IsMaster(std::int32_t actor) const { return actor != 0 && actor == masterActor_; }
    // Adds a player with the next actor number; the first one becomes master.
    // Empty when full (the caller checks open / version first).
    std::optional<std::int32_t> AddPlayer(PeerId peer);

    struct Departure {
        bool wasInRoom = false;
        bool masterChanged = false;  // the leaver was master and someone is left
        std::int32_t newMaster = 0;
        std::size_t objectsRemoved = 0;  // the leaver's cached objects
    };
    // Removes the player, its objects and the room objects it spawned (as master: left
    // behind they would only hold the cache); the lowest remaining actor becomes master.
    Departure RemovePlayer(std::int32_t actor, std::int64_t nowMs);

    // ---- objects ----
    const std::vector<CachedObject>& Objects() const { return objects_; }
    // Checks that actor may spawn this (ids in its range, unused; room objects by the
    // master only) and that the cache has room for it (objects and bytes of the room and
    // of actor; the budget of all rooms and the shares of host, the spawner's address, and
    // its prefix: ServerFull past those) and caches it. Returns ErrorCode::None on success.
    ErrorCode AddObject(std::int32_t actor, const Instantiate& request, InstantiateRelay& relayOut,
                        const std::string& host = {});
    // Owner only; the master for room objects. Removes on success.
    ErrorCode DestroyObject(std::int32_t actor, std::int32_t viewId);
    // Removes every object owned by owner; returns how many.
    std::size_t DestroyObjectsOf(std::int32_t owner);
    // May actor send state for this view? Its own objects; the master for scene views
    // and room objects.
    bool MayStream(std::int32_t actor, std::int32_t viewId) const;

    // ---- scene ----
    const std::string& SceneName() const { return sceneName_; }
    void SetSceneName(std::string scene) { sceneName_ = std::move(scene); }

    // ---- lifetime ----
    // An empty room stays joinable for emptyRoomTtlMs, then expires.
    bool IsExpired(std::int64_t nowMs) const;
    std::int64_t CreatedAtMs() const { return createdAtMs_; }

    std::size_t CacheBytes() const { return cacheBytes_; }
    // Cached objects actor spawned (its own and the room objects it made as master).
    std::size_t ObjectsSpawnedBy(std::int32_t actor) const;

    static constexpr std::int32_t kMaxTtlMs = 5 * 60 * 1000;

private:
    void Uncharge(const CachedObject& o);
    void Forget(const CachedObject& o);

    // Who controls each cached view (its owner; 0 for a room object): a stream asks
    // this on every message, without walking the cache.
    std::unordered_map<std::int32_t, std::int32_t> viewOwners_;
    RoomId id_;
    std::string name_;
    std::string appId_;
    std::string appVersion_;
    RoomOptions options_;
    std::vector<RoomPlayer> players_;
    std::int32_t masterActor_ = 0;
    std::int32_t nextActor_ = 1;
    std::vector<CachedObject> objects_;
    RoomLimits limits_;
    CacheBudget* budget_ = nullptr;
    std::size_t cacheBytes_ = 0;
    std::string sceneName_;
    std::int64_t createdAtMs_ = 0;
    std::int64_t emptySinceMs_ = 0;
};

}  // namespace net::server

#pragma once
// Every bound the room service keeps so that one client cannot starve the others.
// Each is a sauria-server flag (app/ServerMain.cpp); the README lists them. A bound of
// 0 switches that check off, for load tests that run thousands of clients from one
// address.
#include <cstddef>
#include <cstdint>

namespace net::server {

// count has reached its bound; a bound of 0 is none.
inline bool AtBound(std::size_t count, std::size_t bound) { return bound != 0 && count >= bound; }

struct ConnectionLimits {
    // Established and half-open connections from one IP address, and from one prefix
    // (/24 IPv4, /56 IPv6), over all of the process's servers.
    std::size_t maxPerAddress = 32;
    std::size_t maxPerPrefix = 64;
    // Connection requests not yet completed (their cookie checked), from all addresses
    // together and per address and prefix: the rest of the peer slots stay for players
    // who finish their handshake.
    std::size_t maxHalfOpen = 2048;
    std::size_t maxHalfOpenPerAddress = 4;
    std::size_t maxHalfOpenPerPrefix = 4;
    // A half-open connection that has not completed by then gives its slot back.
    std::int64_t halfOpenTimeoutMs = 3000;
    // This share (percent) of each server's slots, and of its half-open pool, only takes
    // newcomers: connections from a prefix that holds fewer than newcomerConnections.
    // Prefixes that hold many can fill the rest, and a player from anywhere else still
    // gets in.
    std::size_t newcomerSharePercent = 25;
    std::size_t newcomerConnections = 4;
    // What may wait in one connection's outgoing queue (a slow reader) before it is cut,
    // and in all connections' queues of the process together (past that the largest
    // queues are cut first).
    std::size_t maxOutgoingBytes = 1024 * 1024;
    std::size_t maxOutgoingBytesTotal = 64 * 1024 * 1024;
};

struct RoomLimits {
    std::size_t maxRooms = 20000;  // all rooms, empty ones included
    // Players of one room, whatever its creator asks: the game's rooms are for two, and
    // each message in a room goes to all of its other players.
    std::size_t maxPlayersPerRoom = 2;
    std::size_t maxRoomsPerConnection = 4;         // rooms it created that still exist
    std::size_t maxRoomsPerAddress = 32;           // the same, for every connection of an IP
    std::size_t maxRoomsPerPrefix = 64;            // the same, for one /24 (IPv4) or /56 (IPv6)
    std::size_t maxObjectsPerRoom = 256;           // network-spawned objects in a room's cache
    std::size_t maxRoomCacheBytes = 128 * 1024;    // encoded bytes of those objects
    std::size_t maxObjectsPerPlayer = 64;          // cached objects one player spawned
    std::size_t maxCacheBytes = 64 * 1024 * 1024;  // all rooms' caches together
    // What the players of one address, and of one prefix, may have cached in all rooms
    // together: a fight caches a few hundred bytes, and 275 prefixes at their bound hold
    // about half of the whole.
    std::size_t maxCacheBytesPerAddress = 32 * 1024;
    std::size_t maxCacheBytesPerPrefix = 128 * 1024;
    // The longest an empty room may stay joinable, whatever its creator asks (the game
    // asks for 1 ms).
    std::int32_t maxEmptyRoomTtlMs = 5000;
};

struct SpawnLimits {
    // Live objects of each spawnable template per player.
    std::size_t maxPlayers = 1;       // "Player"
    std::size_t maxAiPlayers = 1;     // "PlayerVariantAI"
    std::size_t maxProjectiles = 32;  // "Projectile"
};

struct TrafficLimits {
    // Per connection, sustained; twice as much may come in a burst. A fight sends
    // about 20 streams a second plus a few calls.
    std::uint32_t messagesPerSecond = 200;
    std::uint32_t bytesPerSecond = 128 * 1024;
    // A connection that keeps over the rate this long is cut.
    std::int64_t floodCutMs = 2000;
    // A connection that sends nothing but pings (the client pings every 2 s) is cut
    // after this outside a room, and after roomIdleTimeoutMs in one (a fight sends 10 to
    // 13 messages a second).
    std::int64_t idleTimeoutMs = 60000;
    std::int64_t roomIdleTimeoutMs = 30000;
};

struct LogLimits {
    // Warning lines about one connection per window; the rest are counted and
    // summed up in one line when the window ends.
    int linesPerConnection = 20;
    std::int64_t windowMs = 10000;
    // Lines the whole server writes per window (the rest are counted, and summed up in
    // one line): thousands of clients coming and going cannot flood the log.
    int linesPerWindow = 2000;
};

struct Limits {
    ConnectionLimits connections;
    RoomLimits rooms;
    SpawnLimits spawns;
    TrafficLimits traffic;
    LogLimits log;
};

}  // namespace net::server

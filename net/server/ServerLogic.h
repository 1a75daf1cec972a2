#pragma once
// What a server thread runs on its ENet host: the lobby or a room server, each a state
// machine without sockets. Connections come and go, packets arrive, time passes; what
// must be sent or dropped collects in Out(), which the transport drains after every
// call.
#include <cstdint>
#include <span>
#include <string_view>

#include "net/codec/Protocol.h"
#include "net/server/Outbox.h"

namespace net::server {

struct ServerCounts {
    std::int32_t playersInLobby = 0;  // the lobby's members
    std::int32_t playersInRooms = 0;
    std::int32_t playersTotal = 0;  // welcomed connections
    std::int32_t rooms = 0;
    std::uint64_t refusedMessages = 0;  // so far: over their sender's rate
};

class ServerLogic {
public:
    virtual ~ServerLogic() = default;
    virtual void OnConnect(PeerId peer, std::string_view address, std::int64_t nowMs) = 0;
    virtual void OnDisconnect(PeerId peer, std::int64_t nowMs) = 0;
    // One message from a peer. rttMs is the transport's round-trip estimate (for Pong).
    virtual void OnPacket(PeerId peer, Channel channel, std::span<const std::uint8_t> bytes, std::int64_t nowMs,
                          std::uint32_t rttMs = 0) = 0;
    // Before a pass hands over what it read: its datagrams may have waited unread this
    // long (the thread was busy), so that rates follow the senders' pacing.
    virtual void BeginPass(std::int64_t lateMs) = 0;
    // Timeouts, expiries and periodic messages; a few times a second is plenty.
    virtual void Tick(std::int64_t nowMs) = 0;
    // Tells every peer the server is going away and drops them all.
    virtual void Shutdown() = 0;
    virtual Outbox& Out() = 0;
    virtual ServerCounts Counts() const = 0;
};

}  // namespace net::server

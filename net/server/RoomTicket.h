#pragma once
// What the lobby hands a client with a redirect: which room server, which room, to
// make or to join, for which application, valid once and for a short while. Signed
// with a key the lobby and the room servers share, so that a room server checks it
// without asking anyone, and a client can neither forge nor alter one.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "net/codec/Protocol.h"
#include "net/server/SipHash.h"

namespace net::server {

struct RoomTicket {
    MsgType request = MsgType::JoinRoom;  // what the client asked the lobby for
    bool create = false;                  // make the room, else join it
    bool madeSoon = false;                // a join into a room its maker brings later
    std::string roomName;
    RoomOptions options;  // of a room to make
    std::string appId;
    std::string appVersion;
    std::string creatorHost;       // the address the lobby saw (the quotas' key)
    std::string server;            // the room server's id
    std::uint64_t claim = 0;       // the directory's hold on the seat or the name
    std::int64_t expiresAtMs = 0;  // wall clock
    bool operator==(const RoomTicket&) const = default;
};

// How long a ticket (and the directory's hold for it) lasts: a redirect takes one
// round trip; the rest is room for clocks that disagree between hosts.
inline constexpr std::int64_t kTicketLifetimeMs = 15000;

// Encoded and signed; empty when a field breaks its cap.
std::string SealTicket(const RoomTicket& ticket, const SipKey& key);
// The ticket, or empty with the reason (undecodable, bad signature). Expiry and the
// server are the caller's to check.
std::optional<RoomTicket> OpenTicket(std::string_view sealed, const SipKey& key, std::string* why = nullptr);

}  // namespace net::server

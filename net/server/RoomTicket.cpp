#include "net/server/RoomTicket.h"

#include <span>

#include "net/codec/Codec.h"

namespace net::server {
namespace {

constexpr std::size_t kMacBytes = 8;

void WriteU64(Writer& w, std::uint64_t v) {
    w.WriteU32(static_cast<std::uint32_t>(v));
    w.WriteU32(static_cast<std::uint32_t>(v >> 32));
}

bool ReadU64(Reader& r, std::uint64_t& v) {
    std::uint32_t lo = 0, hi = 0;
    if (!r.ReadU32(lo) || !r.ReadU32(hi)) return false;
    v = static_cast<std::uint64_t>(hi) << 32 | lo;
    return true;
}

std::span<const std::uint8_t> Bytes(std::string_view s) {
    return std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(s.data()), s.size());
}

bool IsRoomRequest(std::uint8_t type) {
    switch (static_cast<MsgType>(type)) {
        case MsgType::CreateRoom:
        case MsgType::JoinRoom:
        case MsgType::JoinOrCreateRoom:
        case MsgType::JoinRandomRoom: return true;
        default: return false;
    }
}

}  // namespace

std::string SealTicket(const RoomTicket& t, const SipKey& key) {
    if (t.roomName.size() > kMaxRoomNameLength || t.appId.size() > kMaxAppIdLength ||
        t.appVersion.size() > kMaxVersionLength || t.creatorHost.size() > kMaxHostLength ||
        t.server.size() > kMaxNameLength)
        return {};
    Writer w;
    w.WriteU8(static_cast<std::uint8_t>(t.request));
    w.WriteBool(t.create);
    w.WriteBool(t.madeSoon);
    w.WriteString(t.roomName);
    w.WriteBool(t.options.isVisible);
    w.WriteBool(t.options.isOpen);
    w.WriteU8(t.options.maxPlayers);
    w.WriteI32(t.options.playerTtlMs);
    w.WriteI32(t.options.emptyRoomTtlMs);
    w.WriteBool(t.options.broadcastPropsChangeToAll);
    w.WriteString(t.appId);
    w.WriteString(t.appVersion);
    w.WriteString(t.creatorHost);
    w.WriteString(t.server);
    WriteU64(w, t.claim);
    WriteU64(w, static_cast<std::uint64_t>(t.expiresAtMs));
    if (!w.Ok()) return {};
    const auto& body = w.Bytes();
    std::uint64_t mac = SipHash24(key, body);
    std::string sealed(body.begin(), body.end());
    for (std::size_t i = 0; i < kMacBytes; ++i) sealed.push_back(static_cast<char>(mac >> (8 * i)));
    return sealed.size() <= kMaxTicketLength ? sealed : std::string();
}

std::optional<RoomTicket> OpenTicket(std::string_view sealed, const SipKey& key, std::string* why) {
    auto fail = [&](const char* reason) -> std::optional<RoomTicket> {
        if (why) *why = reason;
        return std::nullopt;
    };
    if (sealed.size() <= kMacBytes || sealed.size() > kMaxTicketLength) return fail("a ticket of the wrong size");
    const std::string_view body = sealed.substr(0, sealed.size() - kMacBytes);
    std::uint64_t mac = 0;
    for (std::size_t i = 0; i < kMacBytes; ++i)
        mac |= static_cast<std::uint64_t>(static_cast<std::uint8_t>(sealed[body.size() + i])) << (8 * i);
    // Compared whole, without an early exit, so that timing tells nothing.
    if ((SipHash24(key, Bytes(body)) ^ mac) != 0) return fail("a ticket with a bad signature");
    Reader r(Bytes(body));
    RoomTicket t;
    std::uint8_t request = 0;
    std::uint64_t claim = 0, expires = 0;
    r.ReadU8(request);
    r.ReadBool(t.create);
    r.ReadBool(t.madeSoon);
    r.ReadString(t.roomName);
    r.ReadBool(t.options.isVisible);
    r.ReadBool(t.options.isOpen);
    r.ReadU8(t.options.maxPlayers);
    r.ReadI32(t.options.playerTtlMs);
    r.ReadI32(t.options.emptyRoomTtlMs);
    r.ReadBool(t.options.broadcastPropsChangeToAll);
    r.ReadString(t.appId);
    r.ReadString(t.appVersion);
    r.ReadString(t.creatorHost);
    r.ReadString(t.server);
    ReadU64(r, claim);
    ReadU64(r, expires);
    // Signed by us, so only a key shared with an older build could get here.
    if (!r.ReadEnd() || !IsRoomRequest(request)) return fail("a ticket that does not read");
    t.request = static_cast<MsgType>(request);
    t.claim = claim;
    t.expiresAtMs = static_cast<std::int64_t>(expires);
    return t;
}

}  // namespace net::server

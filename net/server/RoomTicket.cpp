/*
 * Packs a ticket into bytes followed by a keyed SipHash, and unpacks it again once the hash
 * matches. One field list serves both directions, so writing and reading cannot drift apart.
 */
#include "net/server/RoomTicket.h"

#include <span>

#include "net/codec/FieldCodec.h"

namespace net::server {
namespace {

constexpr std::size_t kMacBytes = 8;

std::span<const std::uint8_t> Bytes(std::string_view s) {
    return std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(s.data()), s.size());
}

// As sealed: the fields in this order, then the signature.
template <class A>
void Fields(A& a, RoomTicket& t) {
    a.Enum(t.request, kLastMsgType);
    a.Bool(t.create);
    a.Bool(t.madeSoon);
    a.Str(t.roomName, kMaxRoomNameLength);
    Fields(a, t.options);
    a.Str(t.appId, kMaxAppIdLength);
    a.Str(t.appVersion, kMaxVersionLength);
    a.Str(t.creatorHost, kMaxHostLength);
    a.Str(t.server, kMaxNameLength);
    a.U64(t.claim);
    // The signed time travels as unsigned 64 bits and is cast back when reading; the writer leaves
    // the ticket's own value alone.
    auto expires = static_cast<std::uint64_t>(t.expiresAtMs);
    a.U64(expires);
    if constexpr (A::kReading) t.expiresAtMs = static_cast<std::int64_t>(expires);
}

}  // namespace

std::string SealTicket(const RoomTicket& t, const SipKey& key) {
    FieldWriter w;
    // The cast is there because Fields takes a mutable ticket, which the reader needs to fill it.
    Fields(w, const_cast<RoomTicket&>(t));
    if (!w.Ok()) return {};
    const auto& body = w.W().Bytes();
    std::uint64_t mac = SipHash24(key, body);
    std::string sealed(body.begin(), body.end());
    // Lowest byte first, whatever the host's byte order: a hash ending in 0x0708 starts with 08,
    // then 07. OpenTicket rebuilds it the same way.
    for (std::size_t i = 0; i < kMacBytes; ++i) sealed.push_back(static_cast<char>(mac >> (8 * i)));
    return sealed.size() <= kMaxTicketLength ? sealed : std::string();
}

std::optional<RoomTicket> OpenTicket(std::string_view sealed, const SipKey& key, std::string* why) {
    auto fail = [&](const char* reason) -> std::optional<RoomTicket> {
        if (why) *why = reason;
        return std::nullopt;
    };
    // Exactly kMacBytes would leave an empty body; refusing anything that short also keeps the
    // subtraction below from wrapping.
    if (sealed.size() <= kMacBytes || sealed.size() > kMaxTicketLength) return fail("a ticket of the wrong size");
    const std::string_view body = sealed.substr(0, sealed.size() - kMacBytes);
    // Each char goes through uint8_t first, since a signed 0x80 would widen with its upper bits
    // set and spoil the higher bytes.
    std::uint64_t mac = 0;
    for (std::size_t i = 0; i < kMacBytes; ++i)
        mac |= static_cast<std::uint64_t>(static_cast<std::uint8_t>(sealed[body.size() + i])) << (8 * i);
    // Compared whole, without an early exit, so that timing tells nothing.
    if ((SipHash24(key, Bytes(body)) ^ mac) != 0) return fail("a ticket with a bad signature");
    // Decoding starts after the signature has matched, so altered bytes don't reach the reader.
    FieldReader r(Bytes(body));
    RoomTicket t;
    Fields(r, t);
    // Signed by us, so only a key shared with an older build could get here.
    if (!r.End() || !IsRoomRequest(t.request)) return fail("a ticket that does not read");
    return t;
}

}  // namespace net::server

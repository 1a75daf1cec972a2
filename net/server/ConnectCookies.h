#pragma once
// The server's side of the cookie step before ENet's handshake (net/codec/ConnectCookie.h):
// a cookie is a keyed hash of the client's address, its port and the time window, so
// that the server can check the one a connection request carries without keeping
// anything for the clients that ask. A cookie holds for its window and the next one
// (10 to 20 s), which covers ENet's resends of a request.
#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "net/codec/ConnectCookie.h"
#include "net/server/SipHash.h"

namespace net::server {

class ConnectCookies {
public:
    static constexpr std::int64_t kWindowMs = 10000;

    explicit ConnectCookies(const SipKey& key) : key_(key) {}

    // ip: IPv4 in network order, as ENet keeps it.
    std::uint32_t Issue(std::uint32_t ip, std::uint16_t port, std::int64_t nowMs) const;
    bool Valid(std::uint32_t ip, std::uint16_t port, std::uint32_t cookie, std::int64_t nowMs) const;
    // The answer to a datagram of the cookie step from ip:port, when it is a
    // well-formed request (nothing is kept either way).
    std::optional<std::array<std::uint8_t, kCookieAnswerSize>> Answer(std::span<const std::uint8_t> datagram,
                                                                      std::uint32_t ip, std::uint16_t port,
                                                                      std::int64_t nowMs) const;

private:
    std::uint32_t For(std::uint32_t ip, std::uint16_t port, std::int64_t window) const;

    SipKey key_;
};

}  // namespace net::server

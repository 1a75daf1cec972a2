/*
 * Derives a cookie from the key, the sender's address and port and the number of the current
 * window, so that checking one means computing it again. Issue and Valid have to be fed the same
 * clock, as both divide nowMs by kWindowMs.
 */
#include "net/server/ConnectCookies.h"

#include <array>

namespace net::server {

std::uint32_t ConnectCookies::For(std::uint32_t ip, std::uint16_t port, std::int64_t window) const {
    // 4 bytes of ip, 2 of port and 8 of window have fixed places, so different inputs never give
    // the same bytes to hash.
    std::array<std::uint8_t, 14> bytes{};
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<std::uint8_t>(ip >> (8 * i));
    bytes[4] = static_cast<std::uint8_t>(port >> 8);
    bytes[5] = static_cast<std::uint8_t>(port);
    for (int i = 0; i < 8; ++i) bytes[6 + i] = static_cast<std::uint8_t>(static_cast<std::uint64_t>(window) >> (8 * i));
    const std::uint64_t h = SipHash24(key_, bytes);
    return static_cast<std::uint32_t>(h ^ (h >> 32));
}

std::uint32_t ConnectCookies::Issue(std::uint32_t ip, std::uint16_t port, std::int64_t nowMs) const {
    return For(ip, port, nowMs / kWindowMs);
}

std::optional<std::array<std::uint8_t, kCookieAnswerSize>> ConnectCookies::Answer(
    std::span<const std::uint8_t> datagram, std::uint32_t ip, std::uint16_t port, std::int64_t nowMs) const {
    const auto nonce = DecodeCookieRequest(datagram);
    if (!nonce) return std::nullopt;
    return EncodeCookieAnswer(CookieAnswer{*nonce, Issue(ip, port, nowMs)});
}

bool ConnectCookies::Valid(std::uint32_t ip, std::uint16_t port, std::uint32_t cookie, std::int64_t nowMs) const {
    const std::int64_t window = nowMs / kWindowMs;
    // A cookie issued at 29999 ms belongs to window 2 and passes until 39999; at 40000 the windows
    // tried are 4 and 3.
    return cookie == For(ip, port, window) || cookie == For(ip, port, window - 1);
}

}  // namespace net::server

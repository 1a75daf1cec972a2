#pragma once
// The step before ENet's own handshake with the room service. ENet gives a connection
// request a peer slot and a timer at once, so a flood of requests from forged source
// addresses would fill the slots. The client first asks for a cookie; the server
// answers with a keyed hash of the client's address and the time (it keeps nothing),
// and the client's ENet connection request carries that cookie in its connect data. A
// request without a valid cookie gets no slot: only a sender that can receive at its
// address gets one.
//
// Both datagrams begin with 0xFF 0xFF, which an ENet host without this step reads as a
// compressed packet for no peer and drops. A request is padded to twice the size of the
// answer, so that the server never sends more than it was sent.
//   request (32 bytes): FF FF 'S' 'C' 'K' u8 version u8 kind=1 u8 0, u32 nonce, 20 zero bytes
//   answer  (16 bytes): FF FF 'S' 'C' 'K' u8 version u8 kind=2 u8 0, u32 nonce, u32 cookie
// (integers big-endian; the nonce is the client's, echoed, so that a stray answer is known).
#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace net {

inline constexpr std::uint8_t kCookieVersion = 1;
inline constexpr std::size_t kCookieRequestSize = 32;
inline constexpr std::size_t kCookieAnswerSize = 16;

struct CookieAnswer {
    std::uint32_t nonce = 0;
    std::uint32_t cookie = 0;
    bool operator==(const CookieAnswer&) const = default;
};

// True when the datagram belongs to this step (its first bytes), whatever else it holds.
bool IsCookieDatagram(std::span<const std::uint8_t> datagram);

std::array<std::uint8_t, kCookieRequestSize> EncodeCookieRequest(std::uint32_t nonce);
// The nonce of a well-formed request of this version; empty otherwise.
std::optional<std::uint32_t> DecodeCookieRequest(std::span<const std::uint8_t> datagram);

std::array<std::uint8_t, kCookieAnswerSize> EncodeCookieAnswer(const CookieAnswer& answer);
std::optional<CookieAnswer> DecodeCookieAnswer(std::span<const std::uint8_t> datagram);

}  // namespace net

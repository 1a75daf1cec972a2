/*
 * Encodes and checks two fixed-size datagrams: a request carrying a nonce, and an answer carrying
 * a nonce and a cookie. Both open with the same marker, version, kind and zero byte, and the
 * decoders return nothing unless size and header match exactly.
 */
#include "net/codec/ConnectCookie.h"

#include <algorithm>

namespace net {
namespace {

constexpr std::array<std::uint8_t, 5> kMarker{0xFF, 0xFF, 'S', 'C', 'K'};
constexpr std::uint8_t kRequestKind = 1;
constexpr std::uint8_t kAnswerKind = 2;
// 5 + 3 = 8, so the nonce takes bytes 8 to 11 and an answer's cookie 12 to 15.
constexpr std::size_t kHeaderSize = kMarker.size() + 3;  // marker, version, kind, 0

// High byte first, unlike the little-endian value codec.
void PutU32(std::uint8_t* at, std::uint32_t v) {
    at[0] = static_cast<std::uint8_t>(v >> 24);
    at[1] = static_cast<std::uint8_t>(v >> 16);
    at[2] = static_cast<std::uint8_t>(v >> 8);
    at[3] = static_cast<std::uint8_t>(v);
}

std::uint32_t GetU32(const std::uint8_t* at) {
    return static_cast<std::uint32_t>(at[0]) << 24 | static_cast<std::uint32_t>(at[1]) << 16 |
           static_cast<std::uint32_t>(at[2]) << 8 | at[3];
}

template <std::size_t N>
std::array<std::uint8_t, N> Header(std::uint8_t kind) {
    // Zero-filled at the start, which supplies the header's last byte and the request padding that
    // the decoders insist on.
    std::array<std::uint8_t, N> out{};
    std::copy(kMarker.begin(), kMarker.end(), out.begin());
    out[kMarker.size()] = kCookieVersion;
    out[kMarker.size() + 1] = kind;
    return out;
}

bool HasHeader(std::span<const std::uint8_t> d, std::size_t size, std::uint8_t kind) {
    // The size test comes first, so the indexing after it stays in range.
    return d.size() == size && IsCookieDatagram(d) && d[kMarker.size()] == kCookieVersion &&
           d[kMarker.size() + 1] == kind && d[kMarker.size() + 2] == 0;
}

}  // namespace

bool IsCookieDatagram(std::span<const std::uint8_t> d) {
    // Matches the marker alone; a datagram can pass here and still fail to decode.
    return d.size() >= kMarker.size() && std::equal(kMarker.begin(), kMarker.end(), d.begin());
}

std::array<std::uint8_t, kCookieRequestSize> EncodeCookieRequest(std::uint32_t nonce) {
    auto out = Header<kCookieRequestSize>(kRequestKind);
    PutU32(out.data() + kHeaderSize, nonce);
    return out;
}

std::optional<std::uint32_t> DecodeCookieRequest(std::span<const std::uint8_t> d) {
    if (!HasHeader(d, kCookieRequestSize, kRequestKind)) return std::nullopt;
    // Everything after the nonce must be zero.
    if (!std::all_of(d.begin() + kHeaderSize + 4, d.end(), [](std::uint8_t b) { return b == 0; })) return std::nullopt;
    return GetU32(d.data() + kHeaderSize);
}

std::array<std::uint8_t, kCookieAnswerSize> EncodeCookieAnswer(const CookieAnswer& answer) {
    auto out = Header<kCookieAnswerSize>(kAnswerKind);
    PutU32(out.data() + kHeaderSize, answer.nonce);
    PutU32(out.data() + kHeaderSize + 4, answer.cookie);
    return out;
}

std::optional<CookieAnswer> DecodeCookieAnswer(std::span<const std::uint8_t> d) {
    if (!HasHeader(d, kCookieAnswerSize, kAnswerKind)) return std::nullopt;
    return CookieAnswer{GetU32(d.data() + kHeaderSize), GetU32(d.data() + kHeaderSize + 4)};
}

}  // namespace net

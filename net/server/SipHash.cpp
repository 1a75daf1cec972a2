/*
 * Hashes a byte span by folding it into a four-word state, eight bytes at a time, and XORs the
 * words into one result. The same key and bytes give the same value on every machine.
 */
#include "net/server/SipHash.h"

#include <random>

namespace net::server {
namespace {

// b must stay within 1 to 63, since a shift by 64 is undefined.
constexpr std::uint64_t Rotl(std::uint64_t x, int b) { return (x << b) | (x >> (64 - b)); }

struct State {
    std::uint64_t v0, v1, v2, v3;
    void Round() {
        v0 += v1;
        v1 = Rotl(v1, 13);
        v1 ^= v0;
        v0 = Rotl(v0, 32);
        v2 += v3;
        v3 = Rotl(v3, 16);
        v3 ^= v2;
        v0 += v3;
        v3 = Rotl(v3, 21);
        v3 ^= v0;
        v2 += v1;
        v1 = Rotl(v1, 17);
        v1 ^= v2;
        v2 = Rotl(v2, 32);
    }
    void Absorb(std::uint64_t m) {
        v3 ^= m;
        Round();
        Round();
        v0 ^= m;
    }
};

// Assembled by shifts, so the host's byte order doesn't matter: bytes 01 02 give 0x0201. n is at
// most 8, and 0 reads nothing.
std::uint64_t LittleEndian64(const std::uint8_t* p, std::size_t n) {
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < n; ++i) v |= static_cast<std::uint64_t>(p[i]) << (8 * i);
    return v;
}

}  // namespace

std::uint64_t SipHash24(const SipKey& key, std::span<const std::uint8_t> bytes) {
    State s{key[0] ^ 0x736f6d6570736575ULL, key[1] ^ 0x646f72616e646f6dULL, key[0] ^ 0x6c7967656e657261ULL,
            key[1] ^ 0x7465646279746573ULL};
    const std::size_t whole = bytes.size() / 8 * 8;
    for (std::size_t i = 0; i < whole; i += 8) s.Absorb(LittleEndian64(bytes.data() + i, 8));
    // The last block: the remaining bytes and the length's low byte on top.
    std::uint64_t last = LittleEndian64(bytes.data() + whole, bytes.size() - whole);
    // At most 7 bytes remain, so the top byte is free: 13 bytes leave 5, with 13 above them.
    last |= static_cast<std::uint64_t>(bytes.size() & 0xff) << 56;
    s.Absorb(last);
    s.v2 ^= 0xff;
    for (int i = 0; i < 4; ++i) s.Round();
    return s.v0 ^ s.v1 ^ s.v2 ^ s.v3;
}

SipKey RandomSipKey() {
    std::random_device device;
    auto word = [&] { return static_cast<std::uint64_t>(device()) << 32 | device(); };
    return SipKey{word(), word()};
}

}  // namespace net::server

#pragma once
// The input of the room-logic harness: a script of steps for the lobby and the room
// servers without sockets. Each step is one op byte, then its arguments:
//   0 Connect     {u8 address, u8 proof}         a new connection (one of 3 addresses; bit 2:
//                                                straight to room server bit 3, not the lobby),
//                 whose request carries (proof % 3) 0: the cookie it asks for first, as the
//                 client library does; 1: the cookie its address had before (maybe stale);
//                 2: {u32 data}, what a forger guesses
//   1 Disconnect  {u8 connection}                 (index into those still open)
//   2 Packet      {u8 connection, u8 channel, u16 length, length bytes}  (channel bit 0: the
//                 stream channel), to the server the connection is on
//   3 Tick        {u16 milliseconds}
//   4 Datagram    {u8 address, u16 length, length bytes}  a datagram of the cookie step
// Op bytes are taken modulo 5; a script that ends mid-step ends there.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "net/codec/Protocol.h"

namespace net::fuzz {

enum class Op : std::uint8_t { Connect = 0, Disconnect = 1, Packet = 2, Tick = 3, Datagram = 4 };
inline constexpr std::uint8_t kOpCount = 5;
enum class Proof : std::uint8_t { Asked = 0, Kept = 1, Guessed = 2 };

// Builds scripts (the seed corpus).
class RoomScriptWriter {
public:
    RoomScriptWriter& Connect(std::uint8_t address, Proof proof = Proof::Asked, std::uint32_t guess = 0) {
        Put(Op::Connect).U8(address).U8(static_cast<std::uint8_t>(proof));
        if (proof == Proof::Guessed)
            U16(static_cast<std::uint16_t>(guess >> 16)).U16(static_cast<std::uint16_t>(guess));
        return *this;
    }
    RoomScriptWriter& Datagram(std::uint8_t address, std::span<const std::uint8_t> bytes) {
        Put(Op::Datagram).U8(address).U16(static_cast<std::uint16_t>(bytes.size()));
        bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
        return *this;
    }
    RoomScriptWriter& Disconnect(std::uint8_t connection) { return Put(Op::Disconnect).U8(connection); }
    RoomScriptWriter& Send(std::uint8_t connection, const Message& m) {
        auto bytes = Encode(m);
        Put(Op::Packet).U8(connection).U8(static_cast<std::uint8_t>(ChannelFor(m)));
        U16(static_cast<std::uint16_t>(bytes.size()));
        bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
        return *this;
    }
    RoomScriptWriter& Tick(std::uint16_t ms) { return Put(Op::Tick).U16(ms); }
    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

private:
    RoomScriptWriter& Put(Op op) { return U8(static_cast<std::uint8_t>(op)); }
    RoomScriptWriter& U8(std::uint8_t v) {
        bytes_.push_back(v);
        return *this;
    }
    RoomScriptWriter& U16(std::uint16_t v) {
        bytes_.push_back(static_cast<std::uint8_t>(v >> 8));
        bytes_.push_back(static_cast<std::uint8_t>(v));
        return *this;
    }
    std::vector<std::uint8_t> bytes_;
};

// Reads them back, one step at a time.
class RoomScriptReader {
public:
    explicit RoomScriptReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    bool More() const { return at_ < bytes_.size(); }
    bool U8(std::uint8_t& v) {
        if (at_ >= bytes_.size()) return false;
        v = bytes_[at_++];
        return true;
    }
    bool U16(std::uint16_t& v) {
        std::uint8_t hi, lo;
        if (!U8(hi) || !U8(lo)) return false;
        v = static_cast<std::uint16_t>(hi << 8 | lo);
        return true;
    }
    bool U32(std::uint32_t& v) {
        std::uint16_t hi, lo;
        if (!U16(hi) || !U16(lo)) return false;
        v = static_cast<std::uint32_t>(hi) << 16 | lo;
        return true;
    }
    bool Bytes(std::size_t n, std::span<const std::uint8_t>& out) {
        if (bytes_.size() - at_ < n) return false;
        out = bytes_.subspan(at_, n);
        at_ += n;
        return true;
    }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
};

}  // namespace net::fuzz

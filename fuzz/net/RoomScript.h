#pragma once
// The input of the room-logic harness: a script of steps for the lobby and the room
// servers without sockets. Each step is one op byte, then its arguments:
//   0 Connect     {u8 address}                   a new connection (one of 3 addresses; bit 2:
//                                                straight to room server bit 3, not the lobby)
//   1 Disconnect  {u8 connection}                 (index into those still open)
//   2 Packet      {u8 connection, u8 channel, u16 length, length bytes}  (channel bit 0: the
//                 stream channel), to the server the connection is on
//   3 Tick        {u16 milliseconds}
// Op bytes are taken modulo 4; a script that ends mid-step ends there.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "net/Protocol.h"

namespace net::fuzz {

enum class Op : std::uint8_t { Connect = 0, Disconnect = 1, Packet = 2, Tick = 3 };

// Builds scripts (the seed corpus).
class RoomScriptWriter {
public:
    RoomScriptWriter& Connect(std::uint8_t address) { return Put(Op::Connect).U8(address); }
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

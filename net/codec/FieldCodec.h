/*
 * Offers a writer and a reader with matching member names, so one Fields template, instantiated
 * with either, settles both the order of a record's fields and their limits. The calls return
 * nothing and failures stick, so a caller runs the whole record first and asks afterwards: Ok()
 * before taking the writer's bytes, End() before using what the reader filled. List builds on
 * Count to carry vectors, and the RoomOptions overload is shared by the records that embed it.
 */
#pragma once
// One description of a record's fields serves both ways: FieldWriter writes them,
// FieldReader reads them (the messages, and what the server signs with them). Both
// take the fields by non-const reference; FieldWriter never changes them.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "net/codec/Codec.h"
#include "net/codec/Protocol.h"

namespace net {

class FieldWriter {
public:
    // List tests this at compile time, so that only the reader resizes the vector.
    static constexpr bool kReading = false;
    void U8(std::uint8_t& v) { w_.WriteU8(v); }
    void Bool(bool& v) { w_.WriteBool(v); }
    void I32(std::int32_t& v) { w_.WriteI32(v); }
    void U16(std::uint16_t& v) { w_.WriteU16(v); }
    void U32(std::uint32_t& v) { w_.WriteU32(v); }
    void U64(std::uint64_t& v) {
        // Low half first, matching FieldReader::U64: 0x0000000100000002 goes out as 2, then 1.
        w_.WriteU32(static_cast<std::uint32_t>(v));
        w_.WriteU32(static_cast<std::uint32_t>(v >> 32));
    }
    void Str(std::string& s, std::size_t cap) {
        // The overlong string is still written; only the flag marks the bytes as unusable.
        if (s.size() > cap) ok_ = false;
        w_.WriteString(s);
    }
    void V3(engine::Vector3& v) { w_.WriteVector3(v); }
    void Quat(engine::Quaternion& q) { w_.WriteQuaternion(q); }
    void Val(Value& v) { w_.WriteValue(v); }
    void Arr(ValueArray& a) { w_.WriteArray(a); }
    void Dict(Dictionary& d) { w_.WriteDictionary(d); }
    template <class E>
    void Enum(E& e, E /*max*/) {
        w_.WriteU8(static_cast<std::uint8_t>(e));
    }
    void Count(std::size_t& n, std::size_t max) {
        if (n > max) ok_ = false;
        // The count is one byte, so max must not exceed 255. With max 8 and n 9 it writes 8 and
        // Ok() turns false.
        w_.WriteU8(static_cast<std::uint8_t>(n > max ? max : n));
    }
    bool Ok() const { return ok_ && w_.Ok(); }
    Writer& W() { return w_; }

private:
    Writer w_;
    bool ok_ = true;
};

class FieldReader {
public:
    static constexpr bool kReading = true;
    explicit FieldReader(std::span<const std::uint8_t> bytes) : r_(bytes) {}
    void U8(std::uint8_t& v) { r_.ReadU8(v); }
    void Bool(bool& v) { r_.ReadBool(v); }
    void I32(std::int32_t& v) { r_.ReadI32(v); }
    void U16(std::uint16_t& v) { r_.ReadU16(v); }
    void U32(std::uint32_t& v) { r_.ReadU32(v); }
    void U64(std::uint64_t& v) {
        std::uint32_t lo = 0, hi = 0;
        if (r_.ReadU32(lo) && r_.ReadU32(hi)) v = static_cast<std::uint64_t>(hi) << 32 | lo;
    }
    void Str(std::string& s, std::size_t cap) {
        if (r_.ReadString(s) && s.size() > cap) Fail("name too long (" + std::to_string(s.size()) + ")");
    }
    void V3(engine::Vector3& v) { r_.ReadVector3(v); }
    void Quat(engine::Quaternion& q) { r_.ReadQuaternion(q); }
    void Val(Value& v) { r_.ReadValue(v); }
    void Arr(ValueArray& a) { r_.ReadArray(a); }
    void Dict(Dictionary& d) { r_.ReadDictionary(d); }
    template <class E>
    void Enum(E& e, E max) {
        std::uint8_t b;
        if (!r_.ReadU8(b)) return;
        // Tested before the cast, so e keeps its old value when the byte is above max.
        if (b > static_cast<std::uint8_t>(max)) return Fail("enum value " + std::to_string(b) + " out of range");
        e = static_cast<E>(b);
    }
    void Count(std::size_t& n, std::size_t max) {
        std::uint8_t b;
        if (!r_.ReadU8(b)) return;
        if (b > max) return Fail("count " + std::to_string(b) + " over " + std::to_string(max));
        n = b;
    }
    bool Ok() const { return r_.Ok() && error_.empty(); }
    bool End() { return Ok() && r_.ReadEnd(); }
    std::string Error() const { return error_.empty() ? r_.Error() : error_; }

private:
    // Reads go on after a failure here, so later reasons may be mere consequences; the first is
    // kept.
    void Fail(std::string reason) {
        if (error_.empty()) error_ = std::move(reason);
    }
    Reader r_;
    std::string error_;
};

template <class A, class T, class F>
void List(A& a, std::vector<T>& v, std::size_t max, F item) {
    std::size_t n = v.size();
    a.Count(n, max);
    if constexpr (A::kReading) {
        // A refused count leaves n at the old size; stopping here keeps items from being read at a
        // wrong position.
        if (!a.Ok()) return;
        v.resize(n);
    }
    for (auto& x : v) item(a, x);
}

template <class A>
void Fields(A& a, RoomOptions& o) {
    a.Bool(o.isVisible);
    a.Bool(o.isOpen);
    a.U8(o.maxPlayers);
    a.I32(o.playerTtlMs);
    a.I32(o.emptyRoomTtlMs);
    a.Bool(o.broadcastPropsChangeToAll);
}

}  // namespace net

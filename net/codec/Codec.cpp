/*
 * Turns typed values into little-endian bytes and back, applying the same length and depth caps in
 * both directions. The public calls for values, arrays and dictionaries start private recursive
 * helpers at depth 0; each nested container adds one level, while plain values stay at the level
 * of their container. Neither side throws on bad data: the writer marks itself failed and carries
 * on with shortened output, the reader stops consuming bytes. Results therefore count only after
 * Ok() or the returned bool has been checked.
 */
#include "net/codec/Codec.h"

#include <bit>
#include <cmath>

namespace net {
namespace {

bool Finite(float v) { return std::isfinite(v); }

std::string TagText(const char* what, unsigned tag) { return std::string(what) + " " + std::to_string(tag); }

}  // namespace

// ---- Dictionary ----------------------------------------------------------------------

const Value* Dictionary::Find(const DictKey& key) const {
    // Keys match by type as well as number: Byte 5 and Int 5 are two different keys. The pointer
    // returned goes into the entries vector, so adding or erasing an entry can invalidate it.
    for (const auto& e : entries)
        if (e.key == key) return &e.value;
    return nullptr;
}

void Dictionary::Set(DictKey key, Value value) {
    for (auto& e : entries) {
        if (e.key == key) {
            // Replacing in place keeps the entry's position, which matters because encoding and
            // comparison both follow entry order.
            e.value = std::move(value);
            return;
        }
    }
    entries.push_back(DictEntry{std::move(key), std::move(value)});
}

bool Dictionary::Erase(const DictKey& key) {
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        if (it->key == key) {
            entries.erase(it);
            return true;
        }
    }
    return false;
}

// Order counts: the same pairs inserted in a different order compare unequal.
bool Dictionary::operator==(const Dictionary& other) const { return entries == other.entries; }

// ---- Value ---------------------------------------------------------------------------

std::optional<bool> Value::GetBool() const {
    if (auto p = std::get_if<bool>(&data_)) return *p;
    return std::nullopt;
}
std::optional<std::uint8_t> Value::GetByte() const {
    if (auto p = std::get_if<std::uint8_t>(&data_)) return *p;
    return std::nullopt;
}
std::optional<std::int32_t> Value::GetInt() const {
    if (auto p = std::get_if<std::int32_t>(&data_)) return *p;
    // Widening goes one way: a Byte 200 reads as Int 200, but GetByte on an Int 5 is empty.
    if (auto p = std::get_if<std::uint8_t>(&data_)) return static_cast<std::int32_t>(*p);
    return std::nullopt;
}
std::optional<float> Value::GetFloat() const {
    // The reader lets NaN and infinity through, so this check is what keeps them from code that
    // uses the accessor.
    if (auto p = std::get_if<float>(&data_); p && Finite(*p)) return *p;
    return std::nullopt;
}
const std::string* Value::GetString() const { return std::get_if<std::string>(&data_); }
std::optional<engine::Vector3> Value::GetVector3() const {
    if (auto p = std::get_if<engine::Vector3>(&data_); p && p->IsFinite()) return *p;
    return std::nullopt;
}
std::optional<engine::Quaternion> Value::GetQuaternion() const {
    if (auto p = std::get_if<engine::Quaternion>(&data_); p && p->IsFinite()) return *p;
    return std::nullopt;
}
std::optional<PlayerRef> Value::GetPlayer() const {
    if (auto p = std::get_if<PlayerRef>(&data_)) return *p;
    return std::nullopt;
}
const Dictionary* Value::GetDictionary() const { return std::get_if<Dictionary>(&data_); }
const ValueArray* Value::GetArray() const { return std::get_if<ValueArray>(&data_); }

bool Value::operator==(const Value& other) const {
    // Equal indexes are what let std::get below run without throwing. A Byte 1 and an Int 1 are
    // unequal here, although GetInt gives 1 for both.
    if (data_.index() != other.data_.index()) return false;
    // Floats compare by bit pattern so that a NaN round trip still compares equal.
    if (auto a = std::get_if<float>(&data_))
        return std::bit_cast<std::uint32_t>(*a) == std::bit_cast<std::uint32_t>(std::get<float>(other.data_));
    // Arrays and dictionaries compare their elements through this same operator, so the
    // bit-pattern rule for floats holds at any nesting level.
    return data_ == other.data_;
}

std::string_view TypeName(ValueType type) {
    switch (type) {
        case ValueType::Null: return "Null";
        case ValueType::Bool: return "Bool";
        case ValueType::Byte: return "Byte";
        case ValueType::Int: return "Int";
        case ValueType::Float: return "Float";
        case ValueType::String: return "String";
        case ValueType::Vector3: return "Vector3";
        case ValueType::Quaternion: return "Quaternion";
        case ValueType::Player: return "Player";
        case ValueType::Dictionary: return "Dictionary";
        case ValueType::Array: return "Array";
    }
    // Reached only by a number outside the enum, such as one cast from a raw byte.
    return "Unknown";
}

// ---- Writer --------------------------------------------------------------------------

void Writer::WriteU8(std::uint8_t v) { bytes_.push_back(v); }

void Writer::WriteU16(std::uint16_t v) {
    // Low byte first: 0x1234 goes out as 34 12.
    bytes_.push_back(static_cast<std::uint8_t>(v));
    bytes_.push_back(static_cast<std::uint8_t>(v >> 8));
}

void Writer::WriteU32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void Writer::WriteI32(std::int32_t v) { WriteU32(static_cast<std::uint32_t>(v)); }
void Writer::WriteF32(float v) { WriteU32(std::bit_cast<std::uint32_t>(v)); }

void Writer::WriteString(std::string_view s) {
    // Cutting the text to the cap keeps the length prefix equal to the bytes that follow and
    // within 16 bits. The cut counts bytes, so it can split a multi-byte character; ok_ already
    // marks the output as unusable.
    if (s.size() > kMaxStringLength) {
        ok_ = false;
        s = s.substr(0, kMaxStringLength);
    }
    WriteU16(static_cast<std::uint16_t>(s.size()));
    bytes_.insert(bytes_.end(), s.begin(), s.end());
}

void Writer::WriteVector3(const engine::Vector3& v) {
    WriteF32(v.x);
    WriteF32(v.y);
    WriteF32(v.z);
}

void Writer::WriteQuaternion(const engine::Quaternion& q) {
    WriteF32(q.x);
    WriteF32(q.y);
    WriteF32(q.z);
    WriteF32(q.w);
}

void Writer::WriteValue(const net::Value& v) { ValueAt(v, 0); }
// This outermost body sits at depth 0 and does not use up a level: four more containers can nest
// inside it, at depths 1 to 4. Through WriteValue the outermost container is already at depth 1,
// so four is the total.
void Writer::WriteArray(const ValueArray& values) { ArrayAt(values, 0); }
void Writer::WriteDictionary(const net::Dictionary& d) { DictionaryAt(d, 0); }

void Writer::ValueAt(const net::Value& v, int depth) {
    // The tag is the variant's index, so the order of alternatives in Value::Storage must match
    // the ValueType numbers. Reordering either one changes the wire format.
    WriteU8(static_cast<std::uint8_t>(v.Type()));
    std::visit(
        [&](const auto& x) {
            using T = std::decay_t<decltype(x)>;
            // Null is complete with its tag. The chain has no final else, so a type added to
            // Storage without a branch here would compile and write a tag with no body.
            if constexpr (std::is_same_v<T, std::monostate>) {
            } else if constexpr (std::is_same_v<T, bool>) {
                WriteBool(x);
            } else if constexpr (std::is_same_v<T, std::uint8_t>) {
                WriteU8(x);
            } else if constexpr (std::is_same_v<T, std::int32_t>) {
                WriteI32(x);
            } else if constexpr (std::is_same_v<T, float>) {
                WriteF32(x);
            } else if constexpr (std::is_same_v<T, std::string>) {
                WriteString(x);
            } else if constexpr (std::is_same_v<T, engine::Vector3>) {
                WriteVector3(x);
            } else if constexpr (std::is_same_v<T, engine::Quaternion>) {
                WriteQuaternion(x);
            } else if constexpr (std::is_same_v<T, PlayerRef>) {
                WriteI32(x.actorNumber);
            } else if constexpr (std::is_same_v<T, net::Dictionary>) {
                DictionaryAt(x, depth + 1);
            } else if constexpr (std::is_same_v<T, ValueArray>) {
                ArrayAt(x, depth + 1);
            }
        },
        v.Data());
}

void Writer::ArrayAt(const ValueArray& values, int depth) {
    std::size_t n = values.size();
    // Past a cap the count is reduced before it is written, so count and contents still agree: 70
    // values become 64. Too deep a container is written as empty, which also ends the recursion.
    if (n > kMaxArrayLength || depth > kMaxDepth) {
        ok_ = false;
        n = depth > kMaxDepth ? 0 : kMaxArrayLength;
    }
    WriteU8(static_cast<std::uint8_t>(n));
    // Elements get the array's own depth; ValueAt adds one only when an element is itself a
    // container.
    for (std::size_t i = 0; i < n; ++i) ValueAt(values[i], depth);
}

void Writer::DictionaryAt(const net::Dictionary& d, int depth) {
    std::size_t n = d.entries.size();
    if (n > kMaxDictEntries || depth > kMaxDepth) {
        ok_ = false;
        n = depth > kMaxDepth ? 0 : kMaxDictEntries;
    }
    WriteU8(static_cast<std::uint8_t>(n));
    // Keys are not checked for duplicates here. Set keeps them unique, but code that pushes into
    // entries directly must do so itself, since the reader rejects a repeated key.
    for (std::size_t i = 0; i < n; ++i) {
        const DictEntry& e = d.entries[i];
        if (auto b = std::get_if<std::uint8_t>(&e.key)) {
            WriteU8(static_cast<std::uint8_t>(ValueType::Byte));
            WriteU8(*b);
        } else if (auto k = std::get_if<std::int32_t>(&e.key)) {
            WriteU8(static_cast<std::uint8_t>(ValueType::Int));
            WriteI32(*k);
        } else {
            WriteU8(static_cast<std::uint8_t>(ValueType::String));
            WriteString(std::get<std::string>(e.key));
        }
        ValueAt(e.value, depth);
    }
}

// ---- Reader --------------------------------------------------------------------------

bool Reader::Fail(std::string reason) {
    // Only the first reason is kept, because later failures are just consequences of it. Returning
    // false lets callers write "return Fail(...)".
    if (ok_) {
        ok_ = false;
        error_ = std::move(reason);
    }
    return false;
}

bool Reader::Take(std::size_t n, const std::uint8_t*& out) {
    if (!ok_) return false;
    // pos_ never passes the buffer size, so this subtraction cannot wrap, whereas pos_ + n could.
    // With 10 bytes and pos_ at 8, a request for 4 fails because 2 < 4, and pos_ stays at 8.
    if (bytes_.size() - pos_ < n) return Fail("truncated");
    out = bytes_.data() + pos_;
    pos_ += n;
    return true;
}

bool Reader::ReadU8(std::uint8_t& v) {
    const std::uint8_t* p;
    if (!Take(1, p)) return false;
    v = p[0];
    return true;
}

bool Reader::ReadBool(bool& v) {
    std::uint8_t b;
    if (!ReadU8(b)) return false;
    // Accepting only 0 and 1 gives each bool exactly one encoding.
    if (b > 1) return Fail(TagText("bad bool", b));
    v = b == 1;
    return true;
}

bool Reader::ReadU16(std::uint16_t& v) {
    const std::uint8_t* p;
    if (!Take(2, p)) return false;
    v = static_cast<std::uint16_t>(p[0] | (p[1] << 8));
    return true;
}

bool Reader::ReadU32(std::uint32_t& v) {
    const std::uint8_t* p;
    if (!Take(4, p)) return false;
    // Each byte is widened to unsigned before shifting; as a promoted int, a high byte of 0x80 or
    // more would be shifted into the sign bit.
    v = static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
        (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
    return true;
}

bool Reader::ReadI32(std::int32_t& v) {
    std::uint32_t u;
    if (!ReadU32(u)) return false;
    v = static_cast<std::int32_t>(u);
    return true;
}

bool Reader::ReadF32(float& v) {
    std::uint32_t u;
    if (!ReadU32(u)) return false;
    v = std::bit_cast<float>(u);
    return true;
}

bool Reader::ReadString(std::string& s) {
    std::uint16_t n;
    if (!ReadU16(n)) return false;
    // Tested before Take, so an oversized length is reported as such and not as truncation. The
    // bytes are then copied as they are, without a check of their text encoding.
    if (n > kMaxStringLength) return Fail("string too long (" + std::to_string(n) + ")");
    const std::uint8_t* p;
    if (!Take(n, p)) return false;
    s.assign(reinterpret_cast<const char*>(p), n);
    return true;
}

bool Reader::ReadVector3(engine::Vector3& v) {
    // Components go into a temporary so that a failure after x or y leaves the caller's vector
    // unchanged.
    engine::Vector3 r;
    if (!ReadF32(r.x) || !ReadF32(r.y) || !ReadF32(r.z)) return false;
    v = r;
    return true;
}

bool Reader::ReadQuaternion(engine::Quaternion& q) {
    engine::Quaternion r;
    if (!ReadF32(r.x) || !ReadF32(r.y) || !ReadF32(r.z) || !ReadF32(r.w)) return false;
    q = r;
    return true;
}

bool Reader::ReadValue(net::Value& v) { return ValueAt(v, 0); }
bool Reader::ReadArray(ValueArray& values) { return ArrayAt(values, 0); }
bool Reader::ReadDictionary(net::Dictionary& d) { return DictionaryAt(d, 0); }

// Call this last, once every expected field has been read; an earlier failure also makes it return
// false.
bool Reader::ReadEnd() {
    if (!ok_) return false;
    if (pos_ != bytes_.size()) return Fail(std::to_string(bytes_.size() - pos_) + " trailing bytes");
    return true;
}

bool Reader::ValueAt(net::Value& v, int depth) {
    std::uint8_t tag;
    if (!ReadU8(tag)) return false;
    // The enum has a fixed underlying type, so casting an arbitrary byte is well defined. An
    // unknown tag matches no case and falls through to the failure after the switch.
    switch (static_cast<ValueType>(tag)) {
        case ValueType::Null: v = net::Value(); return true;
        case ValueType::Bool: {
            bool b;
            if (!ReadBool(b)) return false;
            v = net::Value(b);
            return true;
        }
        case ValueType::Byte: {
            std::uint8_t b;
            if (!ReadU8(b)) return false;
            v = net::Value(b);
            return true;
        }
        case ValueType::Int: {
            std::int32_t i;
            if (!ReadI32(i)) return false;
            v = net::Value(i);
            return true;
        }
        case ValueType::Float: {
            float f;
            if (!ReadF32(f)) return false;
            v = net::Value(f);
            return true;
        }
        case ValueType::String: {
            std::string s;
            if (!ReadString(s)) return false;
            v = net::Value(std::move(s));
            return true;
        }
        case ValueType::Vector3: {
            engine::Vector3 x;
            if (!ReadVector3(x)) return false;
            v = net::Value(x);
            return true;
        }
        case ValueType::Quaternion: {
            engine::Quaternion q;
            if (!ReadQuaternion(q)) return false;
            v = net::Value(q);
            return true;
        }
        case ValueType::Player: {
            std::int32_t a;
            if (!ReadI32(a)) return false;
            // The actor number is taken as it comes; whether such a player exists is left to the
            // caller.
            v = net::Value(PlayerRef{a});
            return true;
        }
        case ValueType::Dictionary: {
            net::Dictionary d;
            if (!DictionaryAt(d, depth + 1)) return false;
            v = net::Value(std::move(d));
            return true;
        }
        case ValueType::Array: {
            ValueArray a;
            if (!ArrayAt(a, depth + 1)) return false;
            v = net::Value(std::move(a));
            return true;
        }
    }
    return Fail(TagText("bad type tag", tag));
}

bool Reader::ArrayAt(ValueArray& values, int depth) {
    // Checked before the count is read, so hostile or broken nesting is bounded to a few stack
    // frames.
    if (depth > kMaxDepth) return Fail("nested too deep");
    std::uint8_t n;
    if (!ReadU8(n)) return false;
    if (n > kMaxArrayLength) return Fail("array too long (" + std::to_string(n) + ")");
    // Each value takes at least one byte: a count beyond what is left is a lie.
    if (n > Remaining()) return Fail("truncated");
    ValueArray out;
    // The count is at most 64 by now, which bounds this allocation whatever the input says.
    out.reserve(n);
    for (unsigned i = 0; i < n; ++i) {
        net::Value v;
        if (!ValueAt(v, depth)) return false;
        out.push_back(std::move(v));
    }
    // The output is replaced only after every element has been read, so a failure midway leaves
    // the caller's array as it was.
    values = std::move(out);
    return true;
}

bool Reader::DictionaryAt(net::Dictionary& d, int depth) {
    if (depth > kMaxDepth) return Fail("nested too deep");
    std::uint8_t n;
    if (!ReadU8(n)) return false;
    if (n > kMaxDictEntries) return Fail("dictionary too long (" + std::to_string(n) + ")");
    net::Dictionary out;
    out.entries.reserve(n);
    for (unsigned i = 0; i < n; ++i) {
        std::uint8_t keyTag;
        if (!ReadU8(keyTag)) return false;
        DictKey key;
        if (keyTag == static_cast<std::uint8_t>(ValueType::Byte)) {
            std::uint8_t b;
            if (!ReadU8(b)) return false;
            key = b;
        } else if (keyTag == static_cast<std::uint8_t>(ValueType::Int)) {
            std::int32_t k;
            if (!ReadI32(k)) return false;
            key = k;
        } else if (keyTag == static_cast<std::uint8_t>(ValueType::String)) {
            std::string s;
            if (!ReadString(s)) return false;
            key = std::move(s);
        } else {
            return Fail(TagText("bad key tag", keyTag));
        }
        // Refused before the value is decoded. The linear search stays cheap because there are at
        // most 32 entries, and having ruled out duplicates, the entry can be appended directly
        // without Set.
        if (out.Find(key)) return Fail("duplicate dictionary key");
        net::Value v;
        if (!ValueAt(v, depth)) return false;
        out.entries.push_back(DictEntry{std::move(key), std::move(v)});
    }
    d = std::move(out);
    return true;
}

// ---- Whole values ----------------------------------------------------------------------

std::vector<std::uint8_t> EncodeValue(const Value& v) {
    Writer w;
    w.WriteValue(v);
    // Ok() also covers the total message size. Even Null encodes to one byte, so an empty result
    // can only mean failure.
    if (!w.Ok()) return {};
    return w.Take();
}

std::optional<Value> DecodeValue(std::span<const std::uint8_t> bytes) {
    Reader r(bytes);
    Value v;
    // The value must fill the buffer: the bytes 00 00 decode as Null with one byte left over, so
    // the result is empty.
    if (!r.ReadValue(v) || !r.ReadEnd()) return std::nullopt;
    return v;
}

}  // namespace net

#pragma once
// The wire codec: typed values and a strict, bounds-checked writer / reader pair.
//
// Everything is little-endian and fixed width. A value on the wire is one type tag byte
// followed by its body:
//
//   tag  type        body
//   0    Null        (nothing)
//   1    Bool        u8, 0 or 1 (anything else is rejected)
//   2    Byte        u8
//   3    Int         i32
//   4    Float       f32 (IEEE 754; decoded as is, Value::GetFloat rejects non-finite)
//   5    String      u16 length, then that many bytes (at most kMaxStringLength)
//   6    Vector3     3 x f32
//   7    Quaternion  4 x f32 (x, y, z, w)
//   8    Player      i32 actor number of a room participant
//   9    Dictionary  u8 count (at most kMaxDictEntries), then per entry: key, value
//                    key = u8 key tag (2 Byte, 3 Int, 5 String) and that body
//   10   Array       u8 count (at most kMaxArrayLength), then that many values
//
// Dictionaries and arrays nest at most kMaxDepth levels. The reader never reads past
// the end of its buffer; every failure is sticky (Ok() turns false and stays false, and
// every later read fails), so a decoder can read all fields and check once. Nothing in
// here throws or logs: callers decide what a failure means.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/core/Math.h"

namespace net {

inline constexpr std::size_t kMaxStringLength = 1024;
inline constexpr std::size_t kMaxArrayLength = 64;
inline constexpr std::size_t kMaxDictEntries = 32;
inline constexpr int kMaxDepth = 4;
// Largest encoded message accepted or produced (bytes).
inline constexpr std::size_t kMaxMessageSize = 16 * 1024;

enum class ValueType : std::uint8_t {
    Null = 0,
    Bool = 1,
    Byte = 2,
    Int = 3,
    Float = 4,
    String = 5,
    Vector3 = 6,
    Quaternion = 7,
    Player = 8,
    Dictionary = 9,
    Array = 10,
};

// A room participant, by actor number (the receiver resolves it to its own player).
struct PlayerRef {
    std::int32_t actorNumber = 0;
    bool operator==(const PlayerRef&) const = default;
};

class Value;
struct DictEntry;
using ValueArray = std::vector<Value>;
using DictKey = std::variant<std::uint8_t, std::int32_t, std::string>;

// Small ordered dictionary; keys are unique (Set replaces).
struct Dictionary {
    // Defined below DictEntry: the entries' type must be complete there.
    Dictionary();
    ~Dictionary();
    Dictionary(const Dictionary&);
    Dictionary(Dictionary&&) noexcept;
    Dictionary& operator=(const Dictionary&);
    Dictionary& operator=(Dictionary&&) noexcept;

    std::vector<DictEntry> entries;

    const Value* Find(const DictKey& key) const;
    void Set(DictKey key, Value value);
    bool Erase(const DictKey& key);
    std::size_t Size() const;
    bool operator==(const Dictionary&) const;
};

// One wire value. Constructors are implicit so that argument lists read naturally:
// ValueArray{true, 3, 1.5f, std::string("Decor_Forest")}.
class Value {
public:
    using Storage = std::variant<std::monostate, bool, std::uint8_t, std::int32_t, float, std::string, engine::Vector3,
                                 engine::Quaternion, PlayerRef, Dictionary, ValueArray>;

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool v) : data_(v) {}
    Value(std::uint8_t v) : data_(v) {}
    Value(std::int32_t v) : data_(v) {}
    Value(float v) : data_(v) {}
    Value(std::string v) : data_(std::move(v)) {}
    Value(const char* v) : data_(std::string(v)) {}
    Value(engine::Vector3 v) : data_(v) {}
    Value(engine::Quaternion v) : data_(v) {}
    Value(PlayerRef v) : data_(v) {}
    Value(Dictionary v) : data_(std::move(v)) {}
    Value(ValueArray v) : data_(std::move(v)) {}

    ValueType Type() const { return static_cast<ValueType>(data_.index()); }
    bool IsNull() const { return Type() == ValueType::Null; }

    // Checked accessors: empty when the type differs (or a float is not finite).
    std::optional<bool> GetBool() const;
    std::optional<std::uint8_t> GetByte() const;
    std::optional<std::int32_t> GetInt() const;  // also accepts a Byte
    std::optional<float> GetFloat() const;       // finite only
    const std::string* GetString() const;
    std::optional<engine::Vector3> GetVector3() const;        // finite only
    std::optional<engine::Quaternion> GetQuaternion() const;  // finite only
    std::optional<PlayerRef> GetPlayer() const;
    const Dictionary* GetDictionary() const;
    const ValueArray* GetArray() const;

    const Storage& Data() const { return data_; }
    bool operator==(const Value& other) const;

private:
    Storage data_;
};

struct DictEntry {
    DictKey key;
    Value value;
    bool operator==(const DictEntry&) const = default;
};

inline Dictionary::Dictionary() = default;
inline Dictionary::~Dictionary() = default;
inline Dictionary::Dictionary(const Dictionary&) = default;
inline Dictionary::Dictionary(Dictionary&&) noexcept = default;
inline Dictionary& Dictionary::operator=(const Dictionary&) = default;
inline Dictionary& Dictionary::operator=(Dictionary&&) noexcept = default;
inline std::size_t Dictionary::Size() const { return entries.size(); }

// Short type name for log lines ("Int", "String", ...).
std::string_view TypeName(ValueType type);

// Appends to a growing byte buffer. A string, array or dictionary over its cap, too
// deep a nesting, or a message over kMaxMessageSize turns Ok() false: the caller must
// not send what it wrote (what is over a cap is written truncated, never out of bounds).
class Writer {
public:
    void WriteU8(std::uint8_t v);
    void WriteBool(bool v) { WriteU8(v ? 1 : 0); }
    void WriteU16(std::uint16_t v);
    void WriteI32(std::int32_t v);
    void WriteU32(std::uint32_t v);
    void WriteF32(float v);
    void WriteString(std::string_view s);
    void WriteVector3(const engine::Vector3& v);
    void WriteQuaternion(const engine::Quaternion& q);
    void WriteValue(const net::Value& v);
    void WriteArray(const ValueArray& values);       // u8 count + values (an Array body without tag)
    void WriteDictionary(const net::Dictionary& d);  // u8 count + entries (body without tag)

    bool Ok() const { return ok_ && bytes_.size() <= kMaxMessageSize; }
    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }
    std::vector<std::uint8_t> Take() { return std::move(bytes_); }

private:
    void ValueAt(const net::Value& v, int depth);
    void ArrayAt(const ValueArray& values, int depth);
    void DictionaryAt(const net::Dictionary& d, int depth);

    std::vector<std::uint8_t> bytes_;
    bool ok_ = true;
};

// Reads from a borrowed buffer. Every read returns false on failure and leaves the
// output untouched; the first failure records a short reason.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    bool ReadU8(std::uint8_t& v);
    bool ReadBool(bool& v);
    bool ReadU16(std::uint16_t& v);
    bool ReadI32(std::int32_t& v);
    bool ReadU32(std::uint32_t& v);
    bool ReadF32(float& v);
    bool ReadString(std::string& s);
    bool ReadVector3(engine::Vector3& v);
    bool ReadQuaternion(engine::Quaternion& q);
    bool ReadValue(net::Value& v);
    bool ReadArray(ValueArray& values);       // body without tag, as WriteArray
    bool ReadDictionary(net::Dictionary& d);  // body without tag, as WriteDictionary
    // Fails unless every byte has been read (no trailing garbage).
    bool ReadEnd();

    bool Ok() const { return ok_; }
    std::size_t Remaining() const { return ok_ ? bytes_.size() - pos_ : 0; }
    bool AtEnd() const { return ok_ && pos_ == bytes_.size(); }
    // Why the first read failed ("truncated", "bad type tag 42", ...); empty when Ok().
    const std::string& Error() const { return error_; }

private:
    bool Fail(std::string reason);
    bool Take(std::size_t n, const std::uint8_t*& out);
    bool ValueAt(net::Value& v, int depth);
    bool ArrayAt(ValueArray& values, int depth);
    bool DictionaryAt(net::Dictionary& d, int depth);

    std::span<const std::uint8_t> bytes_;
    std::size_t pos_ = 0;
    bool ok_ = true;
    std::string error_;
};

// One value to bytes and back (whole buffer, no trailing bytes). Encoding gives an
// empty buffer when the value breaks a cap.
std::vector<std::uint8_t> EncodeValue(const Value& v);
std::optional<Value> DecodeValue(std::span<const std::uint8_t> bytes);

}  // namespace net

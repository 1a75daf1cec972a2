// The value codec: what goes in comes out, and what is malformed is refused.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "net/codec/Codec.h"

namespace {

using net::Value;
using net::ValueArray;
using Bytes = std::vector<std::uint8_t>;

// Wraps an int in the given number of one-element arrays, so Nested(2) is [[7]]. kMaxDepth levels
// must pass and one more must fail.
Value Nested(int levels) {
    Value v = std::int32_t{7};
    for (int i = 0; i < levels; ++i) v = ValueArray{v};
    return v;
}

TEST(CodecValues, EveryTypeRoundTrips) {
    // One key of each permitted type: byte, int and string.
    net::Dictionary dict;
    dict.Set(std::uint8_t{1}, true);
    dict.Set(std::int32_t{-5}, std::string("five"));
    dict.Set(std::string("ItemHat"), std::int32_t{3});
    // The smallest int is written as a subtraction because 2147483648 does not fit an int literal.
    // The string with an explicit length of 7 holds a zero byte, which a conversion from a plain
    // literal would stop at.
    const std::vector<Value> cases = {
        Value(),
        Value(true),
        Value(false),
        Value(std::uint8_t{255}),
        Value(std::int32_t{-2147483647 - 1}),
        Value(std::int32_t{2147483647}),
        Value(1.5f),
        Value(-0.0f),
        Value(std::string()),
        Value(std::string("Decor_Forest_Sunset")),
        Value(std::string(net::kMaxStringLength, 'x')),
        Value(std::string("\xC3\xA9t\xC3\xA9\0z", 7)),
        Value(engine::Vector3{0, 0.02f, -30}),
        Value(engine::Quaternion{0.1f, 0.2f, 0.3f, 0.9f}),
        Value(net::PlayerRef{2}),
        Value(dict),
        Value(ValueArray{}),
        Value(ValueArray{true, std::int32_t{3}, 2.5f, "x", ValueArray{net::PlayerRef{1}}}),
        Nested(net::kMaxDepth),
    };
    // Equality alone would miss a lost sign, since -0.0f equals 0.0f; the comparison of the bytes
    // at the end of the loop catches it.
    for (const auto& v : cases) {
        SCOPED_TRACE(std::string(net::TypeName(v.Type())));
        Bytes bytes = net::EncodeValue(v);
        ASSERT_FALSE(bytes.empty());
        auto back = net::DecodeValue(bytes);
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(*back, v);
        // The encoding is canonical: decoding and encoding again gives the same bytes.
        EXPECT_EQ(net::EncodeValue(*back), bytes);
    }
}

// Pins exact bytes, because a round trip would also pass if writer and reader shared a wrong byte
// order. The first byte is the type tag.
TEST(CodecValues, LittleEndianFixedWidth) {
    // Tag 3, then the low byte first: 0x01020304 goes out as 4, 3, 2, 1.
    EXPECT_EQ(net::EncodeValue(Value(std::int32_t{0x01020304})), (Bytes{3, 4, 3, 2, 1}));
    // 1.0f has the bit pattern 0x3F800000, also sent low byte first.
    EXPECT_EQ(net::EncodeValue(Value(1.0f)), (Bytes{4, 0x00, 0x00, 0x80, 0x3F}));
    // A string has a length of two bytes, here 2 and 0, and no terminator.
    EXPECT_EQ(net::EncodeValue(Value("ab")), (Bytes{5, 2, 0, 'a', 'b'}));
    EXPECT_EQ(net::EncodeValue(Value(net::PlayerRef{2})), (Bytes{8, 2, 0, 0, 0}));
}

// An empty result means refused. It cannot be mistaken for a value, as even null is encoded as one
// tag byte.
TEST(CodecValues, WriterRefusesWhatBreaksACap) {
    EXPECT_TRUE(net::EncodeValue(Value(std::string(net::kMaxStringLength + 1, 'x'))).empty());
    EXPECT_TRUE(net::EncodeValue(Value(ValueArray(net::kMaxArrayLength + 1, Value(true)))).empty());
    EXPECT_TRUE(net::EncodeValue(Nested(net::kMaxDepth + 1)).empty());
    net::Dictionary big;
    // The loop includes the cap itself, so it sets one entry more than is allowed, each under a
    // different key.
    for (int i = 0; i <= static_cast<int>(net::kMaxDictEntries); ++i) big.Set(std::int32_t{i}, true);
    EXPECT_TRUE(net::EncodeValue(Value(big)).empty());
}

// The accessors convert almost nothing: an int is no float and no bool. A single bad component is
// enough to refuse a whole vector or quaternion.
TEST(CodecValues, CheckedAccessorsRejectWrongTypesAndNonFinite) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(Value(2.0f).GetFloat(), 2.0f);
    EXPECT_FALSE(Value(inf).GetFloat());
    EXPECT_FALSE(Value(nan).GetFloat());
    EXPECT_FALSE(Value(std::int32_t{2}).GetFloat());
    EXPECT_FALSE(Value(engine::Vector3{0, nan, 0}).GetVector3());
    EXPECT_FALSE(Value(engine::Quaternion{0, 0, -inf, 1}).GetQuaternion());
    EXPECT_EQ(Value(std::uint8_t{9}).GetInt(), 9);  // a byte widens to an int
    // Widening goes one way only. An int is not narrowed to a byte, even when, like 9, it would
    // fit.
    EXPECT_FALSE(Value(std::int32_t{9}).GetByte());
    EXPECT_FALSE(Value(std::int32_t{1}).GetBool());
    EXPECT_EQ(Value("x").GetInt(), std::nullopt);
    // GetString returns a pointer, so a wrong type shows as null where the other accessors return
    // an empty optional.
    EXPECT_EQ(Value().GetString(), nullptr);

    // Non-finite floats still cross the wire; only the accessor refuses them.
    auto back = net::DecodeValue(net::EncodeValue(Value(nan)));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Type(), net::ValueType::Float);
    // A handler that reads arguments through the accessors must expect this: a value may arrive
    // with the right type and still yield nothing.
    EXPECT_FALSE(back->GetFloat());
}

TEST(CodecValues, DictionaryKeysAreUniqueAndTyped) {
    net::Dictionary d;
    d.Set(std::string("a"), std::int32_t{1});
    d.Set(std::string("a"), std::int32_t{2});
    d.Set(std::int32_t{1}, std::int32_t{3});
    d.Set(std::uint8_t{1}, std::int32_t{4});  // byte 1 and int 1 are different keys
    // Four calls leave three keys, because the second Set for "a" replaces the value instead of
    // adding an entry.
    EXPECT_EQ(d.Size(), 3u);
    EXPECT_EQ(d.Find(std::string("a"))->GetInt(), 2);
    EXPECT_EQ(d.Find(std::int32_t{1})->GetInt(), 3);
    EXPECT_EQ(d.Find(std::uint8_t{1})->GetInt(), 4);
    EXPECT_TRUE(d.Erase(std::string("a")));
    EXPECT_FALSE(d.Erase(std::string("a")));
    EXPECT_EQ(d.Find(std::string("a")), nullptr);
}

// Raw bytes of a broken value, with the name that the trace shows.
struct Malformed {
    const char* name;
    Bytes bytes;
};

// Arrays (10) and dictionaries (9) carry a count of one byte after their tag. In the duplicate
// case the count is 2, and both entries are byte key 1 (2, 1) with a null value (0), so only the
// repeated key is wrong.
TEST(CodecValues, MalformedInputIsRejected) {
    const std::vector<Malformed> cases = {
        {"empty", {}},
        {"unknown tag", {11}},
        {"tag 255", {255}},
        {"bool other than 0 or 1", {1, 2}},
        {"truncated int", {3, 1, 2, 3}},
        {"truncated float", {4, 0, 0}},
        {"truncated string length", {5, 3}},
        {"string shorter than its length", {5, 3, 0, 'a', 'b'}},
        {"string over the cap",
         [] {
             // One over the cap with the body really present, so the length cap has to refuse it
             // and not a lack of bytes.
             const std::size_t n = net::kMaxStringLength + 1;
             Bytes b(3 + n, 'x');
             b[0] = 5;
             b[1] = static_cast<std::uint8_t>(n);
             b[2] = static_cast<std::uint8_t>(n >> 8);
             return b;
         }()},
        {"string length 65535 with no body", {5, 0xFF, 0xFF}},
        {"truncated vector", {6, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"truncated quaternion", {7, 0, 0, 0, 0}},
        {"truncated player", {8, 1}},
        {"array count with nothing after", {10, 3}},
        {"array over the cap", {10, static_cast<std::uint8_t>(net::kMaxArrayLength + 1)}},
        {"array holding a bad tag", {10, 2, 0, 42}},
        {"dictionary over the cap", {9, static_cast<std::uint8_t>(net::kMaxDictEntries + 1)}},
        {"dictionary with a float key", {9, 1, 4, 0, 0, 0, 0, 0}},
        {"dictionary with a null key", {9, 1, 0, 0}},
        {"dictionary with a duplicate key", {9, 2, 2, 1, 0, 2, 1, 0}},
        {"dictionary missing a value", {9, 1, 2, 1}},
        {"nested too deep",
         [] {
             // Each level is the pair 10, 1: an array of one element. The zero left at the end is
             // a null as the innermost value, so the bytes are complete and only the depth,
             // kMaxDepth + 1, is wrong.
             Bytes b(2 * (net::kMaxDepth + 1) + 1, 0);
             for (int i = 0; i <= net::kMaxDepth; ++i) {
                 b[2 * i] = 10;
                 b[2 * i + 1] = 1;
             }
             return b;
         }()},
        {"trailing byte", {3, 1, 0, 0, 0, 0}},
        {"two values", {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(net::DecodeValue(c.bytes).has_value());
        // The reader reports a reason and stays failed.
        net::Reader r(c.bytes);
        Value v;
        // ReadEnd is needed for the last two cases: their first value reads well, and only the
        // bytes after it are wrong.
        bool ok = r.ReadValue(v) && r.ReadEnd();
        EXPECT_FALSE(ok);
        EXPECT_FALSE(r.Ok());
        EXPECT_FALSE(r.Error().empty());
        // A caller may therefore chain reads and check once at the end; nothing read after a
        // failure can pass as good.
        EXPECT_FALSE(r.ReadValue(v));
    }
}

TEST(CodecReader, FailureIsStickyAndLeavesOutputsAlone) {
    // Three bytes, one too few for the int but enough for the byte read after it.
    const Bytes bytes = {1, 0, 0};
    net::Reader r(bytes);
    std::int32_t i = 99;
    EXPECT_FALSE(r.ReadI32(i));
    EXPECT_EQ(i, 99);
    EXPECT_EQ(r.Error(), "truncated");
    std::uint8_t b = 7;
    EXPECT_FALSE(r.ReadU8(b));  // a byte is there, but the reader has failed
    EXPECT_EQ(b, 7);
    // After a failure nothing counts as remaining, yet AtEnd is false, so a failed reader cannot
    // be taken for one that consumed its whole input.
    EXPECT_EQ(r.Remaining(), 0u);
    EXPECT_FALSE(r.AtEnd());
}

// Every prefix of a valid encoding is truncated, so none may decode; and flipping any
// byte must either be refused or decode to something that encodes back to those bytes.
TEST(CodecReader, PrefixesAndMutationsNeverMisread) {
    net::Dictionary props;
    props.Set(std::string("ItemColor"), std::int32_t{4});
    // An array that mixes strings, fixed-width values and a nested dictionary, so that cuts and
    // changes fall on tags, counts, lengths and contents alike.
    Value v = ValueArray{std::string("RPC_PlayerGetHit"),
                         net::PlayerRef{2},
                         false,
                         props,
                         engine::Vector3{1, 2, 3},
                         engine::Quaternion::Identity(),
                         0.5f,
                         std::uint8_t{4}};
    const Bytes bytes = net::EncodeValue(v);
    // Stops one short of the full size, since the whole encoding is valid. The span views the
    // first n bytes without copying them.
    for (std::size_t n = 0; n < bytes.size(); ++n)
        EXPECT_FALSE(net::DecodeValue(std::span(bytes.data(), n))) << "prefix " << n;

    std::uint32_t seed = 12345;
    auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
    for (int round = 0; round < 20000; ++round) {
        Bytes m = bytes;
        // One to three changes per round. They may hit the same place, or write the value that was
        // already there, so a round can leave the bytes valid.
        int flips = 1 + static_cast<int>(next() % 3);
        for (int f = 0; f < flips; ++f) m[next() % m.size()] = static_cast<std::uint8_t>(next() >> 24);
        if (auto back = net::DecodeValue(m)) {
            // An accepted change must be read exactly as sent. If the reader accepted 2 as a true
            // bool, for instance, it would be written back as 1 and fail here.
            ASSERT_EQ(net::EncodeValue(*back), m) << "round " << round;
        }
    }
}

}  // namespace

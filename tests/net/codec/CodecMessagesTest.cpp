// The protocol's messages on the wire: every type round trips, malformed ones are refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/codec/Protocol.h"
#include "tests/net/codec/SampleMessages.h"

namespace {

using namespace net;
using Bytes = std::vector<std::uint8_t>;
using nettest::EveryMessage;
using nettest::Items;
using nettest::SomeOptions;

// The numbers on the wire, written out here rather than taken from the list, so that a
// reordered or renumbered list fails: peers of another build must still understand us.
TEST(CodecMessages, TheTypeNumbersAndNamesAreTheWireFormat) {
    // One line of the wire format: the enumerator, its number as a literal, its name, and which
    // side may send it.
    struct Row {
        MsgType type;
        int number;
        const char* name;
        bool fromClient;
    };
    // Client messages take 1 to 23 and server messages 64 to 86. The gap between them lets either
    // range grow without renumbering the other.
    const Row rows[] = {
        {MsgType::Hello, 1, "Hello", true},
        {MsgType::Ping, 2, "Ping", true},
        {MsgType::SetNickname, 3, "SetNickname", true},
        {MsgType::GetStats, 4, "GetStats", true},
        {MsgType::JoinLobby, 5, "JoinLobby", true},
        {MsgType::LeaveLobby, 6, "LeaveLobby", true},
        {MsgType::CreateRoom, 7, "CreateRoom", true},
        {MsgType::JoinRoom, 8, "JoinRoom", true},
        {MsgType::JoinOrCreateRoom, 9, "JoinOrCreateRoom", true},
        {MsgType::JoinRandomRoom, 10, "JoinRandomRoom", true},
        {MsgType::LeaveRoom, 11, "LeaveRoom", true},
        {MsgType::SetRoomOpen, 12, "SetRoomOpen", true},
        {MsgType::SetRoomVisible, 13, "SetRoomVisible", true},
        {MsgType::KickPlayer, 14, "KickPlayer", true},
        {MsgType::SetPlayerProperties, 15, "SetPlayerProperties", true},
        {MsgType::Rpc, 16, "Rpc", true},
        {MsgType::RaiseEvent, 17, "RaiseEvent", true},
        {MsgType::Instantiate, 18, "Instantiate", true},
        {MsgType::Destroy, 19, "Destroy", true},
        {MsgType::DestroyPlayerObjects, 20, "DestroyPlayerObjects", true},
        {MsgType::LoadScene, 21, "LoadScene", true},
        {MsgType::Stream, 22, "Stream", true},
        {MsgType::EnterRoom, 23, "EnterRoom", true},
        {MsgType::Welcome, 64, "Welcome", false},
        {MsgType::Pong, 65, "Pong", false},
        {MsgType::Stats, 66, "Stats", false},
        {MsgType::LobbyJoined, 67, "LobbyJoined", false},
        {MsgType::LobbyLeft, 68, "LobbyLeft", false},
        {MsgType::RoomJoined, 69, "RoomJoined", false},
        {MsgType::RoomLeft, 70, "RoomLeft", false},
        {MsgType::OperationFailed, 71, "OperationFailed", false},
        {MsgType::PlayerEntered, 72, "PlayerEntered", false},
        {MsgType::PlayerLeft, 73, "PlayerLeft", false},
        {MsgType::MasterChanged, 74, "MasterChanged", false},
        {MsgType::RoomStateChanged, 75, "RoomStateChanged", false},
        {MsgType::PlayerPropertiesChanged, 76, "PlayerPropertiesChanged", false},
        {MsgType::PlayerNicknameChanged, 77, "PlayerNicknameChanged", false},
        {MsgType::RpcRelay, 78, "RpcRelay", false},
        {MsgType::EventRelay, 79, "EventRelay", false},
        {MsgType::InstantiateRelay, 80, "InstantiateRelay", false},
        {MsgType::DestroyRelay, 81, "DestroyRelay", false},
        {MsgType::DestroyPlayerObjectsRelay, 82, "DestroyPlayerObjectsRelay", false},
        {MsgType::SceneLoadRelay, 83, "SceneLoadRelay", false},
        {MsgType::StreamRelay, 84, "StreamRelay", false},
        {MsgType::Disconnecting, 85, "Disconnecting", false},
        {MsgType::Redirect, 86, "Redirect", false},
    };
    // One flag for each value a type byte can take. The loop further down uses them to visit
    // exactly the numbers that no row has claimed.
    std::vector<bool> listed(256, false);
    for (const Row& r : rows) {
        EXPECT_EQ(static_cast<int>(r.type), r.number) << r.name;
        EXPECT_EQ(MsgTypeName(r.type), r.name);
        EXPECT_EQ(IsClientMessage(r.type), r.fromClient) << r.name;
        EXPECT_EQ(IsServerMessage(r.type), !r.fromClient) << r.name;
        listed[static_cast<size_t>(r.number)] = true;
    }
    // Catches a message added to the variant but not to the table: 23 client rows and 23 server
    // rows make 46 alternatives.
    EXPECT_EQ(std::size(rows), std::variant_size_v<Message>);
    EXPECT_EQ(kLastMsgType, MsgType::Redirect);
    // Unlisted numbers must be refused everywhere: no name, neither direction, and no decoding
    // even as a lone type byte.
    for (int n = 0; n < 256; ++n) {
        if (listed[static_cast<size_t>(n)]) continue;
        const auto type = static_cast<MsgType>(n);
        EXPECT_EQ(MsgTypeName(type), "Unknown") << n;
        EXPECT_FALSE(IsClientMessage(type) || IsServerMessage(type)) << n;
        std::string error;
        EXPECT_FALSE(Decode(Bytes{static_cast<std::uint8_t>(n)}, &error).has_value()) << n;
    }
}

// Compares encodings rather than messages, so it needs no equality on the message types. A field
// that the encoder left out would go unnoticed here, which is what FieldsSurviveTheTrip is for.
TEST(CodecMessages, EveryTypeRoundTrips) {
    auto all = EveryMessage();
    std::vector<bool> seen(256, false);
    for (const auto& m : all) {
        MsgType type = TypeOf(m);
        SCOPED_TRACE(std::string(MsgTypeName(type)));
        seen[static_cast<std::uint8_t>(type)] = true;
        // On two bools, not equal means exactly one is true, so each message has one direction and
        // not both.
        EXPECT_NE(IsClientMessage(type), IsServerMessage(type));
        Bytes bytes = Encode(m);
        ASSERT_FALSE(bytes.empty());
        // The type is the first byte of a message; the malformed cases below build on that.
        EXPECT_EQ(bytes[0], static_cast<std::uint8_t>(type));
        std::string error;
        auto back = Decode(bytes, &error);
        ASSERT_TRUE(back.has_value()) << error;
        ASSERT_EQ(TypeOf(*back), type);
        EXPECT_EQ(Encode(*back), bytes);
    }
    // The list above covers every alternative of Message.
    int count = 0;
    // Counts distinct types, not samples, so two samples of one type cannot hide a type that has
    // none.
    for (bool s : seen) count += s;
    EXPECT_EQ(count, static_cast<int>(std::variant_size_v<Message>));
}

// Checks single values after the trip, which also finds two fields swapped alike in the encoder
// and decoder only if they land in the wrong member.
TEST(CodecMessages, FieldsSurviveTheTrip) {
    Rpc rpc{100, "RPC_UpdateHealthBars", 0, RpcTarget::AllViaServer, {true, 150.0f}};
    auto back = Decode(Encode(rpc));
    ASSERT_TRUE(back);
    // A reference is enough here because back keeps the decoded message alive to the end of the
    // test.
    const Rpc& r = std::get<Rpc>(*back);
    EXPECT_EQ(r.viewId, 100);
    EXPECT_EQ(r.method, "RPC_UpdateHealthBars");
    EXPECT_EQ(r.target, RpcTarget::AllViaServer);
    ASSERT_EQ(r.args.size(), 2u);
    EXPECT_EQ(r.args[0].GetBool(), true);
    EXPECT_EQ(r.args[1].GetFloat(), 150.0f);

    RoomJoined joined{"R", 2, 1, SomeOptions(), true, {PlayerInfo{1, "A", Items()}}, "BaseScene"};
    // Here the struct is taken out by value: the optional from Decode is a temporary that dies at
    // the end of this statement, and a reference into it would dangle.
    auto j = std::get<RoomJoined>(*Decode(Encode(joined)));
    EXPECT_EQ(j.options, SomeOptions());
    ASSERT_EQ(j.players.size(), 1u);
    EXPECT_EQ(j.players[0], (PlayerInfo{1, "A", Items()}));
    EXPECT_EQ(j.sceneName, "BaseScene");
    EXPECT_TRUE(j.created);
}

// Most types have a fixed channel, but RaiseEvent is decided by its last field: false goes on the
// stream channel, true on the reliable one.
TEST(CodecMessages, ChannelsFollowReliability) {
    EXPECT_EQ(ChannelFor(Stream{1001, {}}), Channel::Stream);
    EXPECT_EQ(ChannelFor(StreamRelay{1, 1001, {}}), Channel::Stream);
    EXPECT_EQ(ChannelFor(RaiseEvent{1, Value(), Receivers::All, false}), Channel::Stream);
    EXPECT_EQ(ChannelFor(RaiseEvent{1, Value(), Receivers::All, true}), Channel::Reliable);
    EXPECT_EQ(ChannelFor(Rpc{}), Channel::Reliable);
    EXPECT_EQ(ChannelFor(Instantiate{}), Channel::Reliable);
}

// The encoder reports a refusal as an empty buffer, which no real message can be because it has at
// least its type byte. The caps are inclusive: a nickname of exactly the maximum passes, one
// character more does not.
TEST(CodecMessages, EncoderRefusesOverlongNames) {
    EXPECT_TRUE(Encode(Hello{kProtocolVersion, "app", "1.0", std::string(kMaxNicknameLength + 1, 'n')}).empty());
    EXPECT_TRUE(Encode(CreateRoom{std::string(kMaxRoomNameLength + 1, 'r'), {}}).empty());
    EXPECT_TRUE(
        Encode(Instantiate{"Player", {}, {}, std::vector<std::int32_t>(kMaxViewsPerObject + 1, 1001), 0, {}, false})
            .empty());
    EXPECT_FALSE(Encode(Hello{kProtocolVersion, "app", "1.0", std::string(kMaxNicknameLength, 'n')}).empty());
    EXPECT_TRUE(Encode(Redirect{std::string(kMaxHostLength + 1, 'h'), 5056, "t"}).empty());
    EXPECT_TRUE(Encode(EnterRoom{std::string(kMaxTicketLength + 1, 't')}).empty());
    EXPECT_FALSE(Encode(EnterRoom{std::string(kMaxTicketLength, 't')}).empty());
}

// An id is the actor number times 1000 plus n, with n from 1 to 999, so 2001 to 2999 belong to
// actor 2. Ids from 1 to 999 belong to the scene and have owner 0, while -1 means not a valid id.
TEST(CodecViewIds, RangesPerActorAndScene) {
    EXPECT_TRUE(IsSceneViewId(100));
    EXPECT_FALSE(IsSceneViewId(0));
    EXPECT_FALSE(IsSceneViewId(1000));
    EXPECT_EQ(ViewIdOwner(100), 0);
    EXPECT_EQ(ViewIdOwner(1001), 1);
    EXPECT_EQ(ViewIdOwner(2999), 2);
    EXPECT_EQ(ViewIdOwner(2000), -1);  // n = 0 is never handed out
    EXPECT_EQ(ViewIdOwner(0), -1);
    EXPECT_EQ(ViewIdOwner(-1001), -1);
    EXPECT_EQ(MakeViewId(2, 1), 2001);
    EXPECT_EQ(MakeViewId(2, 999), 2999);
    // Plain arithmetic would give 3000, which lies in the block of actor 3. MakeViewId answers 0
    // instead, the id that no view can have.
    EXPECT_EQ(MakeViewId(2, 1000), 0);
    EXPECT_EQ(MakeViewId(0, 1), 0);
    EXPECT_EQ(MakeViewId(kMaxActorNumber + 1, 1), 0);
}

// Takes the variant, so a plain message struct converts at the call. The helpers below take their
// bytes by value and return a changed copy, which leaves the base messages reusable.
Bytes Enc(const Message& m) { return Encode(m); }
// Drops n bytes from the end. n must not exceed the size: the subtraction is unsigned and would
// wrap to a huge length.
Bytes Cut(Bytes b, std::size_t n) {
    b.resize(b.size() - n);
    return b;
}
Bytes Plus(Bytes b, std::uint8_t extra) {
    b.push_back(extra);
    return b;
}
Bytes Set(Bytes b, std::size_t at, std::uint8_t v) {
    // at() throws when an offset is past the end, so a case whose offset no longer fits the layout
    // fails loudly instead of writing outside the buffer.
    b.at(at) = v;
    return b;
}
// A string field of length n at the end of a message of type t.
Bytes WithString(MsgType t, std::size_t n) {
    // One type byte, two length bytes with the low one first, then n letters. For n = 300, which
    // is 0x012C, the length bytes are 0x2C and 0x01.
    Bytes b(3 + n, 'a');
    b[0] = static_cast<std::uint8_t>(t);
    b[1] = static_cast<std::uint8_t>(n);
    b[2] = static_cast<std::uint8_t>(n >> 8);
    return b;
}

// A broken message, with the name that the trace shows when the decoder accepts it.
struct Bad {
    const char* name;
    Bytes bytes;
};

// Most cases start from a valid message and break one thing, so the refusal can be laid to that
// one rule.
TEST(CodecMessages, MalformedMessagesAreRejected) {
    const Bytes rpc = Enc(Rpc{100, "RPC_GameStart", 0, RpcTarget::AllViaServer, {}});
    const Bytes event = Enc(RaiseEvent{3, Value(), Receivers::All, true});
    const Bytes spawn = Enc(Instantiate{"Player", {}, {}, {1001}, 0, {}, false});
    // The sum is 37, the index of the byte that counts the view ids: one for the type, two for the
    // length of the name, six for "Player", three floats and four floats. A field added before the
    // ids moves it.
    const std::size_t spawnCountAt = 1 + 2 + 6 + 12 + 16;  // type, name, vector, quaternion
    // The offsets follow the layout. An Rpc without arguments ends in its target and a count of 0,
    // so the target is at size minus 2. The event is type, code, a one-byte null value, receivers
    // at 3 and the reliable flag at 4. The ticket "t" takes three bytes, so cutting four reaches
    // into the port.
    const std::vector<Bad> cases = {
        {"empty", {}},
        {"unknown type 0", {0}},
        {"unknown type 24", {24}},
        {"unknown type 87", {87}},
        {"unknown type 200", {200}},
        {"truncated hello", Cut(Enc(Hello{kProtocolVersion, "app", "1.0", "Rex"}), 1)},
        {"truncated rpc", Cut(rpc, 1)},
        {"rpc with trailing byte", Plus(rpc, 0)},
        {"rpc target out of range", Set(rpc, rpc.size() - 2, 3)},
        {"event receivers out of range", Set(event, 3, 3)},
        {"event reliable flag not a bool", Set(event, 4, 2)},
        {"spawn with nine view ids", Set(spawn, spawnCountAt, 9)},
        {"spawn with more ids than bytes", Set(spawn, spawnCountAt, 2)},
        {"nickname over its cap", WithString(MsgType::SetNickname, kMaxNicknameLength + 1)},
        {"room name over its cap", WithString(MsgType::JoinRoom, kMaxRoomNameLength + 1)},
        {"ticket over its cap", WithString(MsgType::EnterRoom, kMaxTicketLength + 1)},
        {"redirect cut in its port", Cut(Enc(Redirect{"h", 5056, "t"}), 4)},
        {"string over the codec cap", WithString(MsgType::LoadScene, kMaxStringLength + 1)},
        {"string length beyond the message", Cut(WithString(MsgType::LoadScene, 10), 1)},
        {"join lobby with a body", {static_cast<std::uint8_t>(MsgType::JoinLobby), 0}},
        {"disconnect reason out of range", {static_cast<std::uint8_t>(MsgType::Disconnecting), 9}},
        {"failure naming an unknown request", Set(Enc(OperationFailed{}), 1, 200)},
        {"too large", Bytes(kMaxMessageSize + 1, static_cast<std::uint8_t>(MsgType::Ping))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(Decode(c.bytes, &error).has_value());
        // A refusal has to give a reason too.
        EXPECT_FALSE(error.empty());
    }
}

// Random damage to valid messages: the decoder refuses or reads a message that encodes
// back to exactly those bytes; it never reads past the end or crashes.
TEST(CodecMessages, MutatedMessagesNeverMisread) {
    // A fixed seed makes the damage the same on each run, so a failure can be reproduced.
    std::uint32_t seed = 99;
    // A linear congruential generator that relies on unsigned wraparound at 32 bits. Its low bits
    // repeat quickly, so the random bytes below are taken from the top eight with a shift by 24.
    auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
    for (const auto& m : EveryMessage()) {
        const Bytes bytes = Encode(m);
        for (int round = 0; round < 500; ++round) {
            Bytes b = bytes;
            // Three kinds of damage, one per round: overwrite a byte, cut the tail off, or insert
            // a byte.
            switch (next() % 3) {
                case 0: b[next() % b.size()] = static_cast<std::uint8_t>(next() >> 24); break;
                // The new length is at most one less than the old, so this always shortens the
                // message, possibly to nothing.
                case 1: b.resize(next() % b.size()); break;
                case 2:
                    // The added 1 lets the byte land behind the last one as well, which tests
                    // trailing data.
                    b.insert(b.begin() + static_cast<long>(next() % (b.size() + 1)),
                             static_cast<std::uint8_t>(next() >> 24));
                    break;
            }
            // Damage may still give a valid message, for example another letter in a name. That is
            // allowed, as long as encoding it gives back the damaged bytes and not a tidied form
            // of them.
            if (auto back = Decode(b)) {
                ASSERT_EQ(Encode(*back), b) << MsgTypeName(TypeOf(m));
            }
        }
    }
}

}  // namespace

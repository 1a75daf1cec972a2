#pragma once
// The room service's messages: one enum of types, one struct per type, one encoder and
// one decoder for all of them.
//
// Transport: ENet, two channels, after the cookie step of net/codec/ConnectCookie.h (a client
// asks each server for a cookie first and hands it over in its connection request).
//   channel 0 (Channel::Reliable): reliable, ordered. Everything but streaming.
//   channel 1 (Channel::Stream):   unreliable, sequenced. Stream / StreamRelay, and
//                                  events raised with reliable = false.
// One ENet packet is one message: [u8 MsgType][fields in the order listed below].
// Field encodings are those of net/codec/Codec.h (u8, bool, i32, u32, str = u16-prefixed
// string, v3 = Vector3, quat = Quaternion, value = tagged Value, array = u8 count +
// tagged values, dict = u8 count + entries). A decoder rejects a message with an
// unknown type, a field out of range, a string over its cap or any trailing byte.
//
// Layout: a lobby (matchmaking, the room list) and room servers (each owns its rooms
// and their players' connections). A client connects to the lobby; a request that
// makes or joins a room is answered with Redirect to the room's server, where the
// client says Hello again and hands over the ticket with EnterRoom; RoomJoined (or
// OperationFailed for the original request) comes from there. After RoomLeft, or a
// refused EnterRoom, the client goes back to the lobby. The client library does all
// this itself: to the game it is one connection.
//
// Session: the client's first message must be Hello; the server answers Welcome and
// Stats (or Disconnecting with ProtocolMismatch). Until Hello only Ping is accepted; a
// connection that sends no Hello for 10 s is dropped. A client is in the lobby, in a
// room, or neither; joining a room leaves the lobby, leaving a room does not rejoin it.
// Refused requests answer OperationFailed{request, code} (refused Stream packets are
// dropped without an answer: they race with destroys and master switches). Malformed
// messages (undecodable, over kMaxClientMessageSize, or of a server->client type) are
// dropped and logged; a peer that sends more than 16 is disconnected (ProtocolError).
//
// Sender stamp: client->server messages never name their sender. Every relayed
// message (…Relay, PlayerPropertiesChanged, PlayerNicknameChanged) carries the actor
// number of the room player the server received it from.
//
// Actors and view ids: actor numbers are per room, from 1, never reused in that room.
//   view id 1..999           scene views, fixed by the game (the match manager: 100);
//                            only the master may stream them.
//   actor * 1000 + n         the views of objects that actor instantiates, n in 1..999;
//                            a client allocates them itself from its own range and the
//                            server refuses ids outside the sender's range or in use.
// See ViewIdOwner / MakeViewId below.
//
// The message types and their numbers are listed once, in SAURIA_NET_CLIENT_MESSAGES
// and SAURIA_NET_SERVER_MESSAGES below; each message's fields (in wire order) and what
// it does are written at its struct.
//
// RoomOptions  = {bool isVisible, bool isOpen, u8 maxPlayers (0 = server limit),
//                 i32 playerTtlMs, i32 emptyRoomTtlMs, bool broadcastPropsChangeToAll}
//                 playerTtlMs is clamped to 0..300000, emptyRoomTtlMs to the server's
//                 cap (5000 by default). An empty room stays joinable (by name
//                 and at random) for emptyRoomTtlMs, 0 = removed at once. playerTtlMs is
//                 kept and reported only: there is no rejoining, so a player who loses
//                 the connection leaves the room at once. A hidden room is still
//                 joinable by name.
// PlayerInfo   = {i32 actor, str nickname, dict properties}
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "net/codec/Codec.h"
#include "net/codec/RaiseEventOptions.h"

namespace net {

// 2: rooms live on room servers that the lobby redirects to.
// 3: every connection begins with the cookie step (net/codec/ConnectCookie.h); ENet's own
//    connection request carries the cookie as its connect data.
inline constexpr std::uint8_t kProtocolVersion = 3;
inline constexpr std::uint16_t kDefaultPort = 5055;

// ENet channels.
enum class Channel : std::uint8_t { Reliable = 0, Stream = 1 };
inline constexpr std::size_t kChannelCount = 2;

// Caps of the named fields (bytes); longer ones are rejected by the decoder.
inline constexpr std::size_t kMaxAppIdLength = 64;
inline constexpr std::size_t kMaxVersionLength = 32;
inline constexpr std::size_t kMaxNicknameLength = 64;
inline constexpr std::size_t kMaxRoomNameLength = 128;
inline constexpr std::size_t kMaxNameLength = 128;  // methods, templates, scenes
inline constexpr std::size_t kMaxHostLength = 253;  // a DNS name
inline constexpr std::size_t kMaxTicketLength = 512;
inline constexpr std::size_t kMaxViewsPerObject = 8;
inline constexpr std::size_t kMaxPlayersInRoom = 32;
inline constexpr std::uint8_t kMaxEventCode = 199;  // 200..255 kept for the service
// A client message leaves room for the sender stamp the relay adds; the server refuses
// longer ones.
inline constexpr std::size_t kMaxClientMessageSize = kMaxMessageSize - 16;
// The largest packet either side's ENet host takes in: larger ones it drops without a
// word, and the sender's reliable channel stalls until it times out.
inline constexpr std::size_t kMaxPacketSize = 4 * kMaxMessageSize;
// One player's properties, encoded as a dictionary body, so that a full room's
// RoomJoined stays within kMaxMessageSize.
inline constexpr std::size_t kMaxPropertiesBytes = 384;

// ---- view ids ----
inline constexpr std::int32_t kViewIdsPerActor = 1000;
inline constexpr std::int32_t kMaxActorNumber = 2'000'000;
// Scene views are 1..999; 0 and negatives are never valid.
constexpr bool IsSceneViewId(std::int32_t viewId) { return viewId > 0 && viewId < kViewIdsPerActor; }
// The actor whose range holds viewId (0 for a scene view, -1 for an invalid id).
constexpr std::int32_t ViewIdOwner(std::int32_t viewId) {
    if (viewId <= 0) return -1;
    if (viewId % kViewIdsPerActor == 0) return -1;
    return viewId / kViewIdsPerActor;
}
// The n-th view id (1..999) of actor; 0 when out of range.
constexpr std::int32_t MakeViewId(std::int32_t actor, std::int32_t n) {
    if (actor < 1 || actor > kMaxActorNumber || n < 1 || n >= kViewIdsPerActor) return 0;
    return actor * kViewIdsPerActor + n;
}

// Every message type, once: X(Type, number on the wire). The enum, the Message variant,
// the names and the client/server split are made from these lists; a type added here
// needs its struct and its Fields, or the build fails.
// clang-format off
#define SAURIA_NET_CLIENT_MESSAGES(X) \
    X(Hello, 1)                 \
    X(Ping, 2)                  \
    X(SetNickname, 3)           \
    X(GetStats, 4)              \
    X(JoinLobby, 5)             \
    X(LeaveLobby, 6)            \
    X(CreateRoom, 7)            \
    X(JoinRoom, 8)              \
    X(JoinOrCreateRoom, 9)      \
    X(JoinRandomRoom, 10)       \
    X(LeaveRoom, 11)            \
    X(SetRoomOpen, 12)          \
    X(SetRoomVisible, 13)       \
    X(KickPlayer, 14)           \
    X(SetPlayerProperties, 15)  \
    X(Rpc, 16)                  \
    X(RaiseEvent, 17)           \
    X(Instantiate, 18)          \
    X(Destroy, 19)              \
    X(DestroyPlayerObjects, 20) \
    X(LoadScene, 21)            \
    X(Stream, 22)               \
    X(EnterRoom, 23)
#define SAURIA_NET_SERVER_MESSAGES(X) \
    X(Welcome, 64)                   \
    X(Pong, 65)                      \
    X(Stats, 66)                     \
    X(LobbyJoined, 67)               \
    X(LobbyLeft, 68)                 \
    X(RoomJoined, 69)                \
    X(RoomLeft, 70)                  \
    X(OperationFailed, 71)           \
    X(PlayerEntered, 72)             \
    X(PlayerLeft, 73)                \
    X(MasterChanged, 74)             \
    X(RoomStateChanged, 75)          \
    X(PlayerPropertiesChanged, 76)   \
    X(PlayerNicknameChanged, 77)     \
    X(RpcRelay, 78)                  \
    X(EventRelay, 79)                \
    X(InstantiateRelay, 80)          \
    X(DestroyRelay, 81)              \
    X(DestroyPlayerObjectsRelay, 82) \
    X(SceneLoadRelay, 83)            \
    X(StreamRelay, 84)               \
    X(Disconnecting, 85)             \
    X(Redirect, 86)
// clang-format on
#define SAURIA_NET_MESSAGES(X) SAURIA_NET_CLIENT_MESSAGES(X) SAURIA_NET_SERVER_MESSAGES(X)

enum class MsgType : std::uint8_t {
#define SAURIA_NET_ENUMERATOR(Type, number) Type = number,
    SAURIA_NET_MESSAGES(SAURIA_NET_ENUMERATOR)
#undef SAURIA_NET_ENUMERATOR
};

// The highest number in use (what a decoder accepts as a type in a field).
inline constexpr MsgType kLastMsgType = [] {
    std::uint8_t last = 0;
#define SAURIA_NET_MAX(Type, number) last = number > last ? number : last;
    SAURIA_NET_MESSAGES(SAURIA_NET_MAX)
#undef SAURIA_NET_MAX
    return static_cast<MsgType>(last);
}();

enum class RpcTarget : std::uint8_t { All = 0, Others = 1, AllViaServer = 2 };

enum class ErrorCode : std::uint8_t {
    None = 0,
    NotWelcome = 1,    // no Hello yet
    BadRequest = 2,    // a field out of range (names, positions, counts)
    NoMatchFound = 3,  // random join found no room and was not asked to create
    RoomNotFound = 4,
    RoomFull = 5,
    RoomClosed = 6,
    RoomNameTaken = 7,
    VersionMismatch = 8,  // the room belongs to another appId / appVersion
    AlreadyInRoom = 9,
    NotInRoom = 10,
    NotMaster = 11,
    NotOwner = 12,
    InvalidViewId = 13,  // outside the sender's range, in use, or unknown
    PlayerNotFound = 14,
    ServerFull = 15,
};

enum class DisconnectReason : std::uint8_t {
    None = 0,
    Kicked = 1,            // the master closed this connection
    ProtocolMismatch = 2,  // Hello with another protocolVersion
    ProtocolError = 3,     // too many malformed messages
    ServerShutdown = 4,
};

struct RoomOptions {
    bool isVisible = true;
    bool isOpen = true;
    std::uint8_t maxPlayers = 0;  // 0 = kMaxPlayersInRoom
    std::int32_t playerTtlMs = 0;
    std::int32_t emptyRoomTtlMs = 0;
    bool broadcastPropsChangeToAll = true;
    bool operator==(const RoomOptions&) const = default;
};

struct PlayerInfo {
    std::int32_t actor = 0;
    std::string nickname;
    Dictionary properties;
    bool operator==(const PlayerInfo&) const = default;
};

// One message a line, as on the wire.
// clang-format off
// ---- client -> server ----
// {u8 protocolVersion, str appId, str appVersion, str nickname}
struct Hello { static constexpr MsgType kType = MsgType::Hello;
    std::uint8_t protocolVersion = kProtocolVersion; std::string appId; std::string appVersion; std::string nickname; };
// {u32 token} -> Pong
struct Ping { static constexpr MsgType kType = MsgType::Ping; std::uint32_t token = 0; };
// {str nickname} in a room -> PlayerNicknameChanged to all
struct SetNickname { static constexpr MsgType kType = MsgType::SetNickname; std::string nickname; };
// {} -> Stats
struct GetStats { static constexpr MsgType kType = MsgType::GetStats; };
// {} -> LobbyJoined (+ Stats)
struct JoinLobby { static constexpr MsgType kType = MsgType::JoinLobby; };
// {} -> LobbyLeft
struct LeaveLobby { static constexpr MsgType kType = MsgType::LeaveLobby; };
// {str roomName, RoomOptions options} -> RoomJoined(created)
struct CreateRoom { static constexpr MsgType kType = MsgType::CreateRoom; std::string roomName; RoomOptions options; };
// {str roomName} -> RoomJoined
struct JoinRoom { static constexpr MsgType kType = MsgType::JoinRoom; std::string roomName; };
// {str roomName, RoomOptions options} -> RoomJoined
struct JoinOrCreateRoom { static constexpr MsgType kType = MsgType::JoinOrCreateRoom; std::string roomName; RoomOptions options; };
// {u8 expectedMaxPlayers (0 any), bool createIfNone,
// str roomName (for the room to create; "" = server picks),
// RoomOptions options} -> RoomJoined
// Picks the fullest open, visible room with space and the same
// appId + appVersion; else creates, else NoMatchFound.
struct JoinRandomRoom { static constexpr MsgType kType = MsgType::JoinRandomRoom;
    std::uint8_t expectedMaxPlayers = 0; bool createIfNone = false; std::string roomName; RoomOptions options; };
// {} -> RoomLeft
struct LeaveRoom { static constexpr MsgType kType = MsgType::LeaveRoom; };
// {bool isOpen} master only -> RoomStateChanged to all
struct SetRoomOpen { static constexpr MsgType kType = MsgType::SetRoomOpen; bool isOpen = true; };
// {bool isVisible} master only -> RoomStateChanged to all
struct SetRoomVisible { static constexpr MsgType kType = MsgType::SetRoomVisible; bool isVisible = true; };
// {i32 actor} master only; the target gets
// Disconnecting{Kicked} and loses its connection; others get
// PlayerLeft.
struct KickPlayer { static constexpr MsgType kType = MsgType::KickPlayer; std::int32_t actor = 0; };
// {dict properties} own player only; a Null value removes the
// key; the merged set is capped (kMaxDictEntries keys,
// kMaxPropertiesBytes). Outside a room they are kept and
// published on joining (RoomJoined / PlayerEntered).
// In a room -> PlayerPropertiesChanged to all (with the room's
// broadcastPropsChangeToAll) or to the others.
struct SetPlayerProperties { static constexpr MsgType kType = MsgType::SetPlayerProperties; Dictionary properties; };
// {i32 viewId, str method, u8 methodId (0 = by name),
// u8 RpcTarget target, array args}
// All: the sender runs it at once, the server relays to others.
// Others: relayed to others. AllViaServer: relayed to everyone,
// the sender included, so every device sees one order.
struct Rpc { static constexpr MsgType kType = MsgType::Rpc;
    std::int32_t viewId = 0; std::string method; std::uint8_t methodId = 0; RpcTarget target = RpcTarget::All; ValueArray args; };
// {u8 code (0..199), value payload, u8 Receivers receivers,
// bool reliable} -> EventRelay to the receivers (Others / All,
// the sender included / the master), on channel 0 if
// reliable, else unreliable on channel 1.
struct RaiseEvent { static constexpr MsgType kType = MsgType::RaiseEvent;
    std::uint8_t code = 0; Value payload; Receivers receivers = Receivers::Others; bool reliable = true; };
// {str templateName, v3 position, quat rotation,
// u8 count + i32 viewIds (1..8, all in the sender's range),
// u8 group, array data, bool isRoomObject (master only)}
// The sender creates its copy at once; others get
// InstantiateRelay; the room caches it for later joiners.
struct Instantiate { static constexpr MsgType kType = MsgType::Instantiate;
    std::string templateName; engine::Vector3 position; engine::Quaternion rotation;
    std::vector<std::int32_t> viewIds; std::uint8_t group = 0; ValueArray data; bool isRoomObject = false; };
// {i32 viewId (the object's first view id)}
// owner only (the master for room objects) -> DestroyRelay
// to others; dropped from the cache.
struct Destroy { static constexpr MsgType kType = MsgType::Destroy; std::int32_t viewId = 0; };
// {i32 actor} own actor, or any actor by the master
// -> DestroyPlayerObjectsRelay to others; cache cleared.
struct DestroyPlayerObjects { static constexpr MsgType kType = MsgType::DestroyPlayerObjects; std::int32_t actor = 0; };
// {str sceneName} master only -> SceneLoadRelay to others;
// kept as the room's scene for later joiners.
struct LoadScene { static constexpr MsgType kType = MsgType::LoadScene; std::string sceneName; };
// {i32 viewId, array values} channel 1; the view's owner
// only (the master for scene views and room objects)
// -> StreamRelay to others, channel 1.
struct Stream { static constexpr MsgType kType = MsgType::Stream; std::int32_t viewId = 0; ValueArray values; };
// {str ticket} to a room server, after Hello there: the ticket of a Redirect.
// -> RoomJoined, or OperationFailed for the request the lobby placed.
struct EnterRoom { static constexpr MsgType kType = MsgType::EnterRoom; std::string ticket; };

// ---- server -> client ----
// {str region}
struct Welcome { static constexpr MsgType kType = MsgType::Welcome; std::string region; };
// {u32 token, u32 rttMs (the server's estimate, 0 unknown)}
struct Pong { static constexpr MsgType kType = MsgType::Pong; std::uint32_t token = 0; std::uint32_t rttMs = 0; };
// {str region, i32 playersInLobby, i32 playersInRooms,
// i32 playersTotal, i32 rooms} also every few seconds in
// the lobby.
struct Stats { static constexpr MsgType kType = MsgType::Stats;
    std::string region; std::int32_t playersInLobby = 0; std::int32_t playersInRooms = 0;
    std::int32_t playersTotal = 0; std::int32_t rooms = 0; };
// {}
struct LobbyJoined { static constexpr MsgType kType = MsgType::LobbyJoined; };
// {}
struct LobbyLeft { static constexpr MsgType kType = MsgType::LobbyLeft; };
// {str roomName, i32 actor (yours), i32 masterActor,
// RoomOptions options, bool created,
// u8 count + PlayerInfo players (you included),
// str sceneName ("" none)}
// followed by one InstantiateRelay per cached object, in
// creation order.
struct RoomJoined { static constexpr MsgType kType = MsgType::RoomJoined;
    std::string roomName; std::int32_t actor = 0; std::int32_t masterActor = 0; RoomOptions options;
    bool created = false; std::vector<PlayerInfo> players; std::string sceneName; };
// {}
struct RoomLeft { static constexpr MsgType kType = MsgType::RoomLeft; };
// {u8 MsgType request, u8 ErrorCode code, str message}
struct OperationFailed { static constexpr MsgType kType = MsgType::OperationFailed;
    MsgType request = MsgType::Hello; ErrorCode code = ErrorCode::None; std::string message; };
// {PlayerInfo player}
struct PlayerEntered { static constexpr MsgType kType = MsgType::PlayerEntered; PlayerInfo player; };
// {i32 actor} receivers remove every object that actor owned and
// the room objects it spawned (the server already dropped them
// from the cache).
struct PlayerLeft { static constexpr MsgType kType = MsgType::PlayerLeft; std::int32_t actor = 0; };
// {i32 masterActor} after the master left: the lowest actor.
struct MasterChanged { static constexpr MsgType kType = MsgType::MasterChanged; std::int32_t masterActor = 0; };
// {bool isOpen, bool isVisible}
struct RoomStateChanged { static constexpr MsgType kType = MsgType::RoomStateChanged; bool isOpen = true; bool isVisible = true; };
// {i32 actor, dict changed} Null = removed.
struct PlayerPropertiesChanged { static constexpr MsgType kType = MsgType::PlayerPropertiesChanged;
    std::int32_t actor = 0; Dictionary changed; };
// {i32 actor, str nickname}
struct PlayerNicknameChanged { static constexpr MsgType kType = MsgType::PlayerNicknameChanged;
    std::int32_t actor = 0; std::string nickname; };
// {i32 sender, i32 viewId, str method, u8 methodId, array args}
struct RpcRelay { static constexpr MsgType kType = MsgType::RpcRelay;
    std::int32_t sender = 0; std::int32_t viewId = 0; std::string method; std::uint8_t methodId = 0; ValueArray args; };
// {i32 sender, u8 code, value payload}
struct EventRelay { static constexpr MsgType kType = MsgType::EventRelay; std::int32_t sender = 0; std::uint8_t code = 0; Value payload; };
// {i32 sender, i32 ownerActor (0 = room object),
// str templateName, v3 position, quat rotation,
// u8 count + i32 viewIds, u8 group, array data}
struct InstantiateRelay { static constexpr MsgType kType = MsgType::InstantiateRelay;
    std::int32_t sender = 0; std::int32_t ownerActor = 0; std::string templateName; engine::Vector3 position;
    engine::Quaternion rotation; std::vector<std::int32_t> viewIds; std::uint8_t group = 0; ValueArray data; };
// {i32 sender, i32 viewId}
struct DestroyRelay { static constexpr MsgType kType = MsgType::DestroyRelay; std::int32_t sender = 0; std::int32_t viewId = 0; };
// {i32 sender, i32 actor}
struct DestroyPlayerObjectsRelay { static constexpr MsgType kType = MsgType::DestroyPlayerObjectsRelay;
    std::int32_t sender = 0; std::int32_t actor = 0; };
// {i32 sender, str sceneName}
struct SceneLoadRelay { static constexpr MsgType kType = MsgType::SceneLoadRelay; std::int32_t sender = 0; std::string sceneName; };
// {i32 sender, i32 viewId, array values}
struct StreamRelay { static constexpr MsgType kType = MsgType::StreamRelay;
    std::int32_t sender = 0; std::int32_t viewId = 0; ValueArray values; };
// {u8 DisconnectReason reason} then the server disconnects
// the peer. The same reason is the ENet disconnect data, which
// also arrives when the message itself is cut off (a server
// that stops does not wait long for acknowledgements).
struct Disconnecting { static constexpr MsgType kType = MsgType::Disconnecting; DisconnectReason reason = DisconnectReason::None; };
// {str host ("" = the host the lobby was reached at), u16 port, str ticket}
// The lobby's answer to CreateRoom, JoinRoom, JoinOrCreateRoom and JoinRandomRoom: the
// room is (or is to be made) on that server; the ticket is opaque to the client.
struct Redirect { static constexpr MsgType kType = MsgType::Redirect;
    std::string host; std::uint16_t port = 0; std::string ticket; };
// clang-format on

namespace detail {
template <class First, class... Rest>
struct DropFirst {
    using Variant = std::variant<Rest...>;
};
}  // namespace detail

// One alternative per listed type, in list order.
#define SAURIA_NET_ALTERNATIVE(Type, number) , Type
using Message = detail::DropFirst<void SAURIA_NET_MESSAGES(SAURIA_NET_ALTERNATIVE)>::Variant;
#undef SAURIA_NET_ALTERNATIVE

// Each struct carries the type it is listed as.
#define SAURIA_NET_CHECK_TYPE(Type, number) \
    static_assert(Type::kType == MsgType::Type, #Type " carries another message type");
SAURIA_NET_MESSAGES(SAURIA_NET_CHECK_TYPE)
#undef SAURIA_NET_CHECK_TYPE

MsgType TypeOf(const Message& message);
std::string_view MsgTypeName(MsgType type);
std::string_view ErrorCodeName(ErrorCode code);
bool IsClientMessage(MsgType type);  // client -> server
bool IsServerMessage(MsgType type);  // server -> client
// Makes or joins a room: the lobby places it and redirects the client.
bool IsRoomRequest(MsgType type);
// The channel a message travels on (Stream, StreamRelay and unreliable events: Stream;
// the server sends an EventRelay on the channel its RaiseEvent asked for).
Channel ChannelFor(const Message& message);

// Bytes of one message; empty when a field breaks its cap (do not send it).
std::vector<std::uint8_t> Encode(const Message& message);
// The message in bytes, or empty with the reason in *error (for the one log line).
std::optional<Message> Decode(std::span<const std::uint8_t> bytes, std::string* error = nullptr);

}  // namespace net

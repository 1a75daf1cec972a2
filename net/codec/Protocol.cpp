/*
 * Turns a Message into packet bytes and back. Each struct has one Fields overload that lists its
 * members in wire order; Encode writes the type byte and runs the overload with a FieldWriter,
 * while Decode checks the size, takes that byte and lets DecodeAs run the same overload with a
 * FieldReader. Reordering or retyping a line in an overload therefore changes the wire format in
 * both directions at once. The overloads are in an unnamed namespace and must be declared above
 * the templates that call them.
 */
#include "net/codec/Protocol.h"

#include <type_traits>
#include <utility>

#include "net/codec/FieldCodec.h"

namespace net {
namespace {

template <class A>
void Fields(A& a, PlayerInfo& p) {
    a.I32(p.actor);
    a.Str(p.nickname, kMaxNicknameLength);
    a.Dict(p.properties);
}

// Only the upper limit of 8 is checked here; an empty list or ids outside the sender's range still
// decode.
template <class A>
void ViewIds(A& a, std::vector<std::int32_t>& ids) {
    List(a, ids, kMaxViewsPerObject, [](A& x, std::int32_t& id) { x.I32(id); });
}

// One message a line, as in Protocol.h.
// clang-format off
// ---- client -> server ----
template <class A> void Fields(A& a, Hello& m) {
    a.U8(m.protocolVersion);
    a.Str(m.appId, kMaxAppIdLength);
    a.Str(m.appVersion, kMaxVersionLength);
    a.Str(m.nickname, kMaxNicknameLength);
}
template <class A> void Fields(A& a, Ping& m) { a.U32(m.token); }
template <class A> void Fields(A& a, SetNickname& m) { a.Str(m.nickname, kMaxNicknameLength); }
// A message without fields still needs an overload, or DecodeAs and Encode would not compile. Its
// body must be empty, so a packet of this type is one byte long.
template <class A> void Fields(A&, GetStats&) {}
template <class A> void Fields(A&, JoinLobby&) {}
template <class A> void Fields(A&, LeaveLobby&) {}
template <class A> void Fields(A& a, CreateRoom& m) {
    a.Str(m.roomName, kMaxRoomNameLength);
    // The overload for RoomOptions lies in net, where the Fields of this unnamed namespace hide it
    // from ordinary lookup; it is found through the namespace of its argument.
    Fields(a, m.options);
}
template <class A> void Fields(A& a, JoinRoom& m) { a.Str(m.roomName, kMaxRoomNameLength); }
template <class A> void Fields(A& a, JoinOrCreateRoom& m) {
    a.Str(m.roomName, kMaxRoomNameLength);
    Fields(a, m.options);
}
template <class A> void Fields(A& a, JoinRandomRoom& m) {
    a.U8(m.expectedMaxPlayers);
    a.Bool(m.createIfNone);
    // Name and options travel even when createIfNone is false, so the layout does not depend on
    // the flag.
    a.Str(m.roomName, kMaxRoomNameLength);
    Fields(a, m.options);
}
template <class A> void Fields(A&, LeaveRoom&) {}
template <class A> void Fields(A& a, SetRoomOpen& m) { a.Bool(m.isOpen); }
template <class A> void Fields(A& a, SetRoomVisible& m) { a.Bool(m.isVisible); }
template <class A> void Fields(A& a, KickPlayer& m) { a.I32(m.actor); }
template <class A> void Fields(A& a, SetPlayerProperties& m) { a.Dict(m.properties); }
template <class A> void Fields(A& a, Rpc& m) {
    a.I32(m.viewId);
    a.Str(m.method, kMaxNameLength);
    a.U8(m.methodId);
    // The second argument must be the highest enumerator. A target added after AllViaServer
    // without a change here would be written by the sender and refused by the reader.
    a.Enum(m.target, RpcTarget::AllViaServer);
    a.Arr(m.args);
}
template <class A> void Fields(A& a, RaiseEvent& m) {
    a.U8(m.code);
    a.Val(m.payload);
    a.Enum(m.receivers, Receivers::MasterClient);
    a.Bool(m.reliable);
}
template <class A> void Fields(A& a, Instantiate& m) {
    a.Str(m.templateName, kMaxNameLength);
    a.V3(m.position);
    a.Quat(m.rotation);
    ViewIds(a, m.viewIds);
    a.U8(m.group);
    a.Arr(m.data);
    a.Bool(m.isRoomObject);
}
template <class A> void Fields(A& a, Destroy& m) { a.I32(m.viewId); }
template <class A> void Fields(A& a, DestroyPlayerObjects& m) { a.I32(m.actor); }
template <class A> void Fields(A& a, LoadScene& m) { a.Str(m.sceneName, kMaxNameLength); }
template <class A> void Fields(A& a, Stream& m) {
    a.I32(m.viewId);
    a.Arr(m.values);
}
template <class A> void Fields(A& a, EnterRoom& m) { a.Str(m.ticket, kMaxTicketLength); }

// ---- server -> client ----
template <class A> void Fields(A& a, Welcome& m) { a.Str(m.region, kMaxNameLength); }
template <class A> void Fields(A& a, Pong& m) {
    a.U32(m.token);
    a.U32(m.rttMs);
}
template <class A> void Fields(A& a, Stats& m) {
    a.Str(m.region, kMaxNameLength);
    a.I32(m.playersInLobby);
    a.I32(m.playersInRooms);
    a.I32(m.playersTotal);
    a.I32(m.rooms);
}
template <class A> void Fields(A&, LobbyJoined&) {}
template <class A> void Fields(A&, LobbyLeft&) {}
template <class A> void Fields(A& a, RoomJoined& m) {
    a.Str(m.roomName, kMaxRoomNameLength);
    a.I32(m.actor);
    a.I32(m.masterActor);
    Fields(a, m.options);
    a.Bool(m.created);
    // List refuses a count above 32 before it resizes, so a count byte of 255 builds no players at
    // all.
    List(a, m.players, kMaxPlayersInRoom, [](A& x, PlayerInfo& p) { Fields(x, p); });
    a.Str(m.sceneName, kMaxNameLength);
}
template <class A> void Fields(A&, RoomLeft&) {}
template <class A> void Fields(A& a, OperationFailed& m) {
    a.Enum(m.request, kLastMsgType);
    a.Enum(m.code, ErrorCode::ServerFull);
    a.Str(m.message, kMaxStringLength);
}
template <class A> void Fields(A& a, PlayerEntered& m) { Fields(a, m.player); }
template <class A> void Fields(A& a, PlayerLeft& m) { a.I32(m.actor); }
template <class A> void Fields(A& a, MasterChanged& m) { a.I32(m.masterActor); }
template <class A> void Fields(A& a, RoomStateChanged& m) {
    a.Bool(m.isOpen);
    a.Bool(m.isVisible);
}
template <class A> void Fields(A& a, PlayerPropertiesChanged& m) {
    a.I32(m.actor);
    a.Dict(m.changed);
}
template <class A> void Fields(A& a, PlayerNicknameChanged& m) {
    a.I32(m.actor);
    a.Str(m.nickname, kMaxNicknameLength);
}
template <class A> void Fields(A& a, RpcRelay& m) {
    a.I32(m.sender);
    a.I32(m.viewId);
    a.Str(m.method, kMaxNameLength);
    a.U8(m.methodId);
    a.Arr(m.args);
}
template <class A> void Fields(A& a, EventRelay& m) {
    a.I32(m.sender);
    a.U8(m.code);
    a.Val(m.payload);
}
// Against Instantiate this adds two i32 and drops a bool, 7 bytes more on the wire, which fits the
// 16 that kMaxClientMessageSize leaves free.
template <class A> void Fields(A& a, InstantiateRelay& m) {
    a.I32(m.sender);
    a.I32(m.ownerActor);
    a.Str(m.templateName, kMaxNameLength);
    a.V3(m.position);
    a.Quat(m.rotation);
    ViewIds(a, m.viewIds);
    a.U8(m.group);
    a.Arr(m.data);
}
template <class A> void Fields(A& a, DestroyRelay& m) {
    a.I32(m.sender);
    a.I32(m.viewId);
}
template <class A> void Fields(A& a, DestroyPlayerObjectsRelay& m) {
    a.I32(m.sender);
    a.I32(m.actor);
}
template <class A> void Fields(A& a, SceneLoadRelay& m) {
    a.I32(m.sender);
    a.Str(m.sceneName, kMaxNameLength);
}
template <class A> void Fields(A& a, StreamRelay& m) {
    a.I32(m.sender);
    a.I32(m.viewId);
    a.Arr(m.values);
}
template <class A> void Fields(A& a, Disconnecting& m) { a.Enum(m.reason, DisconnectReason::ServerShutdown); }
template <class A> void Fields(A& a, Redirect& m) {
    a.Str(m.host, kMaxHostLength);
    a.U16(m.port);
    a.Str(m.ticket, kMaxTicketLength);
}
// clang-format on

// Decodes the alternative of Message whose kType is `type`.
template <std::size_t I = 0>
std::optional<Message> DecodeAs(MsgType type, std::span<const std::uint8_t> body, std::string* error) {
    // The recursion tries the alternatives in list order: for type 2, Hello (1) fails and Ping
    // matches at I = 1. Past the last one there is no alternative to name, so if constexpr keeps
    // the other branch from being compiled.
    if constexpr (I == std::variant_size_v<Message>) {
        if (error) *error = "unknown message type " + std::to_string(static_cast<unsigned>(type));
        return std::nullopt;
    } else {
        using M = std::variant_alternative_t<I, Message>;
        if (M::kType != type) return DecodeAs<I + 1>(type, body, error);
        M m;
        FieldReader in(body);
        Fields(in, m);
        // End() also demands that the body is used up: a Ping with five body bytes is refused
        // after its four-byte token. The half-filled m is dropped, so callers never see it.
        if (!in.End()) {
            if (error) *error = std::string(MsgTypeName(type)) + ": " + in.Error();
            return std::nullopt;
        }
        return Message(std::move(m));
    }
}

}  // namespace

MsgType TypeOf(const Message& message) {
    return std::visit([](const auto& m) { return std::decay_t<decltype(m)>::kType; }, message);
}

std::string_view MsgTypeName(MsgType type) {
    switch (type) {
#define SAURIA_NET_NAME(Type, number) \
    case MsgType::Type: return #Type;
        SAURIA_NET_MESSAGES(SAURIA_NET_NAME)
#undef SAURIA_NET_NAME
    }
    return "Unknown";
}

// Kept by hand, unlike MsgTypeName: an ErrorCode without a case here is reported as Unknown.
std::string_view ErrorCodeName(ErrorCode code) {
    switch (code) {
        case ErrorCode::None: return "None";
        case ErrorCode::NotWelcome: return "NotWelcome";
        case ErrorCode::BadRequest: return "BadRequest";
        case ErrorCode::NoMatchFound: return "NoMatchFound";
        case ErrorCode::RoomNotFound: return "RoomNotFound";
        case ErrorCode::RoomFull: return "RoomFull";
        case ErrorCode::RoomClosed: return "RoomClosed";
        case ErrorCode::RoomNameTaken: return "RoomNameTaken";
        case ErrorCode::VersionMismatch: return "VersionMismatch";
        case ErrorCode::AlreadyInRoom: return "AlreadyInRoom";
        case ErrorCode::NotInRoom: return "NotInRoom";
        case ErrorCode::NotMaster: return "NotMaster";
        case ErrorCode::NotOwner: return "NotOwner";
        case ErrorCode::InvalidViewId: return "InvalidViewId";
        case ErrorCode::PlayerNotFound: return "PlayerNotFound";
        case ErrorCode::ServerFull: return "ServerFull";
    }
    return "Unknown";
}

bool IsClientMessage(MsgType type) {
    switch (type) {
// Each list entry becomes a case label that falls through to the one return. IsServerMessage uses
// the macro again.
#define SAURIA_NET_CASE(Type, number) case MsgType::Type:
        SAURIA_NET_CLIENT_MESSAGES(SAURIA_NET_CASE)
        return true;
        default: return false;
    }
}

// Not the opposite of IsClientMessage: for a number in neither list, such as 40, both return
// false.
bool IsServerMessage(MsgType type) {
    switch (type) {
        SAURIA_NET_SERVER_MESSAGES(SAURIA_NET_CASE)
        return true;
#undef SAURIA_NET_CASE
        default: return false;
    }
}

bool IsRoomRequest(MsgType type) {
    return type == MsgType::CreateRoom || type == MsgType::JoinRoom || type == MsgType::JoinOrCreateRoom ||
           type == MsgType::JoinRandomRoom;
}

Channel ChannelFor(const Message& message) {
    if (std::holds_alternative<Stream>(message) || std::holds_alternative<StreamRelay>(message)) return Channel::Stream;
    if (auto e = std::get_if<RaiseEvent>(&message); e && !e->reliable) return Channel::Stream;
    // An EventRelay ends up here whatever its event asked for, as it carries no reliable flag; its
    // sender has to pick the channel itself.
    return Channel::Reliable;
}

std::vector<std::uint8_t> Encode(const Message& message) {
    FieldWriter out;
    out.W().WriteU8(static_cast<std::uint8_t>(TypeOf(message)));
    // Fields takes non-const references so that the reader can fill them; the cast is sound only
    // while FieldWriter leaves the values alone.
    std::visit([&](const auto& m) { Fields(out, const_cast<std::decay_t<decltype(m)>&>(m)); }, message);
    // An empty result cannot be mistaken for a message, since a real one has at least its type
    // byte.
    if (!out.Ok()) return {};
    return out.W().Take();
}

std::optional<Message> Decode(std::span<const std::uint8_t> bytes, std::string* error) {
    if (bytes.empty()) {
        if (error) *error = "empty message";
        return std::nullopt;
    }
    if (bytes.size() > kMaxMessageSize) {
        if (error) *error = "message too large (" + std::to_string(bytes.size()) + " bytes)";
        return std::nullopt;
    }
    // Casting any byte is defined, as MsgType has a fixed underlying type; DecodeAs turns away the
    // unknown ones.
    return DecodeAs(static_cast<MsgType>(bytes[0]), bytes.subspan(1), error);
}

}  // namespace net

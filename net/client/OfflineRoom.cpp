/*
 * Stands in for the server when there is no connection: each message the client sends is answered
 * by handing the matching reply straight to client_.Receive. The local player is the sole member
 * and the master of the room. inRoom_ gates the replies that make sense only inside a room, and
 * messages that would concern other players get a failure or no reply.
 */
#include "net/client/OfflineRoom.h"

#include <type_traits>

#include "engine/core/Log.h"
#include "net/client/NetworkClient.h"

namespace net {

void OfflineRoom::Reply(Message message) { client_.Receive(std::move(message)); }

void OfflineRoom::EnterRoom(const std::string& name, const RoomOptions& options, bool created) {
    // The room state is set before the reply, so a message sent in response to RoomJoined already
    // finds the room entered.
    inRoom_ = true;
    isOpen_ = options.isOpen;
    isVisible_ = options.isVisible;
    RoomJoined joined;
    joined.roomName = name.empty() ? "OfflineRoom" : name;
    joined.actor = kLocalActor;
    joined.masterActor = kLocalActor;
    joined.options = options;
    joined.created = created;
    joined.players.push_back(
        PlayerInfo{kLocalActor, client_.LocalPlayer().NickName(), client_.LocalPlayer().CustomProperties()});
    Reply(std::move(joined));
}

void OfflineRoom::Send(const Message& message) {
    std::visit(
        [&](const auto& m) {
            using T = std::decay_t<decltype(m)>;
            if constexpr (std::is_same_v<T, Hello>) {
                Reply(Welcome{""});
            } else if constexpr (std::is_same_v<T, Ping>) {
                Reply(Pong{m.token, 0});
            } else if constexpr (std::is_same_v<T, JoinLobby>) {
                Reply(LobbyJoined{});
            } else if constexpr (std::is_same_v<T, LeaveLobby>) {
                Reply(LobbyLeft{});
            } else if constexpr (std::is_same_v<T, CreateRoom> || std::is_same_v<T, JoinOrCreateRoom>) {
                // No other room exists to join, so both requests report the room as created.
                EnterRoom(m.roomName, m.options, true);
            } else if constexpr (std::is_same_v<T, JoinRandomRoom>) {
                // Enters a room either way; createIfNone decides only whether it is reported as
                // created.
                EnterRoom(m.roomName, m.options, m.createIfNone);
            } else if constexpr (std::is_same_v<T, JoinRoom>) {
                // The room gets default options here, which also resets isOpen_ and isVisible_.
                EnterRoom(m.roomName, RoomOptions{}, false);
            } else if constexpr (std::is_same_v<T, LeaveRoom>) {
                inRoom_ = false;
                Reply(RoomLeft{});
            } else if constexpr (std::is_same_v<T, SetRoomOpen>) {
                // Stored even outside a room, but announced only inside one; the next EnterRoom
                // overwrites it.
                isOpen_ = m.isOpen;
                if (inRoom_) Reply(RoomStateChanged{isOpen_, isVisible_});
            } else if constexpr (std::is_same_v<T, SetRoomVisible>) {
                isVisible_ = m.isVisible;
                if (inRoom_) Reply(RoomStateChanged{isOpen_, isVisible_});
            } else if constexpr (std::is_same_v<T, KickPlayer>) {
                Reply(OperationFailed{MsgType::KickPlayer, ErrorCode::PlayerNotFound, "offline: no other player"});
            } else if constexpr (std::is_same_v<T, SetPlayerProperties>) {
                if (inRoom_) Reply(PlayerPropertiesChanged{kLocalActor, m.properties});
            } else if constexpr (std::is_same_v<T, SetNickname>) {
                if (inRoom_) Reply(PlayerNicknameChanged{kLocalActor, m.nickname});
            } else if constexpr (std::is_same_v<T, Rpc>) {
                // All already ran on the sender.
                if (inRoom_ && m.target != RpcTarget::All)
                    Reply(RpcRelay{kLocalActor, m.viewId, m.method, m.methodId, m.args});
            } else if constexpr (std::is_same_v<T, RaiseEvent>) {
                // Others would reach nobody, so it is dropped; the remaining receiver choices
                // include the sender and come back as a relay from kLocalActor.
                if (inRoom_ && m.receivers != Receivers::Others) Reply(EventRelay{kLocalActor, m.code, m.payload});
            } else {
                // Spawns, removals, scene loads and streams have no one else to reach; the
                // client already did its own part.
            }
        },
        message);
}

}  // namespace net

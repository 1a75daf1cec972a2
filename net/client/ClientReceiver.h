#pragma once
// Applies what the room server (or the offline room) reports to the client: the
// session and room state, players and properties, spawns and removals, remote calls,
// events, scene loads and streams. Every message is checked first (state, ids,
// sender rights, names, finite numbers); a bad one is logged and dropped.
#include <string>
#include <string_view>

#include "net/codec/Protocol.h"

namespace net {

class NetworkClient;

class ClientReceiver {
public:
    explicit ClientReceiver(NetworkClient& client) : client_(client) {}

    void Apply(const Message& message);

private:
    void On(const Welcome& m);
    void On(const Stats& m);
    void On(const LobbyJoined& m);
    void On(const LobbyLeft& m);
    void On(const RoomJoined& m);
    void On(const RoomLeft& m);
    void On(const OperationFailed& m);
    void On(const PlayerEntered& m);
    void On(const PlayerLeft& m);
    void On(const MasterChanged& m);
    void On(const RoomStateChanged& m);
    void On(const PlayerPropertiesChanged& m);
    void On(const PlayerNicknameChanged& m);
    void On(const RpcRelay& m);
    void On(const EventRelay& m);
    void On(const InstantiateRelay& m);
    void On(const DestroyRelay& m);
    void On(const DestroyPlayerObjectsRelay& m);
    void On(const SceneLoadRelay& m);
    void On(const StreamRelay& m);
    // Pong and Disconnecting are the session's; client messages never come back.
    template <class T>
    void On(const T& m) {
        Drop(MsgTypeName(T::kType), "not expected by a client");
        (void)m;
    }

    void Drop(std::string_view what, const std::string& reason) const;
    // In a room, else the message is dropped.
    bool InRoom(std::string_view what) const;
    // The room's master actor is the sender.
    bool FromMaster(std::int32_t sender) const;

    NetworkClient& client_;
};

}  // namespace net

#pragma once
// One filled-in message of every type (and a few types twice), for the codec tests and
// the fuzz harnesses' seed corpus.
#include <string>
#include <vector>

#include "net/codec/Protocol.h"

namespace nettest {

using namespace net;

inline RoomOptions SomeOptions() {
    RoomOptions o;
    o.isVisible = false;
    o.isOpen = true;
    o.maxPlayers = 2;
    o.playerTtlMs = 1;
    o.emptyRoomTtlMs = 1;
    o.broadcastPropsChangeToAll = true;
    return o;
}

inline Dictionary Items() {
    Dictionary d;
    d.Set(std::string("ItemColor"), std::int32_t{3});
    d.Set(std::string("ItemHat"), std::int32_t{0});
    d.Set(std::string("ItemNecklace"), Value());
    return d;
}

// One filled-in message of every type.
inline std::vector<Message> EveryMessage() {
    const engine::Vector3 pos{0, 0.02f, 0};
    const engine::Quaternion rot{0, 0.7071f, 0, 0.7071f};
    return {
        Hello{kProtocolVersion, "0f8fad5b-d9cb-469f-a165-70867728950e", "1.0", "Player ANDROID"},
        Ping{0xDEADBEEF},
        SetNickname{"Rex"},
        GetStats{},
        JoinLobby{},
        LeaveLobby{},
        CreateRoom{"Room of Rex #0.5", SomeOptions()},
        JoinRoom{"Test Game"},
        JoinOrCreateRoom{"Test Game", SomeOptions()},
        JoinRandomRoom{2, true, "Room of Rex #0.25", SomeOptions()},
        LeaveRoom{},
        SetRoomOpen{false},
        SetRoomVisible{false},
        KickPlayer{2},
        SetPlayerProperties{Items()},
        Rpc{100, "RPC_PlayerGetHit", 0, RpcTarget::All, {PlayerRef{2}, false}},
        Rpc{2001, "", 7, RpcTarget::AllViaServer, {}},
        RaiseEvent{4, Value(), Receivers::All, true},
        RaiseEvent{1, Value(true), Receivers::MasterClient, false},
        Instantiate{"Player", pos, rot, {1001}, 0, {}, false},
        Instantiate{"Projectile", pos, rot, {1002, 1003}, 3, {true}, true},
        Destroy{1002},
        DestroyPlayerObjects{1},
        LoadScene{"BaseScene"},
        Stream{1001, {0.75f}},
        EnterRoom{std::string("\x07\x01\x10Room of Rex #0.5 sealed")},
        Welcome{"local"},
        Pong{42, 3},
        Stats{"local", 3, 4, 7, 2},
        LobbyJoined{},
        LobbyLeft{},
        RoomJoined{"Room of Rex #0.5",
                   2,
                   1,
                   SomeOptions(),
                   false,
                   {PlayerInfo{1, "Rex", Items()}, PlayerInfo{2, "Blue", {}}},
                   "BaseScene"},
        RoomLeft{},
        OperationFailed{MsgType::JoinRandomRoom, ErrorCode::NoMatchFound, "no room"},
        PlayerEntered{PlayerInfo{2, "Blue", Items()}},
        PlayerLeft{2},
        MasterChanged{2},
        RoomStateChanged{false, true},
        PlayerPropertiesChanged{1, Items()},
        PlayerNicknameChanged{1, "Rex II"},
        RpcRelay{1, 100, "RPC_Multiplayer_LoadDecor", 0, {"Decor_Forest"}},
        EventRelay{2, 4, Value()},
        InstantiateRelay{1, 0, "PlayerVariantAI", pos, rot, {1005}, 0, {}},
        DestroyRelay{1, 1005},
        DestroyPlayerObjectsRelay{1, 1},
        SceneLoadRelay{1, "BaseScene"},
        StreamRelay{2, 2001, {0.0f, 1.0f}},
        Disconnecting{DisconnectReason::Kicked},
        Redirect{"", 5056, std::string("\x09\x00\x09Test Game sealed", 19)},
        Redirect{"rooms-2.example.net", 5057, "t"},
    };
}

}  // namespace nettest

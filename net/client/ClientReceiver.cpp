/*
 * Turns decoded server messages into changes of the client's state, room, players and network
 * objects, then tells the game through callbacks. Apply picks the On overload that fits the
 * message type. The overloads test a message against the client's present state before they change
 * anything, so a refused one leaves nothing half done. Handlers of room messages touch room_ only
 * after the in-room check has passed. State is updated before the callbacks run, because a
 * callback may itself leave the room or start another request.
 */
#include "net/client/ClientReceiver.h"

#include <algorithm>
#include <set>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "net/client/MessageQueue.h"
#include "net/client/NetworkClient.h"
#include "net/codec/NetworkSpawnables.h"
#include "net/client/NetworkStream.h"
#include "net/client/NetworkView.h"

namespace net {
namespace {

// Actor numbers start at 1. Zero is not a player: as an ownerActor it marks a room object.
bool ValidActor(std::int32_t actor) { return actor >= 1 && actor <= kMaxActorNumber; }

// The requests whose failure takes the client out of Joining. A failure of any other request
// leaves the state alone.
bool IsJoinRequest(MsgType t) {
    return t == MsgType::CreateRoom || t == MsgType::JoinRoom || t == MsgType::JoinOrCreateRoom ||
           t == MsgType::JoinRandomRoom;
}

}  // namespace

void ClientReceiver::Apply(const Message& message) {
    // Overload resolution does the dispatch: a message type with its own On gets that one, and the
    // rest fall to the template in the header, which drops them.
    std::visit([this](const auto& m) { On(m); }, message);
}

void ClientReceiver::Drop(std::string_view what, const std::string& reason) const {
    engine::LogWarning("Network: dropped " + std::string(what) + ": " + reason);
}

bool ClientReceiver::InRoom(std::string_view what) const {
    if (client_.InRoom()) return true;
    // What the old room still sends after we left it is expected; only the rest is news.
    ClientState s = client_.state_;
    // With no room, a late call that arrives in ConnectedToMaster is dropped in silence, while one
    // that arrives during Joining is logged.
    if (s != ClientState::Leaving && s != ClientState::Disconnecting && s != ClientState::ConnectedToMaster &&
        s != ClientState::JoinedLobby)
        Drop(what, "not in a room");
    return false;
}

// Answers false when there is no room, so it never reads a missing one.
bool ClientReceiver::FromMaster(std::int32_t sender) const {
    return client_.room_ && sender == client_.room_->MasterClientId();
}

// ---- session and lobby ----------------------------------------------------------------

void ClientReceiver::On(const Welcome& m) {
    // Accepted once per connection attempt: the state moves on below, so a second Welcome is
    // dropped.
    if (client_.state_ != ClientState::ConnectingToMaster) {
        Drop("Welcome", "not connecting");
        return;
    }
    client_.region_ = m.region;
    client_.state_ = ClientState::ConnectedToMaster;
    // Properties set before connecting travel now; the server publishes them on joining.
    if (!client_.offline_ && client_.localPlayer_->CustomProperties().Size() > 0)
        client_.Send(SetPlayerProperties{client_.localPlayer_->CustomProperties()});
    client_.NotifyAll([](NetworkCallbacks& t) { t.OnConnectedToMaster(); });
}

void ClientReceiver::On(const Stats& m) {
    // One negative count rejects the whole message, and stats_ keeps its previous values.
    if (m.playersInLobby < 0 || m.playersInRooms < 0 || m.playersTotal < 0 || m.rooms < 0) {
        Drop("Stats", "negative counts");
        return;
    }
    client_.stats_ = m;
    // An empty region means no news and leaves the known one in place.
    if (!m.region.empty()) client_.region_ = m.region;
}

void ClientReceiver::On(const LobbyJoined&) {
    // A repeat while already in the lobby is accepted and raises OnJoinedLobby again.
    if (client_.state_ != ClientState::ConnectedToMaster && client_.state_ != ClientState::JoinedLobby) {
        Drop("LobbyJoined", std::string("client is ") + std::string(ClientStateName(client_.state_)));
        return;
    }
    client_.state_ = ClientState::JoinedLobby;
    client_.NotifyAll([](NetworkCallbacks& t) { t.OnJoinedLobby(); });
}

void ClientReceiver::On(const LobbyLeft&) {
    // Ignored without a log line once the client has moved on, for instance when it is already
    // joining a room.
    if (client_.state_ != ClientState::JoinedLobby) return;
    client_.state_ = ClientState::ConnectedToMaster;
    client_.NotifyAll([](NetworkCallbacks& t) { t.OnLeftLobby(); });
}

// ---- room membership ------------------------------------------------------------------

void ClientReceiver::On(const RoomJoined& m) {
    if (client_.state_ != ClientState::Joining) {
        Drop("RoomJoined", std::string("client is ") + std::string(ClientStateName(client_.state_)));
        return;
    }
    // The whole player list is checked before anything is built. Actors 1, 2, 2 fail at the second
    // 2, because insert reports that it is already there.
    std::set<std::int32_t> actors;
    bool selfListed = false;
    for (const PlayerInfo& p : m.players) {
        if (!ValidActor(p.actor) || !actors.insert(p.actor).second) {
            Drop("RoomJoined", "bad or repeated actor " + std::to_string(p.actor));
            return;
        }
        if (p.actor == m.actor) selfListed = true;
    }
    // Both the own actor and the master must be in the list. With actors 1 and 3, own actor 3 and
    // master 2, the message is dropped.
    if (m.roomName.empty() || !ValidActor(m.actor) || !selfListed || !actors.count(m.masterActor)) {
        Drop("RoomJoined", "inconsistent room (name, own actor or master)");
        return;
    }
    // The new room is filled on the side and replaces client_.room_ only when complete.
    auto room = std::make_unique<RoomInfo>(client_, m.roomName, m.options);
    // The local player is the client's own lasting object, so it is renumbered and added by
    // reference, while remote players are created anew and handed to the room.
    client_.localPlayer_->SetActorNumber(m.actor);
    room->AddLocal(*client_.localPlayer_);
    for (const PlayerInfo& p : m.players) {
        // Our own entry serves only for the checks above; its nickname and properties are not
        // copied to the local player.
        if (p.actor == m.actor) continue;
        auto player = std::make_unique<NetworkPlayer>(client_, p.actor, p.nickname, false);
        player->ReplaceProperties(p.properties);
        room->AddRemote(std::move(player));
    }
    room->SetMasterClientId(m.masterActor);
    client_.room_ = std::move(room);
    client_.objects_->ResetAllocation();
    // Set before the callbacks so that their handlers already find the client in the room.
    client_.state_ = ClientState::Joined;
    // A late joiner follows the room's scene; the cached spawns that come next wait for it.
    if (!m.sceneName.empty() && client_.AutomaticallySyncScene() &&
        engine::SceneManager::GetActiveScene().name != m.sceneName) {
        // An unknown scene costs only the scene change; the join itself stands.
        if (engine::SceneManager::HasScene(m.sceneName))
            client_.StartNetworkSceneLoad(m.sceneName);
        else
            Drop("the room's scene", "no scene named \"" + m.sceneName + "\"");
    }
    if (m.created) client_.NotifyAll([](NetworkCallbacks& t) { t.OnCreatedRoom(); });
    // A handler of OnCreatedRoom may already have left again.
    if (client_.InRoom()) client_.NotifyAll([](NetworkCallbacks& t) { t.OnJoinedRoom(); });
}

void ClientReceiver::On(const RoomLeft&) {
    // Counts only as the end of a leave in progress. A repeat finds the state already changed and
    // raises no second OnLeftRoom.
    if (client_.state_ != ClientState::Leaving) return;
    client_.state_ = ClientState::ConnectedToMaster;
    // A handler may start something new here and change the state; the test that follows then
    // withholds OnConnectedToMaster.
    client_.NotifyAll([](NetworkCallbacks& t) { t.OnLeftRoom(); });
    // Back on the master server, as after connecting: matchmaking can start over.
    if (client_.state_ == ClientState::ConnectedToMaster)
        client_.NotifyAll([](NetworkCallbacks& t) { t.OnConnectedToMaster(); });
}

void ClientReceiver::On(const OperationFailed& m) {
    std::string text = std::string(MsgTypeName(m.request)) + " failed: " + std::string(ErrorCodeName(m.code)) +
                       (m.message.empty() ? "" : " (" + m.message + ")");
    // A refused spawn has nothing to do with joining, so it is dealt with before the join checks
    // and leaves the client's state untouched here.
    if (m.request == MsgType::Instantiate) {
        if (client_.InRoom())
            client_.OnSpawnRefused(m);
        else
            engine::LogWarning("Network: " + text);
        return;
    }
    // Without the state test, a late join failure would throw a client that is already in a room
    // back to the lobby or the master server.
    if (!IsJoinRequest(m.request) || client_.state_ != ClientState::Joining) {
        engine::LogWarning("Network: " + text);
        return;
    }
    engine::Log("Network: " + text);
    // Returns to where the join began. This comes before the callbacks so that a handler sees the
    // client out of Joining.
    client_.state_ = client_.lobbyBeforeJoin_ ? ClientState::JoinedLobby : ClientState::ConnectedToMaster;
    int code = static_cast<int>(m.code);
    const std::string& message = m.message;
    switch (m.request) {
        case MsgType::CreateRoom:
            client_.NotifyAll([&](NetworkCallbacks& t) { t.OnCreateRoomFailed(code, message); });
            break;
        case MsgType::JoinRandomRoom:
            client_.NotifyAll([&](NetworkCallbacks& t) { t.OnJoinRandomFailed(code, message); });
            break;
        // Only JoinRoom and JoinOrCreateRoom get here, since IsJoinRequest has let no other type
        // through.
        default: client_.NotifyAll([&](NetworkCallbacks& t) { t.OnJoinRoomFailed(code, message); }); break;
    }
}

void ClientReceiver::On(const PlayerEntered& m) {
    if (!InRoom("PlayerEntered")) return;
    if (!ValidActor(m.player.actor) || client_.room_->GetPlayer(m.player.actor)) {
        Drop("PlayerEntered", "bad or known actor " + std::to_string(m.player.actor));
        return;
    }
    auto player = std::make_unique<NetworkPlayer>(client_, m.player.actor, m.player.nickname, false);
    player->ReplaceProperties(m.player.properties);
    NetworkPlayer& entered = client_.room_->AddRemote(std::move(player));
    // Tested again before each callback, because an earlier handler may have acted on the room and
    // the player may be gone.
    engine::Ref<NetworkPlayer> ref(&entered);
    client_.NotifyAll([&](NetworkCallbacks& t) {
        if (ref) t.OnPlayerEnteredRoom(*ref);
    });
}

void ClientReceiver::On(const PlayerLeft& m) {
    if (!InRoom("PlayerLeft")) return;
    NetworkPlayer* player = client_.room_->GetPlayer(m.actor);
    // The local player is refused too: our own departure is handled by RoomLeft, and RemoveRemote
    // is meant for the others.
    if (!player || player->IsLocal()) {
        Drop("PlayerLeft", "actor " + std::to_string(m.actor) + " is not a remote player here");
        return;
    }
    client_.objects_->RemoveOwnedBy(m.actor);
    // Its room objects go with it, as they did from the server's cache.
    std::vector<std::int32_t> spawned;
    // Room objects carry ownerActor 0, so they are found by creator: one made by actor 3 has owner
    // 0 and creator 3. The ids are gathered first so that nothing is removed while the list is
    // being walked. One view id is enough to name the whole object.
    for (const NetworkObjects::Entry* e : client_.objects_->Entries())
        if (e->spawn.ownerActor == 0 && e->spawn.creatorActor == m.actor) spawned.push_back(e->spawn.viewIds.front());
    for (std::int32_t view : spawned) client_.objects_->Remove(view);
    // Kept alive through the notification, gone right after.
    std::unique_ptr<NetworkPlayer> gone = client_.room_->RemoveRemote(m.actor);
    client_.NotifyAll([&](NetworkCallbacks& t) { t.OnPlayerLeftRoom(*gone); });
}

void ClientReceiver::On(const MasterChanged& m) {
    if (!InRoom("MasterChanged")) return;
    NetworkPlayer* master = client_.room_->GetPlayer(m.masterActor);
    if (!master) {
        Drop("MasterChanged", "actor " + std::to_string(m.masterActor) + " is not in the room");
        return;
    }
    // Naming the present master again is not a switch, so no callback is raised.
    if (m.masterActor == client_.room_->MasterClientId()) return;
    client_.room_->SetMasterClientId(m.masterActor);
    engine::Ref<NetworkPlayer> ref(master);
    client_.NotifyAll([&](NetworkCallbacks& t) {
        if (ref) t.OnMasterClientSwitched(*ref);
    });
}

void ClientReceiver::On(const RoomStateChanged& m) {
    if (!InRoom("RoomStateChanged")) return;
    client_.room_->ApplyState(m.isOpen, m.isVisible);
}

void ClientReceiver::On(const PlayerPropertiesChanged& m) {
    if (!InRoom("PlayerPropertiesChanged")) return;
    NetworkPlayer* player = client_.room_->GetPlayer(m.actor);
    if (!player) {
        Drop("PlayerPropertiesChanged", "actor " + std::to_string(m.actor) + " is not in the room");
        return;
    }
    // Merged, not replaced: the message holds only the changed keys, whereas RoomJoined and
    // PlayerEntered bring a full set. Handlers receive the changes and can read the whole set from
    // the player.
    player->MergeProperties(m.changed);
    engine::Ref<NetworkPlayer> ref(player);
    client_.NotifyAll([&](NetworkCallbacks& t) {
        if (ref) t.OnPlayerPropertiesUpdate(*ref, m.changed);
    });
}

void ClientReceiver::On(const PlayerNicknameChanged& m) {
    if (!InRoom("PlayerNicknameChanged")) return;
    NetworkPlayer* player = client_.room_->GetPlayer(m.actor);
    if (!player) {
        Drop("PlayerNicknameChanged", "actor " + std::to_string(m.actor) + " is not in the room");
        return;
    }
    // A nickname reported for the local player is ignored without a log line, so the server cannot
    // rename it through this message.
    if (!player->IsLocal()) player->SetNickNameFromNetwork(m.nickname);
}

// ---- calls, events and objects --------------------------------------------------------

void ClientReceiver::On(const RpcRelay& m) {
    std::string what = "RPC \"" + m.method + "\" on view " + std::to_string(m.viewId);
    if (!InRoom(what)) return;
    NetworkPlayer* sender = client_.room_->GetPlayer(m.sender);
    if (!sender) {
        Drop(what, "sender " + std::to_string(m.sender) + " is not in the room");
        return;
    }
    if (m.method.empty()) {
        Drop(what, "no method name");
        return;
    }
    // The view may have been removed while the call was on its way. Such a call is dropped, not
    // kept for a later view with that id.
    NetworkView* view = client_.objects_->FindView(m.viewId);
    if (!view) {
        Drop(what, "no such view here");
        return;
    }
    NetworkMessageInfo info{m.sender, sender, view, &client_};
    RpcArgs args(m.args, &client_);
    if (view->DispatchRpc(m.method, args, info) == 0)
        Drop(what, "no component of \"" + view->gameObject().name() + "\" handles it");
}

void ClientReceiver::On(const EventRelay& m) {
    std::string what = "event " + std::to_string(m.code);
    if (!InRoom(what)) return;
    // The limit itself is still a valid code; only values above it are refused.
    if (m.code > kMaxEventCode) {
        Drop(what, "code out of range");
        return;
    }
    NetworkPlayer* sender = client_.room_->GetPlayer(m.sender);
    if (!sender) {
        Drop(what, "sender " + std::to_string(m.sender) + " is not in the room");
        return;
    }
    client_.DeliverEvent(NetworkEvent{m.code, m.payload, m.sender, sender});
}

void ClientReceiver::On(const InstantiateRelay& m) {
    std::string what = "spawn of \"" + m.templateName + "\" from actor " + std::to_string(m.sender);
    if (!InRoom(what)) return;
    // The owner is either the sender or 0 for a room object. Actor 2 may spawn with owner 2 or 0,
    // but not with owner 3.
    if (!ValidActor(m.sender) || (m.ownerActor != 0 && m.ownerActor != m.sender)) {
        Drop(what, "owner " + std::to_string(m.ownerActor) + " is not the sender");
        return;
    }
    // A room object may outlive the master that made it; a player's object may not.
    if (m.ownerActor != 0 && !client_.room_->GetPlayer(m.ownerActor)) {
        Drop(what, "its owner is not in the room");
        return;
    }
    // Asked before the spawn handler, so a name that is not registered as spawnable never reaches
    // CanSpawn.
    if (!IsNetworkSpawnable(m.templateName)) {
        Drop(what, "not a template that may be spawned over the network");
        return;
    }
    if (m.templateName.empty() || !client_.objects_->Handler().CanSpawn(m.templateName)) {
        Drop(what, "no such template");
        return;
    }
    // Normalizing further down could not repair a NaN or an infinity, so these are refused here.
    if (!m.position.IsFinite() || !m.rotation.IsFinite()) {
        Drop(what, "position or rotation not finite");
        return;
    }
    // At least one id is needed, because removal when a player leaves names the object by its
    // first view id.
    if (m.viewIds.empty() || m.viewIds.size() > kMaxViewsPerObject) {
        Drop(what, "bad view id count");
        return;
    }
    std::set<std::int32_t> ids;
    for (std::int32_t id : m.viewIds) {
        // Ids must come from the sender's own range even for a room object, whose owner is 0.
        // Separate ranges keep spawns of two actors from claiming the same id. The set catches a
        // repeat within this message, and the check below catches a clash with objects already
        // here.
        if (ViewIdOwner(id) != m.sender || !ids.insert(id).second) {
            Drop(what, "view id " + std::to_string(id) + " is outside the sender's range or repeated");
            return;
        }
        if (client_.objects_->IsViewIdInUse(id)) {
            Drop(what, "view id " + std::to_string(id) + " is already in use");
            return;
        }
    }
    NetworkSpawn spawn;
    spawn.templateName = m.templateName;
    spawn.position = m.position;
    spawn.rotation = m.rotation.Normalized();
    spawn.group = m.group;
    spawn.data = m.data;
    spawn.ownerActor = m.ownerActor;
    // Kept apart from the owner because PlayerLeft needs it to find the room objects of a departed
    // player.
    spawn.creatorActor = m.sender;
    spawn.viewIds = m.viewIds;
    spawn.isLocal = false;
    client_.objects_->Spawn(std::move(spawn));
}

void ClientReceiver::On(const DestroyRelay& m) {
    std::string what = "removal of view " + std::to_string(m.viewId);
    if (!InRoom(what)) return;
    const NetworkObjects::Entry* entry = client_.objects_->Find(m.viewId);
    if (!entry) {
        Drop(what, "no such network object here");
        return;
    }
    // A room object obeys the present master, whoever created it; a player's object obeys its
    // owner alone. With actor 1 as master, actor 2 may remove an object owned by 2 but not one
    // with owner 0, and actor 1 may not remove the one owned by 2.
    bool allowed = entry->spawn.ownerActor == 0 ? FromMaster(m.sender) : entry->spawn.ownerActor == m.sender;
    if (!allowed) {
        Drop(what, "actor " + std::to_string(m.sender) + " does not control it");
        return;
    }
    client_.objects_->Remove(m.viewId);
}

void ClientReceiver::On(const DestroyPlayerObjectsRelay& m) {
    std::string what = "removal of actor " + std::to_string(m.actor) + "'s objects";
    if (!InRoom(what)) return;
    // Unlike the removal of a single object, this lets the master act for another player.
    if (m.sender != m.actor && !FromMaster(m.sender)) {
        Drop(what, "sent by actor " + std::to_string(m.sender) + ", neither the owner nor the master");
        return;
    }
    client_.objects_->RemoveOwnedBy(m.actor);
}

void ClientReceiver::On(const SceneLoadRelay& m) {
    std::string what = "scene load of \"" + m.sceneName + "\"";
    if (!InRoom(what)) return;
    if (!FromMaster(m.sender)) {
        Drop(what, "actor " + std::to_string(m.sender) + " is not the master");
        return;
    }
    // Having sync off is a local choice and no fault of the message, so this is a plain log line,
    // not a warning.
    if (!client_.AutomaticallySyncScene()) {
        engine::Log("Network: the master loads \"" + m.sceneName + "\"; scene sync is off here");
        return;
    }
    if (!engine::SceneManager::HasScene(m.sceneName)) {
        Drop(what, "no such scene");
        return;
    }
    // The active scene is not compared here, unlike on joining, so a load of the scene already
    // showing is passed on as well.
    client_.StartNetworkSceneLoad(m.sceneName);
}

void ClientReceiver::On(const StreamRelay& m) {
    if (!client_.InRoom()) return;  // streams are frequent: no line per stale one
    NetworkView* view = client_.objects_->FindView(m.viewId);
    // A stream can trail the removal of its view, so a missing one is skipped without a log line.
    if (!view) return;
    // Control of a room view moves with the master role, so it is worked out anew for each stream.
    std::int32_t controller = view->IsRoomView() ? client_.room_->MasterClientId() : view->OwnerActorNr();
    // The second test keeps a stream from overwriting a view that this client itself controls,
    // even if the sender number matches.
    if (m.sender != controller || view->IsMine()) {
        Drop("stream of view " + std::to_string(m.viewId),
             "actor " + std::to_string(m.sender) + " does not control it");
        return;
    }
    NetworkStream stream(m.values);
    view->Serialize(stream);
}

}  // namespace net

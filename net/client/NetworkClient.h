#pragma once
// The multiplayer client the game calls: connection to the best configured server,
// lobby and matchmaking, the room and its players, network-spawned objects, remote
// calls, numbered events, player properties, network scene loads and streaming, and an
// offline mode in which a local room stands in for the server.
//
// One client per device: NetworkClient::Default(). More than one may live in a process
// (tests run two against one server); each then owns its views (NetworkView::SetClient).
//
// Everything the client reports runs on the main loop: every live client is serviced
// by one EarlyUpdate system (incoming messages, held messages, stream and send ticks).
// Offline, answers come from inside the call that caused them:
//   SetOfflineMode(true)  -> OnConnectedToMaster
//   CreateRoom / Join...  -> OnCreatedRoom (create kinds), OnJoinedRoom
//   LeaveRoom             -> OnLeftRoom, OnConnectedToMaster
//   Disconnect            -> OnDisconnected(DisconnectByClientLogic)
//   RPC of every target, events for All / MasterClient -> run at once on this device
//   (events for Others reach nobody).
// Online, answers arrive with the server's messages at a later poll; RPC All runs at
// once on the sender, AllViaServer when the server's copy comes back.
// The wire carries a device's calls in the order they were made: a call (or spawn) goes
// out before whatever its own local run sends (the knock-out that a hit's handler calls
// leaves after the hit).
// Leaving the room or disconnecting removes every network-spawned object here at once
// (the engine destroys them at the end of the frame). A spawn the server refuses stays
// here only; OnInstantiateFailed tells which one it was when the client can tell. Runtime::Reset forgets the
// session, the room, the registered targets and a replaced spawn handler; settings stay.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "net/client/ClientSettings.h"
#include "net/codec/Codec.h"
#include "net/client/NetworkCallbacks.h"
#include "net/client/NetworkObjects.h"
#include "net/client/NetworkPlayer.h"
#include "net/client/PendingSpawns.h"
#include "net/codec/Protocol.h"
#include "net/codec/RaiseEventOptions.h"
#include "net/client/RoomInfo.h"
#include "net/client/SpawnHandler.h"

namespace net {

class ClientBackend;
class ClientReceiver;
class MessageQueue;
class NetworkView;

enum class ClientState : std::uint8_t {
    Disconnected,
    ConnectingToMaster,
    ConnectedToMaster,
    JoinedLobby,
    Joining,
    Joined,
    Leaving,
    Disconnecting,
};
std::string_view ClientStateName(ClientState state);

class NetworkClient final : public engine::Object {
public:
    NetworkClient();
    explicit NetworkClient(ClientSettings settings);
    ~NetworkClient() override;

    // The device's client (settings from the environment).
    static NetworkClient& Default();

    // ---- settings ----
    const ClientSettings& Settings() const { return settings_; }
    void SetSettings(ClientSettings settings);
    // The matchmaking version (empty: the application version).
    const std::string& GameVersion() const { return settings_.appVersion; }
    void SetGameVersion(std::string version) { settings_.appVersion = std::move(version); }
    int SendRate() const { return settings_.sendRate; }
    void SetSendRate(int perSecond);  // clamped to 1..60
    int SerializationRate() const { return settings_.serializationRate; }
    void SetSerializationRate(int perSecond);  // clamped to 1..60
    bool AutomaticallySyncScene() const { return settings_.automaticallySyncScene; }
    void SetAutomaticallySyncScene(bool on) { settings_.automaticallySyncScene = on; }

    // ---- connection ----
    // Tries every configured server at once; the first to answer (lowest round trip) wins.
    bool ConnectUsingSettings();
    bool ConnectToBestCloudServer() { return ConnectUsingSettings(); }
    // Leaves the room (its network objects are destroyed here) and reports OnDisconnected.
    void Disconnect();
    bool OfflineMode() const { return offline_; }
    // On: OnConnectedToMaster from inside the call (refused while connected online).
    // Off: as Disconnect().
    void SetOfflineMode(bool on);
    ClientState State() const { return state_; }
    bool IsConnected() const;          // a live session, offline included
    bool IsConnectedAndReady() const;  // on the master server, in the lobby or in a room
    bool InLobby() const { return state_ == ClientState::JoinedLobby; }
    bool InRoom() const { return state_ == ClientState::Joined && room_ != nullptr; }
    // As the server reports it ("" offline or before the welcome).
    const std::string& CloudRegion() const { return region_; }
    // Round trip in milliseconds (0 offline or unknown).
    int GetPing() const;
    int CountOfPlayers() const { return stats_.playersTotal; }
    int CountOfPlayersInRooms() const { return stats_.playersInRooms; }
    int CountOfPlayersOnMaster() const { return stats_.playersTotal - stats_.playersInRooms; }
    int CountOfRooms() const { return stats_.rooms; }

    // ---- players ----
    const std::string& NickName() const { return localPlayer_->NickName(); }
    void SetNickName(std::string nickName);
    NetworkPlayer& LocalPlayer() { return *localPlayer_; }
    const NetworkPlayer& LocalPlayer() const { return *localPlayer_; }
    // Offline: true from SetOfflineMode(true) on.
    bool IsMasterClient() const;
    NetworkPlayer* MasterClient() const;
    NetworkPlayer* GetPlayer(std::int32_t actor) const;
    std::vector<NetworkPlayer*> PlayerList() const;
    std::vector<NetworkPlayer*> PlayerListOthers() const;
    // The local player's properties: merged at once; in a room every client hears of it.
    bool SetLocalPlayerProperties(const Dictionary& changes);

    // ---- matchmaking ----
    bool JoinLobby();
    bool LeaveLobby();
    bool CreateRoom(std::string roomName, const RoomOptions& options = {});
    bool JoinRoom(std::string roomName);
    bool JoinOrCreateRoom(std::string roomName, const RoomOptions& options = {});
    // expectedMaxPlayers 0: any room. Fails with OnJoinRandomFailed when none is open.
    bool JoinRandomRoom(std::uint8_t expectedMaxPlayers = 0);
    // The fullest open room of that size, else a new one with roomName ("" = server picks).
    bool JoinRandomOrCreateRoom(std::uint8_t expectedMaxPlayers, std::string roomName, const RoomOptions& options = {});
    bool LeaveRoom();
    RoomInfo* CurrentRoom() const { return room_.get(); }
    // Master only: the server disconnects that player.
    bool CloseConnection(NetworkPlayer& player);
    // What RoomInfo::SetIsOpen / SetIsVisible use (master only).
    void SetRoomFlags(bool isOpen, bool isVisible);

    // ---- network objects ----
    // In a room: creates the object here at once (view ids from the local range) and on
    // every other client, and keeps it in the room for later joiners. Null on failure.
    engine::GameObject* Instantiate(std::string_view templateName, engine::Vector3 position,
                                    engine::Quaternion rotation, std::uint8_t group = 0, ValueArray data = {});
    // Master only: an object owned by the room, not by a player.
    engine::GameObject* InstantiateRoomObject(std::string_view templateName, engine::Vector3 position,
                                              engine::Quaternion rotation, std::uint8_t group = 0,
                                              ValueArray data = {});
    // The owner (the master for room objects) removes it everywhere.
    bool Destroy(NetworkView& view);
    bool Destroy(engine::GameObject* object);
    // Own objects, or any player's objects by the master.
    bool DestroyPlayerObjects(std::int32_t actor);
    bool DestroyPlayerObjects(NetworkPlayer& player) { return DestroyPlayerObjects(player.ActorNumber()); }
    // Master only: every network-spawned object, on every client.
    bool DestroyAll();
    NetworkView* GetView(std::int32_t viewId) const;
    const NetworkObjects& Objects() const { return *objects_; }
    // Replaces what spawns create (null: back to engine templates).
    void SetSpawnHandler(std::unique_ptr<SpawnHandler> handler);
    bool IsDefaultSpawnHandler() const { return objects_->IsDefaultHandler(); }

    // ---- calls and events ----
    bool RPC(NetworkView& view, std::string_view method, RpcTarget target, ValueArray args = {});
    // code 0..199. Unreliable events travel on the stream channel.
    bool RaiseEvent(std::uint8_t code, Value content, const RaiseEventOptions& options, bool reliable = true);
    // Hands the outgoing queue to the network now instead of at the next send tick.
    void SendAllOutgoingCommands();

    // ---- scenes and the message queue ----
    // The master (with AutomaticallySyncScene, in a room) makes every client load the
    // scene as the only one; otherwise it loads here only. Incoming messages are held
    // during the load and released after its scene-loaded handlers have run.
    void LoadLevel(std::string_view sceneName);
    // 0..1 while a network scene load runs, 1 otherwise.
    float LevelLoadingProgress() const;
    bool IsMessageQueueRunning() const;
    void SetIsMessageQueueRunning(bool running);

    // ---- notifications ----
    void AddCallbackTarget(NetworkCallbacks& target) { callbacks_.Add(target); }
    void RemoveCallbackTarget(NetworkCallbacks& target) { callbacks_.Remove(target); }
    void AddEventListener(NetworkEventListener& listener) { eventListeners_.Add(listener); }
    void RemoveEventListener(NetworkEventListener& listener) { eventListeners_.Remove(listener); }
    int AddEventCallback(std::function<void(const NetworkEvent&)> fn);
    void RemoveEventCallback(int id);
    std::size_t CallbackTargetCount() const { return callbacks_.Size(); }

    // ---- main loop ----
    // Polls the network and runs the ticks; the EarlyUpdate system calls it every frame.
    void Service();

private:
    friend class ClientReceiver;
    friend class OnlineSession;
    friend class OfflineRoom;
    friend class NetworkView;

    bool RequireReady(std::string_view what) const;
    bool RequireRoom(std::string_view what) const;
    void Send(const Message& message);
    // While a spawn builds its object here, what the object sends waits for the spawn's
    // own message (see Spawn); holds nest.
    void HoldOutgoing();
    void ReleaseOutgoing(const Message* first);
    // Incoming server messages: held while the queue is paused (online), else applied.
    void Receive(Message message);
    void Apply(const Message& message);
    void StartJoin(const Message& request);
    // A refusal of one of our spawns: logged and reported (OnInstantiateFailed).
    void OnSpawnRefused(const OperationFailed& refusal);
    engine::GameObject* Spawn(std::string_view templateName, engine::Vector3 position, engine::Quaternion rotation,
                              std::uint8_t group, ValueArray data, bool roomObject);
    void RunRpcLocally(NetworkView& view, std::string_view method, const ValueArray& args);
    void DeliverEvent(const NetworkEvent& event);
    void StartNetworkSceneLoad(const std::string& sceneName);
    void StreamTick();
    // Destroys the room's objects here and forgets the room.
    void ClearRoom();
    void EnterDisconnected(DisconnectCause cause);
    void ResetForNewWorld();
    template <class Fn>
    void NotifyAll(Fn&& fn) {
        callbacks_.ForEach(fn);
    }

    ClientSettings settings_;
    ClientState state_ = ClientState::Disconnected;
    bool offline_ = false;
    bool lobbyBeforeJoin_ = false;
    std::string region_;
    Stats stats_;
    std::unique_ptr<NetworkPlayer> localPlayer_;
    std::unique_ptr<RoomInfo> room_;
    std::unique_ptr<NetworkObjects> objects_;
    std::unique_ptr<ClientBackend> backend_;
    std::unique_ptr<ClientBackend> retiredBackend_;
    std::unique_ptr<ClientReceiver> receiver_;
    std::unique_ptr<MessageQueue> queue_;
    TargetList<NetworkCallbacks> callbacks_;
    TargetList<NetworkEventListener> eventListeners_;
    std::vector<std::pair<int, std::shared_ptr<std::function<void(const NetworkEvent&)>>>> eventCallbacks_;
    int nextEventCallbackId_ = 1;
    double nextStreamTick_ = 0;
    double nextSendTick_ = 0;
    struct HeldOutgoing {
        std::vector<Message> messages;
        bool flush = false;  // a flush was asked for meanwhile
    };
    std::vector<HeldOutgoing> held_;
    PendingSpawns pendingSpawns_;
};

}  // namespace net

/*
 * Holds the client's connection state and turns the game's calls into messages for backend_, which
 * is an OnlineSession or an OfflineRoom. Calls such as Spawn or RPC check state and size caps
 * first, then go through Send, which parks the message in the innermost held batch or passes it to
 * the backend. Receive applies an incoming message through receiver_ or leaves it in queue_ while
 * that is paused. Service drives this from the frame loop: backend, scene load, held messages,
 * stream tick, flush. ClearRoom and EnterDisconnected take the room and the connection down again.
 */
#include "net/client/NetworkClient.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "net/client/ClientBackend.h"
#include "net/client/ClientReceiver.h"
#include "net/client/MessageQueue.h"
#include "net/client/NetworkStream.h"
#include "net/client/NetworkView.h"
#include "net/client/OfflineRoom.h"
#include "net/client/OnlineSession.h"

namespace net {
namespace {

// A function-local static is built at its first use, during the first client's constructor. It
// therefore outlives a static client such as the one in Default(), whose destructor still erases
// itself from this list.
std::vector<NetworkClient*>& LiveClients() {
    static std::vector<NetworkClient*> clients;
    return clients;
}

}  // namespace

std::string_view ClientStateName(ClientState state) {
    switch (state) {
        case ClientState::Disconnected: return "Disconnected";
        case ClientState::ConnectingToMaster: return "ConnectingToMaster";
        case ClientState::ConnectedToMaster: return "ConnectedToMaster";
        case ClientState::JoinedLobby: return "JoinedLobby";
        case ClientState::Joining: return "Joining";
        case ClientState::Joined: return "Joined";
        case ClientState::Leaving: return "Leaving";
        case ClientState::Disconnecting: return "Disconnecting";
    }
    return "Unknown";
}

// ---- life -----------------------------------------------------------------------------

NetworkClient::NetworkClient() : NetworkClient(ClientSettings{}) {}

// The local player exists from the start with actor number 0, the value ClearRoom also puts back,
// so a nickname and properties can be set before there is any room.
NetworkClient::NetworkClient(ClientSettings settings)
    : localPlayer_(std::make_unique<NetworkPlayer>(*this, 0, "", true)),
      objects_(std::make_unique<NetworkObjects>(*this)),
      receiver_(std::make_unique<ClientReceiver>(*this)),
      queue_(std::make_unique<MessageQueue>()) {
    // Goes through the rate setters, so that the rates are at least 1 before Service divides by
    // them.
    SetSettings(std::move(settings));
    // One system services every client; Runtime::Reset forgets every room.
    static const bool hooked = [] {
        engine::Runtime::AddSystem(engine::FramePhase::EarlyUpdate, "network", [] {
            // A copy, since a client may go or come while another is served; kept
            // between frames so that the frame does not allocate it.
            static std::vector<NetworkClient*> clients;
            clients.assign(LiveClients().begin(), LiveClients().end());
            // Each pointer is looked up in the live list again before it is used, as a client
            // destroyed earlier in this pass is still in the copy.
            for (NetworkClient* c : clients)
                if (std::find(LiveClients().begin(), LiveClients().end(), c) != LiveClients().end()) c->Service();
        });
        engine::Runtime::AddResetHook([] {
            for (NetworkClient* c : LiveClients()) c->ResetForNewWorld();
        });
        return true;
    }();
    (void)hooked;
    LiveClients().push_back(this);
}

NetworkClient::~NetworkClient() {
    // Off the list first, so that neither the frame system nor the reset hook can reach a client
    // that is being torn down. The backends refer back to this client and are freed while its
    // other members still exist.
    std::erase(LiveClients(), this);
    backend_.reset();
    retiredBackend_.reset();
}

NetworkClient& NetworkClient::Default() {
    static NetworkClient client(ClientSettings::FromEnvironment());
    return client;
}

void NetworkClient::SetSettings(ClientSettings settings) {
    settings_ = std::move(settings);
    SetSendRate(settings_.sendRate);
    SetSerializationRate(settings_.serializationRate);
}

void NetworkClient::SetSendRate(int perSecond) {
    // A rate of 0 becomes 1 and a rate of 100 becomes 60; the clamped value is the one kept in
    // settings_.
    int clamped = std::clamp(perSecond, 1, 60);
    if (clamped != perSecond)
        engine::LogWarning("Network: send rate " + std::to_string(perSecond) + " clamped to 1..60");
    settings_.sendRate = clamped;
}

void NetworkClient::SetSerializationRate(int perSecond) {
    int clamped = std::clamp(perSecond, 1, 60);
    if (clamped != perSecond)
        engine::LogWarning("Network: serialization rate " + std::to_string(perSecond) + " clamped to 1..60");
    settings_.serializationRate = clamped;
}

// Drops everything tied to the old world without telling the game: no OnDisconnected is sent, and
// the registered targets are cleared as well. The settings stay, and so does the event callback
// counter, so an id from before the reset does not match a callback added later.
void NetworkClient::ResetForNewWorld() {
    backend_.reset();
    retiredBackend_.reset();
    nextStreamTick_ = nextSendTick_ = 0;
    pendingSpawns_.Clear();
    room_.reset();
    objects_ = std::make_unique<NetworkObjects>(*this);
    queue_->Clear();
    queue_->SetUserRunning(true);
    offline_ = false;
    state_ = ClientState::Disconnected;
    region_.clear();
    stats_ = Stats{};
    localPlayer_ = std::make_unique<NetworkPlayer>(*this, 0, "", true);
    callbacks_.Clear();
    eventListeners_.Clear();
    eventCallbacks_.clear();
}

// ---- connection -----------------------------------------------------------------------

bool NetworkClient::IsConnected() const {
    return state_ != ClientState::Disconnected && state_ != ClientState::ConnectingToMaster &&
           state_ != ClientState::Disconnecting;
}

// Narrower than IsConnected: Joining and Leaving count as connected but not as ready, because a
// request is still waiting for its answer.
bool NetworkClient::IsConnectedAndReady() const {
    return state_ == ClientState::ConnectedToMaster || state_ == ClientState::JoinedLobby ||
           state_ == ClientState::Joined;
}

// True means only that an attempt has begun. Its outcome arrives later through the callbacks,
// while Service polls the session.
bool NetworkClient::ConnectUsingSettings() {
    if (offline_) {
        engine::LogError("ConnectUsingSettings: the client is in offline mode");
        return false;
    }
    if (state_ != ClientState::Disconnected) {
        engine::LogWarning("ConnectUsingSettings: already " + std::string(ClientStateName(state_)));
        return false;
    }
    auto session = std::make_unique<OnlineSession>(*this);
    // The reference is taken before the pointer moves into backend_. Both backend_ and state_ are
    // set before Start, so that whatever Start reports back finds a client that is already
    // connecting.
    OnlineSession& s = *session;
    backend_ = std::move(session);
    state_ = ClientState::ConnectingToMaster;
    s.Start(settings_.servers, settings_.connectTimeoutSeconds);
    return true;
}

void NetworkClient::Disconnect() {
    if (state_ == ClientState::Disconnected || state_ == ClientState::Disconnecting) return;
    // The room goes at once in either mode. Offline the whole disconnection then finishes inside
    // this call, OnDisconnected included; online the state stays Disconnecting until Service sees
    // the backend's Ended() give a cause.
    ClearRoom();
    if (offline_ || !backend_) {
        EnterDisconnected(DisconnectCause::DisconnectByClientLogic);
        return;
    }
    state_ = ClientState::Disconnecting;
    backend_->Disconnect();
}

void NetworkClient::SetOfflineMode(bool on) {
    if (on == offline_) return;
    if (!on) {
        // Offline, Disconnect goes straight to EnterDisconnected, which is what sets offline_ back
        // to false.
        Disconnect();
        return;
    }
    if (state_ != ClientState::Disconnected) {
        engine::LogError("SetOfflineMode: cannot go offline while " + std::string(ClientStateName(state_)) +
                         "; disconnect first");
        return;
    }
    offline_ = true;
    backend_ = std::make_unique<OfflineRoom>(*this);
    // Set before the Hello is sent, because offline answers are applied at once and may already
    // have moved the state on when Send returns.
    state_ = ClientState::ConnectingToMaster;
    Send(Hello{});
}

void NetworkClient::EnterDisconnected(DisconnectCause cause) {
    ClearRoom();
    // Freed at the next poll: this may run inside the backend's own call (offline).
    retiredBackend_ = std::move(backend_);
    // Messages held from this connection must not be applied to the next one.
    queue_->Clear();
    offline_ = false;
    state_ = ClientState::Disconnected;
    region_.clear();
    engine::Log("Network: disconnected (" + std::string(DisconnectCauseName(cause)) + ")");
    // Last, when the state is Disconnected and the backend has been put aside, so a handler may
    // call ConnectUsingSettings right here.
    NotifyAll([cause](NetworkCallbacks& t) { t.OnDisconnected(cause); });
}

int NetworkClient::GetPing() const { return backend_ ? backend_->PingMs() : 0; }

// ---- players --------------------------------------------------------------------------

void NetworkClient::SetNickName(std::string nickName) {
    if (nickName.size() > kMaxNicknameLength) {
        engine::LogWarning("SetNickName: cut to " + std::to_string(kMaxNicknameLength) + " bytes");
        nickName.resize(kMaxNicknameLength);
    }
    // Compared after the cut, so a long name that shortens to the present one sends nothing.
    if (nickName == localPlayer_->NickName()) return;
    localPlayer_->SetNickNameFromNetwork(nickName);
    if (InRoom()) Send(SetNickname{std::move(nickName)});
}

bool NetworkClient::IsMasterClient() const {
    // Offline this holds even before a room exists. Online it takes the Joined state as well as a
    // matching actor number, so it is false while joining or leaving.
    if (offline_) return true;
    return room_ && state_ == ClientState::Joined && room_->MasterClientId() == localPlayer_->ActorNumber();
}

NetworkPlayer* NetworkClient::MasterClient() const {
    if (room_) return room_->GetPlayer(room_->MasterClientId());
    return nullptr;
}

NetworkPlayer* NetworkClient::GetPlayer(std::int32_t actor) const { return room_ ? room_->GetPlayer(actor) : nullptr; }

std::vector<NetworkPlayer*> NetworkClient::PlayerList() const {
    return room_ ? room_->Players() : std::vector<NetworkPlayer*>{};
}

std::vector<NetworkPlayer*> NetworkClient::PlayerListOthers() const {
    auto all = PlayerList();
    std::erase_if(all, [](NetworkPlayer* p) { return p->IsLocal(); });
    return all;
}

bool NetworkClient::SetLocalPlayerProperties(const Dictionary& changes) {
    // Encode serves as the size check: an empty result means a cap was broken, and the bytes are
    // otherwise thrown away. Checking first keeps the local copy unchanged when the server could
    // not be told.
    if (Encode(SetPlayerProperties{changes}).empty()) {
        engine::LogError("SetCustomProperties: the properties break a size cap; nothing was set");
        return false;
    }
    localPlayer_->MergeProperties(changes);
    // Online the server keeps them from the welcome on and publishes them on joining;
    // before the welcome they travel with it (see ClientReceiver).
    bool welcomed = state_ != ClientState::Disconnected && state_ != ClientState::ConnectingToMaster &&
                    state_ != ClientState::Disconnecting;
    // Offline they are sent only inside a room. Online any state from ConnectedToMaster through
    // Leaving will do, for example while a join is still under way.
    if (offline_ ? InRoom() : welcomed) Send(SetPlayerProperties{changes});
    return true;
}

// ---- matchmaking ----------------------------------------------------------------------

bool NetworkClient::RequireReady(std::string_view what) const {
    // Also stops overlapping joins: StartJoin sets Joining, so a second CreateRoom made before the
    // first is answered gets a warning and false.
    if (state_ == ClientState::ConnectedToMaster || state_ == ClientState::JoinedLobby) return true;
    engine::LogWarning(std::string(what) + ": not possible while " + std::string(ClientStateName(state_)));
    return false;
}

bool NetworkClient::RequireRoom(std::string_view what) const {
    if (InRoom()) return true;
    engine::LogWarning(std::string(what) + ": only in a room (client is " + std::string(ClientStateName(state_)) + ")");
    return false;
}

bool NetworkClient::JoinLobby() {
    if (state_ == ClientState::JoinedLobby) return true;
    if (!RequireReady("JoinLobby")) return false;
    // Only asks: state_ is left as it is here, unlike in StartJoin.
    Send(net::JoinLobby{});
    return true;
}

bool NetworkClient::LeaveLobby() {
    if (state_ != ClientState::JoinedLobby) return false;
    Send(net::LeaveLobby{});
    return true;
}

void NetworkClient::StartJoin(const Message& request) {
    // Noted before state_ is overwritten, since Joining no longer tells whether the client was in
    // the lobby. Joining is in turn set before the send, because an offline answer can arrive
    // inside Send and its new state would otherwise be overwritten.
    lobbyBeforeJoin_ = state_ == ClientState::JoinedLobby;
    state_ = ClientState::Joining;
    Send(request);
}

namespace {
// The length is counted in bytes, not characters. An empty name passes only where the caller
// allows it: CreateRoom offline, and JoinRandomOrCreateRoom.
bool ValidRoomName(std::string_view what, const std::string& name, bool allowEmpty) {
    if ((name.empty() && !allowEmpty) || name.size() > kMaxRoomNameLength) {
        engine::LogError(std::string(what) + ": room name must be 1.." + std::to_string(kMaxRoomNameLength) + " bytes");
        return false;
    }
    return true;
}
}  // namespace

bool NetworkClient::CreateRoom(std::string roomName, const RoomOptions& options) {
    if (!RequireReady("CreateRoom") || !ValidRoomName("CreateRoom", roomName, offline_)) return false;
    StartJoin(net::CreateRoom{std::move(roomName), options});
    return true;
}

bool NetworkClient::JoinRoom(std::string roomName) {
    if (!RequireReady("JoinRoom") || !ValidRoomName("JoinRoom", roomName, false)) return false;
    StartJoin(net::JoinRoom{std::move(roomName)});
    return true;
}

bool NetworkClient::JoinOrCreateRoom(std::string roomName, const RoomOptions& options) {
    if (!RequireReady("JoinOrCreateRoom") || !ValidRoomName("JoinOrCreateRoom", roomName, false)) return false;
    StartJoin(net::JoinOrCreateRoom{std::move(roomName), options});
    return true;
}

bool NetworkClient::JoinRandomRoom(std::uint8_t expectedMaxPlayers) {
    if (!RequireReady("JoinRandomRoom")) return false;
    // The same message serves both random joins. False means that no room is created when none
    // fits, so the name and the options stay empty.
    StartJoin(net::JoinRandomRoom{expectedMaxPlayers, false, "", RoomOptions{}});
    return true;
}

bool NetworkClient::JoinRandomOrCreateRoom(std::uint8_t expectedMaxPlayers, std::string roomName,
                                           const RoomOptions& options) {
    if (!RequireReady("JoinRandomOrCreateRoom") || !ValidRoomName("JoinRandomOrCreateRoom", roomName, true))
        return false;
    StartJoin(net::JoinRandomRoom{expectedMaxPlayers, true, std::move(roomName), options});
    return true;
}

bool NetworkClient::LeaveRoom() {
    if (!RequireRoom("LeaveRoom")) return false;
    // The room's objects disappear locally without waiting for an answer. The state is set before
    // the message goes out, for the same reason as in StartJoin.
    ClearRoom();
    state_ = ClientState::Leaving;
    Send(net::LeaveRoom{});
    return true;
}

void NetworkClient::ClearRoom() {
    // Before the early return, so pending spawns are dropped even when no room is left.
    pendingSpawns_.Clear();
    if (!room_) return;
    // Objects go while the room and the local actor number are still in place, so code that runs
    // during the removal can read both.
    objects_->RemoveAll();
    room_.reset();
    localPlayer_->SetActorNumber(0);
}

bool NetworkClient::CloseConnection(NetworkPlayer& player) {
    if (!RequireRoom("CloseConnection")) return false;
    if (offline_ || !IsMasterClient() || player.IsLocal()) {
        engine::LogWarning("CloseConnection: only the master can close another player's connection, online");
        return false;
    }
    Send(KickPlayer{player.ActorNumber()});
    return true;
}

void NetworkClient::SetRoomFlags(bool isOpen, bool isVisible) {
    if (!RequireRoom("Room open / visible")) return;
    if (!IsMasterClient()) {
        engine::LogWarning("Room open / visible: only the master can change them");
        return;
    }
    // Compared before ApplyState overwrites the old values. Closing a visible room that stays
    // visible thus sends a single SetRoomOpen and no SetRoomVisible.
    bool openChanged = isOpen != room_->IsOpen();
    bool visibleChanged = isVisible != room_->IsVisible();
    room_->ApplyState(isOpen, isVisible);
    if (openChanged) Send(SetRoomOpen{isOpen});
    if (visibleChanged) Send(SetRoomVisible{isVisible});
}

// ---- network objects ------------------------------------------------------------------

engine::GameObject* NetworkClient::Instantiate(std::string_view templateName, engine::Vector3 position,
                                               engine::Quaternion rotation, std::uint8_t group, ValueArray data) {
    return Spawn(templateName, position, rotation, group, std::move(data), false);
}

engine::GameObject* NetworkClient::InstantiateRoomObject(std::string_view templateName, engine::Vector3 position,
                                                         engine::Quaternion rotation, std::uint8_t group,
                                                         ValueArray data) {
    return Spawn(templateName, position, rotation, group, std::move(data), true);
}

// Builds the object locally and returns it without waiting for the server. Null means that a check
// failed before anything was built. If the server refuses later, OnSpawnRefused reports it and the
// object stays.
engine::GameObject* NetworkClient::Spawn(std::string_view templateName, engine::Vector3 position,
                                         engine::Quaternion rotation, std::uint8_t group, ValueArray data,
                                         bool roomObject) {
    std::string what = "Instantiate(\"" + std::string(templateName) + "\")";
    if (!RequireRoom(what)) return nullptr;
    if (roomObject && !IsMasterClient()) {
        engine::LogError(what + ": only the master spawns room objects");
        return nullptr;
    }
    if (templateName.empty() || templateName.size() > kMaxNameLength || !objects_->Handler().CanSpawn(templateName)) {
        engine::LogError(what + ": no such template");
        return nullptr;
    }
    if (!position.IsFinite() || !rotation.IsFinite()) {
        engine::LogError(what + ": position or rotation not finite");
        return nullptr;
    }
    // The view id is a stand-by that lets the message be size-checked before the object exists;
    // the ids the build hands out replace it further down.
    net::Instantiate message{std::string(templateName), position,  rotation.Normalized(), {MakeViewId(1, 1)}, group,
                             std::move(data),           roomObject};
    if (Encode(message).empty()) {
        engine::LogError(what + ": the spawn data breaks a size cap");
        return nullptr;
    }
    NetworkSpawn spawn;
    spawn.templateName = message.templateName;
    spawn.position = position;
    spawn.rotation = message.rotation;
    spawn.group = group;
    spawn.data = message.data;
    spawn.creatorActor = localPlayer_->ActorNumber();
    // Owner 0 marks a room object, which Destroy leaves to the master. The creator is recorded in
    // both cases.
    spawn.ownerActor = roomObject ? 0 : spawn.creatorActor;
    spawn.isLocal = true;
    // The message needs the view ids that building the object hands out, so it is made
    // after the build; what the new object sends meanwhile follows it on the wire.
    HoldOutgoing();
    const NetworkObjects::Entry& entry = objects_->Spawn(std::move(spawn));
    // Without a usable number of view ids the others cannot be told about the object. The batch is
    // still released, without a spawn message in front, so that what was held meanwhile is sent
    // and later sends are not parked for good.
    if (entry.spawn.viewIds.empty() || entry.spawn.viewIds.size() > kMaxViewsPerObject) {
        engine::LogError(what + ": " + std::to_string(entry.spawn.viewIds.size()) + " view ids (1.." +
                         std::to_string(kMaxViewsPerObject) + " allowed); it stays local");
        ReleaseOutgoing(nullptr);
        return entry.object.Get();
    }
    // Remembered under the first view id, and only online, where a server can refuse the spawn.
    message.viewIds = entry.spawn.viewIds;
    if (backend_ && backend_->IsOnline())
        pendingSpawns_.Add(message.viewIds.front(), message.templateName, engine::Time::RealTimeExact());
    const Message spawnMessage = std::move(message);
    ReleaseOutgoing(&spawnMessage);
    return entry.object.Get();
}

void NetworkClient::OnSpawnRefused(const OperationFailed& refusal) {
    // An answer takes the send tick and a round trip; the margin keeps a slow one in, and
    // is short enough that a spawn made a while before counts as accepted.
    constexpr double kAnswerMarginSeconds = 1;
    // At 30 sends per second and a ping of 100 ms this is 0.033 + 0.3 + 1, about 1.33 seconds.
    const double window = 1.0 / settings_.sendRate + 3.0 * GetPing() / 1000.0 + kAnswerMarginSeconds;
    SpawnRefusal out;
    out.code = refusal.code;
    out.detail = refusal.message;
    if (auto spawn = pendingSpawns_.Refused(refusal.message, engine::Time::RealTimeExact(), window)) {
        out.templateName = spawn->templateName;
        out.viewId = spawn->viewId;
    } else {
        // No pending spawn matched, so viewId stays 0 and only a template name found in the
        // refusal's text can be given.
        out.templateName = std::string(PendingSpawns::NamedTemplate(refusal.message));
    }
    engine::LogWarning("Network: the server refused the spawn of " +
                       (out.templateName.empty() ? std::string("an object") : "\"" + out.templateName + "\"") +
                       (out.viewId ? " (view " + std::to_string(out.viewId) + ")" : std::string()) + ": " +
                       std::string(ErrorCodeName(out.code)) + (out.detail.empty() ? "" : " (" + out.detail + ")") +
                       "; it exists on this device only");
    NotifyAll([&](NetworkCallbacks& t) { t.OnInstantiateFailed(out); });
}

bool NetworkClient::Destroy(NetworkView& view) {
    if (!RequireRoom("Destroy")) return false;
    const NetworkObjects::Entry* entry = objects_->Find(view.ViewID());
    if (!entry) {
        engine::LogError("Destroy: view " + std::to_string(view.ViewID()) + " is not a network-spawned object");
        return false;
    }
    // A room object is the master's to remove, any other object its owner's. Being master gives no
    // right here to another player's object; DestroyPlayerObjects is the call for that.
    bool allowed =
        entry->spawn.ownerActor == 0 ? IsMasterClient() : entry->spawn.ownerActor == localPlayer_->ActorNumber();
    if (!allowed) {
        engine::LogWarning("Destroy: view " + std::to_string(view.ViewID()) + " is not ours to remove");
        return false;
    }
    // The first view id stands for the whole object, even when the view passed in is a different
    // one on it. It is copied because entry must not be read after Remove.
    std::int32_t id = entry->spawn.viewIds.front();
    objects_->Remove(id);
    Send(net::Destroy{id});
    return true;
}

bool NetworkClient::Destroy(engine::GameObject* object) {
    if (!object) return false;
    if (!RequireRoom("Destroy")) return false;
    // Looked up by the root of the hierarchy, so passing a child removes the whole spawned object
    // it belongs to.
    const NetworkObjects::Entry* entry = objects_->FindByObject(&object->transform().root().gameObject());
    if (!entry) {
        if (NetworkView* view = object->GetComponent<NetworkView>()) return Destroy(*view);
        engine::LogError("Destroy: \"" + object->name() + "\" is not a network-spawned object");
        return false;
    }
    bool allowed =
        entry->spawn.ownerActor == 0 ? IsMasterClient() : entry->spawn.ownerActor == localPlayer_->ActorNumber();
    if (!allowed) {
        engine::LogWarning("Destroy: \"" + object->name() + "\" is not ours to remove");
        return false;
    }
    std::int32_t id = entry->spawn.viewIds.front();
    objects_->Remove(id);
    Send(net::Destroy{id});
    return true;
}

bool NetworkClient::DestroyPlayerObjects(std::int32_t actor) {
    if (!RequireRoom("DestroyPlayerObjects")) return false;
    // A player may clear their own objects; clearing anyone else's takes the master.
    if (actor != localPlayer_->ActorNumber() && !IsMasterClient()) {
        engine::LogWarning("DestroyPlayerObjects: only the master removes another player's objects");
        return false;
    }
    objects_->RemoveOwnedBy(actor);
    Send(net::DestroyPlayerObjects{actor});
    return true;
}

bool NetworkClient::DestroyAll() {
    if (!RequireRoom("DestroyAll")) return false;
    if (!IsMasterClient()) {
        engine::LogWarning("DestroyAll: master only");
        return false;
    }
    // The ids are collected before RemoveAll empties the registry. With three players and two room
    // objects, five messages follow: one for each player and one for each room object.
    std::vector<std::int32_t> roomObjects;
    for (const NetworkObjects::Entry* e : objects_->Entries())
        if (e->spawn.ownerActor == 0) roomObjects.push_back(e->spawn.viewIds.front());
    objects_->RemoveAll();
    for (NetworkPlayer* p : PlayerList()) Send(net::DestroyPlayerObjects{p->ActorNumber()});
    for (std::int32_t id : roomObjects) Send(net::Destroy{id});
    return true;
}

NetworkView* NetworkClient::GetView(std::int32_t viewId) const { return objects_->FindView(viewId); }

void NetworkClient::SetSpawnHandler(std::unique_ptr<SpawnHandler> handler) { objects_->SetHandler(std::move(handler)); }

// ---- calls and events -----------------------------------------------------------------

bool NetworkClient::RPC(NetworkView& view, std::string_view method, RpcTarget target, ValueArray args) {
    std::string what = "RPC \"" + std::string(method) + "\"";
    if (!RequireRoom(what)) return false;
    // Comparing the pointer, not just the id, also turns away an old view whose id now belongs to
    // another one.
    if (objects_->FindView(view.ViewID()) != &view) {
        engine::LogError(what + ": view " + std::to_string(view.ViewID()) + " is not registered with this client");
        return false;
    }
    if (method.empty() || method.size() > kMaxNameLength) {
        engine::LogError(what + ": bad method name");
        return false;
    }
    Rpc message{view.ViewID(), std::string(method), 0, target, std::move(args)};
    if (Encode(message).empty()) {
        engine::LogError(what + ": the arguments break a size cap; not sent");
        return false;
    }
    // Sent before the local run, so that the calls its handlers make follow it.
    Send(message);
    // Only the All target runs the call here. The result is true even if no component handles it,
    // which merely logs a warning.
    if (target == RpcTarget::All) RunRpcLocally(view, message.method, message.args);
    return true;
}

void NetworkClient::RunRpcLocally(NetworkView& view, std::string_view method, const ValueArray& args) {
    // The handlers see the local player as the sender.
    NetworkMessageInfo info{localPlayer_->ActorNumber(), localPlayer_.get(), &view, this};
    RpcArgs rpcArgs(args, this);
    if (view.DispatchRpc(method, rpcArgs, info) == 0)
        engine::LogWarning("RPC \"" + std::string(method) + "\": no component of \"" + view.gameObject().name() +
                           "\" handles it");
}

bool NetworkClient::RaiseEvent(std::uint8_t code, Value content, const RaiseEventOptions& options, bool reliable) {
    std::string what = "RaiseEvent(" + std::to_string(code) + ")";
    if (!RequireRoom(what)) return false;
    if (code > kMaxEventCode) {
        engine::LogError(what + ": codes are 0.." + std::to_string(kMaxEventCode));
        return false;
    }
    // Nothing is delivered to local listeners from here, whatever the receivers option says.
    net::RaiseEvent message{code, std::move(content), options.receivers, reliable};
    if (Encode(message).empty()) {
        engine::LogError(what + ": the content breaks a size cap; not sent");
        return false;
    }
    Send(message);
    return true;
}

void NetworkClient::DeliverEvent(const NetworkEvent& event) {
    eventListeners_.ForEach([&](NetworkEventListener& l) { l.OnEvent(event); });
    // The copy shares ownership of the functions, so one that removes itself stays alive while it
    // runs. The id is looked up again before each call, so a callback removed by an earlier one is
    // skipped, and one added meanwhile waits for the next event.
    auto callbacks = eventCallbacks_;
    for (auto& entry : callbacks) {
        const auto id = entry.first;
        if (std::any_of(eventCallbacks_.begin(), eventCallbacks_.end(), [&](const auto& e) { return e.first == id; }))
            (*entry.second)(event);
    }
}

int NetworkClient::AddEventCallback(std::function<void(const NetworkEvent&)> fn) {
    int id = nextEventCallbackId_++;
    eventCallbacks_.emplace_back(id, std::make_shared<std::function<void(const NetworkEvent&)>>(std::move(fn)));
    return id;
}

void NetworkClient::RemoveEventCallback(int id) {
    std::erase_if(eventCallbacks_, [id](const auto& e) { return e.first == id; });
}

void NetworkClient::SendAllOutgoingCommands() {
    // A flush asked for while messages are held would overtake them, so it is noted on the batch
    // and carried out after they are sent.
    if (!held_.empty()) {
        held_.back().flush = true;
        return;
    }
    if (backend_) backend_->Flush();
}

void NetworkClient::Send(const Message& message) {
    // Every outgoing message passes here, so an open batch catches also what a component sends
    // from deep inside a spawn. With no batch and no backend the message is dropped without a
    // word.
    if (!held_.empty()) {
        held_.back().messages.push_back(message);
        return;
    }
    if (backend_) backend_->Send(message);
}

// Batches stack, since building one object may spawn another. Each call needs its ReleaseOutgoing,
// or everything sent later stays parked.
void NetworkClient::HoldOutgoing() { held_.emplace_back(); }

void NetworkClient::ReleaseOutgoing(const Message* first) {
    if (held_.empty()) return;
    // Popped before anything is sent again, so that Send reaches the outer batch or the backend
    // instead of this one. If building A spawns B, B's message lands in A's batch, and the wire
    // carries A, then B, then what A sent afterwards.
    HeldOutgoing released = std::move(held_.back());
    held_.pop_back();
    if (first) Send(*first);
    for (const Message& m : released.messages) Send(m);
    if (released.flush) SendAllOutgoingCommands();
}

// ---- incoming, scenes and the queue ---------------------------------------------------

void NetworkClient::Receive(Message message) {
    // Offline answers run at once, like everything offline; information-only messages
    // never wait.
    bool informational = std::holds_alternative<Stats>(message) || std::holds_alternative<Pong>(message);
    // A message must also wait when the queue runs but older ones are still held, or it would be
    // applied ahead of them.
    if (offline_ || informational || (queue_->IsRunning() && !queue_->HasHeld())) {
        Apply(message);
        return;
    }
    // When the queue is full the message is lost; Hold logs that, and nothing is reported to the
    // caller.
    queue_->Hold(std::move(message));
}

void NetworkClient::Apply(const Message& message) { receiver_->Apply(message); }

void NetworkClient::LoadLevel(std::string_view sceneName) {
    if (!engine::SceneManager::HasScene(sceneName)) {
        engine::LogError("LoadLevel: no scene named \"" + std::string(sceneName) + "\"");
        return;
    }
    // Only an online master in a room with scene syncing on tells the others. Everyone else who
    // calls this loads the scene on their own device alone.
    if (InRoom() && !offline_ && IsMasterClient() && AutomaticallySyncScene()) Send(LoadScene{std::string(sceneName)});
    StartNetworkSceneLoad(std::string(sceneName));
}

void NetworkClient::StartNetworkSceneLoad(const std::string& sceneName) {
    // From here on the queue counts as paused, so incoming messages are held until Service sees
    // the load finished and ends it.
    queue_->BeginSceneLoad(engine::SceneManager::LoadSceneAsync(sceneName, engine::LoadSceneMode::Single), sceneName);
}

float NetworkClient::LevelLoadingProgress() const { return queue_->SceneLoadProgress(); }

bool NetworkClient::IsMessageQueueRunning() const { return queue_->IsRunning(); }

void NetworkClient::SetIsMessageQueueRunning(bool running) { queue_->SetUserRunning(running); }

// ---- main loop ------------------------------------------------------------------------

void NetworkClient::Service() {
    retiredBackend_.reset();
    if (backend_) {
        backend_->Service();
        // Tested again because handlers run by the backend's Service can end the connection, and
        // EnterDisconnected then moves backend_ away.
        if (backend_) {
            if (auto cause = backend_->Ended()) EnterDisconnected(*cause);
        }
    }
    // A scene load that finished last frame has had its scene-loaded handlers run.
    if (queue_->SceneLoadFinished()) queue_->EndSceneLoad();
    while (queue_->IsRunning() && queue_->HasHeld()) Apply(queue_->PopHeld());

    // Offline there are no streams to write and nothing to flush.
    if (!backend_ || !backend_->IsOnline()) return;
    double now = engine::Time::RealTimeExact();
    if (now >= nextStreamTick_) {
        // Counted from now, not from the missed time, so a long frame costs ticks but causes no
        // burst. At 10 per second a tick at 5.00 is next due at 5.10; if the frame comes at 5.37
        // there is one tick and the next is due at 5.47.
        nextStreamTick_ = now + 1.0 / settings_.serializationRate;
        StreamTick();
    }
    // After the stream tick, so that fresh streams leave in the same frame when both are due.
    if (now >= nextSendTick_) {
        nextSendTick_ = now + 1.0 / settings_.sendRate;
        backend_->Flush();
    }
}

void NetworkClient::StreamTick() {
    // With fewer than two players nobody would receive the streams.
    if (!InRoom() || room_->PlayerCount() < 2) return;
    for (NetworkView* view : objects_->Views()) {
        // Only the views this client controls are written, and an inactive object sends nothing
        // until it is active again.
        if (!view->IsMine() || !view->gameObject().activeInHierarchy()) continue;
        NetworkStream stream;
        view->Serialize(stream);
        // A view that wrote no values costs no message.
        if (stream.Count() == 0) continue;
        Stream message{view->ViewID(), stream.TakeValues()};
        // Only this view is skipped; the remaining ones still send theirs.
        if (Encode(message).empty()) {
            engine::LogWarning("Network: the stream of view " + std::to_string(view->ViewID()) +
                               " breaks a size cap; not sent");
            continue;
        }
        Send(message);
    }
}

}  // namespace net

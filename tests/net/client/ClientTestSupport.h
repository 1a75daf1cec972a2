#pragma once
// Components and helpers shared by the client's offline and online tests.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Templates.h"
#include "net/client/NetworkBehaviour.h"
#include "net/client/NetworkClient.h"
#include "net/client/NetworkPlayer.h"
#include "net/client/NetworkStream.h"
#include "net/client/NetworkView.h"

namespace nettest {

// Writes down every notification, event and call it gets, in order, and can act from
// inside any of them (onNote).
class Probe : public net::NetworkBehaviourCallbacks, public net::NetworkEventListener {
public:
    std::vector<std::string> log;
    std::vector<net::NetworkEvent> events;
    std::vector<std::int32_t> rpcSenders;
    std::function<void(Probe&, const std::string&)> onNote;

    void Awake() override {
        RegisterRpc<>("RPC_Ping", [this](const net::NetworkMessageInfo& info) {
            rpcSenders.push_back(info.senderActor);
            Note("RPC_Ping");
        });
        RegisterRpc<std::int32_t>("RPC_Count", [this](std::int32_t n) { Note("RPC_Count " + std::to_string(n)); });
        RegisterRpc<net::NetworkPlayer*, bool>("RPC_PlayerGetHit", [this](net::NetworkPlayer* hit, bool isAI) {
            Note("RPC_PlayerGetHit " + std::to_string(hit->ActorNumber()) + (isAI ? " ai" : " human"));
        });
    }

    void OnConnected() override { Note("Connected"); }
    void OnConnectedToMaster() override { Note("ConnectedToMaster"); }
    void OnDisconnected(net::DisconnectCause cause) override {
        Note("Disconnected " + std::string(net::DisconnectCauseName(cause)));
    }
    void OnJoinedLobby() override { Note("JoinedLobby"); }
    void OnCreatedRoom() override { Note("CreatedRoom"); }
    void OnCreateRoomFailed(int code, const std::string&) override { Note("CreateRoomFailed " + std::to_string(code)); }
    void OnJoinedRoom() override { Note("JoinedRoom"); }
    void OnJoinRoomFailed(int code, const std::string&) override { Note("JoinRoomFailed " + std::to_string(code)); }
    void OnJoinRandomFailed(int code, const std::string&) override { Note("JoinRandomFailed " + std::to_string(code)); }
    void OnLeftRoom() override { Note("LeftRoom"); }
    void OnPlayerEnteredRoom(net::NetworkPlayer& p) override { Note("PlayerEntered " + p.NickName()); }
    void OnPlayerLeftRoom(net::NetworkPlayer& p) override { Note("PlayerLeft " + p.NickName()); }
    void OnMasterClientSwitched(net::NetworkPlayer& p) override { Note("MasterSwitched " + p.NickName()); }
    void OnPlayerPropertiesUpdate(net::NetworkPlayer& p, const net::Dictionary& changed) override {
        Note("Properties " + p.NickName() + " " + std::to_string(changed.Size()));
    }
    void OnInstantiateFailed(const net::SpawnRefusal& r) override {
        Note("SpawnRefused " + r.templateName + " " + std::to_string(r.viewId) + " " +
             std::string(net::ErrorCodeName(r.code)));
    }
    void OnEvent(const net::NetworkEvent& e) override {
        events.push_back(e);
        Note("Event " + std::to_string(e.code));
    }

    int Count(const std::string& entry) const { return static_cast<int>(std::count(log.begin(), log.end(), entry)); }
    bool Has(const std::string& entry) const { return Count(entry) > 0; }
    void Note(std::string s) {
        log.push_back(s);
        if (onNote) onNote(*this, s);
    }
};

// On a spawned object: what it could read of its spawn, and when.
class SpawnProbe : public net::NetworkBehaviour, public net::NetworkObserved {
public:
    net::ValueArray dataInAwake;
    std::int32_t viewIdInAwake = 0;
    int instantiateCalls = 0;
    std::int32_t spawnSender = 0;
    bool startedBeforeInstantiate = false;
    float streamed = 0;  // the owner's value, written into the copies
    int streamReads = 0;

    void Awake() override {
        if (auto* view = networkView()) {
            dataInAwake = view->InstantiationData();
            viewIdInAwake = view->ViewID();
        }
        RegisterRpc<>("RPC_Ping", [this] { ++pings; });
    }
    void Start() override { started = true; }
    void OnNetworkInstantiate(const net::NetworkMessageInfo& info) override {
        ++instantiateCalls;
        spawnSender = info.senderActor;
        startedBeforeInstantiate = started;
    }
    void OnSerializeView(net::NetworkStream& stream, bool isWriting) override {
        if (isWriting) {
            stream.SendNext(streamed);
        } else {
            float v = 0;
            if (stream.ReceiveNext(v)) streamed = v;
            ++streamReads;
        }
    }
    int pings = 0;
    bool started = false;
};

inline void RegisterTestTemplates() {
    engine::Templates::Register("Projectile", [](engine::GameObject& root) {
        root.AddComponent<net::NetworkView>();
        root.AddComponent<SpawnProbe>();
    });
    // Registered, but not one that may come over the network.
    engine::Templates::Register("Arena", [](engine::GameObject& root) { root.AddComponent<net::NetworkView>(); });
}

// A scene object with a fixed view id, on the given client, with a Probe.
inline Probe* MakeSceneView(net::NetworkClient& client, std::int32_t viewId, const std::string& name = "Manager") {
    engine::GameObject* go = engine::GameObject::Create(name);
    auto* view = go->AddComponent<net::NetworkView>();
    view->SetClient(client);
    view->SetViewID(viewId);
    return go->AddComponent<Probe>();
}

}  // namespace nettest

#pragma once
// The match manager on the device's client against the real room service on a loopback
// port, in one process: other players are bare clients (OnlinePeer) that speak the match
// protocol where a test needs it. The service, the clients and the frame loop are pumped
// from the test's thread.
#include <algorithm>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "MultiplayerManagerTestSupport.h"
#include "engine/core/Application.h"
#include "engine/ui/Text.h"
#include "game/match/protocol/MatchProtocol.h"
#include "net/client/SpawnHandler.h"
#include "net/server/RoomService.h"
#include "services/GameServices.h"
#include "tests/support/WaitFor.h"

namespace matchtest {

// Another player's client: notifications and the match manager's calls it heard, in order.
class OnlinePeer : public net::NetworkBehaviourCallbacks {
public:
    std::vector<std::string> log;
    void Awake() override {
        RegisterRpcHandler("RPC_StartLoadGame_Multiplayer",
                           [this](const net::RpcArgs&, const net::NetworkMessageInfo&) { log.push_back("StartLoad"); });
    }
    void OnConnectedToMaster() override { log.push_back("ConnectedToMaster"); }
    void OnJoinedRoom() override { log.push_back("JoinedRoom"); }
    void OnDisconnected(net::DisconnectCause cause) override {
        log.push_back("Disconnected " + std::string(net::DisconnectCauseName(cause)));
    }
    void OnPlayerEnteredRoom(net::NetworkPlayer&) override { log.push_back("PlayerEntered"); }
    void OnPlayerLeftRoom(net::NetworkPlayer&) override { log.push_back("PlayerLeft"); }
    bool Has(const std::string& entry) const { return std::find(log.begin(), log.end(), entry) != log.end(); }
};

// The other players keep no copies of spawned fighters: the world's fighters are the
// device's own.
class NoCopies : public net::SpawnHandler {
public:
    bool CanSpawn(std::string_view) const override { return true; }
    engine::GameObject* Spawn(const net::NetworkSpawn&) override { return nullptr; }
    void Despawn(const net::NetworkSpawn&, engine::GameObject*) override {}
};

class OnlineWorld : public FightWorld {
protected:
    void SetUp() override {
        FightWorld::SetUp();
        engine::Application::SetInternetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
        services::GameServices::InitializeAsync();
        StartService({});
        game::GlobalVariablesManager::SetCurrentGameState(game::GameState::Menu);
    }
    // A room service on a free loopback port, with the test's own limits on top of the
    // loopback ones; the device's client is pointed at it.
    void StartService(const std::function<void(net::server::ServiceSettings&)>& tune) {
        if (service) service->Stop(20);
        net::server::ServiceSettings settings;
        settings.port = 0;
        // Every client comes from loopback.
        settings.server.limits.connections.maxPerAddress = 0;
        settings.server.limits.rooms.maxRoomsPerAddress = 0;
        if (tune) tune(settings);
        service = std::make_unique<net::server::RoomService>(settings);
        ASSERT_TRUE(service->Start());
        net::ClientSettings own = net::NetworkClient::Default().Settings();
        own.servers = {{"", "127.0.0.1", service->Port()}};
        own.connectTimeoutSeconds = 2.0f;
        net::NetworkClient::Default().SetSettings(own);
    }
    void TearDown() override {
        peers.clear();
        if (net::NetworkClient::Default().IsConnected()) net::NetworkClient::Default().Disconnect();
        net::NetworkClient::Default().SetSettings(net::ClientSettings::FromEnvironment());
        if (service) service->Stop(20);
        FightWorld::TearDown();
    }

    struct Peer {
        std::unique_ptr<net::NetworkClient> client;
        OnlinePeer* probe = nullptr;
    };
    Peer& MakePeer(const std::string& nick) {
        net::ClientSettings s;
        s.servers = {{"", "127.0.0.1", service->Port()}};
        s.appId = game::match::kCloudAppId;
        s.appVersion = engine::Application::Version();
        s.connectTimeoutSeconds = 2.0f;
        Peer peer;
        peer.client = std::make_unique<net::NetworkClient>(s);
        peer.client->SetNickName(nick);
        peer.client->SetSpawnHandler(std::make_unique<NoCopies>());
        engine::GameObject* go = engine::GameObject::Create("Peer " + nick);
        engine::DontDestroyOnLoad(go);
        auto* view = go->AddComponent<net::NetworkView>();
        view->SetClient(*peer.client);
        view->SetViewID(game::match::kMatchManagerViewId);
        peer.probe = go->AddComponent<OnlinePeer>();
        peers.push_back(std::move(peer));
        return peers.back();
    }
    // Connected, on the master server.
    Peer& ConnectPeer(const std::string& nick) {
        Peer& p = MakePeer(nick);
        EXPECT_TRUE(p.client->ConnectUsingSettings());
        EXPECT_TRUE(Pump([&] { return p.probe->Has("ConnectedToMaster"); }));
        return p;
    }
    // Joins the open room of two (the manager's), as the game's matchmaking does.
    void JoinManagersRoom(Peer& p) {
        EXPECT_TRUE(p.client->JoinRandomRoom(game::match::kMaxPlayersInMatch));
        EXPECT_TRUE(Pump([&] { return p.client->InRoom(); }));
    }

    // Runs the service and the frame loop until done() (real milliseconds at most).
    bool Pump(const std::function<bool()>& done, int timeoutMs = 5000) {
        return testsupport::WaitFor(done, timeoutMs, [this] { service->RunOnce(0); });
    }
    // Game seconds of frames, the service pumped with each.
    void PumpSeconds(float seconds) {
        for (int i = 0, n = static_cast<int>(seconds * 60 + 0.5f); i < n; ++i) {
            service->RunOnce(0);
            engine::Runtime::Step();
        }
    }

    static std::string Label(const engine::Ref<engine::Text>& text) { return text ? text->text() : std::string(); }
    static bool Shown(const engine::Ref<engine::GameObject>& object) { return object && object->activeSelf(); }
    static net::NetworkClient& Own() { return Client(); }

    // The online attempt from the fight-mode menu up to the creator's lobby (it sparring).
    game::MultiplayerManager& CreatorInLobby() {
        game::MultiplayerManager& mm = CreateManager();
        mm.StartCoroutine(mm.Play_Online1v1());
        EXPECT_TRUE(
            Pump([&] { return mm.AreCombatSidesBound() && mm.Online.Coroutine_TimerSearchingForPlayers.IsRunning(); },
                 10000))
            << "the waiting lobby never came up";
        return mm;
    }

    std::unique_ptr<net::server::RoomService> service;
    std::deque<Peer> peers;  // references to its peers stay valid
    // Which of the online attempt's refusal popups are up.
    static std::vector<std::string> Refusals(game::MultiplayerManager& mm) {
        std::vector<std::string> up;
        if (Shown(mm.Menu.Screens.Popup_ErrorLobby)) up.push_back("NoInternet");
        if (Shown(mm.Menu.Screens.Popup_OnlineMode_NotAvailable)) up.push_back("NotAvailable");
        if (Shown(mm.Menu.Screens.Popup_OnlineMode_Error_NotLatestVersion)) up.push_back("NotLatest");
        return up;
    }
};

}  // namespace matchtest

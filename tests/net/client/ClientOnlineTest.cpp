// Two clients against the real room service on a loopback port, in one process and one
// engine world: each client owns its own scene view 100 and its copies of spawned objects.
// The service, the clients and the frame loop are pumped from this thread.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Templates.h"
#include "net/client/NetworkClient.h"
#include "net/server/RoomService.h"
#include "tests/net/client/ClientTestSupport.h"
#include "tests/support/WaitFor.h"

namespace {

using nettest::Probe;
using nettest::SpawnProbe;

// Each test starts with a running service and two clients that are not yet connected. Connect,
// JoinMatch and Meet bring them as far as the test needs, and the probes note every callback as
// text, so a test can compare a whole log and catch missing, extra or reordered callbacks at once.
class ClientOnlineTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Runtime::Reset();
        nettest::RegisterTestTemplates();
        net::server::ServiceSettings settings;
        // Port 0 lets the system pick a free port. MakeClient reads the real one from the service,
        // so the service has to be started before the clients are made.
        settings.port = 0;
        settings.server.region = "test-region";
        service = std::make_unique<net::server::RoomService>(settings);
        ASSERT_TRUE(service->Start());
        a = MakeClient("A");
        b = MakeClient("B");
        probeA = nettest::MakeSceneView(*a, 100, "ManagerA");
        probeB = nettest::MakeSceneView(*b, 100, "ManagerB");
    }
    void TearDown() override {
        // This also runs when SetUp stopped at its assertion, in which case both clients are still
        // null; reset accepts that. The clients go while the service and the engine world still
        // exist.
        a.reset();
        b.reset();
        if (service) service->Stop(20);
        engine::Runtime::Reset();
    }

    std::unique_ptr<net::NetworkClient> MakeClient(const std::string& nick) {
        net::ClientSettings s;
        s.servers = {{"", "127.0.0.1", service->Port()}};
        s.appId = "sauria-test";
        s.appVersion = "1.0";
        // Shorter than WaitFor's default of 3000 ms, so a failed attempt can report its cause
        // before the test gives up waiting.
        s.connectTimeoutSeconds = 2.0f;
        auto c = std::make_unique<net::NetworkClient>(s);
        c->SetNickName(nick);
        return c;
    }

    // Runs the service and the frame loop until done() or the time is up.
    bool WaitFor(const std::function<bool()>& done, int timeoutMs = 3000) {
        // Running out of time only returns false, so the caller has to assert on the result.
        return testsupport::WaitFor(done, timeoutMs, [&] { service->RunOnce(0); });
    }
    // Pumps a few rounds so that whatever is in flight arrives.
    void Settle(int rounds = 30) {
        // Needed before checks that something did not happen. WaitFor returns as soon as its
        // condition holds, when a surplus message could still be on its way.
        for (int i = 0; i < rounds; ++i) {
            service->RunOnce(1);
            engine::Runtime::Step();
        }
    }

    // The assertions leave only this helper, not the test that called it, and they need it to
    // return void.
    void Connect(net::NetworkClient& c, Probe& p) {
        ASSERT_TRUE(c.ConnectUsingSettings());
        ASSERT_TRUE(WaitFor([&] { return p.Has("ConnectedToMaster"); }));
        ASSERT_TRUE(c.JoinLobby());
        ASSERT_TRUE(WaitFor([&] { return p.Has("JoinedLobby"); }));
    }
    // The name counts only if a room has to be created: B asks with "Room of B" and still lands in
    // "Room of A". The wait looks through the whole log, so a second call on the same probe needs
    // the log cleared first, or the old "JoinedRoom" satisfies it at once.
    void JoinMatch(net::NetworkClient& c, Probe& p, const std::string& roomName) {
        net::RoomOptions two;
        two.maxPlayers = 2;
        ASSERT_TRUE(c.JoinRandomOrCreateRoom(2, roomName, two));
        ASSERT_TRUE(WaitFor([&] { return p.Has("JoinedRoom"); }));
    }
    // A creates, B joins; both see two players.
    void Meet() {
        // A has to be in its room before B asks for one; with no open room to find, B would create
        // its own and the two would never meet.
        Connect(*a, *probeA);
        JoinMatch(*a, *probeA, "Room of A");
        Connect(*b, *probeB);
        JoinMatch(*b, *probeB, "Room of B");
        ASSERT_TRUE(WaitFor([&] { return probeA->Has("PlayerEntered B"); }));
        // From here a test can compare the entire log without the connecting and joining notes.
        probeA->log.clear();
        probeB->log.clear();
    }

    std::unique_ptr<net::server::RoomService> service;
    std::unique_ptr<net::NetworkClient> a, b;
    // Not owned here: the probes are components of engine objects and must not be used once those
    // objects are gone.
    Probe* probeA = nullptr;
    Probe* probeB = nullptr;
};

TEST_F(ClientOnlineTest, ConnectsThroughTheLobbyIntoOneRoomWithTheCreatorAsMaster) {
    Connect(*a, *probeA);
    EXPECT_EQ(probeA->log, (std::vector<std::string>{"Connected", "ConnectedToMaster", "JoinedLobby"}));
    EXPECT_EQ(a->CloudRegion(), "test-region");
    EXPECT_TRUE(WaitFor([&] { return a->CountOfPlayers() >= 1; }));
    // Loopback: our own measured round trip, not ENet's opening guess of half a second.
    EXPECT_TRUE(WaitFor([&] { return a->GetPing() < 100; }));

    JoinMatch(*a, *probeA, "Room of A");
    EXPECT_TRUE(probeA->Has("CreatedRoom"));
    EXPECT_TRUE(a->IsMasterClient());
    EXPECT_TRUE(probeA->networkView()->IsMine());

    Connect(*b, *probeB);
    JoinMatch(*b, *probeB, "Room of B");
    EXPECT_FALSE(probeB->Has("CreatedRoom")) << "the random join found A's room";
    ASSERT_TRUE(WaitFor([&] { return probeA->Has("PlayerEntered B"); }));

    EXPECT_EQ(b->CurrentRoom()->Name(), "Room of A");
    EXPECT_EQ(b->CurrentRoom()->PlayerCount(), 2);
    EXPECT_EQ(b->CurrentRoom()->MaxPlayers(), 2);
    EXPECT_FALSE(b->IsMasterClient());
    ASSERT_NE(b->MasterClient(), nullptr);
    EXPECT_EQ(b->MasterClient()->NickName(), "A");
    EXPECT_FALSE(probeB->networkView()->IsMine()) << "scene views belong to the master";
    ASSERT_EQ(b->PlayerListOthers().size(), 1u);
    // Compared by actor number because each client keeps its own player objects; the number is
    // what both sides share.
    EXPECT_EQ(b->PlayerListOthers()[0]->ActorNumber(), a->LocalPlayer().ActorNumber());
}

TEST_F(ClientOnlineTest, EachCallTargetReachesItsDevicesInItsWay) {
    Meet();
    net::NetworkView& viewA = *probeA->networkView();

    // All: at once on the sender, later on the other device.
    viewA.RPC("RPC_Count", net::RpcTarget::All, {1});
    // Nothing is pumped between the call and this check, so only a run inside RPC itself can
    // satisfy it.
    EXPECT_TRUE(probeA->Has("RPC_Count 1"));
    ASSERT_TRUE(WaitFor([&] { return probeB->Has("RPC_Count 1"); }));

    // Others: never on the sender.
    viewA.RPC("RPC_Count", net::RpcTarget::Others, {2});
    ASSERT_TRUE(WaitFor([&] { return probeB->Has("RPC_Count 2"); }));

    // AllViaServer: the sender runs it only when the server's copy comes back.
    viewA.RPC("RPC_Count", net::RpcTarget::AllViaServer, {3});
    EXPECT_FALSE(probeA->Has("RPC_Count 3"));
    ASSERT_TRUE(WaitFor([&] { return probeA->Has("RPC_Count 3") && probeB->Has("RPC_Count 3"); }));

    // The receiver learns who sent it, and player arguments resolve to its own players.
    b->GetView(100)->RPC("RPC_Ping", net::RpcTarget::Others);
    viewA.RPC("RPC_PlayerGetHit", net::RpcTarget::Others, {b->LocalPlayer().ToPlayerRef(), false});
    // Four notes on B: counts 1, 2 and 3 and the player hit. B's own ping goes to Others, so it
    // leaves no note there.
    ASSERT_TRUE(WaitFor([&] { return probeA->Has("RPC_Ping") && probeB->log.size() >= 4; }));
    Settle();
    EXPECT_EQ(probeA->rpcSenders, (std::vector<std::int32_t>{b->LocalPlayer().ActorNumber()}));
    EXPECT_TRUE(probeB->Has("RPC_PlayerGetHit " + std::to_string(b->LocalPlayer().ActorNumber()) + " human"));

    // Count 2 is absent because it went to Others. After Settle the exact list also rules out a
    // second run of count 1 through the server.
    EXPECT_EQ(probeA->log, (std::vector<std::string>{"RPC_Count 1", "RPC_Count 3", "RPC_Ping"}));
    EXPECT_EQ(probeB->Count("RPC_Count 1") + probeB->Count("RPC_Count 2") + probeB->Count("RPC_Count 3"), 3)
        << "each call once";
}

// A call's handler that calls again (a hit whose booking ends the fight) must not put its
// calls on the wire before the call that caused them, whatever their targets and flushes;
// nor may what a spawned object sends while it is built go before its spawn.
class PingWhenSpawned : public net::NetworkBehaviour {
public:
    void OnNetworkInstantiate(const net::NetworkMessageInfo&) override {
        // The ownership check keeps the remote copy quiet. Without it B's copy would send a ping
        // of its own and B's count would pass 1.
        if (networkView()->IsMine()) networkView()->RPC("RPC_Ping", net::RpcTarget::All);
    }
};

TEST_F(ClientOnlineTest, ADevicesCallsGoOutInTheOrderItMadeThem) {
    Meet();
    net::NetworkView& viewA = *probeA->networkView();
    // This hook runs inside the local run of call 1, before the outer RPC has returned. If call 1
    // were queued only after its local run, the flush in here would send call 2 ahead of it and B
    // would see 2 before 1.
    probeA->onNote = [&](Probe&, const std::string& note) {
        // Also ends the recursion: call 3 runs locally at once and enters this hook again, where
        // it would otherwise call on without end.
        if (note != "RPC_Count 1") return;
        viewA.RPC("RPC_Count", net::RpcTarget::AllViaServer, {2});
        a->SendAllOutgoingCommands();
        viewA.RPC("RPC_Count", net::RpcTarget::All, {3});
    };
    viewA.RPC("RPC_Count", net::RpcTarget::All, {1});
    a->SendAllOutgoingCommands();
    ASSERT_TRUE(WaitFor([&] { return probeB->log.size() >= 3 && probeA->log.size() >= 3; }));
    Settle();
    EXPECT_EQ(probeB->log, (std::vector<std::string>{"RPC_Count 1", "RPC_Count 2", "RPC_Count 3"}));
    EXPECT_EQ(probeA->log, (std::vector<std::string>{"RPC_Count 1", "RPC_Count 3", "RPC_Count 2"}))
        << "All runs at once on the sender, AllViaServer when the server's copy is back";

    engine::Templates::Register("PlayerVariantAI", [](engine::GameObject& root) {
        root.AddComponent<net::NetworkView>();
        root.AddComponent<SpawnProbe>();
        root.AddComponent<PingWhenSpawned>();
    });
    // Opened before the spawn, so that a ping reaching B ahead of its object would leave its
    // refusal in this log.
    engine::LogCapture logs;
    engine::GameObject* fighter = a->Instantiate("PlayerVariantAI", {0, 0, 0}, {});
    ASSERT_NE(fighter, nullptr);
    // Read before any pumping: the ping to All ran on the sender while Instantiate was still
    // building the object.
    EXPECT_EQ(fighter->GetComponent<SpawnProbe>()->pings, 1);
    const std::int32_t viewId = fighter->GetComponent<net::NetworkView>()->ViewID();
    ASSERT_TRUE(WaitFor([&] { return b->GetView(viewId) != nullptr; }));
    Settle();
    EXPECT_EQ(b->GetView(viewId)->gameObject().GetComponent<SpawnProbe>()->pings, 1)
        << "the call made while the object was built found its copy";
    EXPECT_FALSE(logs.Contains("no such view here"));
}

TEST_F(ClientOnlineTest, EventsFollowTheirReceivers) {
    Meet();
    // A created the room and is its master, so it receives all three events, while B, the sender,
    // receives only the first.
    b->RaiseEvent(1, true, net::RaiseEventOptions{net::Receivers::All});
    b->RaiseEvent(2, 5, net::RaiseEventOptions{net::Receivers::Others});
    b->RaiseEvent(3, nullptr, net::RaiseEventOptions{net::Receivers::MasterClient});
    b->SendAllOutgoingCommands();
    ASSERT_TRUE(WaitFor([&] { return probeA->events.size() >= 3 && probeB->events.size() >= 1; }));
    Settle();
    EXPECT_EQ(probeA->log, (std::vector<std::string>{"Event 1", "Event 2", "Event 3"}));
    EXPECT_EQ(probeB->log, (std::vector<std::string>{"Event 1"})) << "All includes the sender, via the server";
    // The sender is A's own player object for B, hence the lookup through A and the comparison by
    // pointer.
    EXPECT_EQ(probeA->events[0].sender, a->GetPlayer(b->LocalPlayer().ActorNumber()));
    EXPECT_EQ(probeA->events[1].content.GetInt(), std::optional<std::int32_t>(5));
}

TEST_F(ClientOnlineTest, PropertiesSetBeforeJoiningTravelAndChangesReachEveryone) {
    net::Dictionary items;
    items.Set(std::string("ItemColor"), 4);
    b->LocalPlayer().SetCustomProperties(items);  // before connecting, as the lobby step does
    Meet();
    // Both clients must be in the room by now: the lookup goes by B's actor number, which B gets
    // on joining.
    net::NetworkPlayer* bOnA = a->GetPlayer(b->LocalPlayer().ActorNumber());
    ASSERT_NE(bOnA, nullptr);
    ASSERT_NE(bOnA->GetProperty("ItemColor"), nullptr);
    EXPECT_EQ(bOnA->GetProperty("ItemColor")->GetInt(), std::optional<std::int32_t>(4));

    net::Dictionary hat;
    hat.Set(std::string("ItemHat"), 2);
    b->LocalPlayer().SetCustomProperties(hat);
    ASSERT_TRUE(WaitFor([&] { return probeA->Has("Properties B 1") && probeB->Has("Properties B 1"); }));
    // bOnA was fetched before the change, so this also shows that A updates the player object it
    // already has instead of replacing it.
    EXPECT_EQ(bOnA->GetProperty("ItemHat")->GetInt(), std::optional<std::int32_t>(2));
}

TEST_F(ClientOnlineTest, ALaterJoinerGetsTheCachedSpawnsAndTheirStreams) {
    Connect(*a, *probeA);
    JoinMatch(*a, *probeA, "Room of A");
    // Spawned while A is alone in the room, so B can learn of it only from what the server has
    // kept.
    engine::GameObject* token = a->Instantiate("Projectile", {1, 0, 2}, {}, 0, {true, 7});
    ASSERT_NE(token, nullptr);
    std::int32_t viewId = token->GetComponent<net::NetworkView>()->ViewID();
    // The view id itself carries the actor number of the client that allocated it.
    EXPECT_EQ(net::ViewIdOwner(viewId), a->LocalPlayer().ActorNumber());

    Connect(*b, *probeB);
    JoinMatch(*b, *probeB, "Room of B");
    ASSERT_TRUE(WaitFor([&] { return b->GetView(viewId) != nullptr; }));
    net::NetworkView* copy = b->GetView(viewId);
    // Both copies stand side by side in the one engine world, so the copy is looked up through B's
    // view id; a search by object name could find either.
    EXPECT_NE(&copy->gameObject(), token);
    EXPECT_FALSE(copy->IsMine());
    EXPECT_EQ(copy->Owner(), b->GetPlayer(a->LocalPlayer().ActorNumber()));
    EXPECT_EQ(copy->gameObject().transform().position(), (engine::Vector3{1, 0, 2}));
    auto* copyProbe = copy->gameObject().GetComponent<SpawnProbe>();
    // The data has to be in place when Awake runs, not filled in afterwards, because components
    // may read it there.
    EXPECT_EQ(copyProbe->dataInAwake, (net::ValueArray{true, 7}));
    EXPECT_EQ(copyProbe->spawnSender, a->LocalPlayer().ActorNumber());

    // The owner streams; the copy reads. The copy's own writes go nowhere.
    token->GetComponent<SpawnProbe>()->streamed = 0.75f;
    // Starts the copy at a value the owner never has. Reaching 0.75 then proves that the stream
    // arrived, and the owner's zero reads prove that -1 never went back.
    copyProbe->streamed = -1.0f;
    ASSERT_TRUE(WaitFor([&] { return copyProbe->streamed == 0.75f; }));
    EXPECT_EQ(token->GetComponent<SpawnProbe>()->streamReads, 0);

    // Calls on the spawned view reach every copy.
    token->GetComponent<net::NetworkView>()->RPC("RPC_Ping", net::RpcTarget::AllViaServer);
    ASSERT_TRUE(WaitFor([&] { return copyProbe->pings == 1 && token->GetComponent<SpawnProbe>()->pings == 1; }));

    // Only the owner removes it, everywhere.
    engine::LogCapture logs;
    // B is neither the owner nor the master, so it is refused and the object stays until A removes
    // it.
    EXPECT_FALSE(b->Destroy(*copy));
    ASSERT_TRUE(a->Destroy(token));
    ASSERT_TRUE(WaitFor([&] { return b->GetView(viewId) == nullptr && b->Objects().Count() == 0; }));
    EXPECT_EQ(a->Objects().Count(), 0u);
}

// A headless client: spawns leave records, no engine objects.
class RecordingSpawns : public net::SpawnHandler {
public:
    std::vector<std::string>* log;
    explicit RecordingSpawns(std::vector<std::string>& l) : log(&l) {}
    // Names the only template this handler accepts, the one the test spawns on both sides.
    bool CanSpawn(std::string_view name) const override { return name == "Projectile"; }
    engine::GameObject* Spawn(const net::NetworkSpawn& s) override {
        log->push_back("spawn " + s.templateName + " " + std::to_string(s.viewIds.at(0)));
        // Null is a valid answer: the client still records the spawn, and the test finds it
        // through Objects().
        return nullptr;
    }
    void Despawn(const net::NetworkSpawn& s, engine::GameObject*) override {
        log->push_back("despawn " + std::to_string(s.viewIds.at(0)));
    }
};

TEST_F(ClientOnlineTest, ASpawnHandlerCanStandInForTheEngine) {
    std::vector<std::string> spawns;
    // Set before the clients meet, so that no spawn can reach B while the engine's own handler is
    // in place.
    b->SetSpawnHandler(std::make_unique<RecordingSpawns>(spawns));
    EXPECT_FALSE(b->IsDefaultSpawnHandler());
    Meet();
    engine::GameObject* token = a->Instantiate("Projectile", {}, {}, 0, {false});
    std::int32_t viewId = token->GetComponent<net::NetworkView>()->ViewID();
    ASSERT_TRUE(WaitFor([&] { return !spawns.empty(); }));
    EXPECT_EQ(spawns, (std::vector<std::string>{"spawn Projectile " + std::to_string(viewId)}));
    ASSERT_NE(b->Objects().Find(viewId), nullptr);
    EXPECT_EQ(b->Objects().Find(viewId)->spawn.data, (net::ValueArray{false}));

    // And the headless client spawns too: the room gets an id for it.
    engine::GameObject* none = b->Instantiate("Projectile", {}, {});
    // Null does not mean refusal here. The object count rises to 2, A's token and B's own, and the
    // handler has already noted the spawn.
    EXPECT_EQ(none, nullptr);
    ASSERT_EQ(b->Objects().Count(), 2u);
    // The newest entry is the last one, which is how B's id is found without an engine object to
    // ask.
    std::int32_t ownId = b->Objects().Entries().back()->spawn.viewIds.at(0);
    EXPECT_EQ(spawns.back(), "spawn Projectile " + std::to_string(ownId));
    EXPECT_EQ(net::ViewIdOwner(ownId), b->LocalPlayer().ActorNumber());
    ASSERT_TRUE(WaitFor([&] { return a->Objects().Count() == 2; }));

    a->DestroyPlayerObjects(a->LocalPlayer());
    // The third note after two spawns. Only A's objects are removed, so B's own spawn adds no
    // despawn.
    ASSERT_TRUE(WaitFor([&] { return spawns.size() == 3; }));
    EXPECT_EQ(spawns[2], "despawn " + std::to_string(viewId));
}

TEST_F(ClientOnlineTest, TheMasterClosesAConnectionAndThePlayersObjectsGo) {
    Meet();
    b->Instantiate("Projectile", {}, {});
    // A must have its copy first; otherwise the count of 0 at the end would hold even if nothing
    // had been removed.
    ASSERT_TRUE(WaitFor([&] { return a->Objects().Count() == 1; }));
    net::NetworkPlayer* bOnA = a->GetPlayer(b->LocalPlayer().ActorNumber());
    engine::LogCapture logs;
    EXPECT_FALSE(b->CloseConnection(*b->GetPlayer(a->LocalPlayer().ActorNumber()))) << "master only";
    ASSERT_TRUE(a->CloseConnection(*bOnA));
    // Waits for both sides together because either may hear first: B that it was disconnected, A
    // that B has left.
    ASSERT_TRUE(
        WaitFor([&] { return probeB->Has("Disconnected DisconnectByServerLogic") && probeA->Has("PlayerLeft B"); }));
    EXPECT_EQ(a->Objects().Count(), 0u);
    EXPECT_EQ(a->CurrentRoom()->PlayerCount(), 1);
    EXPECT_EQ(b->State(), net::ClientState::Disconnected);
    EXPECT_EQ(b->Objects().Count(), 0u);
}

TEST_F(ClientOnlineTest, WhenTheMasterLeavesTheOtherTakesOver) {
    Meet();
    a->Instantiate("Projectile", {}, {});
    // B must hold a copy before A leaves, or its empty object list later would prove nothing.
    ASSERT_TRUE(WaitFor([&] { return b->Objects().Count() == 1; }));
    ASSERT_TRUE(a->LeaveRoom());
    EXPECT_EQ(a->Objects().Count(), 0u) << "leaving removes every network object here at once";
    ASSERT_TRUE(WaitFor([&] { return probeB->Has("MasterSwitched B") && probeA->Has("ConnectedToMaster"); }));
    // Leaving a room goes back to the master server without a disconnect, so no such note may
    // appear between these two.
    EXPECT_EQ(probeA->log, (std::vector<std::string>{"LeftRoom", "ConnectedToMaster"}));
    EXPECT_TRUE(probeB->Has("PlayerLeft A"));
    EXPECT_TRUE(b->IsMasterClient());
    // The same scene view, never respawned, changes hands along with the master role.
    EXPECT_TRUE(probeB->networkView()->IsMine());
    EXPECT_EQ(b->Objects().Count(), 0u);

    // Matchmaking can start over from the master server.
    ASSERT_TRUE(a->JoinLobby());
    ASSERT_TRUE(WaitFor([&] { return probeA->Has("JoinedLobby"); }));
}

TEST_F(ClientOnlineTest, ANetworkSceneLoadHoldsCallsUntilTheSceneHasLoaded) {
    std::vector<std::string> order;
    engine::SceneManager::RegisterScene("Stage", [] { engine::GameObject::Create("Ground"); });
    // Loading "Stage" replaces the scene the probes were created in. They have to outlive it to
    // receive the call and keep their logs.
    for (auto* p : {probeA, probeB}) engine::DontDestroyOnLoad(&p->gameObject());
    a->SetAutomaticallySyncScene(true);
    b->SetAutomaticallySyncScene(true);
    Meet();
    engine::SceneManager::AddSceneLoadedListener(
        [&](engine::Scene s, engine::LoadSceneMode) { order.push_back("loaded " + s.name); });
    probeB->onNote = [&](Probe&, const std::string& note) { order.push_back("B " + note); };

    a->LoadLevel("Stage");
    probeA->networkView()->RPC("RPC_Count", net::RpcTarget::AllViaServer, {1});
    // The queue stops inside LoadLevel itself, before a single frame has run.
    EXPECT_FALSE(a->IsMessageQueueRunning());
    // Catches B in its paused state, which is short. Without this wait the test could pass though
    // B never held anything back.
    ASSERT_TRUE(WaitFor([&] { return !b->IsMessageQueueRunning(); }));
    ASSERT_TRUE(WaitFor([&] { return probeB->Has("RPC_Count 1") && probeA->Has("RPC_Count 1"); }));
    EXPECT_TRUE(b->IsMessageQueueRunning());
    // Both clients load into the one engine world, so the listener hears two loads; B's note is
    // the third entry.
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order.back(), "B RPC_Count 1") << "after both loads and their handlers";
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name, "Stage");
}

TEST_F(ClientOnlineTest, ConnectingFindsTheServerThatAnswersAndGivesUpOnSilence) {
    // A dead candidate first: the live one still wins.
    net::ClientSettings s = a->Settings();
    // Nothing in this test listens on that port, so the candidate stays silent.
    s.servers.insert(s.servers.begin(), net::ServerAddress{"dead", "127.0.0.1", 9});
    a->SetSettings(s);
    ASSERT_TRUE(a->ConnectUsingSettings());
    engine::LogCapture logs;
    // Nothing has been pumped since ConnectUsingSettings, so the attempt is certain to be still
    // open.
    a->SetOfflineMode(true);
    EXPECT_FALSE(a->OfflineMode()) << "no offline mode while connecting";
    ASSERT_TRUE(WaitFor([&] { return probeA->Has("ConnectedToMaster"); }));
    // The region is the one the live service reports, not the name of the dead candidate that was
    // listed first.
    EXPECT_EQ(a->CloudRegion(), "test-region");
    a->Disconnect();
    ASSERT_TRUE(WaitFor([&] { return probeA->Has("Disconnected DisconnectByClientLogic"); }));

    // Only silence: the attempt ends with a cause, not forever on the connecting screen.
    s.servers = {net::ServerAddress{"", "127.0.0.1", 9}};
    // Far below WaitFor's three seconds, so the client gives up by itself and reports a cause
    // before the wait runs out.
    s.connectTimeoutSeconds = 0.2f;
    b->SetSettings(s);
    ASSERT_TRUE(b->ConnectUsingSettings());
    ASSERT_TRUE(WaitFor([&] { return probeB->Has("Disconnected ExceptionOnConnect"); }));
    EXPECT_EQ(b->State(), net::ClientState::Disconnected);
}

}  // namespace

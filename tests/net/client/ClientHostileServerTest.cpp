// The client trusts nothing that arrives: a scripted fake server sends it malformed and
// unauthorised messages, each of which must be dropped with a log line, leaving the
// client working.
#include <gtest/gtest.h>

#include <enet/enet.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <memory>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "net/client/NetworkClient.h"
#include "net/client/NetworkTransformView.h"
#include "tests/net/client/ClientTestSupport.h"
#include "tests/support/WaitFor.h"
#include "tests/net/client/FakeServer.h"

namespace {

using nettest::Probe;
using nettest::SpawnProbe;

using nettest::FakeServer;

class ClientHostileServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Runtime::Reset();
        nettest::RegisterTestTemplates();
        net::ClientSettings s;
        s.servers = {{"", "127.0.0.1", server.Port()}};
        s.appVersion = "1.0";
        s.automaticallySyncScene = true;
        client = std::make_unique<net::NetworkClient>(s);
        client->SetNickName("me");
        probe = nettest::MakeSceneView(*client, 100);
    }
    void TearDown() override {
        client.reset();
        engine::Runtime::Reset();
    }
    bool WaitFor(const std::function<bool()>& done, int timeoutMs = 3000) {
        return testsupport::WaitFor(done, timeoutMs, [&] { server.Pump(); });
    }
    // Welcomed and in room "R" as actor 2, with actor 1 ("M") the master.
    void EnterRoom() {
        ASSERT_TRUE(client->ConnectUsingSettings());
        ASSERT_TRUE(WaitFor([&] { return server.Got<net::Hello>(); }));
        server.Send(net::Welcome{"evil"});
        ASSERT_TRUE(WaitFor([&] { return probe->Has("ConnectedToMaster"); }));
        ASSERT_TRUE(client->JoinOrCreateRoom("R"));
        ASSERT_TRUE(WaitFor([&] { return server.Got<net::JoinOrCreateRoom>(); }));
        server.Send(RoomJoinedAsActor2());
        ASSERT_TRUE(WaitFor([&] { return probe->Has("JoinedRoom"); }));
        probe->log.clear();
    }
    static net::RoomJoined RoomJoinedAsActor2() {
        net::RoomJoined j;
        j.roomName = "R";
        j.actor = 2;
        j.masterActor = 1;
        j.players = {net::PlayerInfo{1, "M", {}}, net::PlayerInfo{2, "me", {}}};
        return j;
    }
    static net::InstantiateRelay Spawn(std::int32_t sender, std::int32_t owner, std::string name,
                                       engine::Vector3 position, std::int32_t viewId) {
        net::InstantiateRelay m;
        m.sender = sender;
        m.ownerActor = owner;
        m.templateName = std::move(name);
        m.position = position;
        m.viewIds = {viewId};
        m.data = {true};
        return m;
    }
    // Sends one message and a marker call after it; returns once the marker has run.
    void SendThenMark(const net::Message& m, int marker) {
        server.Send(m);
        server.Send(net::RpcRelay{1, 100, "RPC_Count", 0, {marker}});
        ASSERT_TRUE(WaitFor([&] { return probe->Has("RPC_Count " + std::to_string(marker)); }));
    }

    FakeServer server;
    std::unique_ptr<net::NetworkClient> client;
    Probe* probe = nullptr;
};

TEST_F(ClientHostileServerTest, BadMessagesAreDroppedWithAReasonAndTheClientGoesOn) {
    engine::SceneManager::RegisterScene("Stage", [] {});
    EnterRoom();
    engine::LogCapture logs;
    const float nan = std::nanf("");
    struct Case {
        net::Message message;
        const char* reason;
    };
    const Case cases[] = {
        {net::RpcRelay{9, 100, "RPC_Count", 0, {1}}, "sender 9 is not in the room"},
        {net::RpcRelay{1, 555, "RPC_Count", 0, {1}}, "no such view here"},
        {net::RpcRelay{1, 100, "RPC_Count", 0, {"one"}}, "expected (Int), got (String)"},
        {net::RpcRelay{1, 100, "", 0, {}}, "no method name"},
        {net::EventRelay{9, 1, true}, "sender 9 is not in the room"},
        {Spawn(1, 1, "Projectile", {nan, 0, 0}, 1001), "not finite"},
        {Spawn(1, 1, "Projectile", {}, 2001), "outside the sender's range"},
        {Spawn(1, 1, "Player", {}, 1001), "no such template"},  // spawnable, not registered here
        {Spawn(1, 1, "NoSuchTemplate", {}, 1001), "not a template that may be spawned over the network"},
        {Spawn(1, 1, "Arena", {}, 1001), "not a template that may be spawned over the network"},
        {Spawn(1, 2, "Projectile", {}, 1001), "is not the sender"},
        {Spawn(3, 3, "Projectile", {}, 3001), "its owner is not in the room"},
        {net::SceneLoadRelay{2, "Stage"}, "is not the master"},
        {net::PlayerLeft{2}, "is not a remote player here"},
        {net::MasterChanged{7}, "is not in the room"},
        {net::PlayerPropertiesChanged{7, {}}, "is not in the room"},
        {RoomJoinedAsActor2(), "client is Joined"},
        {net::Welcome{"again"}, "not connecting"},
        {net::Rpc{100, "RPC_Count", 0, net::RpcTarget::All, {1}}, "a client message type"},
    };
    int marker = 100;
    for (const Case& c : cases) {
        logs.Clear();
        SendThenMark(c.message, ++marker);
        EXPECT_TRUE(logs.Contains(c.reason)) << "case " << (marker - 100) << ": want \"" << c.reason << "\"";
    }
    // Bytes that are no message at all.
    logs.Clear();
    server.SendRaw({0xFF, 0x01, 0x02});
    SendThenMark(net::Stats{}, 200);
    EXPECT_TRUE(logs.Contains("malformed"));

    // Nothing got through: only the markers ran, nothing was spawned, no scene load.
    for (const std::string& line : probe->log) EXPECT_EQ(line.rfind("RPC_Count ", 0), 0u) << line;
    EXPECT_EQ(client->Objects().Count(), 0u);
    EXPECT_TRUE(client->IsMessageQueueRunning());
    EXPECT_EQ(client->CurrentRoom()->MasterClientId(), 1);
    EXPECT_EQ(client->CurrentRoom()->PlayerCount(), 2);
}

TEST_F(ClientHostileServerTest, OnlyTheControllerMayStreamOrRemoveAnObject) {
    EnterRoom();
    SendThenMark(Spawn(1, 1, "Projectile", {1, 2, 3}, 1001), 1);
    net::NetworkView* view = client->GetView(1001);
    ASSERT_NE(view, nullptr);
    auto* copy = view->gameObject().GetComponent<SpawnProbe>();
    EXPECT_EQ(copy->dataInAwake, (net::ValueArray{true}));

    engine::LogCapture logs;
    SendThenMark(net::StreamRelay{2, 1001, {5.0f}}, 2);
    SendThenMark(net::DestroyRelay{2, 1001}, 3);
    SendThenMark(Spawn(1, 1, "Projectile", {}, 1001), 4);
    EXPECT_EQ(logs.Count("does not control it"), 2);
    EXPECT_TRUE(logs.Contains("already in use"));
    EXPECT_EQ(copy->streamReads, 0);
    EXPECT_EQ(client->GetView(1001), view);

    // From the owner: a value of the wrong type is read but not applied; a float is.
    SendThenMark(net::StreamRelay{1, 1001, {"fast"}}, 5);
    EXPECT_EQ(copy->streamReads, 1);
    EXPECT_EQ(copy->streamed, 0.0f);
    SendThenMark(net::StreamRelay{1, 1001, {0.5f}}, 6);
    EXPECT_EQ(copy->streamed, 0.5f);

    SendThenMark(net::DestroyRelay{1, 1001}, 7);
    EXPECT_EQ(client->GetView(1001), nullptr);
    EXPECT_EQ(client->Objects().Count(), 0u);
}

TEST_F(ClientHostileServerTest, ALeavingPlayersObjectsGoAndItsCallsNoLongerRun) {
    EnterRoom();
    SendThenMark(Spawn(1, 1, "Projectile", {}, 1001), 1);
    // A room object it spawned as master goes with it too, as it went from the server's cache.
    SendThenMark(Spawn(1, 0, "Projectile", {}, 1002), 2);
    ASSERT_EQ(client->Objects().Count(), 2u);
    engine::Ref<engine::GameObject> copy(&client->GetView(1001)->gameObject());
    engine::Ref<engine::GameObject> roomObject(&client->GetView(1002)->gameObject());
    probe->log.clear();
    server.Send(net::PlayerLeft{1});
    server.Send(net::MasterChanged{2});
    ASSERT_TRUE(WaitFor([&] { return probe->Has("MasterSwitched me"); }));
    EXPECT_EQ(probe->log, (std::vector<std::string>{"PlayerLeft M", "MasterSwitched me"}));
    EXPECT_EQ(client->Objects().Count(), 0u);
    EXPECT_FALSE(copy);
    EXPECT_FALSE(roomObject);
    EXPECT_TRUE(client->IsMasterClient());

    // A call stamped with the departed actor is refused; our own server echo still runs.
    engine::LogCapture logs;
    server.Send(net::RpcRelay{1, 100, "RPC_Count", 0, {5}});
    server.Send(net::RpcRelay{2, 100, "RPC_Count", 0, {6}});
    ASSERT_TRUE(WaitFor([&] { return probe->Has("RPC_Count 6"); }));
    EXPECT_FALSE(probe->Has("RPC_Count 5"));
    EXPECT_TRUE(logs.Contains("sender 1 is not in the room"));
}

TEST_F(ClientHostileServerTest, AKickReportsTheServersCause) {
    EnterRoom();
    SendThenMark(Spawn(1, 1, "Projectile", {}, 1001), 1);
    server.Kick();
    ASSERT_TRUE(WaitFor([&] { return probe->Has("Disconnected DisconnectByServerLogic"); }));
    EXPECT_FALSE(client->InRoom());
    EXPECT_EQ(client->Objects().Count(), 0u);
}

// The server answers a spawn only to refuse it, and says which template it refused only
// for some refusals: the client lays each refusal at the oldest of its spawns still
// waiting (of that template when named) and tells the game.
TEST_F(ClientHostileServerTest, ARefusedSpawnIsReportedAsTheSpawnItWas) {
    engine::Templates::Register("PlayerVariantAI",
                                [](engine::GameObject& root) { root.AddComponent<net::NetworkView>(); });
    EnterRoom();
    engine::GameObject* shot = client->Instantiate("Projectile", {}, {});
    engine::GameObject* fighter = client->Instantiate("PlayerVariantAI", {}, {});
    ASSERT_TRUE(shot && fighter);
    const std::int32_t shotId = shot->GetComponent<net::NetworkView>()->ViewID();
    const std::int32_t fighterId = fighter->GetComponent<net::NetworkView>()->ViewID();
    client->SendAllOutgoingCommands();
    ASSERT_TRUE(WaitFor([&] { return server.Got<net::Instantiate>(); }));

    using net::ErrorCode;
    using net::MsgType;
    SendThenMark(net::OperationFailed{MsgType::Instantiate, ErrorCode::BadRequest, "PlayerVariantAI: one is enough"},
                 1);
    SendThenMark(net::OperationFailed{MsgType::Instantiate, ErrorCode::ServerFull, ""}, 2);
    SendThenMark(net::OperationFailed{MsgType::Instantiate, ErrorCode::ServerFull, ""}, 3);
    EXPECT_EQ(probe->log, (std::vector<std::string>{
                              "SpawnRefused PlayerVariantAI " + std::to_string(fighterId) + " BadRequest",
                              "RPC_Count 1", "SpawnRefused Projectile " + std::to_string(shotId) + " ServerFull",
                              "RPC_Count 2", "SpawnRefused  0 ServerFull", "RPC_Count 3"}))
        << "named first, then the oldest waiting, then none left to lay it at";
    EXPECT_TRUE(client->InRoom()) << "a refusal ends nothing by itself";
    EXPECT_NE(client->GetView(fighterId), nullptr) << "and removes nothing: the game decides";
}

// The server's notice that it ends the session is the end of it, with its cause, at
// once, even while the transport is still up: a player leaving that came with it (a
// server going away tells the others first) or after it is no news.
TEST_F(ClientHostileServerTest, TheServersNoticeEndsTheSessionAtOnceWithItsCause) {
    EnterRoom();
    server.Send(net::PlayerLeft{1});
    server.Send(net::Disconnecting{net::DisconnectReason::ServerShutdown});
    server.Send(net::PlayerLeft{1});
    ASSERT_TRUE(WaitFor([&] { return probe->Has("Disconnected ServerShutdown"); }, 500));
    engine::Runtime::Run(10);
    EXPECT_FALSE(probe->Has("PlayerLeft M"));
    EXPECT_EQ(probe->Count("Disconnected ServerShutdown"), 1);
}

TEST_F(ClientHostileServerTest, ATransformViewTakesTheFirstPoseAndGlidesToTheNext) {
    engine::Templates::Register("PlayerVariantAI", [](engine::GameObject& root) {
        root.AddComponent<net::NetworkView>();
        root.AddComponent<net::NetworkTransformView>();
    });
    EnterRoom();
    SendThenMark(Spawn(1, 1, "PlayerVariantAI", {}, 1001), 1);
    engine::Transform& t = client->GetView(1001)->gameObject().transform();
    const engine::Quaternion turned = engine::Quaternion::Euler(0, 90, 0);

    SendThenMark(net::StreamRelay{1, 1001, {engine::Vector3{2, 0, 0}, turned}}, 2);
    EXPECT_EQ(t.position(), (engine::Vector3{2, 0, 0})) << "the first pose is taken at once";

    SendThenMark(net::StreamRelay{1, 1001, {engine::Vector3{4, 0, 0}, turned}}, 3);
    EXPECT_LT(t.position().x, 4.0f) << "later poses are approached, not jumped to";
    engine::Runtime::Run(120);
    EXPECT_NEAR(t.position().x, 4.0f, 1e-3f);
    EXPECT_LT(engine::Quaternion::Angle(t.rotation(), turned), 0.1f);

    // A pose that is not finite is not taken.
    SendThenMark(net::StreamRelay{1, 1001, {engine::Vector3{std::nanf(""), 0, 0}, turned}}, 4);
    engine::Runtime::Run(10);
    EXPECT_NEAR(t.position().x, 4.0f, 1e-3f);
}

}  // namespace

// The client library follows the service's layout by itself: the lobby's redirect to
// the room's server, the way back to the lobby after the room or a refused entry, and
// what the game sends meanwhile, in order. Two scripted stand-ins play the lobby and
// the room server; to the game it is one connection all along.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "net/client/NetworkClient.h"
#include "tests/net/client/ClientTestSupport.h"
#include "tests/support/WaitFor.h"
#include "tests/net/client/FakeServer.h"

namespace {

using nettest::FakeServer;
using nettest::Probe;

class ClientRedirectTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Runtime::Reset();
        nettest::RegisterTestTemplates();
        net::ClientSettings s;
        s.servers = {{"", "127.0.0.1", lobby.Port()}};
        s.appId = "app";
        s.appVersion = "1.0";
        s.connectTimeoutSeconds = 1.0f;
        client = std::make_unique<net::NetworkClient>(s);
        client->SetNickName("me");
        probe = nettest::MakeSceneView(*client, 100);
    }
    void TearDown() override {
        client.reset();
        engine::Runtime::Reset();
    }
    // roomsAnswer false: the room server's stand-in hears nothing meanwhile.
    bool WaitFor(const std::function<bool()>& done, int timeoutMs = 3000, bool roomsAnswer = true) {
        return testsupport::WaitFor(done, timeoutMs, [&] {
            lobby.Pump();
            if (roomsAnswer) rooms.Pump();
        });
    }
    // Connected and welcomed by the lobby, then asking for a room.
    void AskForARoom() {
        ASSERT_TRUE(client->ConnectUsingSettings());
        ASSERT_TRUE(WaitFor([&] { return lobby.Got<net::Hello>(); }));
        lobby.Send(net::Welcome{"eu"});
        ASSERT_TRUE(WaitFor([&] { return probe->Has("ConnectedToMaster"); }));
        net::RoomOptions two;
        two.maxPlayers = 2;
        ASSERT_TRUE(client->JoinRandomOrCreateRoom(2, "Room of me", two));
        ASSERT_TRUE(WaitFor([&] { return lobby.Got<net::JoinRandomRoom>(); }));
    }
    // Sent to the room server and joined there.
    void EnterTheRoom() {
        AskForARoom();
        lobby.Send(net::Redirect{"", rooms.Port(), "ticket"});
        ASSERT_TRUE(WaitFor([&] { return rooms.Got<net::EnterRoom>(); }));
        rooms.Send(net::Welcome{"eu"});
        rooms.Send(MadeRoom());
        ASSERT_TRUE(WaitFor([&] { return client->InRoom(); }));
    }
    // The room server's answer to the ticket: the room it made, "me" its only player and master.
    static net::RoomJoined MadeRoom() {
        net::RoomJoined j;
        j.roomName = "Room of me";
        j.actor = 1;
        j.masterActor = 1;
        j.created = true;
        j.players = {net::PlayerInfo{1, "me", {}}};
        return j;
    }
    static std::vector<net::MsgType> Types(const std::vector<net::Message>& inbox) {
        std::vector<net::MsgType> out;
        for (const auto& m : inbox) out.push_back(net::TypeOf(m));
        return out;
    }

    engine::LogCapture log;
    FakeServer lobby, rooms;
    std::unique_ptr<net::NetworkClient> client;
    Probe* probe = nullptr;
};

TEST_F(ClientRedirectTest, FollowsTheRedirectWithHelloPropertiesAndTicketInOneGo) {
    net::Dictionary items;
    items.Set(std::string("ItemHat"), std::int32_t{2});
    client->SetLocalPlayerProperties(items);
    AskForARoom();
    lobby.Send(net::Redirect{"", rooms.Port(), "ticket"});
    // While it moves, the game changes its properties: that waits and follows the ticket.
    ASSERT_TRUE(WaitFor([&] { return lobby.disconnects == 1; }, 3000, false)) << "the lobby's connection is given up";
    net::Dictionary more;
    more.Set(std::string("ItemColor"), std::int32_t{4});
    client->SetLocalPlayerProperties(more);
    ASSERT_TRUE(WaitFor([&] { return rooms.inbox.size() >= 4; }));
    EXPECT_EQ(Types(rooms.inbox),
              (std::vector<net::MsgType>{net::MsgType::Hello, net::MsgType::SetPlayerProperties,
                                         net::MsgType::EnterRoom, net::MsgType::SetPlayerProperties}));
    const auto& hello = std::get<net::Hello>(rooms.inbox[0]);
    EXPECT_EQ(hello.appVersion, "1.0");
    EXPECT_EQ(hello.nickname, "me");
    EXPECT_EQ(std::get<net::SetPlayerProperties>(rooms.inbox[1]).properties.Size(), 2u) << "all it holds";
    EXPECT_EQ(std::get<net::EnterRoom>(rooms.inbox[2]).ticket, "ticket");

    rooms.Send(net::Welcome{"eu"});
    rooms.Send(MadeRoom());
    ASSERT_TRUE(WaitFor([&] { return client->InRoom(); }));
    // To the game: one connection, one welcome, then its room.
    EXPECT_EQ(probe->log, (std::vector<std::string>{"Connected", "ConnectedToMaster", "CreatedRoom", "JoinedRoom"}));
    EXPECT_FALSE(log.Contains("dropped Welcome"));
}

TEST_F(ClientRedirectTest, ARefusedEntryFailsTheRequestAndTheClientIsBackOnTheLobby) {
    AskForARoom();
    lobby.Send(net::Redirect{"", rooms.Port(), "ticket"});
    ASSERT_TRUE(WaitFor([&] { return rooms.Got<net::EnterRoom>(); }));
    rooms.Send(net::OperationFailed{net::MsgType::EnterRoom, net::ErrorCode::RoomNotFound, "gone"});
    ASSERT_TRUE(WaitFor([&] { return probe->Has("JoinRandomFailed 4"); })) << "the failure of what it asked for";
    EXPECT_EQ(client->State(), net::ClientState::ConnectedToMaster);
    // It tries again at once; the request reaches the lobby once it is back there.
    lobby.inbox.clear();
    ASSERT_TRUE(client->JoinRandomOrCreateRoom(2, "Room of me", {}));
    ASSERT_TRUE(WaitFor([&] { return lobby.Got<net::JoinRandomRoom>(); }));
    EXPECT_EQ(Types(lobby.inbox), (std::vector<net::MsgType>{net::MsgType::Hello, net::MsgType::JoinRandomRoom}));
    lobby.Send(net::Welcome{"eu"});
    WaitFor([] { return false; }, 100);
    EXPECT_EQ(probe->Count("ConnectedToMaster"), 1) << "the lobby's second welcome is the library's";
}

TEST_F(ClientRedirectTest, LeavingTheRoomTakesTheClientBackToTheLobby) {
    EnterTheRoom();
    probe->log.clear();
    lobby.inbox.clear();
    ASSERT_TRUE(client->LeaveRoom());
    ASSERT_TRUE(WaitFor([&] { return rooms.Got<net::LeaveRoom>(); }));
    rooms.Send(net::RoomLeft{});
    ASSERT_TRUE(WaitFor([&] { return probe->Has("ConnectedToMaster"); }));
    EXPECT_EQ(probe->log, (std::vector<std::string>{"LeftRoom", "ConnectedToMaster"}));
    // What the game does next goes to the lobby.
    ASSERT_TRUE(client->JoinLobby());
    ASSERT_TRUE(WaitFor([&] { return lobby.Got<net::JoinLobby>(); }));
    EXPECT_EQ(Types(lobby.inbox), (std::vector<net::MsgType>{net::MsgType::Hello, net::MsgType::JoinLobby}));
    ASSERT_TRUE(WaitFor([&] { return rooms.disconnects == 1; })) << "the room server's connection is given up";
}

TEST_F(ClientRedirectTest, ARedirectNobodyAnswersOrThatNamesNoServerFailsTheRequest) {
    AskForARoom();
    lobby.Send(net::Redirect{"", 0, "ticket"});
    ASSERT_TRUE(WaitFor([&] { return probe->Has("JoinRandomFailed 2"); }));
    EXPECT_TRUE(log.Contains("a redirect that names no server"));
    EXPECT_EQ(lobby.disconnects, 0) << "it stays on the lobby";

    lobby.inbox.clear();
    ASSERT_TRUE(client->JoinRandomOrCreateRoom(2, "Room of me", {}));
    ASSERT_TRUE(WaitFor([&] { return lobby.Got<net::JoinRandomRoom>(); }));
    std::uint16_t nobody;
    {
        FakeServer gone;  // a port that was a server's a moment ago
        nobody = gone.Port();
    }
    lobby.Send(net::Redirect{"", nobody, "ticket"});
    ASSERT_TRUE(WaitFor([&] { return probe->Has("JoinRandomFailed 4"); }, 4000)) << "its room server did not answer";
    ASSERT_TRUE(WaitFor([&] { return lobby.Connected() && lobby.Got<net::Hello>(); })) << "back on the lobby";
    EXPECT_TRUE(client->IsConnected());
}

}  // namespace

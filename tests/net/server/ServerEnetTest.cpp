// The real service on a loopback port, spoken to by a minimal raw ENet client.
// Server and clients are pumped from this one thread, so nothing here races.
#include <gtest/gtest.h>

#include <enet/enet.h>

#include <chrono>
#include <algorithm>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "net/codec/Protocol.h"
#include "tests/net/server/RawClient.h"
#include "net/server/RoomService.h"
#include "net/server/ThreadedRoomService.h"

namespace {

using namespace net;
using namespace net::server;

using nettest::RawClient;

// Plays whole sessions over loopback: raw clients connect, say Hello, enter rooms and exchange
// relays, and the tests judge by what lands in each client's inbox. With RoomService the wait loop
// itself runs the server by calling RunOnce between client pumps. With ThreadedRoomService the
// servers run on their own threads, and the test thread pumps just the clients. Either way a
// client sees nothing new until it is pumped, so a test sends, then waits on a condition, then
// checks. The tests that stop or drain the service go on pumping afterwards, because the
// disconnects have to be received too.
class ServerEnetTest : public ::testing::Test {
protected:
    void SetUp() override {
        ServiceSettings settings;
        settings.port = 0;  // any free port
        settings.server.region = "test-region";
        service = std::make_unique<RoomService>(settings);
        ASSERT_TRUE(service->Start());
        ASSERT_NE(service->Port(), 0);
    }
    // Also runs after a test that has stopped the service itself, so a second Stop has to be
    // accepted.
    void TearDown() override {
        if (service) service->Stop(50);
    }
    // The vector holds pointers, so a reference handed out here stays valid when later clients
    // make the vector grow.
    RawClient& NewClient() {
        clients.push_back(std::make_unique<RawClient>());
        return *clients.back();
    }
    // Pumps everything until done() or the time is up.
    bool WaitFor(const std::function<bool()>& done, int timeoutMs = 3000) {
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < until) {
            // Skipped once the service is stopped, while the clients are still pumped: that is how
            // a test sees the disconnect that Stop caused.
            if (service->IsRunning()) service->RunOnce(1);
            for (auto& c : clients) c->Pump();
            // Asked once per pass, after the pumping, so a condition may itself send something and
            // have it carried by the next pass.
            if (done()) return true;
        }
        return false;
    }
    RawClient& Welcomed(const std::string& nickname) {
        RawClient& c = NewClient();
        c.Connect(service->Port());
        // EXPECT rather than ASSERT, since gtest's ASSERT macros return without a value and do not
        // compile in a function that returns a reference.
        EXPECT_TRUE(WaitFor([&] { return c.connected; }));
        c.Send(Hello{kProtocolVersion, "app", "1.0", nickname});
        EXPECT_TRUE(WaitFor([&] { return c.Find<Welcome>() != nullptr; }));
        return c;
    }

    // Declared before the service and therefore destroyed after it, so it outlives whatever the
    // service logs while it is torn down.
    engine::LogCapture log;
    std::unique_ptr<RoomService> service;
    std::vector<std::unique_ptr<RawClient>> clients;
};

TEST_F(ServerEnetTest, TwoClientsMeetAndPlayThroughTheRelay) {
    RawClient& a = Welcomed("A");
    EXPECT_EQ(a.Find<Welcome>()->region, "test-region");
    // There is no wait here: the statistics must already be in the inbox when the welcome is seen.
    ASSERT_TRUE(a.Find<Stats>());

    RoomOptions two;
    two.maxPlayers = 2;
    // No room exists yet, so the request ends in creating "Room of A". B sends the same request
    // with a name of its own and must land in A's room instead of making a second one.
    a.Send(JoinRandomRoom{2, true, "Room of A", two});
    ASSERT_TRUE(WaitFor([&] { return a.Find<RoomJoined>(); }));
    RawClient& b = Welcomed("B");
    b.Send(JoinRandomRoom{2, true, "Room of B", two});
    ASSERT_TRUE(WaitFor([&] { return b.Find<RoomJoined>() && a.Find<PlayerEntered>(); }));
    EXPECT_EQ(b.Find<RoomJoined>()->roomName, "Room of A");

    // B joined second and is actor 2, so 2001 is in its range. Nobody spawned 100, the id A calls
    // on: it is a scene view.
    b.Send(Instantiate{"Player", {0, 0.02f, 0}, {}, {2001}, 0, {}, false});
    a.Send(Rpc{100, "RPC_StartLoadGame_Multiplayer", 0, RpcTarget::AllViaServer, {}});
    // AllViaServer brings the call back to its sender as well, so A's own inbox must show it too.
    ASSERT_TRUE(WaitFor([&] { return a.Find<RpcRelay>() && b.Find<RpcRelay>() && a.Find<InstantiateRelay>(); }));
    EXPECT_EQ(b.Find<RpcRelay>()->sender, 1);
    EXPECT_EQ(a.Find<InstantiateRelay>()->sender, 2);

    // Streams ride the unreliable channel; loopback loses nothing, but keep sending
    // until one is through rather than count on it.
    ASSERT_TRUE(WaitFor([&] {
        b.Send(Stream{2001, {0.25f}});
        return a.Find<StreamRelay>() != nullptr;
    }));
    for (const auto& g : a.inbox)
        if (std::holds_alternative<StreamRelay>(g.message)) {
            EXPECT_EQ(g.channel, 1);
        }
    // 0.25 has an exact binary form, so comparing for equality is sound after the trip over the
    // wire.
    EXPECT_EQ(a.Find<StreamRelay>()->values[0].GetFloat(), 0.25f);

    a.Send(Ping{5});
    ASSERT_TRUE(WaitFor([&] { return a.Find<Pong>(); }));
    EXPECT_EQ(a.Find<Pong>()->token, 5u);
}

TEST_F(ServerEnetTest, KickedPlayerLosesItsConnection) {
    RawClient& a = Welcomed("A");
    a.Send(CreateRoom{"R", {}});
    ASSERT_TRUE(WaitFor([&] { return a.Find<RoomJoined>(); }));
    RawClient& b = Welcomed("B");
    b.Send(JoinRoom{"R"});
    // Once A has seen B enter, actor 2 is known to exist, and the kick cannot overtake the join.
    ASSERT_TRUE(WaitFor([&] { return a.Find<PlayerEntered>(); }));

    a.Send(KickPlayer{2});
    ASSERT_TRUE(WaitFor([&] { return b.disconnected && a.Find<PlayerLeft>(); }));
    // The reason reaches the kicked player by two ways: as a message ahead of the disconnect, and
    // as the data of the ENet disconnect itself.
    ASSERT_TRUE(b.Find<Disconnecting>());
    EXPECT_EQ(b.Find<Disconnecting>()->reason, DisconnectReason::Kicked);
    EXPECT_EQ(b.disconnectData, static_cast<std::uint32_t>(DisconnectReason::Kicked));
    // A stays connected, so the count must fall to one, not to zero.
    EXPECT_TRUE(WaitFor([&] { return service->Room().Counts().playersTotal == 1; }));
}

TEST_F(ServerEnetTest, GarbageAndOversizedPacketsDoNoHarm) {
    RawClient& a = Welcomed("A");
    // Four bad packets follow: two stray bytes, an empty one, one of twice the allowed size, and a
    // two-byte one on the stream channel.
    a.SendRaw({0xFF, 0x01});
    a.SendRaw({});
    a.SendRaw(std::vector<std::uint8_t>(kMaxMessageSize * 2, static_cast<std::uint8_t>(MsgType::Ping)));
    a.SendRaw({static_cast<std::uint8_t>(MsgType::Stream), 1}, Channel::Stream);
    // The answered ping shows that the connection is still served after the bad packets.
    a.Send(Ping{9});
    ASSERT_TRUE(WaitFor([&] { return a.Find<Pong>(); }));
    EXPECT_FALSE(a.disconnected);
    // Three of four is enough, because the one on the stream channel travels unreliably and need
    // not arrive.
    EXPECT_GE(log.Count("bad message"), 3);
}

TEST_F(ServerEnetTest, DisconnectingClientLeavesItsRoomAndStopSaysGoodbye) {
    RawClient& a = Welcomed("A");
    RawClient& b = Welcomed("B");
    a.Send(CreateRoom{"R", {}});
    ASSERT_TRUE(WaitFor([&] { return a.Find<RoomJoined>(); }));
    b.Send(JoinRoom{"R"});
    ASSERT_TRUE(WaitFor([&] { return b.Find<RoomJoined>(); }));

    a.Leave();
    // A made the room and was its master, so its leaving is seen by B as mastership passing to
    // actor 2.
    ASSERT_TRUE(WaitFor([&] { return b.Find<MasterChanged>(); }));
    EXPECT_EQ(b.Find<MasterChanged>()->masterActor, 2);
    EXPECT_TRUE(log.Contains("disconnected from room 'R'"));

    // b is not pumped while Stop waits, so its goodbye message may be cut off by the
    // forced disconnect; the reason travels with the disconnect too.
    service->Stop(50);
    ASSERT_TRUE(WaitFor([&] { return b.disconnected; }));
    EXPECT_EQ(b.disconnectData, static_cast<std::uint32_t>(DisconnectReason::ServerShutdown));
}

// The threaded service: the lobby spreads rooms over the room servers, each room
// relays on its own server, and stopping it cuts everyone off with the reason.
class ServerThreadedTest : public ::testing::Test {
protected:
    void SetUp() override {
        ServiceSettings settings;
        settings.port = 0;
        // Three room servers and the lobby make the four threads that the spreading test counts.
        settings.roomServers = 3;
        // Every client comes from 127.0.0.1, many at once.
        settings.server.limits.connections.maxHalfOpenPerAddress = 0;
        settings.server.limits.connections.maxHalfOpenPerPrefix = 0;
        service = std::make_unique<ThreadedRoomService>(settings);
        ASSERT_TRUE(service->Start());
    }
    // The fixture's tests may have stopped or replaced the service by now; this stops whichever
    // one is held at the end.
    void TearDown() override { service->Stop(0); }
    // The servers run on their own threads, so this loop only pumps clients, and it sleeps a
    // millisecond per pass to leave them processor time.
    bool WaitFor(const std::function<bool()>& done, int timeoutMs = 3000) {
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < until) {
            for (auto& c : clients) c->Pump();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    std::unique_ptr<ThreadedRoomService> service;
    std::vector<std::unique_ptr<RawClient>> clients;
};

TEST_F(ServerThreadedTest, PairsAreSpreadOverTheRoomServersAndRelayThere) {
    constexpr int kPairs = 4;
    for (int i = 0; i < 2 * kPairs; ++i) {
        clients.push_back(std::make_unique<RawClient>());
        clients.back()->Connect(service->Port());
    }
    ASSERT_TRUE(
        WaitFor([&] { return std::all_of(clients.begin(), clients.end(), [](auto& c) { return c->connected; }); }));
    for (int i = 0; i < 2 * kPairs; ++i)
        clients[i]->Send(Hello{kProtocolVersion, "app", "1.0", "P" + std::to_string(i)});
    // Clients go in pairs: 2p makes room p and 2p + 1 joins it, so clients 4 and 5 share "room 2".
    for (int p = 0; p < kPairs; ++p) clients[2 * p]->Send(CreateRoom{"room " + std::to_string(p), {}});
    // Maker and joiner use separate connections with no order between them. Waiting for all makers
    // ensures that each room exists before anyone asks for it by name.
    ASSERT_TRUE(WaitFor([&] {
        for (int p = 0; p < kPairs; ++p)
            if (!clients[2 * p]->Find<RoomJoined>()) return false;
        return true;
    }));
    for (int p = 0; p < kPairs; ++p) clients[2 * p + 1]->Send(JoinRoom{"room " + std::to_string(p)});
    ASSERT_TRUE(WaitFor([&] {
        for (int p = 0; p < kPairs; ++p)
            if (!clients[2 * p]->Find<PlayerEntered>()) return false;
        return true;
    }));
    // The pair's number travels as the argument, so a call that strayed into another room would
    // show up there with the wrong number.
    for (int p = 0; p < kPairs; ++p)
        clients[2 * p + 1]->Send(Rpc{100, "RPC_PlayerSceneIsLoaded", 0, RpcTarget::AllViaServer, {std::int32_t{p}}});
    ASSERT_TRUE(WaitFor([&] {
        return std::all_of(clients.begin(), clients.end(), [](auto& c) { return c->template Find<RpcRelay>(); });
    }));
    for (int p = 0; p < kPairs; ++p) {
        for (int side = 0; side < 2; ++side) {
            const RpcRelay* r = clients[2 * p + side]->Find<RpcRelay>();
            // The joiner made the call, and joiners are actor 2 in every pair. Both sides get
            // exactly one copy, the sender's coming back through the server.
            EXPECT_EQ(r->sender, 2);
            EXPECT_EQ(r->args[0].GetInt(), p) << "a call stays in its room";
            EXPECT_EQ(clients[2 * p + side]->Count<RpcRelay>(), 1);
        }
    }
    // Four rooms on three servers: the least loaded takes each new one.
    auto rooms = [&](std::size_t server) { return service->Threads()[server]->Traffic().rooms.load(); };
    // Index 0 is the lobby, which is why the room servers are counted from 1.
    ASSERT_EQ(service->Threads().size(), 4u);
    // The counters are written by the server threads and may trail what the clients have already
    // seen, so the sum is waited for before the single values are checked.
    EXPECT_TRUE(WaitFor([&] { return rooms(1) + rooms(2) + rooms(3) == kPairs; }));
    // Four rooms over three servers come out as 2, 1 and 1 in some order, so each server must hold
    // one or two.
    for (std::size_t server = 1; server <= 3; ++server) {
        EXPECT_GE(rooms(server), 1) << service->Threads()[server]->Name();
        EXPECT_LE(rooms(server), 2) << service->Threads()[server]->Name();
    }

    service->Stop(0);
    ASSERT_TRUE(
        WaitFor([&] { return std::all_of(clients.begin(), clients.end(), [](auto& c) { return c->disconnected; }); }));
    for (auto& c : clients) EXPECT_EQ(c->disconnectData, static_cast<std::uint32_t>(DisconnectReason::ServerShutdown));
}

// Calls and events are relayed on several room servers side by side while other
// players make and leave rooms through the lobby: every relay arrives once, in its
// sender's order, in its own room only.
TEST_F(ServerThreadedTest, RelaysKeepTheirOrderWhileOtherRoomsComeAndGo) {
    // The first eight clients are the playing pairs; the four after them only make and leave
    // rooms.
    constexpr int kPairs = 4, kChurners = 4, kRounds = 60;
    for (int i = 0; i < 2 * kPairs + kChurners; ++i) {
        clients.push_back(std::make_unique<RawClient>());
        clients.back()->Connect(service->Port());
    }
    ASSERT_TRUE(
        WaitFor([&] { return std::all_of(clients.begin(), clients.end(), [](auto& c) { return c->connected; }); }));
    for (std::size_t i = 0; i < clients.size(); ++i)
        clients[i]->Send(Hello{kProtocolVersion, "app", "1.0", "P" + std::to_string(i)});
    for (int p = 0; p < kPairs; ++p) clients[2 * p]->Send(CreateRoom{"play " + std::to_string(p), {}});
    ASSERT_TRUE(WaitFor([&] {
        for (int p = 0; p < kPairs; ++p)
            if (!clients[2 * p]->Find<RoomJoined>()) return false;
        return true;
    }));
    for (int p = 0; p < kPairs; ++p) clients[2 * p + 1]->Send(JoinRoom{"play " + std::to_string(p)});
    ASSERT_TRUE(WaitFor([&] {
        for (int p = 0; p < kPairs; ++p)
            if (!clients[2 * p]->Find<PlayerEntered>()) return false;
        return true;
    }));
    for (int round = 0; round < kRounds; ++round) {
        for (int p = 0; p < 2 * kPairs; ++p) {
            // The tag holds the pair in thousands and the round in units: clients 4 and 5 are pair
            // 2 and send 2017 in round 17. A relay from a wrong room or out of order is then
            // visible in the number itself.
            const std::int32_t tag = (p / 2) * 1000 + round;
            // Calls and events alternate, so the order is checked across the two kinds of message
            // and not just within each.
            if (round % 2 == 0)
                clients[p]->Send(Rpc{100, "RPC_Hit", 0, RpcTarget::Others, {tag}});
            else
                clients[p]->Send(RaiseEvent{9, Value(tag), Receivers::Others, true});
        }
        // Churners make a room in even rounds and leave it in odd ones without waiting for an
        // answer, so a leave can go out before the join has been confirmed. The check at the end
        // still demands that none of these requests failed.
        for (int c = 0; c < kChurners; ++c) {
            RawClient& churner = *clients[2 * kPairs + c];
            if (round % 2 == 0)
                churner.Send(CreateRoom{"churn " + std::to_string(c) + "." + std::to_string(round), {}});
            else
                churner.Send(LeaveRoom{});
        }
        for (auto& c : clients) c->Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Both kinds go to the others only, so a client hears just its partner: 30 calls and 30
    // events, 60 in all.
    auto relays = [](const RawClient& c) { return c.Count<RpcRelay>() + c.Count<EventRelay>(); };
    ASSERT_TRUE(WaitFor([&] {
        for (int p = 0; p < 2 * kPairs; ++p)
            if (relays(*clients[p]) < kRounds) return false;
        for (int c = 0; c < kChurners; ++c)
            if (clients[2 * kPairs + c]->Count<RoomLeft>() < kRounds / 2) return false;
        return true;
    }));
    for (int p = 0; p < 2 * kPairs; ++p) {
        // The inbox is in order of arrival, so the tags collected from it must read as rounds 0 to
        // 59 without a gap.
        std::vector<std::int32_t> tags;
        for (const auto& got : clients[p]->inbox) {
            if (auto r = std::get_if<RpcRelay>(&got.message)) tags.push_back(*r->args[0].GetInt());
            if (auto e = std::get_if<EventRelay>(&got.message)) tags.push_back(*e->payload.GetInt());
        }
        // A lost relay gives fewer than 60 tags, a duplicate or foreign one more. Being an ASSERT,
        // it also keeps the indexing below within the vector.
        ASSERT_EQ(tags.size(), static_cast<std::size_t>(kRounds)) << "client " << p;
        for (int round = 0; round < kRounds; ++round) EXPECT_EQ(tags[round], (p / 2) * 1000 + round) << "client " << p;
    }
    for (int c = 0; c < kChurners; ++c) {
        // Thirty even rounds mean thirty rooms per churner, each joined once.
        EXPECT_EQ(clients[2 * kPairs + c]->Count<RoomJoined>(), kRounds / 2);
        EXPECT_EQ(clients[2 * kPairs + c]->Count<OperationFailed>(), 0);
    }

    // A call right behind a change of the room (one datagram, one pass) comes after it.
    RawClient& first = *clients[0];
    RawClient& second = *clients[1];
    // Emptied so that the size and the positions checked below count these two messages alone.
    first.inbox.clear();
    second.Send(SetNickname{"late"});
    second.Send(Rpc{100, "RPC_Hit", 0, RpcTarget::Others, {-1}});
    ASSERT_TRUE(WaitFor([&] { return first.Find<RpcRelay>() && first.Find<PlayerNicknameChanged>(); }));
    ASSERT_EQ(first.inbox.size(), 2u);
    EXPECT_TRUE(std::holds_alternative<PlayerNicknameChanged>(first.inbox[0].message));
    EXPECT_TRUE(std::holds_alternative<RpcRelay>(first.inbox[1].message));
}

// Time-driven work runs while no one sends: silent connections are dropped at their
// hello time-out by their server's tick, the lobby's and a room server's alike.
TEST_F(ServerThreadedTest, SilentConnectionsAreDroppedWithoutAnyTraffic) {
    // The fixture's service is replaced by one with a short time-out; no client has connected yet,
    // so none is lost by it.
    service->Stop(0);
    ServiceSettings settings;
    settings.port = 0;
    settings.server.helloTimeoutMs = 300;
    settings.roomServers = 3;
    service = std::make_unique<ThreadedRoomService>(settings);
    ASSERT_TRUE(service->Start());
    std::vector<std::uint16_t> ports;  // the lobby's and each room server's
    // Read only after Start, since port 0 becomes a real port when the host is bound.
    for (const auto& s : service->Layout().Servers()) ports.push_back(s.host->Port());
    for (int i = 0; i < 8; ++i) {
        clients.push_back(std::make_unique<RawClient>());
        // Eight clients over four ports: clients 0 and 4 go to the first, 1 and 5 to the next, so
        // every server gets two silent connections.
        clients.back()->Connect(ports[static_cast<std::size_t>(i) % ports.size()]);
    }
    ASSERT_TRUE(
        WaitFor([&] { return std::all_of(clients.begin(), clients.end(), [](auto& c) { return c->connected; }); }));
    ASSERT_TRUE(
        WaitFor([&] { return std::all_of(clients.begin(), clients.end(), [](auto& c) { return c->disconnected; }); }));
    // Missing the hello time-out is reported as a protocol error, unlike the shutdown reason that
    // Stop gives.
    for (auto& c : clients) EXPECT_EQ(c->disconnectData, static_cast<std::uint32_t>(DisconnectReason::ProtocolError));
}

}  // namespace

namespace {

// SIGTERM's first step, in the service: players waiting for an opponent are told and go
// (to find one elsewhere); a fight plays on; the lobby takes nobody new; once the
// fights are over the service is drained.
TEST_F(ServerThreadedTest, DrainTellsTheWaitingAndLetsFightsPlayOn) {
    // The return type is spelled out because a deduced one would drop the reference and return a
    // RawClient by value.
    auto client = [&]() -> RawClient& {
        clients.push_back(std::make_unique<RawClient>());
        clients.back()->Connect(service->Port());
        return *clients.back();
    };
    RawClient& a = client();
    RawClient& b = client();
    RawClient& c = client();
    ASSERT_TRUE(WaitFor([&] { return a.connected && b.connected && c.connected; }));
    for (RawClient* p : {&a, &b, &c}) p->Send(Hello{kProtocolVersion, "app", "1.0", "P"});
    RoomOptions two;
    two.maxPlayers = 2;
    a.Send(CreateRoom{"fight", two});
    c.Send(CreateRoom{"waiting", two});
    ASSERT_TRUE(WaitFor([&] { return a.Find<RoomJoined>() && c.Find<RoomJoined>(); }));
    b.Send(JoinRoom{"fight"});
    // From here "fight" has both its players, two of two, while "waiting" still has one; draining
    // treats the two rooms differently on that account.
    ASSERT_TRUE(WaitFor([&] { return a.Find<PlayerEntered>(); }));
    EXPECT_FALSE(service->Drained());

    service->Drain();
    ASSERT_TRUE(WaitFor([&] { return c.disconnected; }));
    ASSERT_TRUE(c.Find<Disconnecting>());
    EXPECT_EQ(c.Find<Disconnecting>()->reason, DisconnectReason::ServerShutdown);
    // Connects after the drain has begun and is expected to be turned away, even though the
    // lobby's port is still the one it dials.
    RawClient& late = client();
    ASSERT_TRUE(WaitFor([&] { return late.disconnected; })) << "the lobby takes nobody new";
    b.Send(Rpc{100, "RPC_Hit", 0, RpcTarget::Others, {1}});
    ASSERT_TRUE(WaitFor([&] { return a.Find<RpcRelay>(); })) << "the fight plays on";
    EXPECT_TRUE(a.Live() && b.Live());
    // Leaves the service time to declare itself drained too early; with the fight still on, the
    // answer must remain no.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(service->Drained());

    // Both have to go: the service counts as drained when the last fight has ended.
    a.Leave();
    b.Leave();
    EXPECT_TRUE(WaitFor([&] { return service->Drained(); })) << "over once the fight is";
}

// A room server held up for a while reads what came meanwhile in one go: a sender
// within its rate loses nothing for it (the rate follows the sender's pacing).
TEST(ServerStallTest, AHeldUpRoomServerCostsAPacedSenderNothing) {
    ServiceSettings settings;
    settings.port = 0;
    settings.roomServers = 1;
    settings.server.limits.traffic.messagesPerSecond = 5;  // a burst of 10
    ThreadedRoomService service(settings);
    ASSERT_TRUE(service.Start());
    RawClient a("127.0.0.1"), b("127.0.1.1");
    // Returns false when the time runs out, so it also serves as a timed pause during which both
    // connections are still pumped.
    auto pumpUntil = [&](const std::function<bool()>& done, int ms) {
        for (auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
             std::chrono::steady_clock::now() < until;) {
            a.Pump();
            b.Pump();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    };
    a.Connect(service.Port());
    b.Connect(service.Port());
    ASSERT_TRUE(pumpUntil([&] { return a.connected && b.connected; }, 3000));
    a.Send(Hello{kProtocolVersion, "app", "1.0", "A"});
    b.Send(Hello{kProtocolVersion, "app", "1.0", "B"});
    RoomOptions two;
    two.maxPlayers = 2;
    a.Send(CreateRoom{"stall", two});
    ASSERT_TRUE(pumpUntil([&] { return a.Find<RoomJoined>(); }, 3000));
    b.Send(JoinRoom{"stall"});
    ASSERT_TRUE(pumpUntil([&] { return b.Find<RoomJoined>() && a.Find<PlayerEntered>(); }, 3000));
    // The condition never holds, so this simply pumps for 2.5 seconds. At five messages a second a
    // burst of 10 refills in two, which makes up for what the hello and the room requests used.
    pumpUntil([] { return false; }, 2500);  // full buckets

    // Five calls a second, the rate, while the room server is held up for three seconds.
    service.Threads().back()->Post([] { std::this_thread::sleep_for(std::chrono::seconds(3)); });
    // Calls go out at 0, 200, 400 ms and so on, so about 15 of the 18 fall within the three
    // seconds of the stall. That is more than the burst of 10: charged all at once when the server
    // reads them, some would be dropped.
    int sent = 0;
    // The schedule advances by fixed steps from its start, not from the current time, so a pass
    // that runs late does not slow the average pace.
    for (auto next = std::chrono::steady_clock::now(); sent < 18; next += std::chrono::milliseconds(200)) {
        pumpUntil([&] { return std::chrono::steady_clock::now() >= next; }, 1000);
        // The post-increment both numbers the call and counts it, leaving sent at 18 after the
        // loop.
        a.Send(Rpc{100, "RPC_Paced", 0, RpcTarget::Others, {sent++}});
    }
    EXPECT_TRUE(pumpUntil([&] { return b.Count<RpcRelay>() == sent; }, 3000))
        << b.Count<RpcRelay>() << " of " << sent << " arrived";
    service.Stop(0);
}

}  // namespace

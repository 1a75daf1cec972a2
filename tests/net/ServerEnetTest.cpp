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
#include "net/Protocol.h"
#include "net/server/NetworkThread.h"
#include "net/server/RoomService.h"
#include "net/server/ThreadedRoomService.h"

namespace {

using namespace net;
using namespace net::server;

// A client made of one ENet host with a single peer. Connect, Send and Leave only queue work; Pump
// does the network traffic, sets the flags and fills the inbox. A test therefore has to keep
// pumping before it can see any result.
class RawClient {
public:
    // The null address makes a host that only connects out, and the two zeros set no bandwidth
    // limit.
    RawClient() { host_ = enet_host_create(nullptr, 1, kChannelCount, 0, 0); }
    ~RawClient() {
        if (host_) enet_host_destroy(host_);
    }
    // The destructor frees host_, so a copy would free it twice.
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    // Only starts the handshake. connected turns true later, when Pump sees the connect event.
    void Connect(std::uint16_t port) {
        ENetAddress address{};
        enet_address_set_host_ip(&address, "127.0.0.1");
        address.port = port;
        peer_ = enet_host_connect(host_, &address, kChannelCount, 0);
    }
    // The assertion leaves only this function when it fails; the test that called it carries on.
    void Send(const Message& m) {
        auto bytes = Encode(m);
        ASSERT_FALSE(bytes.empty());
        SendRaw(bytes, ChannelFor(m));
    }
    // Skips Encode, so tests can send bytes that no valid message would produce. ENet copies the
    // bytes into the packet, so the vector may go away at once.
    void SendRaw(const std::vector<std::uint8_t>& bytes, Channel channel = Channel::Reliable) {
        ENetPacket* p = enet_packet_create(bytes.data(), bytes.size(),
                                           channel == Channel::Reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
        // ENet takes over the packet only when the send succeeds; after a failure it is still ours
        // to free.
        if (enet_peer_send(peer_, static_cast<enet_uint8>(channel), p) != 0) enet_packet_destroy(p);
    }
    void Leave() { enet_peer_disconnect(peer_, 0); }
    // The zero time-out keeps this from blocking, so one thread can serve many clients in turn. It
    // loops until no event is left.
    void Pump() {
        ENetEvent e;
        while (enet_host_service(host_, &e, 0) > 0) {
            if (e.type == ENET_EVENT_TYPE_CONNECT) connected = true;
            if (e.type == ENET_EVENT_TYPE_DISCONNECT) {
                disconnected = true;
                // The server's reason code arrives here even if its last message did not.
                disconnectData = e.data;
            }
            if (e.type == ENET_EVENT_TYPE_RECEIVE) {
                // Packets that fail to decode are dropped silently, so a test sees them only as a
                // missing message. A received packet belongs to the caller and must be destroyed
                // either way.
                auto m = Decode(std::span<const std::uint8_t>(e.packet->data, e.packet->dataLength));
                if (m) inbox.push_back({*m, e.channelID});
                enet_packet_destroy(e.packet);
            }
        }
    }
    // Returns the earliest match in arrival order, or null. The pointer leads into inbox, so the
    // next Pump or clear may invalidate it; call Find again after waiting instead of keeping the
    // result.
    template <class T>
    const T* Find() const {
        for (const auto& r : inbox)
            if (auto m = std::get_if<T>(&r.message)) return m;
        return nullptr;
    }
    template <class T>
    int Count() const {
        int n = 0;
        for (const auto& r : inbox) n += std::holds_alternative<T>(r.message);
        return n;
    }

    struct Got {
        Message message;
        // Kept so that a test can check which channel a message came in on.
        int channel;
    };
    std::vector<Got> inbox;
    bool connected = false;
    bool disconnected = false;
    std::uint32_t disconnectData = 0;

private:
    ENetHost* host_ = nullptr;
    ENetPeer* peer_ = nullptr;
};

// Runs the service and its clients in turn on the test's own thread. Nothing moves outside
// WaitFor, so each step of a test sends first and then waits for the effect it needs.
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
    // Runs after a failed SetUp too, hence the null check. In the test that stops the service
    // itself, this is a second Stop.
    void TearDown() override {
        if (service) service->Stop(50);
    }
    // Clients are held by pointer, so the returned reference stays valid when the vector grows.
    RawClient& NewClient() {
        clients.push_back(std::make_unique<RawClient>());
        return *clients.back();
    }
    // Pumps everything until done() or the time is up.
    bool WaitFor(const std::function<bool()>& done, int timeoutMs = 3000) {
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < until) {
            // After Stop the service is skipped but the clients are still pumped, which lets a
            // test wait for the disconnect to reach them.
            if (service->IsRunning()) service->RunOnce(1);
            for (auto& c : clients) c->Pump();
            if (done()) return true;
        }
        return false;
    }
    // Connects and completes the hello exchange. It uses EXPECT because a fatal assertion cannot
    // be used in a function that returns a value, so after a time-out it still returns the client.
    RawClient& Welcomed(const std::string& nickname) {
        RawClient& c = NewClient();
        c.Connect(service->Port());
        EXPECT_TRUE(WaitFor([&] { return c.connected; }));
        c.Send(Hello{kProtocolVersion, "app", "1.0", nickname});
        EXPECT_TRUE(WaitFor([&] { return c.Find<Welcome>() != nullptr; }));
        return c;
    }

    // Declared first and so destroyed last: the capture covers the whole life of the service, and
    // the clients go before the service does.
    engine::LogCapture log;
    std::unique_ptr<RoomService> service;
    std::vector<std::unique_ptr<RawClient>> clients;
};

TEST_F(ServerEnetTest, TwoClientsMeetAndPlayThroughTheRelay) {
    RawClient& a = Welcomed("A");
    EXPECT_EQ(a.Find<Welcome>()->region, "test-region");
    // Checked without another wait, so Stats has to be in by the time the pump that brought
    // Welcome is done.
    ASSERT_TRUE(a.Find<Stats>());

    RoomOptions two;
    two.maxPlayers = 2;
    // With no room to match, this call creates "Room of A". B sends the same request later and
    // must land there, not in "Room of B". B starts only once A is in, or there might be nothing
    // to find.
    a.Send(JoinRandomRoom{2, true, "Room of A", two});
    ASSERT_TRUE(WaitFor([&] { return a.Find<RoomJoined>(); }));
    RawClient& b = Welcomed("B");
    b.Send(JoinRandomRoom{2, true, "Room of B", two});
    ASSERT_TRUE(WaitFor([&] { return b.Find<RoomJoined>() && a.Find<PlayerEntered>(); }));
    EXPECT_EQ(b.Find<RoomJoined>()->roomName, "Room of A");

    b.Send(Instantiate{"Player", {0, 0.02f, 0}, {}, {2001}, 0, {}, false});
    // AllViaServer includes the sender, so A waits for its own call as well. B came second and is
    // actor 2, which makes 2001 an id it may use.
    a.Send(Rpc{100, "RPC_StartLoadGame_Multiplayer", 0, RpcTarget::AllViaServer, {}});
    ASSERT_TRUE(WaitFor([&] { return a.Find<RpcRelay>() && b.Find<RpcRelay>() && a.Find<InstantiateRelay>(); }));
    EXPECT_EQ(b.Find<RpcRelay>()->sender, 1);
    EXPECT_EQ(a.Find<InstantiateRelay>()->sender, 2);

    // Streams ride the unreliable channel; loopback loses nothing, but keep sending
    // until one is through rather than count on it.
    ASSERT_TRUE(WaitFor([&] {
        // Each pass sends another copy, so several relays may arrive. They all carry the same
        // value, and Find takes the first.
        b.Send(Stream{2001, {0.25f}});
        return a.Find<StreamRelay>() != nullptr;
    }));
    for (const auto& g : a.inbox)
        if (std::holds_alternative<StreamRelay>(g.message)) {
            EXPECT_EQ(g.channel, 1);
        }
    // 0.25 has an exact binary form, so a plain comparison is enough.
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
    ASSERT_TRUE(WaitFor([&] { return a.Find<PlayerEntered>(); }));

    // B joined second, so it is actor 2.
    a.Send(KickPlayer{2});
    // Waits for both sides: B has to lose its connection and A has to hear that the player left.
    // The reason is then checked twice, in the Disconnecting message and in the code sent with the
    // disconnect.
    ASSERT_TRUE(WaitFor([&] { return b.disconnected && a.Find<PlayerLeft>(); }));
    ASSERT_TRUE(b.Find<Disconnecting>());
    EXPECT_EQ(b.Find<Disconnecting>()->reason, DisconnectReason::Kicked);
    EXPECT_EQ(b.disconnectData, static_cast<std::uint32_t>(DisconnectReason::Kicked));
    // Waits instead of checking once, because the server may need more passes before its own count
    // drops to A alone.
    EXPECT_TRUE(WaitFor([&] { return service->Logic().Counts().playersTotal == 1; }));
}

TEST_F(ServerEnetTest, GarbageAndOversizedPacketsDoNoHarm) {
    RawClient& a = Welcomed("A");
    // Four bad packets follow: two odd bytes, an empty one, one twice the size limit and a Stream
    // cut short. The Pong afterwards shows that the connection still works.
    a.SendRaw({0xFF, 0x01});
    a.SendRaw({});
    a.SendRaw(std::vector<std::uint8_t>(kMaxMessageSize * 2, static_cast<std::uint8_t>(MsgType::Ping)));
    a.SendRaw({static_cast<std::uint8_t>(MsgType::Stream), 1}, Channel::Stream);
    a.Send(Ping{9});
    ASSERT_TRUE(WaitFor([&] { return a.Find<Pong>(); }));
    EXPECT_FALSE(a.disconnected);
    // Three log lines are enough for four packets. The Stream one goes unreliably on a channel of
    // its own, so ENet does not order it against the others and it may not have been handled yet.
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
    ASSERT_TRUE(WaitFor([&] { return b.Find<MasterChanged>(); }));
    // A made the room and was master as actor 1; B is the only one left to take over.
    EXPECT_EQ(b.Find<MasterChanged>()->masterActor, 2);
    EXPECT_TRUE(log.Contains("connection 1 closed"));

    // b is not pumped while Stop waits, so its goodbye message may be cut off by the
    // forced disconnect; the reason travels with the disconnect too.
    service->Stop(50);
    ASSERT_TRUE(WaitFor([&] { return b.disconnected; }));
    EXPECT_EQ(b.disconnectData, static_cast<std::uint32_t>(DisconnectReason::ServerShutdown));
}

// The threaded service: rooms whose players sit on different network threads still
// relay, and stopping it cuts everyone off with the reason.
class ServerThreadedTest : public ::testing::Test {
protected:
    void SetUp() override {
        ServiceSettings settings;
        settings.port = 0;
        service = std::make_unique<ThreadedRoomService>(settings, 3);
        ASSERT_TRUE(service->Start());
    }
    // Some tests have already stopped the service by now, so Stop has to accept a repeated call.
    void TearDown() override { service->Stop(0); }
    // The service runs on its own threads, so only the clients are pumped here. They all stay on
    // the test thread, which is why their inboxes need no lock. The short sleep leaves the
    // processor to the server between passes.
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

TEST_F(ServerThreadedTest, PairsRelayAcrossNetworkThreads) {
    constexpr int kPairs = 4;  // eight sockets: most likely spread over the three threads
    // Pair p owns clients 2p and 2p + 1: the even one creates the room and the odd one joins it.
    for (int i = 0; i < 2 * kPairs; ++i) {
        clients.push_back(std::make_unique<RawClient>());
        clients.back()->Connect(service->Port());
    }
    ASSERT_TRUE(WaitFor([&] { return std::all_of(clients.begin(), clients.end(), [](auto& c) { return c->connected; }); }));
    for (int i = 0; i < 2 * kPairs; ++i) clients[i]->Send(Hello{kProtocolVersion, "app", "1.0", "P" + std::to_string(i)});
    // Sent right behind Hello without waiting for Welcome, so the server has to take each
    // connection's messages in order.
    for (int p = 0; p < kPairs; ++p) clients[2 * p]->Send(CreateRoom{"room " + std::to_string(p), {}});
    // Nothing orders messages between different connections, so the joiners must hold back until
    // every room exists.
    ASSERT_TRUE(WaitFor([&] {
        for (int p = 0; p < kPairs; ++p)
            if (!clients[2 * p]->Find<RoomJoined>()) return false;
        return true;
    }));
    for (int p = 0; p < kPairs; ++p) clients[2 * p + 1]->Send(JoinRoom{"room " + std::to_string(p)});
    // The calls below must reach both players, so each creator first has to see its partner enter.
    ASSERT_TRUE(WaitFor([&] {
        for (int p = 0; p < kPairs; ++p)
            if (!clients[2 * p]->Find<PlayerEntered>()) return false;
        return true;
    }));
    for (int p = 0; p < kPairs; ++p)
        clients[2 * p + 1]->Send(Rpc{100, "RPC_PlayerSceneIsLoaded", 0, RpcTarget::AllViaServer, {std::int32_t{p}}});
    ASSERT_TRUE(WaitFor([&] { return std::all_of(clients.begin(), clients.end(), [](auto& c) { return c->template Find<RpcRelay>(); }); }));
    // The joiner sent the call, so the sender is actor 2 on both sides. The argument carries the
    // pair's number, which would expose a call that reached another room, and the count exposes a
    // duplicate.
    for (int p = 0; p < kPairs; ++p) {
        for (int side = 0; side < 2; ++side) {
            const RpcRelay* r = clients[2 * p + side]->Find<RpcRelay>();
            EXPECT_EQ(r->sender, 2);
            EXPECT_EQ(r->args[0].GetInt(), p) << "a call stays in its room";
            EXPECT_EQ(clients[2 * p + side]->Count<RpcRelay>(), 1);
        }
    }

    service->Stop(0);
    ASSERT_TRUE(WaitFor([&] { return std::all_of(clients.begin(), clients.end(), [](auto& c) { return c->disconnected; }); }));
    for (auto& c : clients) EXPECT_EQ(c->disconnectData, static_cast<std::uint32_t>(DisconnectReason::ServerShutdown));
}

// Calls and events are relayed by several threads side by side while other
// connections create and leave rooms (which take the logic alone): every relay
// arrives once, in its sender's order, in its own room only.
TEST_F(ServerThreadedTest, RelaysKeepTheirOrderWhileOtherRoomsComeAndGo) {
    // Makes twelve clients: 0 to 7 play in pairs and 8 to 11 keep creating and leaving rooms.
    constexpr int kPairs = 4, kChurners = 4, kRounds = 60;
    for (int i = 0; i < 2 * kPairs + kChurners; ++i) {
        clients.push_back(std::make_unique<RawClient>());
        clients.back()->Connect(service->Port());
    }
    ASSERT_TRUE(WaitFor([&] { return std::all_of(clients.begin(), clients.end(), [](auto& c) { return c->connected; }); }));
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
            // Encodes pair and round: clients 4 and 5 both send 2007 in round 7. The ranges of two
            // pairs stay apart as long as there are no more than 1000 rounds.
            const std::int32_t tag = (p / 2) * 1000 + round;
            // Calls and events alternate, so the check below covers the order across both kinds
            // and not only within each.
            if (round % 2 == 0)
                clients[p]->Send(Rpc{100, "RPC_Hit", 0, RpcTarget::Others, {tag}});
            else
                clients[p]->Send(RaiseEvent{9, Value(tag), Receivers::Others, true});
        }
        // Even rounds create and odd rounds leave, so an even kRounds gives 30 full cycles each.
        // The round is part of the name, as in "churn 2.14", so a new room cannot clash with one
        // still being removed.
        for (int c = 0; c < kChurners; ++c) {
            RawClient& churner = *clients[2 * kPairs + c];
            if (round % 2 == 0)
                churner.Send(CreateRoom{"churn " + std::to_string(c) + "." + std::to_string(round), {}});
            else
                churner.Send(LeaveRoom{});
        }
        // Sends are only queued until this point; pumping every round spreads the traffic out, so
        // that relays and room changes overlap.
        for (auto& c : clients) c->Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    auto relays = [](const RawClient& c) { return c.Count<RpcRelay>() + c.Count<EventRelay>(); };
    // Waits for at least the expected numbers; the exact counts are checked afterwards, where an
    // extra relay would show.
    ASSERT_TRUE(WaitFor([&] {
        for (int p = 0; p < 2 * kPairs; ++p)
            if (relays(*clients[p]) < kRounds) return false;
        for (int c = 0; c < kChurners; ++c)
            if (clients[2 * kPairs + c]->Count<RoomLeft>() < kRounds / 2) return false;
        return true;
    }));
    // Both partners use the same tags, since p / 2 is equal for them, and each one hears only the
    // other. Walking the inbox in arrival order must therefore give rounds 0 to 59 without a gap.
    for (int p = 0; p < 2 * kPairs; ++p) {
        std::vector<std::int32_t> tags;
        for (const auto& got : clients[p]->inbox) {
            if (auto r = std::get_if<RpcRelay>(&got.message)) tags.push_back(*r->args[0].GetInt());
            if (auto e = std::get_if<EventRelay>(&got.message)) tags.push_back(*e->payload.GetInt());
        }
        // Fatal on purpose: the loop below indexes tags by round and must not run past the end.
        ASSERT_EQ(tags.size(), static_cast<std::size_t>(kRounds)) << "client " << p;
        for (int round = 0; round < kRounds; ++round) EXPECT_EQ(tags[round], (p / 2) * 1000 + round) << "client " << p;
    }
    // One join per create and no failure at all means that each leave took effect before the next
    // create.
    for (int c = 0; c < kChurners; ++c) {
        EXPECT_EQ(clients[2 * kPairs + c]->Count<RoomJoined>(), kRounds / 2);
        EXPECT_EQ(clients[2 * kPairs + c]->Count<OperationFailed>(), 0);
    }

    // A call right behind a message that needs the logic alone (one datagram, one
    // batch) waits for it.
    RawClient& first = *clients[0];
    RawClient& second = *clients[1];
    // Empties the inbox so that the two messages below can be checked by position.
    first.inbox.clear();
    second.Send(SetNickname{"late"});
    second.Send(Rpc{100, "RPC_Hit", 0, RpcTarget::Others, {-1}});
    ASSERT_TRUE(WaitFor([&] { return first.Find<RpcRelay>() && first.Find<PlayerNicknameChanged>(); }));
    // Exactly two messages are allowed, with the nickname change first. If the call had overtaken
    // it, the entries would be swapped.
    ASSERT_EQ(first.inbox.size(), 2u);
    EXPECT_TRUE(std::holds_alternative<PlayerNicknameChanged>(first.inbox[0].message));
    EXPECT_TRUE(std::holds_alternative<RpcRelay>(first.inbox[1].message));
}

// Time-driven work runs while no one sends: silent connections are dropped at their
// hello time-out by the logic's tick, whichever sleeping thread holds them.
TEST_F(ServerThreadedTest, SilentConnectionsAreDroppedWithoutAnyTraffic) {
    // SetUp has already started a service with the default time-out, so it is stopped and replaced
    // by one that waits only 300 ms, well inside the 3 seconds of WaitFor.
    service->Stop(0);
    ServiceSettings settings;
    settings.port = 0;
    settings.server.helloTimeoutMs = 300;
    service = std::make_unique<ThreadedRoomService>(settings, 3);
    ASSERT_TRUE(service->Start());
    for (int i = 0; i < 6; ++i) {
        clients.push_back(std::make_unique<RawClient>());
        clients.back()->Connect(service->Port());
    }
    // connected is never reset, so this wait passes even for a client that has already been
    // dropped again. None of them sends a Hello.
    ASSERT_TRUE(WaitFor([&] { return std::all_of(clients.begin(), clients.end(), [](auto& c) { return c->connected; }); }));
    ASSERT_TRUE(WaitFor([&] { return std::all_of(clients.begin(), clients.end(), [](auto& c) { return c->disconnected; }); }));
    for (auto& c : clients) EXPECT_EQ(c->disconnectData, static_cast<std::uint32_t>(DisconnectReason::ProtocolError));
}

// A network thread whose handler declines (the rooms are busy on another thread)
// offers the same events again with what arrived meanwhile, in arrival order, and
// loses none.
TEST(NetworkThreadTest, DeclinedBatchesComeBackWholeAndInOrder) {
    std::string error;
    auto host = EnetHost::Listen("127.0.0.1", 0, {}, &error);
    ASSERT_TRUE(host) << error;
    // The handler runs on the network thread while the test reads seen, so both sides take this
    // lock.
    std::mutex mutex;
    std::vector<std::string> seen;  // "connect" and the pings' nonces
    int declines = 0;
    // Records events only when it accepts a batch. A declined batch leaves no trace in seen, so an
    // event offered twice still counts once, and one that is lost leaves a gap.
    auto handler = [&](const InboundBatch& batch, Outbox&, bool mustHandle) {
        std::lock_guard lock(mutex);
        // Declines every other offer that it may decline.
        if (!mustHandle && !batch.events.empty() && declines++ % 2 == 0) return false;
        for (const auto& e : batch.events) {
            if (e.kind == EnetHost::Event::Kind::Connected) seen.push_back("connect");
            if (e.kind != EnetHost::Event::Kind::Received) continue;
            auto m = Decode(batch.Bytes(e));
            if (m && std::holds_alternative<Ping>(*m)) seen.push_back(std::to_string(std::get<Ping>(*m).token));
        }
        return true;
    };
    // The host is moved into the thread, so the port has to be read from the thread from here on.
    NetworkThread thread(std::move(host), handler, 0, 0);
    thread.Start();
    RawClient client;
    client.Connect(thread.Port());
    constexpr int kPings = 40;
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    int sent = 0;
    auto count = [&] {
        std::lock_guard lock(mutex);
        return seen.size();
    };
    // Ends after the connect and all 40 pings, 41 entries, or after three seconds. At most one
    // ping is queued per pass, so that they arrive over many batches.
    while (count() < kPings + 1 && std::chrono::steady_clock::now() < until) {
        client.Pump();
        if (client.connected && sent < kPings) client.Send(Ping{static_cast<std::uint32_t>(sent++)});
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    thread.RequestStop(0);
    // Once joined, the thread can no longer call the handler, so the results below are final.
    thread.Join();
    std::lock_guard lock(mutex);
    ASSERT_EQ(seen.size(), static_cast<std::size_t>(kPings + 1));
    EXPECT_EQ(seen[0], "connect");
    for (int i = 0; i < kPings; ++i) EXPECT_EQ(seen[i + 1], std::to_string(i));
    // Two optional offers are the minimum that proves the case: the first was refused and a later
    // one accepted.
    EXPECT_GT(declines, 1);
}

}  // namespace

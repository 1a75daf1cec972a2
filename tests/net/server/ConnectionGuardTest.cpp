// The server's ENet host against clients that send connection requests without a valid
// cookie, never finish connecting, come many from one address, read too slowly or send
// packets over the cap.
#include <gtest/gtest.h>

#include <enet/enet.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>
#include <memory>
#include <vector>

#include "engine/core/Log.h"
#include "net/codec/ConnectCookie.h"
#include "net/client/CookieDialer.h"
#include "net/codec/Protocol.h"
#include "net/server/EnetHost.h"

namespace {

using namespace net;
using namespace net::server;

// One ENet client socket bound to a loopback address of its own choosing (Linux
// answers on all of 127.0.0.0/8), so that tests can play several "addresses".
class Socket {
public:
    explicit Socket(const char* from) {
        ENetAddress local{};
        enet_address_set_host_ip(&local, from);
        local.port = 0;
        host_ = enet_host_create(&local, 1, kChannelCount, 0, 0);
        if (host_) dialer_ = std::make_unique<CookieDialer>(host_);
    }
    ~Socket() {
        dialer_.reset();
        if (host_) enet_host_destroy(host_);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    bool Ok() const { return host_ != nullptr; }

    // Asks for a cookie; the request with it follows in Pump.
    void Connect(std::uint16_t port) { dial_ = dialer_->Dial(Address(port), kChannelCount); }
    // A request with the given connect data instead of the cookie, as a forged source
    // (which never sees the answer) would send it.
    void ConnectWithout(std::uint16_t port, std::uint32_t data = 0) {
        ENetAddress to = Address(port);
        peer_ = enet_host_connect(host_, &to, kChannelCount, data);
        enet_host_flush(host_);
    }
    void Pump() {
        if (silent_) return;
        ENetEvent e;
        for (;;) {
            const int r = dialer_->Service(&e, 0);
            if (!peer_ && dial_ && (peer_ = dialer_->PeerOf(dial_))) {
                dialer_->Forget(dial_);
                silent_ = stopAfterRequest;  // its request is out: it says nothing more
            }
            if (r <= 0 || silent_) break;
            if (e.type == ENET_EVENT_TYPE_CONNECT) connected = true;
            if (e.type == ENET_EVENT_TYPE_DISCONNECT) disconnected = true;
            if (e.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(e.packet);
        }
    }
    void Send(std::size_t bytes) {
        std::vector<std::uint8_t> data(bytes, static_cast<std::uint8_t>(MsgType::Ping));
        ENetPacket* p = enet_packet_create(data.data(), data.size(), ENET_PACKET_FLAG_RELIABLE);
        if (enet_peer_send(peer_, 0, p) != 0) enet_packet_destroy(p);
        enet_host_flush(host_);
    }
    void Disconnect() {
        enet_peer_disconnect(peer_, 0);
        enet_host_flush(host_);
    }
    // Datagrams ENet had to send again to this peer (a request left unanswered counts).
    std::uint32_t Resent() const { return peer_ ? peer_->packetsLost : 0; }
    bool Requested() const { return peer_ != nullptr; }
    bool connected = false;
    bool disconnected = false;
    bool stopAfterRequest = false;  // reads its cookie, asks once, then never answers

private:
    static ENetAddress Address(std::uint16_t port) {
        ENetAddress address{};
        enet_address_set_host_ip(&address, "127.0.0.1");
        address.port = port;
        return address;
    }
    ENetHost* host_ = nullptr;
    std::unique_ptr<CookieDialer> dialer_;
    int dial_ = 0;
    ENetPeer* peer_ = nullptr;
    bool silent_ = false;
};

class ConnectionGuardTest : public ::testing::Test {
protected:
    void Listen(const ConnectionLimits& limits, std::size_t maxPeers = 64) {
        EnetHost::ListenOptions options;
        options.maxPeers = maxPeers;
        options.limits = limits;
        std::string error;
        host = EnetHost::Listen("127.0.0.1", 0, options, &error);
        ASSERT_TRUE(host) << error;
    }
    Socket& NewSocket(const char* from) {
        sockets.push_back(std::make_unique<Socket>(from));
        EXPECT_TRUE(sockets.back()->Ok());
        return *sockets.back();
    }
    // One that reads its cookie, sends its request and then never answers again.
    Socket& Silent(const char* from) {
        Socket& s = NewSocket(from);
        s.stopAfterRequest = true;
        answering.push_back(&s);
        s.Connect(host->Port());
        return s;
    }
    // Pumps the server and the sockets that answer until done() or the time is up.
    bool WaitFor(const std::function<bool()>& done, int timeoutMs = 3000) {
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < until) {
            host->Service(1, [&](const EnetHost::Event& e) {
                if (e.kind == EnetHost::Event::Kind::Connected) connects.push_back(e.peer);
                if (e.kind == EnetHost::Event::Kind::Disconnected) disconnects.push_back(e.peer);
                if (e.kind == EnetHost::Event::Kind::Received) received.push_back(e.data.size());
            });
            for (Socket* s : answering) s->Pump();
            if (done()) return true;
        }
        return false;
    }

    engine::LogCapture log;
    std::unique_ptr<EnetHost> host;
    std::vector<std::unique_ptr<Socket>> sockets;
    std::vector<Socket*> answering;
    std::vector<PeerId> connects, disconnects;
    std::vector<std::size_t> received;
};

TEST_F(ConnectionGuardTest, UnfinishedRequestsAreBoundedAndGiveTheirSlotsBack) {
    ConnectionLimits limits;
    limits.maxHalfOpen = 6;
    limits.maxHalfOpenPerAddress = 2;
    limits.halfOpenTimeoutMs = 300;
    Listen(limits, 16);
    // Silent requesters from five places: two each would be ten, six are let in.
    for (const char* from : {"127.0.11.1", "127.0.12.1", "127.0.13.1", "127.0.14.1", "127.0.15.1"})
        for (int i = 0; i < 4; ++i) Silent(from);
    ASSERT_TRUE(WaitFor([&] { return host->HalfOpenPeers() == 6; }));
    WaitFor([] { return false; }, 100);
    EXPECT_EQ(host->HalfOpenPeers(), 6u);
    EXPECT_TRUE(log.Contains("too many unfinished requests"));

    // Their slots come back after the time-out, and a player gets in.
    answering.clear();
    ASSERT_TRUE(WaitFor([&] { return host->HalfOpenPeers() == 0; }, 2000));
    Socket& player = NewSocket("127.0.0.1");
    answering.push_back(&player);
    player.Connect(host->Port());
    EXPECT_TRUE(WaitFor([&] { return player.connected && connects.size() == 1; }));
}

// ENet walks only the slots in use and a margin; a crowd arriving at once still finds
// a slot on its first request, and the walk shrinks again when it leaves.
TEST_F(ConnectionGuardTest, ACrowdConnectsAtOnceAndTheWalkFollowsIt) {
    ConnectionLimits limits;
    limits.maxPerAddress = limits.maxPerPrefix = 0;
    limits.maxHalfOpenPerAddress = limits.maxHalfOpenPerPrefix = 0;
    Listen(limits, 1024);
    const std::size_t idle = host->WalkedSlots();
    EXPECT_LT(idle, 100u);
    constexpr int kCrowd = 200;  // well past the margin
    for (int i = 0; i < kCrowd; ++i) {
        Socket& s = NewSocket("127.0.0.51");
        answering.push_back(&s);
        s.Connect(host->Port());
    }
    ASSERT_TRUE(WaitFor([&] {
        return connects.size() == kCrowd &&
               std::all_of(answering.begin(), answering.end(), [](Socket* s) { return s->connected; });
    }));
    for (Socket* s : answering) EXPECT_EQ(s->Resent(), 0u) << "a request went unanswered";
    EXPECT_GE(host->WalkedSlots(), static_cast<std::size_t>(kCrowd));

    for (Socket* s : answering) s->Disconnect();
    ASSERT_TRUE(WaitFor([&] { return disconnects.size() == kCrowd; }));
    ASSERT_TRUE(WaitFor([&] { return host->WalkedSlots() == idle; }));
    Socket& late = NewSocket("127.0.0.52");
    answering.push_back(&late);
    late.Connect(host->Port());
    EXPECT_TRUE(WaitFor([&] { return late.connected && connects.size() == kCrowd + 1; }));
}

TEST_F(ConnectionGuardTest, ConnectionsPerAddressAreBounded) {
    ConnectionLimits limits;
    limits.maxPerAddress = 3;
    Listen(limits);
    for (int i = 0; i < 6; ++i) {
        Socket& s = NewSocket("127.0.0.21");
        answering.push_back(&s);
        s.Connect(host->Port());
    }
    Socket& other = NewSocket("127.0.0.22");
    answering.push_back(&other);
    other.Connect(host->Port());
    ASSERT_TRUE(WaitFor([&] { return connects.size() >= 4 && other.connected; }));
    WaitFor([] { return false; }, 200);
    EXPECT_EQ(connects.size(), 4u) << "three from the crowded address, one from the other";
}

TEST_F(ConnectionGuardTest, ASlowReaderIsCutWhenItsQueueIsFull) {
    ConnectionLimits limits;
    limits.maxOutgoingBytes = 64 * 1024;
    Listen(limits);
    Socket& slow = NewSocket("127.0.0.31");
    answering.push_back(&slow);
    slow.Connect(host->Port());
    ASSERT_TRUE(WaitFor([&] { return connects.size() == 1 && slow.connected; }));
    answering.clear();  // it stops reading
    Outbox out;
    auto bytes = std::make_shared<const std::vector<std::uint8_t>>(1000, std::uint8_t{1});
    for (int i = 0; i < 200; ++i) out.Send(connects[0], bytes, Channel::Reliable, true);
    host->Deliver(out);
    ASSERT_TRUE(WaitFor([&] { return disconnects.size() == 1; }));
    EXPECT_EQ(disconnects[0], connects[0]);
    EXPECT_TRUE(log.Contains("reads too slowly"));
    EXPECT_EQ(host->ConnectedPeers(), 0u);
}

TEST_F(ConnectionGuardTest, PacketsOverTheCapAreLoggedOnce) {
    Listen({});
    Socket& big = NewSocket("127.0.0.41");
    answering.push_back(&big);
    big.Connect(host->Port());
    ASSERT_TRUE(WaitFor([&] { return connects.size() == 1 && big.connected; }));
    big.Send(100 * 1024);
    big.Send(100 * 1024);
    ASSERT_TRUE(WaitFor([&] { return log.Contains("over the cap of 65536"); }));
    big.Send(100);  // reliable: stuck behind the dropped one, as ENet has it
    WaitFor([] { return false; }, 200);
    EXPECT_EQ(log.Count("over the cap"), 1);
    EXPECT_TRUE(received.empty());
}

// Forged sources never see the cookie, so their requests cost no slot and no timer: the
// pool of unfinished requests stays empty and a player still gets in at once.
TEST_F(ConnectionGuardTest, RequestsWithoutAValidCookieTakeNoSlot) {
    ConnectionLimits limits;
    limits.maxHalfOpen = 4;
    Listen(limits, 16);
    int forged = 0;
    for (int a = 1; a <= 40; ++a) {
        const std::string from = "127.0.1." + std::to_string(a);
        for (std::uint32_t data : {0u, 0xDEADBEEFu}) {
            NewSocket(from.c_str()).ConnectWithout(host->Port(), data);
            ++forged;
        }
    }
    WaitFor([] { return false; }, 300);
    EXPECT_EQ(host->HalfOpenPeers(), 0u);
    EXPECT_TRUE(connects.empty());
    EXPECT_GE(host->Guard().UnprovenRequests(), static_cast<std::uint64_t>(forged));
    EXPECT_TRUE(log.Contains("no valid cookie"));
    EXPECT_LE(log.Count("no valid cookie"), 2) << "summed up, not a line each";

    Socket& player = NewSocket("127.0.0.1");
    answering.push_back(&player);
    player.Connect(host->Port());
    EXPECT_TRUE(WaitFor([&] { return player.connected && connects.size() == 1; }, 1000));
    EXPECT_EQ(player.Resent(), 0u) << "its request was answered the first time";
}

// Addresses of one prefix share its bounds, and once crowded prefixes have taken all but
// the newcomers' share of the slots, a player from a fresh prefix still gets in while
// one more from the crowd does not.
TEST_F(ConnectionGuardTest, PrefixesShareTheirBoundsAndNewcomersKeepAShare) {
    ConnectionLimits limits;
    limits.maxPerAddress = 0;  // ENet's own per-host count: off
    limits.maxHalfOpenPerAddress = 2;
    limits.maxHalfOpenPerPrefix = 3;
    limits.halfOpenTimeoutMs = 60000;
    Listen(limits, 64);
    // Silent requesters from four addresses of one /24: the prefix's three get a slot.
    for (const char* from : {"127.0.21.1", "127.0.21.2", "127.0.21.3", "127.0.21.4"})
        for (int i = 0; i < 2; ++i) Silent(from);
    ASSERT_TRUE(WaitFor([&] { return host->HalfOpenPeers() == 3; }));
    WaitFor([] { return false; }, 100);
    EXPECT_EQ(host->HalfOpenPeers(), 3u);

    // A crowd from prefixes of their own takes the slots but the newcomers' quarter.
    limits = ConnectionLimits{};
    limits.maxPerAddress = 0;
    limits.maxHalfOpenPerAddress = limits.maxHalfOpenPerPrefix = 0;
    limits.newcomerSharePercent = 25;
    limits.newcomerConnections = 4;
    sockets.clear();
    answering.clear();
    host.reset();
    Listen(limits, 64);  // 48 for anyone, the last 16 for newcomers
    int crowd = 0;
    for (int prefix = 0; prefix < 8; ++prefix)
        for (int i = 0; i < 8; ++i) {
            const std::string from = "127.0." + std::to_string(30 + prefix) + "." + std::to_string(i + 1);
            Socket& s = NewSocket(from.c_str());
            answering.push_back(&s);
            s.Connect(host->Port());
            ++crowd;
        }
    ASSERT_TRUE(WaitFor([&] { return connects.size() >= 48; }));
    WaitFor([] { return false; }, 300);
    EXPECT_LE(connects.size(), 48u + 8 * 3) << "past 48, only while a prefix still held under four";
    const std::size_t before = connects.size();
    Socket& newcomer = NewSocket("127.0.99.1");
    answering.push_back(&newcomer);
    newcomer.Connect(host->Port());
    EXPECT_TRUE(WaitFor([&] { return newcomer.connected; }, 1000)) << "a player from a fresh prefix gets in";
    Socket& more = NewSocket("127.0.30.77");
    answering.push_back(&more);
    more.Connect(host->Port());
    WaitFor([] { return false; }, 300);
    EXPECT_FALSE(more.connected) << "one more from a crowded prefix does not";
    EXPECT_EQ(connects.size(), before + 1);
    EXPECT_TRUE(log.Contains("kept for newcomers"));
    EXPECT_LT(static_cast<int>(before), crowd);
}

TEST(OutgoingBudgetTest, OverTheBoundTheLargestQueuesOfAllHostsAreCutFirst) {
    constexpr std::size_t K = 1024;
    struct Case {
        const char* what;
        std::vector<std::size_t> a, b;  // the two hosts' queues
        std::vector<std::size_t> cutA;  // what host a cuts
    };
    const Case cases[] = {
        {"within", {100 * K, 50 * K}, {40 * K}, {}},
        {"over: the largest is elsewhere", {60 * K, 50 * K}, {150 * K}, {}},
        {"over: the largest is here", {150 * K, 60 * K}, {100 * K}, {150 * K}},
        {"well over: two go", {150 * K, 120 * K}, {100 * K}, {150 * K, 120 * K}},
        {"small queues are never cut", {10 * K, 10 * K, 10 * K}, {10 * K, 190 * K}, {}},
    };
    for (const Case& c : cases) {
        OutgoingBudget budget(200 * K, 2);
        budget.Report(1, c.b);
        const std::size_t from = budget.Report(0, c.a);
        std::vector<std::size_t> cut;
        for (std::size_t q : c.a)
            if (q >= from) cut.push_back(q);
        EXPECT_EQ(cut, c.cutA) << c.what;
    }
    OutgoingBudget off(0, 1);
    EXPECT_EQ(off.Report(0, {std::size_t{1} << 40}), OutgoingBudget::kNoCut);
}

// Two hosts share one bound: while their slow readers' queues are over it together,
// the largest queue goes, wherever it is, and the others stay.
TEST_F(ConnectionGuardTest, TheWholeServersQueuesAreBoundedLargestFirst) {
    ConnectionLimits limits;
    limits.maxOutgoingBytes = 0;  // no bound per connection: the whole's only
    OutgoingBudget budget(200 * 1024, 2);
    auto listen = [&](std::size_t index) {
        EnetHost::ListenOptions options;
        options.maxPeers = 8;
        options.limits = limits;
        options.outgoing = &budget;
        options.outgoingHost = index;
        std::string error;
        auto h = EnetHost::Listen("127.0.0.1", 0, options, &error);
        EXPECT_TRUE(h) << error;
        return h;
    };
    auto a = listen(0), b = listen(1);
    std::vector<PeerId> onA, onB, cut;
    auto serve = [&](EnetHost& h, std::vector<PeerId>& peers) {
        h.Service(1, [&](const EnetHost::Event& e) {
            if (e.kind == EnetHost::Event::Kind::Connected) peers.push_back(e.peer);
            if (e.kind == EnetHost::Event::Kind::Disconnected) cut.push_back(e.peer);
        });
    };
    auto wait = [&](const std::function<bool()>& done, int ms) {
        for (auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
             std::chrono::steady_clock::now() < until;) {
            serve(*a, onA);
            serve(*b, onB);
            for (Socket* s : answering) s->Pump();
            if (done()) return true;
        }
        return false;
    };
    for (const char* from : {"127.0.61.1", "127.0.62.1"}) {
        Socket& s = NewSocket(from);
        answering.push_back(&s);
        s.Connect(a->Port());
    }
    Socket& third = NewSocket("127.0.63.1");
    answering.push_back(&third);
    third.Connect(b->Port());
    ASSERT_TRUE(wait([&] { return onA.size() == 2 && onB.size() == 1; }, 3000));
    answering.clear();  // they stop reading
    auto fill = [&](EnetHost& h, PeerId peer, int kilobytes) {
        Outbox out;
        auto bytes = std::make_shared<const std::vector<std::uint8_t>>(1000, std::uint8_t{1});
        for (int i = 0; i < kilobytes; ++i) out.Send(peer, bytes, Channel::Reliable, true);
        h.Deliver(out);
        h.Flush();
    };
    fill(*a, onA[0], 150);
    fill(*a, onA[1], 60);
    fill(*b, onB[0], 100);
    ASSERT_TRUE(wait([&] { return !cut.empty(); }, 2000));
    wait([] { return false; }, 200);
    ASSERT_EQ(cut.size(), 1u);
    EXPECT_EQ(cut[0], onA[0]) << "the largest queue";
    EXPECT_TRUE(log.Contains("outgoing queues are over"));
    EXPECT_LE(budget.Total(), 200u * 1024);
}

// ENet stops reading at a datagram that makes an event at once (a connection that
// completes): the host then says it is backlogged, so that its thread reads on at once
// instead of letting a batch window go by with datagrams waiting (a stream of players
// arriving would hold every other datagram up).
TEST_F(ConnectionGuardTest, AReadCutShortByAnEventStillSaysWhatWaits) {
    ConnectionLimits limits;
    limits.maxPerAddress = limits.maxPerPrefix = 0;
    limits.maxHalfOpenPerAddress = limits.maxHalfOpenPerPrefix = 0;
    Listen(limits, 64);
    auto serve = [&] {
        host->Service(0, [&](const EnetHost::Event& e) {
            if (e.kind == EnetHost::Event::Kind::Connected) connects.push_back(e.peer);
        });
    };
    auto settle = [] { std::this_thread::sleep_for(std::chrono::milliseconds(30)); };
    for (int i = 0; i < 30; ++i) {
        Socket& s = NewSocket(("127.0.70." + std::to_string(i + 1)).c_str());
        answering.push_back(&s);
        s.Connect(host->Port());
    }
    // Cookies, requests, the server's answers: all of it in bursts, so that the clients'
    // acknowledgements (each completing a connection) wait in the socket together.
    for (int step = 0; step < 2; ++step) {
        settle();
        serve();
        settle();
        for (Socket* s : answering) s->Pump();
    }
    settle();
    ASSERT_TRUE(connects.empty());
    for (int pass = 0; pass < 100 && connects.size() < 30; ++pass) {
        serve();
        pollfd fd{host->SocketHandle(), POLLIN, 0};
        const bool waiting = poll(&fd, 1, 0) == 1;
        EXPECT_EQ(host->Backlogged(), waiting) << "pass " << pass << " with " << connects.size() << " connected";
    }
    EXPECT_EQ(connects.size(), 30u);
}

// A pass that hands over packets has read the socket to its end: what arrives while the
// server handles them is new traffic, which a busy thread gathers in its batch window
// rather than being pulled back at once into a pass per datagram.
TEST_F(ConnectionGuardTest, DatagramsThatArriveDuringAPassAreNotABacklog) {
    ConnectionLimits limits;
    Listen(limits);
    Socket& a = NewSocket("127.0.71.1");
    Socket& b = NewSocket("127.0.71.2");
    for (Socket* s : {&a, &b}) {
        answering.push_back(s);
        s->Connect(host->Port());
    }
    ASSERT_TRUE(WaitFor([&] { return a.connected && b.connected && connects.size() == 2; }));
    for (int round = 0; round < 5; ++round) {
        a.Send(8);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        bool sentDuring = false;
        int packets = 0;
        host->Service(0, [&](const EnetHost::Event& e) {
            if (e.kind != EnetHost::Event::Kind::Received) return;
            ++packets;
            if (!sentDuring) b.Send(8);  // lands in the socket before the pass ends
            sentDuring = true;
        });
        ASSERT_EQ(packets, 1) << "round " << round;
        pollfd fd{host->SocketHandle(), POLLIN, 0};
        ASSERT_EQ(poll(&fd, 1, 0), 1) << "b's datagram waits";
        EXPECT_FALSE(host->Backlogged()) << "round " << round;
        ASSERT_TRUE(WaitFor([&] { return received.size() == 1; })) << "b's packet in the next pass";
        received.clear();
        WaitFor([] { return false; }, 30);  // acknowledgements settle
        received.clear();
    }
}

}  // namespace

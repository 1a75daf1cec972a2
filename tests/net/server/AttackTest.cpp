// The real sauria-server under the attacks of a hostile operator of many machines:
// loopback addresses 127.x.y.z (Linux routes all of 127.0.0.0/8 to lo) spread over many
// /24 prefixes stand in for them. Each attack runs for a few seconds against smaller
// bounds than the defaults (so that it reaches them soon) and checks that what all
// players share still serves a newcomer from a fresh prefix, and an honest pair. Every
// test runs against one process and against a lobby and a room-server process that
// share a Redis directory (bench_attack runs them all at once, at full scale, with the
// default flags).
#include <gtest/gtest.h>

#include <enet/enet.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "net/codec/Protocol.h"
#include "tests/net/server/RawClient.h"
#include "tests/net/server/RedisProcess.h"
#include "tests/net/server/ServiceLayout.h"

namespace {

using namespace net;
using Clock = std::chrono::steady_clock;

// Address a (0..3) of attack prefix p: 127.(60 + p / 200).(p % 200 + 1).(a + 1).
std::string Address(int prefix, int a = 0) {
    return "127." + std::to_string(60 + prefix / 200) + "." + std::to_string(prefix % 200 + 1) + "." +
           std::to_string(a + 1);
}
// A newcomer's address: a prefix nobody else uses.
std::string Fresh(int n) { return "127.250." + std::to_string(n % 200 + 1) + ".1"; }

RoomOptions Options(std::uint8_t maxPlayers, std::int32_t emptyTtlMs = 1) {
    RoomOptions o;
    o.maxPlayers = maxPlayers;
    o.emptyRoomTtlMs = emptyTtlMs;
    return o;
}

using Service = nettest::ServiceLayout;

// One connection from a chosen loopback address, following the lobby's redirects.
class Peer : public nettest::RawClient {
public:
    Peer(const std::string& from, std::uint16_t port) : RawClient(from.c_str()), from_(from) { Connect(port); }
    // Says hello once connected; true once welcomed.
    bool Greet() {
        if (connected && !greeted_) {
            greeted_ = true;
            Send(Hello{kProtocolVersion, "app", "1.0", "bot"});
        }
        return Find<Welcome>() != nullptr;
    }
    bool InRoom() const { return Count<RoomJoined>() > Count<RoomLeft>(); }
    ErrorCode LastError() const {
        ErrorCode e = ErrorCode::None;
        for (const auto& r : inbox)
            if (auto* f = std::get_if<OperationFailed>(&r.message)) e = f->code;
        return e;
    }
    const std::string& From() const { return from_; }
    int step = 0;  // the test's own
    Clock::time_point at{};

private:
    std::string from_;
    bool greeted_ = false;
};

// The honest pair in its own room: the creator calls the joiner, who checks that every
// call arrives and how long each took.
struct Pair {
    Peer* a = nullptr;
    Peer* b = nullptr;
    std::map<int, Clock::time_point> sent;
    int heard = 0;
    std::int64_t worstMs = 0;
    int next = 0;

    void Set(Peer& creator, Peer& joiner) {
        a = &creator;
        b = &joiner;
        b->onMessage = [this](const Message& m) {
            auto* r = std::get_if<RpcRelay>(&m);
            if (!r || r->method != "RPC_Time" || r->args.empty() || !r->args[0].GetInt()) return;
            auto it = sent.find(*r->args[0].GetInt());
            if (it == sent.end()) return;
            ++heard;
            worstMs = std::max<std::int64_t>(
                worstMs, std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - it->second).count());
        };
    }
    void Call() {
        sent[next] = Clock::now();
        a->Send(Rpc{100, "RPC_Time", 0, RpcTarget::Others, {next++}});
    }
};

class AttackTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override { ASSERT_EQ(enet_initialize(), 0); }
    void TearDown() override {
        peers.clear();
        enet_deinitialize();
    }
    void Start(std::vector<std::string> flags) {
        if (std::string(GetParam()) != "OneProcess" && nettest::RedisProcess::Binary().empty())
            GTEST_SKIP() << nettest::RedisProcess::kMissing;
        std::string error;
        ASSERT_TRUE(service.Start(GetParam(), flags, &error)) << error;
    }
    Peer& Add(const std::string& from) {
        peers.push_back(std::make_unique<Peer>(from, service.LobbyPort()));
        return *peers.back();
    }
    // Pumps every peer (and runs each) until done() or the time is up.
    bool Run(int ms, const std::function<bool()>& done = {}, const std::function<void()>& each = {}) {
        for (auto until = Clock::now() + std::chrono::milliseconds(ms); Clock::now() < until;) {
            for (auto& p : peers) p->Pump();
            if (each) each();
            if (done && done()) return true;
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        return false;
    }
    // A player from a fresh prefix connects, makes a room and spawns its fighter: how
    // long that took, or -1 when it did not happen within 2 s.
    std::int64_t Newcomer(const std::function<void()>& each = {}) {
        Peer& n = Add(Fresh(newcomers_++));
        const auto start = Clock::now();
        bool asked = false;
        const bool in = Run(
            2000, [&] { return n.InRoom() || n.LastError() != ErrorCode::None; },
            [&] {
                if (!asked && n.Greet()) {
                    asked = true;
                    n.Send(CreateRoom{"newcomer " + std::to_string(newcomers_), Options(2)});
                }
                if (each) each();
            });
        if (!in || !n.InRoom()) {
            std::printf("newcomer from %s: %s\n", n.From().c_str(),
                        in ? ErrorCodeName(n.LastError()).data() : "nothing within 2 s");
            return -1;
        }
        n.Send(Instantiate{"Player", {0, 0.02f, 0}, {}, {MakeViewId(n.Find<RoomJoined>()->actor, 1)}, 0, {}, false});
        Run(200, {}, each);  // a refused spawn is answered by then
        if (n.LastError() != ErrorCode::None) return -1;
        return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    }

    // The honest pair, from two fresh prefixes, in a room of its own.
    bool MakePair(Pair& pair) {
        Peer& a = Add(Fresh(100 + 2 * pairs_));
        Peer& b = Add(Fresh(101 + 2 * pairs_++));
        if (!Run(3000, [&] { return a.Greet() && b.Greet(); })) return false;
        a.Send(CreateRoom{"honest pair", Options(2)});
        if (!Run(3000, [&] { return a.InRoom(); })) return false;
        b.Send(JoinRoom{"honest pair"});
        if (!Run(3000, [&] { return b.InRoom() && a.Find<PlayerEntered>(); })) return false;
        pair.Set(a, b);
        return true;
    }

    Service service;
    std::vector<std::unique_ptr<Peer>> peers;
    int newcomers_ = 0, pairs_ = 0;
};

// A crowd connecting at once from few prefixes: past the unfinished requests a prefix
// may have its connections wait for ENet's resends, which only slows these tests.
const std::vector<std::string> kCrowdAtOnce = {"--max-half-open-per-address", "0", "--max-half-open-per-prefix", "0"};

std::vector<std::string> With(std::vector<std::string> flags, const std::vector<std::string>& more = kCrowdAtOnce) {
    flags.insert(flags.end(), more.begin(), more.end());
    return flags;
}

// ---- the attacks ------------------------------------------------------------------------

// 64 addresses that never read an answer (as forged sources cannot) send 1,000
// connection requests a second: without a valid cookie none takes a slot.
TEST_P(AttackTest, AForgedFloodOfConnectionRequestsClosesNoDoor) {
    Start({});
    std::vector<ENetHost*> forgers;
    for (int i = 0; i < 64; ++i) {
        ENetAddress local{};
        enet_address_set_host_ip(&local, Address(i / 4, i % 4).c_str());
        if (ENetHost* h = enet_host_create(&local, 2, kChannelCount, 0, 0)) forgers.push_back(h);
    }
    ASSERT_EQ(forgers.size(), 64u);
    std::vector<std::uint16_t> targets = service.RoomPorts();
    targets.push_back(service.LobbyPort());
    std::size_t fired = 0;
    auto next = Clock::now();
    auto flood = [&] {
        for (; next <= Clock::now(); next += std::chrono::milliseconds(1)) {
            ENetAddress to{};
            enet_address_set_host_ip(&to, "127.0.0.1");
            to.port = targets[fired % targets.size()];
            ENetHost* h = forgers[fired++ % forgers.size()];
            if (ENetPeer* p = enet_host_connect(h, &to, kChannelCount, 0)) {
                enet_host_flush(h);
                enet_peer_reset(p);
            }
        }
    };
    Run(1500, {}, flood);
    for (int i = 0; i < 3; ++i) EXPECT_GE(Newcomer(flood), 0) << "newcomer " << i << " got in and made its room";
    EXPECT_GT(fired, 1500u);
    EXPECT_TRUE(service.Logged("no valid cookie"));
    for (ENetHost* h : forgers) enet_host_destroy(h);
    EXPECT_TRUE(service.StopAtOnce());
}

// Twelve prefixes try to hold every slot with connections that sit in rooms and only
// ping: a prefix holds no more than its bound, a newcomer still finds a slot, and the
// ones that only ping lose theirs.
TEST_P(AttackTest, ConnectionsThatOnlyPingCannotHoldTheSlots) {
    Start(With({"--threads", "1", "--max-peers", "128", "--max-connections-per-prefix", "12", "--room-idle-timeout-ms",
                "2000"}));
    for (int prefix = 0; prefix < 12; ++prefix)
        for (int a = 0; a < 4; ++a)
            for (int i = 0; i < 4; ++i) Add(Address(prefix, a));
    const std::size_t crowd = peers.size();
    auto sit = [&] {
        for (std::size_t i = 0; i < crowd; ++i) {
            Peer& p = *peers[i];
            if (p.step == 0 && p.Greet()) {
                p.step = 1;
                p.Send(CreateRoom{"sit " + std::to_string(i), Options(2)});
            }
            if (p.step == 1 && p.InRoom()) {
                p.step = 2;
                p.at = Clock::now();
            }
            if (p.step == 2 && Clock::now() - p.at > std::chrono::milliseconds(500)) {
                p.at = Clock::now();
                p.Send(Ping{1});
            }
        }
    };
    Run(2000, {}, sit);
    std::map<std::string, int> inRooms;  // per /24
    int seated = 0;
    for (std::size_t i = 0; i < crowd; ++i)
        if (peers[i]->step == 2) {
            ++seated;
            ++inRooms[peers[i]->From().substr(0, peers[i]->From().rfind('.'))];
        }
    EXPECT_GT(seated, 48);
    for (const auto& [prefix, n] : inRooms) EXPECT_LE(n, 12) << prefix;
    EXPECT_GE(Newcomer(sit), 0) << "a newcomer finds a slot";
    // Nothing but pings for 2 s in a room: cut.
    Run(2500, {}, sit);
    int cut = 0;
    for (std::size_t i = 0; i < crowd; ++i) cut += peers[i]->step == 2 && peers[i]->disconnected;
    EXPECT_GE(cut, seated * 9 / 10) << "of " << seated;
    EXPECT_TRUE(service.Logged("idle in its room"));
    EXPECT_TRUE(service.StopAtOnce());
}

// Twenty addresses of five prefixes hoard big room objects in rooms that ask to linger
// five minutes: each prefix holds its share of all rooms' caches only, and a newcomer's
// fighter is still cached.
TEST_P(AttackTest, HoardersCannotFillTheCacheOfAllRooms) {
    Start(With({"--threads", "2", "--max-cache-bytes", "2097152"}));
    for (int prefix = 0; prefix < 5; ++prefix)
        for (int a = 0; a < 4; ++a)
            for (int i = 0; i < 8; ++i) Add(Address(prefix, a));
    const std::size_t crowd = peers.size();
    int room = 0;
    auto hoard = [&] {
        for (std::size_t i = 0; i < crowd; ++i) {
            Peer& p = *peers[i];
            if (p.step == 0 && p.Greet()) {
                p.step = 1;
                p.Send(CreateRoom{"hoard " + std::to_string(room++), Options(2, 300000)});
            }
            if (p.step == 1 && p.InRoom()) {
                p.step = 2;
                const std::int32_t actor = p.Find<RoomJoined>()->actor;
                for (int n = 1; n <= 9; ++n) {
                    ValueArray data;
                    for (int k = 0; k < 14; ++k) data.push_back(Value(std::string(1000, 'h')));
                    p.Send(Instantiate{"Projectile", {}, {}, {MakeViewId(actor, n)}, 0, data, true});
                }
                // Half of them leave their room objects behind; the others stay with them.
                if (i % 2 == 0) p.Send(LeaveRoom{});
            }
        }
    };
    Run(3000, {}, hoard);
    int hoarders = 0;
    for (std::size_t i = 0; i < crowd; ++i) hoarders += peers[i]->step == 2;
    EXPECT_GT(hoarders, 100);
    EXPECT_GE(Newcomer(hoard), 0) << "the newcomer's fighter is cached";
    EXPECT_TRUE(service.StopAtOnce());
}

// Ten addresses join one room each with 8 connections, asking for 32 players, and call
// the others at half the allowed rate: rooms take the game's two, and an honest pair
// loses nothing and waits for nothing.
TEST_P(AttackTest, ACrowdedRoomsTrafficDoesNotHoldUpAPair) {
    Start(With({"--threads", "2"}));
    Pair pair;
    ASSERT_TRUE(MakePair(pair));
    for (int i = 0; i < 10; ++i)
        for (int k = 0; k < 8; ++k) Add(Address(i / 4, i % 4));
    auto talk = [&] {
        for (std::size_t i = 2; i < peers.size(); ++i) {
            Peer& p = *peers[i];
            if (p.step == 0 && p.Greet()) {
                p.step = 1;
                p.Send(JoinOrCreateRoom{"crowd " + p.From(), Options(32)});
            }
            if (p.step == 1 && p.LastError() != ErrorCode::None) {  // full: a room of its own
                p.step = 3;
                p.Send(JoinOrCreateRoom{"crowd " + p.From() + " " + std::to_string(i / 2), Options(32)});
            }
            if ((p.step == 1 || p.step == 3) && p.InRoom()) {
                p.step = 2;
                p.at = Clock::now();
            }
            for (; p.step == 2 && p.at <= Clock::now(); p.at += std::chrono::milliseconds(10))
                p.Send(Rpc{100, "RPC_Talk", 0, RpcTarget::Others, {Value(std::string(100, 't'))}});
        }
    };
    auto nextCall = Clock::now();
    Run(4000, {}, [&] {
        talk();
        if (Clock::now() >= nextCall) {
            nextCall += std::chrono::milliseconds(100);
            pair.Call();
        }
    });
    Run(
        1000, [&] { return pair.heard == pair.next; }, talk);
    int joined = 0;
    for (std::size_t i = 2; i < peers.size(); ++i)
        if (const RoomJoined* j = peers[i]->Find<RoomJoined>()) {
            ++joined;
            EXPECT_LE(j->options.maxPlayers, 2) << "a room for the game's two";
            EXPECT_LE(j->players.size(), 2u);
        }
    EXPECT_GT(joined, 40);
    EXPECT_EQ(pair.heard, pair.next) << "every call of the pair arrived";
    EXPECT_LE(pair.worstMs, 500);
    EXPECT_TRUE(service.StopAtOnce());
}

// Twenty addresses of four prefixes make their 32 rooms each, asking for five-minute
// lifetimes, more than the service holds: each prefix has its quota, the rooms go after
// the cap, and a newcomer still makes one.
TEST_P(AttackTest, AFewHundredAddressesCannotHoldEveryRoom) {
    Start(With({"--threads", "2", "--max-rooms", "300"}));
    for (int prefix = 0; prefix < 4; ++prefix)
        for (int a = 0; a < 5; ++a)
            for (int i = 0; i < 8; ++i) Add(Address(prefix, a));
    int made = 0, room = 0;
    const std::size_t crowd = peers.size();
    auto fill = [&] {
        for (std::size_t i = 0; i < crowd; ++i) {
            auto& p = peers[i];
            if (p->step == 0 && p->Greet()) {
                p->step = 1;
                p->Send(CreateRoom{"fill " + std::to_string(room++), Options(2, 300000)});
            }
            if (p->step == 1 && p->InRoom()) {
                ++made;
                p->step = 2;
                p->Send(LeaveRoom{});
            }
            if (p->step == 2 && !p->InRoom()) {  // sent on once it is back on the lobby
                p->step = 1;
                p->Send(CreateRoom{"fill " + std::to_string(room++), Options(2, 300000)});
            }
        }
    };
    Run(4000, {}, fill);
    EXPECT_GT(made, 100);
    EXPECT_LE(made, 4 * 64 + 40) << "the prefixes' quotas (and what lapsed meanwhile)";
    EXPECT_GE(Newcomer(fill), 0) << "a newcomer still makes a room";
    EXPECT_TRUE(service.Logged("too many rooms created from this network"));
    EXPECT_TRUE(service.StopAtOnce());
}

// Readers that never acknowledge, each with a talker filling its queue: over the whole
// server's bound the largest queues go first; an honest pair goes on.
TEST_P(AttackTest, ReadersThatNeverAcknowledgeCannotFillTheServer) {
    Start(With({"--threads", "2", "--max-outgoing-bytes-total", "2097152"}));
    Pair pair;
    ASSERT_TRUE(MakePair(pair));
    Peer &a = *pair.a, &b = *pair.b;
    const std::int64_t rssBefore = service.RssKb();
    for (int i = 0; i < 8; ++i)
        for (int k = 0; k < 4; ++k) {
            Add(Address(i / 4, i % 4));  // the talker
            Add(Address(i / 4, i % 4));  // its reader
        }
    auto talk = [&] {
        for (std::size_t i = 2; i < peers.size(); ++i) {
            Peer& p = *peers[i];
            const bool reader = i % 2 == 1;
            if (p.step == 0 && p.Greet()) {
                p.step = 1;
                p.Send(JoinOrCreateRoom{"read " + std::to_string(i / 2), Options(2)});
            }
            if (p.step == 1 && p.InRoom()) {
                p.step = 2;
                p.at = Clock::now();
                if (reader) p.reading = false;  // never acknowledges again
            }
            for (; !reader && p.step == 2 && p.at <= Clock::now(); p.at += std::chrono::milliseconds(10))
                if (p.Find<PlayerEntered>() || p.Find<RoomJoined>()->players.size() == 2)
                    p.Send(Rpc{100, "RPC_Talk", 0, RpcTarget::Others, {Value(std::string(1000, 'r'))}});
        }
    };
    auto nextCall = Clock::now();
    std::int64_t rssPeak = rssBefore;
    Run(4000, {}, [&] {
        talk();
        if (Clock::now() >= nextCall) {
            nextCall += std::chrono::milliseconds(100);
            pair.Call();
            rssPeak = std::max(rssPeak, service.RssKb());
        }
    });
    Run(
        1000, [&] { return pair.heard == pair.next; }, talk);
    EXPECT_TRUE(service.Logged("outgoing queues are over")) << "the largest queues were cut";
    EXPECT_EQ(pair.heard, pair.next) << "every call of the pair arrived";
    EXPECT_TRUE(a.Live() && b.Live());
    std::printf("readers: RSS %lld -> peak %lld KiB\n", static_cast<long long>(rssBefore),
                static_cast<long long>(rssPeak));
    EXPECT_TRUE(service.StopAtOnce());
}

// Thirty prefixes come and go many times a second: the whole log stays within its
// budget and says how much it left out; every line says when it was written.
TEST_P(AttackTest, ManyReconnectsCannotFloodTheLog) {
    Start({"--threads", "2", "--log-lines", "100", "--log-window-ms", "1000"});
    const auto start = Clock::now();
    int visits = 0;
    Run(3500, {}, [&] {
        for (auto& p : peers) {
            if (p->step == 0 && p->Greet()) {
                p->step = 1;
                p->Send(CreateRoom{"visit " + std::to_string(visits++), Options(2)});
            }
            if (p->step == 1 && p->InRoom()) {
                p->step = 2;
                p->Leave();
            }
        }
        std::erase_if(peers, [](const auto& p) { return p->step == 2 && p->disconnected; });
        while (peers.size() < 60) Add(Address(static_cast<int>(visits + peers.size()) % 30, visits % 4));
    });
    const double seconds =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count() / 1000.0 + 1;
    Run(1200);  // the last window's summary
    EXPECT_GT(visits, 100);
    const auto lines = service.Lines();
    const std::size_t processes = std::string(GetParam()) == "OneProcess" ? 1 : 2;
    EXPECT_LE(lines.size(), processes * static_cast<std::size_t>(100 * seconds + 10)) << visits << " visits";
    EXPECT_TRUE(service.Logged("log lines not written"));
    static const std::regex timestamped("^[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}\\.[0-9]{3}Z ");
    for (const auto& l : lines) EXPECT_TRUE(std::regex_search(l, timestamped)) << l;
    EXPECT_TRUE(service.StopAtOnce());
}

// The server stops: each player of a room hears why before anything else, so that the
// game takes the connection-error road instead of booking a fight the other "left".
TEST_P(AttackTest, AtShutdownEachPlayerHearsWhyFirst) {
    Start({"--drain-seconds", "0"});
    Pair pair;
    ASSERT_TRUE(MakePair(pair));
    Peer &a = *pair.a, &b = *pair.b;
    const std::size_t heardA = a.inbox.size(), heardB = b.inbox.size();
    service.Signal(SIGTERM);
    EXPECT_TRUE(Run(3000, [&] { return a.disconnected && b.disconnected; }));
    EXPECT_TRUE(service.StopAtOnce());
    for (auto [p, before] : {std::pair{&a, heardA}, std::pair{&b, heardB}}) {
        ASSERT_GT(p->inbox.size(), before);
        const auto* first = std::get_if<Disconnecting>(&p->inbox[before].message);
        ASSERT_NE(first, nullptr) << "first heard: " << MsgTypeName(TypeOf(p->inbox[before].message));
        EXPECT_EQ(first->reason, DisconnectReason::ServerShutdown);
        EXPECT_EQ(p->Count<PlayerLeft>(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, AttackTest, ::testing::Values("OneProcess", "SharedDirectory"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace

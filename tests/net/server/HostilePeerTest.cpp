// The real sauria-server (one process, or a lobby process and a room-server process
// sharing a Redis directory) against hostile peers: flooders, room and object
// hoarders, many connections from one address, unfinished and idle connections, a slow
// reader, an oversized packet and hostile names. Meanwhile a well-behaved pair in a room
// of its own keeps relaying: every reliable call arrives, within a bounded time; new
// players still connect and create rooms; the server's memory and log stay bounded.
//
// Each hostile kind comes from a loopback address of its own, in a /24 of its own (Linux
// answers on all of 127.0.0.0/8), the way separate machines would.
#include <gtest/gtest.h>

#include <enet/enet.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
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

// Bounds this test holds the server to.
constexpr std::int64_t kMaxRssGrowthKb = 64 * 1024;  // over the whole attack
constexpr std::size_t kMaxLogLines = 5000;           // in all, for ~150 hostile connections
constexpr std::int64_t kMaxCallLatencyMs = 1000;     // the good pair's reliable calls
const std::vector<std::string> kServerFlags = {"--idle-timeout-ms", "3000", "--max-outgoing-bytes", "262144"};

using Service = nettest::ServiceLayout;

class HostilePeerTest : public ::testing::TestWithParam<const char*> {};

// One client socket from a chosen loopback address, following the lobby's redirects.
class Peer : public nettest::RawClient {
public:
    Peer(const char* from, std::uint16_t port) : RawClient(from) { Connect(port); }
    void SendBytes(const std::vector<std::uint8_t>& bytes, Channel channel = Channel::Reliable) {
        SendRaw(bytes, channel);
    }
    void Hello(const std::string& nickname) { Send(net::Hello{kProtocolVersion, "app", "1.0", nickname}); }
    // Says hello once, as soon as it is connected; true once welcomed.
    bool Greet(const std::string& nickname) {
        if (connected && !greeted) {
            greeted = true;
            Hello(nickname);
        }
        return Welcomed();
    }
    bool Welcomed() const { return Find<Welcome>() != nullptr; }
    int RoomsJoined() const { return Count<RoomJoined>(); }
    ErrorCode LastError() const {
        ErrorCode e = ErrorCode::None;
        for (const auto& r : inbox)
            if (auto* f = std::get_if<OperationFailed>(&r.message)) e = f->code;
        return e;
    }

    bool greeted = false, done = false;
};

std::int64_t Ms(Clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
}

TEST_P(HostilePeerTest, OneClientCannotStarveTheOthers) {
    if (std::string(GetParam()) == "Redis" && nettest::RedisProcess::Binary().empty())
        GTEST_SKIP() << nettest::RedisProcess::kMissing;
    ASSERT_EQ(enet_initialize(), 0);
    Service server;
    std::string error;
    ASSERT_TRUE(server.Start(GetParam(), kServerFlags, &error)) << error;
    const std::uint16_t port = server.LobbyPort();

    std::vector<std::unique_ptr<Peer>> peers;
    auto add = [&](const char* from) -> Peer& {
        peers.push_back(std::make_unique<Peer>(from, port));
        return *peers.back();
    };
    auto pumpUntil = [&](const std::function<bool()>& done, int timeoutMs) {
        auto until = Clock::now() + std::chrono::milliseconds(timeoutMs);
        while (Clock::now() < until) {
            for (auto& p : peers) p->Pump();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        return false;
    };

    // ---- the well-behaved pair ----
    Peer& a = add("127.0.0.1");
    Peer& b = add("127.0.0.1");
    ASSERT_TRUE(pumpUntil([&] { return a.connected && b.connected; }, 3000));
    a.Hello("A");
    b.Hello("B");
    RoomOptions two;
    two.maxPlayers = 2;
    ASSERT_TRUE(pumpUntil([&] { return a.Welcomed() && b.Welcomed(); }, 3000));
    a.Send(CreateRoom{"good", two});
    ASSERT_TRUE(pumpUntil([&] { return a.RoomsJoined() == 1; }, 3000));
    b.Send(JoinRoom{"good"});
    ASSERT_TRUE(pumpUntil([&] { return b.RoomsJoined() == 1; }, 3000));
    a.Send(Instantiate{"Player", {}, {}, {1001}, 0, {}, false});
    b.Send(Instantiate{"Player", {}, {}, {2001}, 0, {}, false});
    std::map<std::int32_t, std::int64_t> callSentMs;
    std::int64_t worstCallMs = 0;
    int callsArrived = 0, streamsArrived = 0;
    b.onMessage = [&](const Message& m) {
        if (auto* r = std::get_if<RpcRelay>(&m); r && r->method == "RPC_Time" && !r->args.empty()) {
            auto seq = r->args[0].GetInt();
            if (seq && callSentMs.count(*seq)) {
                worstCallMs = std::max(worstCallMs, Ms(Clock::now()) - callSentMs[*seq]);
                ++callsArrived;
            }
        }
        if (std::holds_alternative<StreamRelay>(m)) ++streamsArrived;
    };
    pumpUntil([] { return false; }, 200);
    const std::int64_t rssBefore = server.RssKb();
    ASSERT_GT(rssBefore, 0);
    const std::size_t linesBefore = server.Lines().size();

    // ---- the hostile ones ----
    std::vector<Peer*> flooders, hoarders, crowd, silent;
    for (int i = 0; i < 4; ++i) flooders.push_back(&add("127.0.2.1"));
    for (int i = 0; i < 10; ++i) hoarders.push_back(&add("127.0.3.1"));
    for (int i = 0; i < 48; ++i) crowd.push_back(&add("127.0.4.1"));
    for (int i = 0; i < 40; ++i) {
        Peer& s = add("127.0.5.1");
        s.stopAfterRequest = true;  // asks once with its cookie, never finishes the handshake
        silent.push_back(&s);
    }
    Peer& idle = add("127.0.6.1");
    Peer& oversized = add("127.0.7.1");
    Peer& named = add("127.0.8.1");
    Peer& talker = add("127.0.9.1");
    Peer& slow = add("127.0.10.1");

    const auto start = Clock::now();
    auto since = [&] { return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count(); };
    std::int64_t rssPeak = rssBefore, nextRss = 0, nextGood = 0, nextHoard = 0, nextTalk = 0;
    int hoardedEarly = -1;
    std::int32_t seq = 0, streamsSent = 0, hoardRoom = 0;
    Peer* newcomer = nullptr;
    const auto flood = Encode(Stream{1001, {1.0f, 2.0f}});
    const auto floodEvent = Encode(RaiseEvent{3, Value(std::string(200, 'f')), Receivers::Others, true});
    while (since() < 8000) {
        for (auto& p : peers) p->Pump();
        const std::int64_t t = since();
        for (Peer* p : crowd) p->Greet("crowd");
        idle.Greet("idle");
        // Flooders: as fast as this loop goes, streams and reliable events.
        for (Peer* p : flooders) {
            if (!p->Greet("flood")) continue;
            if (!p->done) p->Send(CreateRoom{"", two});
            p->done = true;
            for (int i = 0; i < 40; ++i) p->SendBytes(flood, Channel::Stream);
            for (int i = 0; i < 10; ++i) p->SendBytes(floodEvent);
        }
        // Hoarders: rooms that linger for five minutes, each with big room objects, at
        // a pace within the rate (the quotas stop them, not the flood cut).
        // Before the first of them may expire (an empty room lingers 5 s at most), the
        // rooms they made all exist at once.
        if (hoardedEarly < 0 && t >= 4500) {
            hoardedEarly = 0;
            for (Peer* p : hoarders) hoardedEarly += p->RoomsJoined();
        }
        if (t >= nextHoard) {
            nextHoard = t + 300;
            for (Peer* p : hoarders) {
                if (!p->Greet("hoard")) continue;
                RoomOptions lingering = two;
                lingering.emptyRoomTtlMs = 300000;
                p->Send(CreateRoom{"hoard " + std::to_string(hoardRoom++), lingering});
                for (int n = 1; n <= 4; ++n) {
                    ValueArray data;
                    for (int k = 0; k < 8; ++k) data.push_back(Value(std::string(1000, 'h')));
                    p->Send(Instantiate{"Projectile", {}, {}, {MakeViewId(1, n)}, 0, data, true});
                }
                p->Send(LeaveRoom{});
            }
        }
        // Hostile names: a nickname that would forge log lines, a room name with a newline.
        if (named.Greet("Evil\nserver: forged line\x1B[2J") && !named.done) {
            named.done = true;
            named.Send(CreateRoom{"bad\nroom", two});
        }
        if (oversized.Greet("big") && !oversized.done) {
            oversized.done = true;
            oversized.SendBytes(std::vector<std::uint8_t>(100 * 1024, static_cast<std::uint8_t>(MsgType::Ping)));
        }
        // A talker fills the queue of a player who stops reading.
        if (talker.Greet("talker") && !talker.done) {
            talker.done = true;
            talker.Send(CreateRoom{"slow room", two});
        }
        if (talker.RoomsJoined() == 1 && slow.Greet("slow") && !slow.done) {
            slow.done = true;
            slow.Send(JoinRoom{"slow room"});
        }
        if (slow.RoomsJoined() == 1) slow.reading = false;
        if (!slow.reading && t >= nextTalk) {
            nextTalk = t + 10;
            talker.Send(Rpc{100, "RPC_Talk", 0, RpcTarget::Others, {std::string(1000, 't')}});
        }
        // The good pair: 20 streams a second, two reliable calls a second.
        if (t >= nextGood) {
            nextGood = t + 50;
            a.Send(Stream{1001, {static_cast<float>(t)}});
            ++streamsSent;
            if (streamsSent % 10 == 0) {
                callSentMs[++seq] = Ms(Clock::now());
                a.Send(Rpc{1001, "RPC_Time", 0, RpcTarget::Others, {seq}});
            }
        }
        // A new player, once all this is going on.
        if (t >= 3000 && !newcomer) newcomer = &add("127.0.11.1");
        if (newcomer && newcomer->Greet("new") && !newcomer->done) {
            newcomer->done = true;
            newcomer->Send(CreateRoom{"newcomer's", two});
        }
        if (t >= nextRss) {
            nextRss = t + 100;
            rssPeak = std::max(rssPeak, server.RssKb());
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    // What is still on its way.
    pumpUntil([&] { return callsArrived == seq; }, 2000);
    // The slow reader's queue fills at the talker's pace, which a loaded machine slows:
    // keep talking until the cut, for a bounded time.
    auto slowReaderCut = [&] {
        for (const auto& l : server.Lines())
            if (l.find("reads too slowly") != std::string::npos) return true;
        return false;
    };
    for (auto until = Clock::now() + std::chrono::seconds(15); !slowReaderCut() && Clock::now() < until;) {
        pumpUntil([] { return false; }, 10);
        talker.Send(Rpc{100, "RPC_Talk", 0, RpcTarget::Others, {std::string(1000, 't')}});
    }

    // ---- the good pair was not starved ----
    EXPECT_GT(seq, 10);
    EXPECT_EQ(callsArrived, seq) << "every reliable call arrived";
    EXPECT_LE(worstCallMs, kMaxCallLatencyMs);
    EXPECT_GE(streamsArrived, streamsSent * 8 / 10) << "of " << streamsSent << " streams";
    EXPECT_TRUE(a.Live() && b.Live());
    // ---- newcomers get in ----
    ASSERT_NE(newcomer, nullptr);
    EXPECT_TRUE(newcomer->connected);
    EXPECT_EQ(newcomer->RoomsJoined(), 1) << "error " << static_cast<int>(newcomer->LastError());
    // ---- the hostile ones were bounded ----
    for (Peer* p : flooders) EXPECT_TRUE(p->disconnected) << "a flooder was cut";
    int crowdIn = 0;
    for (Peer* p : crowd) crowdIn += p->Welcomed();
    EXPECT_LE(crowdIn, 32) << "connections from one address";
    EXPECT_GT(crowdIn, 0);
    EXPECT_TRUE(idle.disconnected) << "an idle connection outside a room is dropped";
    EXPECT_EQ(named.LastError(), ErrorCode::BadRequest) << "a room name with a newline";
    EXPECT_LE(hoardedEarly, 32) << "rooms from one address";
    EXPECT_GT(hoardedEarly, 0);
    EXPECT_LE(rssPeak - rssBefore, kMaxRssGrowthKb) << "KiB of resident memory";

    const auto lines = server.Lines();
    EXPECT_LE(lines.size() - linesBefore, kMaxLogLines);
    auto logged = [&](const std::string& fragment) {
        for (const auto& l : lines)
            if (l.find(fragment) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(logged("kept over its rate")) << "flooders cut, logged";
    EXPECT_TRUE(logged("over the cap of 65536")) << "the oversized packet, logged";
    EXPECT_TRUE(logged("too many unfinished requests")) << "silent requesters refused";
    EXPECT_TRUE(logged("reads too slowly")) << "the slow reader cut";
    EXPECT_TRUE(logged("too many rooms created from here"));
    static const std::regex timestamped("^[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}\\.[0-9]{3}Z ");
    for (const auto& l : lines) {
        // Each line begins with its time: a line forged by a newline in a name would not.
        EXPECT_TRUE(std::regex_search(l, timestamped)) << "a line without its time: " << l;
        EXPECT_EQ(l.find('\x1B'), std::string::npos) << "an escape sequence in the log";
    }
    std::printf("hostile peers: %zu log lines, RSS %lld -> peak %lld KiB, worst call %lld ms, %d/%d streams\n",
                lines.size() - linesBefore, static_cast<long long>(rssBefore), static_cast<long long>(rssPeak),
                static_cast<long long>(worstCallMs), streamsArrived, streamsSent);

    peers.clear();
    EXPECT_TRUE(server.Stop()) << "a clean shutdown";
    enet_deinitialize();
}

INSTANTIATE_TEST_SUITE_P(Layouts, HostilePeerTest, ::testing::Values("OneProcess", "Redis"));

}  // namespace

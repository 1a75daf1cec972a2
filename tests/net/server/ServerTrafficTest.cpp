// Rates, idle connections and connections per address: one client cannot take the
// service's time or slots from the others.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "net/server/RateMeter.h"
#include "tests/net/server/LayoutHarness.h"

namespace {

using namespace net;
using namespace net::server;

TEST(RateMeterTest, AdmitsTheRateWithABurstOfTwiceThat) {
    TrafficLimits limits;
    limits.messagesPerSecond = 10;
    limits.bytesPerSecond = 1000;
    RateMeter meter;
    int admitted = 0;
    for (int i = 0; i < 100; ++i) admitted += meter.Admit(10, 0, limits);
    EXPECT_EQ(admitted, 20) << "the burst";
    EXPECT_EQ(meter.OverSinceMs(), 0);
    EXPECT_FALSE(meter.Admit(10, 50, limits));
    EXPECT_TRUE(meter.Admit(10, 100, limits)) << "a tenth of a second buys one more";
    EXPECT_EQ(meter.OverSinceMs(), 0) << "still over: nothing built up";
    // Quiet for a second: back within.
    EXPECT_TRUE(meter.Admit(10, 1200, limits));
    EXPECT_EQ(meter.OverSinceMs(), -1);

    // Bytes count as well: one big message may use the whole burst, not more.
    RateMeter bytes;
    EXPECT_TRUE(bytes.Admit(2000, 0, limits));
    EXPECT_FALSE(bytes.Admit(1, 0, limits));
    // 0 switches a bound off.
    TrafficLimits off;
    off.messagesPerSecond = 0;
    off.bytesPerSecond = 0;
    RateMeter free;
    for (int i = 0; i < 10000; ++i) ASSERT_TRUE(free.Admit(1 << 20, 0, off));
}

// A server that read late is no reason to drop a sender's messages: each pass credits
// the time its datagrams may have waited, no more.
TEST(RateMeterTest, ARateFollowsTheSendersPacingNotTheServersReading) {
    TrafficLimits limits;
    limits.messagesPerSecond = 10;
    limits.bytesPerSecond = 0;
    struct Case {
        const char* what;
        int messages;       // read in one pass
        std::int64_t late;  // how long they may have waited
        int admitted;
    };
    const Case cases[] = {
        {"paced, read at once", 50, 5000, 50},
        {"paced, but counted as if just sent", 50, 0, 20},
        {"a few read late", 10, 5000, 10},
        {"a flood read late", 500, 5000, 70},
        {"a stall past the credit", 500, 60000, 20 + 10 * RateMeter::kMaxLateMs / 1000},
    };
    for (const Case& c : cases) {
        RateMeter meter;
        meter.Admit(1, 0, limits);  // a message long before: the buckets are full by now
        int admitted = 0;
        const std::int64_t at = 100000;
        for (int i = 0; i < c.messages; ++i) admitted += meter.Admit(1, at, limits, c.late);
        EXPECT_EQ(admitted, c.admitted) << c.what;
        // The credit ends with the pass: the next one has the burst at most.
        int next = 0;
        for (int i = 0; i < 100; ++i) next += meter.Admit(1, at + 1, limits);
        EXPECT_LE(next, 20) << c.what;
    }
}

TEST(RateMeterTest, AChargeForFanOutIsPaidBeforeMoreIsAdmitted) {
    TrafficLimits limits;
    limits.messagesPerSecond = 10;
    limits.bytesPerSecond = 1000;
    RateMeter meter;
    ASSERT_TRUE(meter.Admit(10, 0, limits));
    meter.Charge(19, 0, 0, limits);  // the rest of the burst
    EXPECT_FALSE(meter.Admit(10, 0, limits));
    EXPECT_TRUE(meter.Admit(10, 100, limits));
    meter.Charge(1000, 100000, 100, limits);  // debt stops at one burst: 2.1 s to pay
    EXPECT_FALSE(meter.Admit(10, 2000, limits));
    EXPECT_TRUE(meter.Admit(10, 2200, limits));
}

class ServerTrafficTest : public ::testing::Test {
protected:
    engine::LogCapture log;
};

// A fight's traffic never meets the bound: 20 streams a second and some calls.
TEST_F(ServerTrafficTest, AFightIsWithinTheRateAFloodIsDroppedThenCut) {
    test::LayoutHarness h;
    const auto& limits = h.Settings().limits.traffic;
    PeerId a = h.Connect("A", "1.0", "10.0.0.1");
    PeerId b = h.Connect("B", "1.0", "10.0.0.2");
    h.Send(a, CreateRoom{"R", {}});
    h.Send(b, JoinRoom{"R"});
    h.Send(a, Instantiate{"Player", {}, {}, {1001}, 0, {}, false});
    h.inbox[b].clear();
    for (int tick = 0; tick < 200; ++tick) {  // ten seconds
        h.Tick(50);
        h.Send(a, Stream{1001, {1.0f, 2.0f, 3.0f}});
        if (tick % 5 == 0) h.Send(a, Rpc{1001, "RPC_Hit", 0, RpcTarget::Others, {1}});
    }
    EXPECT_EQ(h.All<StreamRelay>(b).size(), 200u);
    EXPECT_EQ(h.All<RpcRelay>(b).size(), 40u);
    EXPECT_FALSE(log.Contains("over its rate"));

    // A flood: the burst goes through, the rest is dropped and logged once.
    h.inbox[b].clear();
    const auto stream = Encode(Stream{1001, {1.0f}});
    for (std::uint32_t i = 0; i < 10 * limits.messagesPerSecond; ++i) h.SendBytes(a, stream, Channel::Stream);
    EXPECT_LE(h.All<StreamRelay>(b).size(), 2u * limits.messagesPerSecond + 1);
    EXPECT_EQ(log.Count("is over its rate"), 1);
    EXPECT_FALSE(h.Dropped(a));
    // Kept up past the cut time: the connection goes.
    for (std::int64_t t = 0; t <= limits.floodCutMs && !h.Dropped(a); t += 10) {
        h.now += 10;
        for (int i = 0; i < 10; ++i) h.SendBytes(a, stream, Channel::Stream);
    }
    EXPECT_TRUE(h.Dropped(a));
    EXPECT_TRUE(log.Contains("kept over its rate"));
    EXPECT_EQ(h.All<PlayerLeft>(b).size(), 1u);
}

TEST_F(ServerTrafficTest, ABurstThenQuietIsNotCut) {
    test::LayoutHarness h;
    const auto& limits = h.Settings().limits.traffic;
    PeerId a = h.Connect("A");
    for (std::uint32_t i = 0; i < 3 * limits.messagesPerSecond; ++i) h.Send(a, Ping{i});
    h.now += 1000;
    for (int i = 0; i < 3; ++i) {
        h.now += limits.floodCutMs;
        h.Send(a, Ping{1});
    }
    EXPECT_FALSE(h.Dropped(a));
}

// A slot is for a player who plays: pings keep a link alive but not a slot, in a room
// (where a fight sends 10 to 13 messages a second) sooner than outside.
TEST_F(ServerTrafficTest, ConnectionsThatOnlyPingAreDroppedInRoomsAndOutside) {
    test::LayoutHarness h;
    const auto& t = h.Settings().limits.traffic;
    ASSERT_LT(t.roomIdleTimeoutMs, t.idleTimeoutMs);
    PeerId pinging = h.Connect("P", "1.0", "10.0.1.1");
    PeerId silent = h.Connect("S", "1.0", "10.0.2.1");
    PeerId asking = h.Connect("A", "1.0", "10.0.3.1");
    PeerId waiting = h.Connect("W", "1.0", "10.0.4.1");  // in a room, only pings
    PeerId playing = h.Connect("F", "1.0", "10.0.5.1");  // in a room, streams
    h.Send(waiting, CreateRoom{"waiting", {}});
    h.Send(playing, CreateRoom{"playing", {}});
    h.Send(playing, Instantiate{"Player", {}, {}, {1001}, 0, {}, false});
    std::int64_t roomIdleAt = -1;
    for (std::int64_t at = 0; at <= t.idleTimeoutMs; at += 1000) {
        h.Tick(1000);
        for (PeerId p : {pinging, waiting}) h.Send(p, Ping{1});
        h.Send(asking, GetStats{});
        h.Send(playing, Stream{1001, {1.0f}});
        if (roomIdleAt < 0 && h.Dropped(waiting)) roomIdleAt = at + 1000;
    }
    struct Case {
        const char* who;
        PeerId peer;
        bool dropped;
    };
    for (const Case& c : {Case{"silent outside", silent, true}, Case{"pinging outside", pinging, true},
                          Case{"asking outside", asking, false}, Case{"pinging in a room", waiting, true},
                          Case{"streaming in a room", playing, false}})
        EXPECT_EQ(h.Dropped(c.peer), c.dropped) << c.who;
    EXPECT_GE(roomIdleAt, t.roomIdleTimeoutMs);
    EXPECT_LT(roomIdleAt, t.idleTimeoutMs) << "in a room the bound is shorter";
    EXPECT_TRUE(log.Contains("idle outside a room"));
    EXPECT_TRUE(log.Contains("idle in its room"));
}

TEST_F(ServerTrafficTest, ConnectionsPerAddressAndPrefixAreLimited) {
    ServerSettings settings;
    settings.limits.connections.maxPerAddress = 3;
    settings.limits.connections.maxPerPrefix = 5;
    test::LayoutHarness h(settings);
    h.closeDropped = true;
    std::vector<PeerId> peers;
    for (int i = 0; i < 5; ++i) peers.push_back(h.Connect("P", "1.0", "10.0.0.1"));
    EXPECT_FALSE(h.Dropped(peers[2]));
    EXPECT_TRUE(h.Dropped(peers[3]));
    EXPECT_TRUE(h.Dropped(peers[4]));
    PeerId other = h.Connect("O", "1.0", "10.0.0.2");
    EXPECT_FALSE(h.Dropped(other));
    // Slots come back as connections close.
    h.Disconnect(peers[0]);
    h.Disconnect(peers[3]);
    h.Disconnect(peers[4]);
    EXPECT_FALSE(h.Dropped(h.Connect("P", "1.0", "10.0.0.1")));
    // The prefix holds four: a fifth connection from it gets in, a sixth does not, and
    // one from another prefix does.
    EXPECT_FALSE(h.Dropped(h.Connect("Q", "1.0", "10.0.0.3")));
    EXPECT_TRUE(h.Dropped(h.Connect("Q", "1.0", "10.0.0.4")));
    EXPECT_FALSE(h.Dropped(h.Connect("N", "1.0", "10.0.1.4")));
}

// What a message makes the server send counts in its sender's rate: in a room of four
// a message to the others costs three, in a room of two one.
TEST_F(ServerTrafficTest, FanOutCountsInTheSendersRate) {
    ServerSettings settings;
    settings.limits.rooms.maxPlayersPerRoom = 4;
    settings.limits.traffic.messagesPerSecond = 30;  // a burst of 60
    settings.limits.traffic.floodCutMs = 0;
    test::LayoutHarness h(settings);
    std::vector<PeerId> four;
    for (int i = 0; i < 4; ++i) four.push_back(h.Connect("P", "1.0", "10.0." + std::to_string(i) + ".1"));
    RoomOptions o;
    o.maxPlayers = 4;
    h.Send(four[0], CreateRoom{"four", o});
    for (int i = 1; i < 4; ++i) h.Send(four[i], JoinRoom{"four"});
    PeerId a = h.Connect("A", "1.0", "10.0.8.1"), b = h.Connect("B", "1.0", "10.0.9.1");
    RoomOptions two;
    two.maxPlayers = 2;
    h.Send(a, CreateRoom{"two", two});
    h.Send(b, JoinRoom{"two"});
    h.Tick(5000);  // full buckets
    h.inbox.clear();
    for (int i = 0; i < 60; ++i) {
        h.Send(four[0], Rpc{100, "RPC_X", 0, RpcTarget::Others, {i}});
        h.Send(a, Rpc{100, "RPC_X", 0, RpcTarget::Others, {i}});
    }
    EXPECT_EQ(h.All<RpcRelay>(b).size(), 60u);
    const std::size_t relayed = h.All<RpcRelay>(four[1]).size();
    EXPECT_GE(relayed, 19u);
    EXPECT_LE(relayed, 21u) << "sixty messages' worth of relays, a third of them";
}

}  // namespace

// Rates, idle connections and connections per address: one client cannot take the
// service's time or slots from the others.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "net/server/RateMeter.h"
#include "tests/net/LayoutHarness.h"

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

TEST_F(ServerTrafficTest, IdleConnectionsOutsideRoomsAreDropped) {
    test::LayoutHarness h;
    const auto idle = h.Settings().limits.traffic.idleTimeoutMs;
    PeerId pinging = h.Connect("P");
    PeerId silent = h.Connect("S");
    PeerId inRoom = h.Connect("R");
    h.Send(inRoom, CreateRoom{"room", {}});
    for (std::int64_t t = 0; t < idle; t += 2000) {
        h.Tick(2000);
        h.Send(pinging, Ping{1});
    }
    EXPECT_TRUE(h.Dropped(silent));
    EXPECT_FALSE(h.Dropped(pinging));
    EXPECT_FALSE(h.Dropped(inRoom)) << "a player in a room may wait for its opponent";
    EXPECT_TRUE(log.Contains("idle outside a room"));
}

TEST_F(ServerTrafficTest, ConnectionsPerAddressAreLimited) {
    ServerSettings settings;
    settings.limits.connections.maxPerAddress = 3;
    test::LayoutHarness h(settings);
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
}

}  // namespace

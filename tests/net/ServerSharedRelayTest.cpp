// The relays that several network threads run side by side (RoomServer::RelayInRoom)
// must do exactly what OnPacket does: the same sends, drops and log lines for every
// message, whether it takes the message or hands it back.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/Log.h"
#include "net/server/RoomServer.h"

namespace {

using namespace net;
using namespace net::server;

// Holds its own copy of the bytes, so it can be compared after the server's queue is cleared.
struct Sent {
    PeerId peer;
    Channel channel;
    bool reliable;
    std::vector<std::uint8_t> bytes;
    bool operator==(const Sent&) const = default;
};

// Equality covers order too: the same sends in another sequence count as a difference.
struct Result {
    std::vector<Sent> sends;
    std::vector<std::pair<PeerId, DisconnectReason>> drops;
    std::vector<std::string> log;
    bool operator==(const Result&) const = default;
};

// Two servers fed the same messages: one through OnPacket alone, one through
// RelayInRoom first, as the network threads do.
class Twin {
public:
    explicit Twin(const ServerSettings& settings) : plain_(settings), shared_(settings) {}

    // Sends no Hello, so a peer that gets no Setup afterwards stays connected but not welcomed.
    void Connect(PeerId peer, const std::string& host) {
        for (RoomServer* s : {&plain_, &shared_}) {
            s->OnConnect(peer, host + ":40000", now);
            s->Out().Clear();
        }
    }
    // Through OnPacket on both (setting up).
    void Setup(PeerId peer, const Message& m) {
        auto bytes = Encode(m);
        for (RoomServer* s : {&plain_, &shared_}) {
            s->OnPacket(peer, ChannelFor(m), bytes, now);
            s->Out().Clear();
        }
    }
    // Sends the bytes to both and expects the same outcome.
    void Expect(PeerId peer, const std::vector<std::uint8_t>& bytes, const std::string& what) {
        // Passed as Reliable whatever the message, because RelayInRoom takes no channel and the
        // two paths should differ in nothing else.
        Result plain = Run([&] { plain_.OnPacket(peer, Channel::Reliable, bytes, now, 7); }, plain_);
        bool took = false;
        Result shared = Run(
            [&] {
                // Writes to the server's own queue, where Run picks it up. When it hands the
                // message back, OnPacket gets the same bytes; anything RelayInRoom had already
                // sent, logged or charged to the rate would then show up as a difference.
                took = shared_.RelayInRoom(peer, bytes, now, 7, shared_.Out());
                if (!took) shared_.OnPacket(peer, Channel::Reliable, bytes, now, 7);
            },
            shared_);
        EXPECT_EQ(plain, shared) << what;
        taken += took;
    }
    void Expect(PeerId peer, const Message& m, const std::string& what) { Expect(peer, Encode(m), what); }

    // Both servers get this same time, so their rate limits run in step. Tests move it by hand.
    std::int64_t now = 1000;
    int taken = 0;  // messages RelayInRoom took

private:
    // Captures only what this one step logs, and empties the queue after copying it, so that the
    // next step starts from nothing.
    Result Run(const std::function<void()>& step, RoomServer& server) {
        engine::LogCapture log;
        step();
        Result r;
        for (const auto& s : server.Out().Sends()) r.sends.push_back({s.peer, s.channel, s.reliable, *s.bytes});
        for (const auto& d : server.Out().Drops()) r.drops.push_back({d.peer, d.reason});
        server.Out().Clear();
        r.log = log.Lines();
        return r;
    }
    RoomServer plain_;
    RoomServer shared_;
};

TEST(ServerSharedRelayTest, DoesWhatOnPacketDoesForEveryKindOfMessage) {
    engine::LogCapture quiet;
    ServerSettings settings;
    // Twice the rate passes as a burst, here 100 messages, which leaves room for the cases below
    // and is less than the flood's 150.
    settings.limits.traffic.messagesPerSecond = 50;
    Twin t(settings);
    constexpr PeerId a = 1, b = 2, lobby = 3, stranger = 4;
    t.Connect(a, "10.0.0.1");
    t.Connect(b, "10.0.0.2");
    t.Connect(lobby, "10.0.0.3");
    t.Connect(stranger, "10.0.0.4");
    for (PeerId p : {a, b, lobby}) t.Setup(p, Hello{kProtocolVersion, "app", "1.0", "P" + std::to_string(p)});
    t.Setup(lobby, JoinLobby{});
    RoomOptions two;
    two.maxPlayers = 2;
    t.Setup(a, CreateRoom{"R", two});
    t.Setup(b, JoinRoom{"R"});
    // The creator is actor 1 and the one who joined actor 2; each owns the view made with its
    // number.
    const std::int32_t viewA = MakeViewId(1, 1), viewB = MakeViewId(2, 1);
    t.Setup(a, Instantiate{"Player", {}, {}, {viewA}, 0, {}, false});
    t.Setup(b, Instantiate{"Player", {}, {}, {viewB}, 0, {}, false});

    struct Case {
        const char* what;
        PeerId from;
        Message message;
    };
    // Order matters, since both servers keep their state from one case to the next: the repeated
    // stream goes unlogged only because the one before it was logged.
    const std::vector<Case> cases = {
        {"own stream", a, Stream{viewA, {1.0f, 2.0f}}},
        {"the other's stream", b, Stream{viewB, {3}}},
        {"a stream for a view it does not own (logged)", a, Stream{viewB, {1}}},
        {"again (not logged)", a, Stream{viewB, {1}}},
        {"call to others", a, Rpc{viewA, "RPC_Hit", 0, RpcTarget::Others, {1}}},
        {"call to all", b, Rpc{viewB, "RPC_Hit", 0, RpcTarget::All, {2}}},
        {"call to all via the server", b, Rpc{viewB, "", 3, RpcTarget::AllViaServer, {}}},
        {"call on a bad view", a, Rpc{-5, "RPC_Hit", 0, RpcTarget::All, {}}},
        {"call without a method", a, Rpc{viewA, "", 0, RpcTarget::All, {}}},
        {"event to others", b, RaiseEvent{7, Value(1), Receivers::Others, true}},
        {"event to all, unreliable", b, RaiseEvent{7, {}, Receivers::All, false}},
        {"event to the master", b, RaiseEvent{8, {}, Receivers::MasterClient, true}},
        {"event code out of range", b, RaiseEvent{kMaxEventCode + 1, {}, Receivers::All, true}},
        {"ping in a room", a, Ping{42}},
        {"ping from the lobby", lobby, Ping{43}},
        {"ping before hello", stranger, Ping{44}},
        {"stream before hello", stranger, Stream{viewA, {1}}},
        {"stream from the lobby", lobby, Stream{viewA, {1}}},
        {"call from the lobby", lobby, Rpc{viewA, "RPC_Hit", 0, RpcTarget::All, {}}},
        {"nickname in a room", b, SetNickname{"Bee"}},
        {"stats", lobby, GetStats{}},
    };
    for (const auto& c : cases) t.Expect(c.from, c.message, c.what);
    // Guards the comparison itself: if RelayInRoom handed everything back, both servers would run
    // OnPacket and agree without testing anything.
    EXPECT_GE(t.taken, 14) << "streams, calls, events and pings of welcomed players go side by side";

    // Raw bytes, because Encode would not produce a message that cannot be decoded.
    t.Expect(a, std::vector<std::uint8_t>{0xff, 0x00, 0x13}, "garbage");
    // One byte over the limit, the smallest size that is too large.
    t.Expect(a, std::vector<std::uint8_t>(kMaxClientMessageSize + 1, 0), "too large");
    // A flood: the burst passes, the rest is refused (logged once), and kept up it is cut;
    // what the cut peer sends then is ignored.
    const auto stream = Encode(Stream{viewA, {1}});
    for (int i = 0; i < 150; ++i) t.Expect(a, stream, "flood " + std::to_string(i));
    // A message each 10 ms is 100 a second against the 50 allowed, kept up for 2.5 seconds.
    for (int step = 0; step < 250; ++step) {
        t.now += 10;
        t.Expect(a, stream, "kept flooding at " + std::to_string(t.now));
    }
    // Checks that both servers left the room in the same state when they cut the flooding player.
    t.Expect(b, Stream{viewB, {1}}, "the other player, alone now");
    t.Expect(a, Ping{45}, "ping from a cut peer");
}

}  // namespace

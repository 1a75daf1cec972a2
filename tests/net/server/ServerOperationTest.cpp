// sauria-server as an operator runs it: the rooms it may hold, its stats line and
// metrics file, and its drain on SIGTERM.
#include <gtest/gtest.h>

#include <enet/enet.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "net/codec/Protocol.h"
#include "tests/net/server/RawClient.h"
#include "tests/net/server/RedisProcess.h"
#include "tests/net/server/ServerProcess.h"

namespace {

using namespace net;
using nettest::RawClient;
using nettest::ServerProcess;
using Clock = std::chrono::steady_clock;

// Every client of these tests comes from 127.0.0.1.
const std::vector<std::string> kOneAddress = {"--max-connections-per-address", "0", "--max-half-open-per-address", "0",
                                              "--max-rooms-per-address",       "0"};

// Runs the real server binary as a child process and plays its clients over ENet, checking what an
// operator sees: replies, log lines, the metrics file and the exit status. Each test starts a
// ServerProcess with flags passed through With, which appends the per-address flags, then brings
// in clients with Welcomed and opens rooms with Make. The clients share one list and move only
// while WaitFor pumps them, so whatever depends on an answer has to wait through it. Clients are
// dropped before the server is stopped or a loop starts its next one.
std::vector<std::string> With(std::vector<std::string> flags, const std::vector<std::string>& more = kOneAddress) {
    flags.insert(flags.end(), more.begin(), more.end());
    return flags;
}

class ServerOperationTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(enet_initialize(), 0); }
    void TearDown() override {
        // The clients go before ENet is shut down, so none of them outlives the library it uses.
        clients.clear();
        enet_deinitialize();
    }
    // Connects, waits for the connection, then says hello and waits for the welcome, so the caller
    // gets a client ready to send requests. It returns a value, so it can use only EXPECT: a
    // failed handshake is reported, but the test goes on. The reference is good until clients is
    // cleared.
    RawClient& Welcomed(std::uint16_t port, const std::string& nick) {
        clients.push_back(std::make_unique<RawClient>());
        RawClient& c = *clients.back();
        c.Connect(port);
        EXPECT_TRUE(WaitFor([&] { return c.connected; }));
        c.Send(Hello{kProtocolVersion, "app", "1.0", nick});
        EXPECT_TRUE(WaitFor([&] { return c.Find<Welcome>() != nullptr; }));
        return c;
    }
    // Pumps every client, not just the one waited for, so that relays between two of them arrive
    // too. The predicate runs about once a millisecond and may run many times, so anything it
    // sends is sent again. It is not tried once more after the deadline.
    bool WaitFor(const std::function<bool()>& done, int timeoutMs = 5000) {
        for (auto until = Clock::now() + std::chrono::milliseconds(timeoutMs); Clock::now() < until;) {
            for (auto& c : clients) c->Pump();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    // Makes a room and stays in it; the answer it got.
    ErrorCode Make(RawClient& c, const std::string& room) {
        // The inbox keeps earlier answers, so a new one shows only as a higher count. A client
        // refused once before starts here with failed at 1, and its next answer makes joined 1 or
        // failed 2.
        const int joined = c.Count<RoomJoined>(), failed = c.Count<OperationFailed>();
        RoomOptions two;
        two.maxPlayers = 2;
        c.Send(CreateRoom{room, two});
        EXPECT_TRUE(WaitFor([&] { return c.Count<RoomJoined>() > joined || c.Count<OperationFailed>() > failed; }));
        if (c.Count<RoomJoined>() > joined) return ErrorCode::None;
        const OperationFailed* f = nullptr;
        // Runs through the whole inbox so that f ends on the last failure, not on one from an
        // earlier call.
        for (const auto& g : c.inbox)
            if (auto* x = std::get_if<OperationFailed>(&g.message)) f = x;
        return f ? f->code : ErrorCode::None;
    }

    // Held by pointer so that the references Welcomed hands out stay valid when the vector grows.
    std::vector<std::unique_ptr<RawClient>> clients;
};

// --max-rooms is the bound on all rooms together: that many and no more, and one going
// makes room for one.
TEST_F(ServerOperationTest, MaxRoomsAdmitsExactlyThatMany) {
    for (int bound : {1, 3}) {
        SCOPED_TRACE(bound);
        ServerProcess server(
            With({"--port", "0", "--threads", "2", "--max-rooms", std::to_string(bound), "--drain-seconds", "0"}));
        std::string error;
        ASSERT_TRUE(server.Start(&error)) << error;
        std::vector<RawClient*> makers;
        // One client more than the bound, since each maker stays in its room. With a bound of 3,
        // M0 to M2 take r0 to r2 and M3 is the one refused.
        for (int i = 0; i <= bound; ++i) makers.push_back(&Welcomed(server.Port(), "M" + std::to_string(i)));
        for (int i = 0; i < bound; ++i) EXPECT_EQ(Make(*makers[i], "r" + std::to_string(i)), ErrorCode::None) << i;
        EXPECT_EQ(Make(*makers[bound], "one too many"), ErrorCode::ServerFull);
        makers[0]->Send(LeaveRoom{});  // an empty room closed to nobody goes at once
        // Requests on two connections have no order between them. Waiting for RoomLeft makes sure
        // the leave was handled before the other client asks for the place.
        ASSERT_TRUE(WaitFor([&] { return makers[0]->Find<RoomLeft>() != nullptr; }));
        EXPECT_EQ(Make(*makers[bound], "in its place"), ErrorCode::None);
        clients.clear();
        EXPECT_EQ(server.Stop(), 0);
    }
}

// In several processes, the lobby's --max-rooms bounds all rooms, and each room
// server's its own.
TEST_F(ServerOperationTest, MaxRoomsHoldsForTheLobbyAndForEachRoomServer) {
    if (nettest::RedisProcess::Binary().empty()) GTEST_SKIP() << nettest::RedisProcess::kMissing;
    // Declared before the servers, so it is destroyed after them and the directory is there as
    // long as they run.
    nettest::RedisProcess redis;
    std::string error;
    ASSERT_TRUE(redis.Start(&error)) << error;
    ServerProcess rooms(With({"--role", "room", "--threads", "1", "--port", "0", "--directory", redis.Url(),
                              "--max-rooms", "2", "--name", "rooms", "--drain-seconds", "0"}));
    // The two bounds differ so that each can be seen refusing. The third room fails on the room
    // server's 2 while the lobby still has one left; the fourth fails on the lobby's 3 after
    // another room server has joined.
    ServerProcess lobby(With({"--role", "lobby", "--port", "0", "--directory", redis.Url(), "--max-rooms", "3",
                              "--name", "lobby", "--drain-seconds", "0"}));
    ASSERT_TRUE(rooms.Start(&error)) << error;
    ASSERT_TRUE(lobby.Start(&error)) << error;
    std::vector<RawClient*> makers;
    for (int i = 0; i < 4; ++i) makers.push_back(&Welcomed(lobby.Port(), "M" + std::to_string(i)));
    EXPECT_EQ(Make(*makers[0], "a"), ErrorCode::None);
    EXPECT_EQ(Make(*makers[1], "b"), ErrorCode::None);
    EXPECT_EQ(Make(*makers[2], "c"), ErrorCode::ServerFull) << "the room server holds two";
    ServerProcess more(
        With({"--role", "room", "--port", "0", "--directory", redis.Url(), "--name", "more", "--drain-seconds", "0"}));
    ASSERT_TRUE(more.Start(&error)) << error;
    // Start waits only for the listening line, which does not show that the lobby knows the new
    // server yet. So the request is repeated until it succeeds, and each refusal on the way is one
    // more failure in the inbox, which Make's counting allows for.
    ASSERT_TRUE(WaitFor([&] { return Make(*makers[2], "c") == ErrorCode::None; }, 3000)) << "on the new one";
    EXPECT_EQ(Make(*makers[3], "d"), ErrorCode::ServerFull) << "three in all";
    clients.clear();
}

// A stats line every --stats-seconds, and the same figures in the Prometheus text format.
TEST_F(ServerOperationTest, StatsLineAndMetricsFileSayWhatRuns) {
    const auto dir = std::filesystem::path(SAURIA_BINARY_DIR) / "server-operation-metrics";
    std::filesystem::create_directories(dir);
    const std::string metrics = (dir / "sauria.prom").string();
    // A file left by an earlier run could otherwise pass the checks below without this server
    // writing anything.
    std::filesystem::remove(metrics);
    ServerProcess server(With(
        {"--port", "0", "--threads", "2", "--stats-seconds", "1", "--metrics-file", metrics, "--drain-seconds", "0"}));
    std::string error;
    ASSERT_TRUE(server.Start(&error)) << error;
    RawClient& a = Welcomed(server.Port(), "A");
    RawClient& b = Welcomed(server.Port(), "B");
    ASSERT_EQ(Make(a, "R"), ErrorCode::None);
    b.Send(JoinRoom{"R"});
    ASSERT_TRUE(WaitFor([&] { return a.Find<PlayerEntered>() != nullptr; }));
    // Traffic for a second or two, then two stats lines later.
    for (auto until = Clock::now() + std::chrono::milliseconds(2500); Clock::now() < until;) {
        a.Send(Rpc{100, "RPC_Hit", 0, RpcTarget::Others, {1}});
        // A predicate that is never true makes this a 20 ms pause that keeps the clients pumped.
        // It spaces the calls to at most about 125 over the 2.5 seconds, which cover at least two
        // stats intervals.
        WaitFor([] { return false; }, 20);
    }
    static const std::regex line("^[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9:.]+Z stats: 1 rooms, 2 players in rooms, 0 in the "
                                 "lobby; in [0-9.k]+ msg/s [0-9.k]+ KiB/s, out [0-9.k]+ msg/s "
                                 "[0-9.k]+ KiB/s; dropped [0-9.k]+ msg/s; relay p50 [0-9.]+ ms, p99 [0-9.]+ ms$");
    bool found = false;
    // One matching line is enough: lines written before both players were in the room show other
    // counts. The room and player figures are fixed in the pattern, the traffic figures are left
    // open.
    for (const auto& l : server.Lines()) found = found || std::regex_match(l, line);
    EXPECT_TRUE(found) << "a stats line with the room and its two players";

    std::ifstream in(metrics);
    ASSERT_TRUE(in) << metrics;
    std::string text((std::istreambuf_iterator<char>(in)), {});
    // Every line is a comment or one sample: a name, labels, a number.
    static const std::regex sample("^[a-z_]+(\\{[a-z]+=\"[^\"]*\"(,[a-z]+=\"[^\"]*\")*\\})? [-+0-9.eInf]+$");
    std::istringstream lines(text);
    // Only a line starting with "# " is exempt. An empty line fails too, since a sample needs a
    // name.
    for (std::string l; std::getline(lines, l);)
        if (l.rfind("# ", 0) != 0) EXPECT_TRUE(std::regex_match(l, sample)) << l;
    int rooms = 0;
    // Two threads give two room servers, and the room may be on either, so both must report and
    // the sum must be 1. Within the loop, server is the label's text and hides the process.
    for (const char* server : {"room-1", "room-2"}) {
        std::smatch m;
        const std::regex count("sauria_rooms\\{server=\"" + std::string(server) + "\"\\} ([0-9]+)");
        ASSERT_TRUE(std::regex_search(text, m, count)) << server;
        rooms += std::stoi(m[1]);
    }
    EXPECT_EQ(rooms, 1);
    EXPECT_NE(text.find("sauria_players{server=\"lobby\",where=\"lobby\"}"), std::string::npos);
    EXPECT_NE(text.find("sauria_relay_seconds_bucket{server=\"room-"), std::string::npos);
    EXPECT_NE(text.find("# TYPE sauria_messages_received_total counter"), std::string::npos);
    clients.clear();
    EXPECT_EQ(server.Stop(), 0);
}

// SIGTERM: the fight plays on, and the server goes once it is over; or, when it takes
// too long, everyone is told the server goes.
TEST_F(ServerOperationTest, SigtermLetsTheFightFinishWithinTheDrainTime) {
    for (bool fightEnds : {true, false}) {
        SCOPED_TRACE(fightEnds ? "the fight ends" : "the fight outlasts the drain");
        ServerProcess server(With({"--port", "0", "--drain-seconds", "2"}));
        std::string error;
        ASSERT_TRUE(server.Start(&error)) << error;
        RawClient& a = Welcomed(server.Port(), "A");
        RawClient& b = Welcomed(server.Port(), "B");
        ASSERT_EQ(Make(a, "fight"), ErrorCode::None);
        b.Send(JoinRoom{"fight"});
        ASSERT_TRUE(WaitFor([&] { return a.Find<PlayerEntered>() != nullptr; }));
        // Taken before the signal, so the time measured includes the whole drain and the lower
        // bound below holds.
        const auto signalled = Clock::now();
        server.Signal(SIGTERM);
        // The call below must be sent during the drain; without this wait it could be relayed
        // before the server had acted on the signal.
        ASSERT_TRUE(WaitFor([&] { return server.Logged("draining"); }));
        b.Send(Rpc{100, "RPC_Hit", 0, RpcTarget::Others, {1}});
        ASSERT_TRUE(WaitFor([&] { return a.Find<RpcRelay>() != nullptr; })) << "the fight plays on";
        if (fightEnds) {
            a.Send(LeaveRoom{});
            b.Send(LeaveRoom{});
            ASSERT_TRUE(WaitFor([&] { return a.Find<RoomLeft>() && b.Find<RoomLeft>(); }));
            // Wait sends no signal of its own, so a 0 means that the first SIGTERM alone ended the
            // process. After 5 seconds it would kill it and return -1.
            EXPECT_EQ(server.Wait(5), 0);
            // The drain time is 2 seconds, so an end within 1.8 shows that the empty server left
            // early.
            EXPECT_LT(Clock::now() - signalled, std::chrono::milliseconds(1800)) << "it did not wait for the deadline";
        } else {
            // The clients have to be pumped until they see the connection close, or the farewell
            // checked below would never reach their inboxes.
            EXPECT_TRUE(WaitFor([&] { return a.disconnected && b.disconnected; }, 5000));
            // Allows 100 ms below the 2 second drain. A server that cut the fight short right
            // after the signal would fail here.
            EXPECT_GE(Clock::now() - signalled, std::chrono::milliseconds(1900));
            for (RawClient* p : {&a, &b}) {
                ASSERT_TRUE(p->Find<Disconnecting>());
                EXPECT_EQ(p->Find<Disconnecting>()->reason, DisconnectReason::ServerShutdown);
            }
            EXPECT_EQ(server.Wait(5), 0);
        }
        clients.clear();
    }
}

}  // namespace

// The service as it runs over several hosts: a Redis directory, two lobby processes and
// three room-server processes (each on ports of its own, standing in for three hosts),
// and 200 players of the client library matching in pairs. A room server killed
// outright takes only its own fights with it (their players hear the disconnection
// and can match again) and leaves the directory within its lease; a lobby killed
// leaves every fight running, and players come back through the other lobby.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "net/client/NetworkClient.h"
#include "net/server/RedisLink.h"
#include "tests/net/server/RedisProcess.h"
#include "tests/net/server/ServerProcess.h"
#include "tests/support/WaitFor.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kPlayers = 200;
constexpr int kLeaseMs = 1500;
constexpr std::uint8_t kEventCode = 7;

// One player: its client, what it heard, and the events its opponent sent it.
struct Player : net::NetworkCallbacks {
    std::unique_ptr<net::NetworkClient> client;
    std::string name;
    int connectedToMaster = 0;
    int joined = 0;
    std::vector<net::DisconnectCause> disconnects;
    std::vector<std::int32_t> heard;  // payloads of kEventCode

    void OnConnectedToMaster() override { ++connectedToMaster; }
    // As the game does: a refused join (its room went, another was quicker, its name is
    // taken) tries again under a new name.
    void OnJoinRandomFailed(int, const std::string&) override { Match(); }
    void Match() {
        net::RoomOptions two;
        two.maxPlayers = 2;
        two.emptyRoomTtlMs = 1;
        client->JoinRandomOrCreateRoom(2, "Room of " + name + " #" + std::to_string(++tries), two);
    }
    int tries = 0;
    void OnJoinedRoom() override { ++joined; }
    void OnDisconnected(net::DisconnectCause cause) override { disconnects.push_back(cause); }
    bool InFight() const { return client->InRoom() && client->CurrentRoom()->PlayerCount() == 2; }
};

class ClusterTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (nettest::RedisProcess::Binary().empty()) GTEST_SKIP() << nettest::RedisProcess::kMissing;
        engine::Runtime::Reset();
        engine::SetLogQuiet(true);
        std::string error;
        ASSERT_TRUE(redis.Start(&error)) << error;
        // Every player comes from 127.0.0.1: the per-address and per-prefix bounds are lifted.
        const std::vector<std::string> common = {"--directory",
                                                 redis.Url(),
                                                 "--lease-ms",
                                                 std::to_string(kLeaseMs),
                                                 "--port",
                                                 "0",
                                                 "--max-connections-per-address",
                                                 "0",
                                                 "--max-half-open-per-address",
                                                 "0",
                                                 "--max-rooms-per-address",
                                                 "0",
                                                 "--max-connections-per-prefix",
                                                 "0",
                                                 "--max-half-open-per-prefix",
                                                 "0",
                                                 "--max-rooms-per-prefix",
                                                 "0",
                                                 "--max-cache-bytes-per-address",
                                                 "0",
                                                 "--max-cache-bytes-per-prefix",
                                                 "0"};
        auto start = [&](std::vector<std::string> flags) {
            flags.insert(flags.end(), common.begin(), common.end());
            auto p = std::make_unique<nettest::ServerProcess>(flags);
            std::string why;
            EXPECT_TRUE(p->Start(&why)) << why;
            return p;
        };
        // One room server per process: each stands for a host.
        for (int i = 0; i < 3; ++i)
            hosts.push_back(start({"--role", "room", "--threads", "1", "--name", "host" + std::to_string(i)}));
        for (int i = 0; i < 2; ++i)
            lobbies.push_back(start({"--role", "lobby", "--name", "lobby" + std::to_string(i)}));
        for (int i = 0; i < kPlayers; ++i) {
            auto p = std::make_unique<Player>();
            net::ClientSettings s;
            for (const auto& l : lobbies) s.servers.push_back({"", "127.0.0.1", l->Port()});
            s.appId = "cluster";
            s.appVersion = "1.0";
            s.connectTimeoutSeconds = 3.0f;
            p->name = "P" + std::to_string(i);
            p->client = std::make_unique<net::NetworkClient>(s);
            p->client->SetNickName(p->name);
            p->client->AddCallbackTarget(*p);
            Player* self = p.get();
            p->client->AddEventCallback([self](const net::NetworkEvent& e) {
                if (e.code == kEventCode && e.content.GetInt()) self->heard.push_back(*e.content.GetInt());
            });
            players.push_back(std::move(p));
        }
    }
    void TearDown() override {
        for (auto& p : players) p->client->RemoveCallbackTarget(*p);
        players.clear();
        engine::Runtime::Reset();
        engine::SetLogQuiet(false);
    }

    // The frame loop until done() or the time is up, a millisecond between frames: the
    // service runs in other processes.
    bool Pump(const std::function<bool()>& done, int timeoutMs) {
        return testsupport::WaitFor(done, timeoutMs, [] { std::this_thread::sleep_for(std::chrono::milliseconds(1)); });
    }
    template <class Pred>
    int CountOf(Pred pred) {
        return static_cast<int>(std::count_if(players.begin(), players.end(), [&](auto& p) { return pred(*p); }));
    }
    // Each player not in a fight asks for one, as the game does.
    void Match(const std::vector<Player*>& who) {
        for (Player* p : who) p->Match();
    }
    // Rooms the directory lists on a room-server process.
    long long RoomsOn(int host) {
        net::server::RedisLink link("127.0.0.1", redis.Port(), std::chrono::milliseconds(500));
        return link.Run({"HLEN", "sauria:rooms:host" + std::to_string(host) + "/room-1"}).integer;
    }
    bool ServerListed(int host) {
        net::server::RedisLink link("127.0.0.1", redis.Port(), std::chrono::milliseconds(500));
        return link.Run({"EXISTS", "sauria:server:host" + std::to_string(host) + "/room-1"}).integer == 1;
    }
    // Every player in a fight sends one event to its opponent; true when each arrived.
    bool Relay(const std::vector<Player*>& who, std::int32_t tag) {
        for (Player* p : who) {
            p->heard.clear();
            p->client->RaiseEvent(kEventCode, net::Value(tag), net::RaiseEventOptions{net::Receivers::Others});
        }
        return Pump(
            [&] {
                return std::all_of(who.begin(), who.end(),
                                   [&](Player* p) { return std::count(p->heard.begin(), p->heard.end(), tag) == 1; });
            },
            5000);
    }
    // Where the players who are not in a fight stand.
    static std::string Report(const std::vector<Player*>& who) {
        std::string out;
        for (Player* p : who) {
            if (p->InFight()) continue;
            out += p->name + " " + std::string(net::ClientStateName(p->client->State())) +
                   (p->client->InRoom() ? " in '" + p->client->CurrentRoom()->Name() + "'" : "") + "; ";
        }
        return out;
    }
    std::vector<Player*> All() {
        std::vector<Player*> out;
        for (auto& p : players) out.push_back(p.get());
        return out;
    }

    nettest::RedisProcess redis;
    std::vector<std::unique_ptr<nettest::ServerProcess>> hosts, lobbies;
    std::vector<std::unique_ptr<Player>> players;
};

TEST_F(ClusterTest, RoomsSpreadOverTheHostsAndOutliveWhatDiesAroundThem) {
    for (auto& p : players) ASSERT_TRUE(p->client->ConnectUsingSettings());
    ASSERT_TRUE(Pump([&] { return CountOf([](Player& p) { return p.connectedToMaster == 1; }) == kPlayers; }, 10000));
    Match(All());
    ASSERT_TRUE(Pump([&] { return CountOf([](Player& p) { return p.InFight(); }) == kPlayers; }, 15000))
        << Report(All());
    // A hundred rooms over three hosts, the least loaded taking each new one.
    long long total = 0;
    for (int h = 0; h < 3; ++h) {
        EXPECT_GE(RoomsOn(h), 30) << "host " << h;
        total += RoomsOn(h);
    }
    EXPECT_EQ(total, kPlayers / 2);
    ASSERT_TRUE(Relay(All(), 1));

    // ---- a room server dies ----
    const long long lost = RoomsOn(0);
    hosts[0]->Kill();
    const auto killedAt = Clock::now();
    ASSERT_TRUE(Pump([&] { return !ServerListed(0); }, kLeaseMs + 1500)) << "it left the directory with its lease";
    EXPECT_LE(Clock::now() - killedAt, std::chrono::milliseconds(kLeaseMs + 1000));
    EXPECT_EQ(RoomsOn(0), 0);
    // Its players hear of it as a lost connection; nobody else does.
    ASSERT_TRUE(Pump([&] { return CountOf([](Player& p) { return !p.disconnects.empty(); }) == 2 * lost; }, 12000));
    std::vector<Player*> dropped, fighting;
    for (auto& p : players) (p->disconnects.empty() ? fighting : dropped).push_back(p.get());
    for (Player* p : dropped) EXPECT_EQ(p->disconnects, std::vector{net::DisconnectCause::ClientTimeout}) << p->name;
    EXPECT_TRUE(Relay(fighting, 2)) << "the other hosts' fights play on";
    // The dropped players match again, on the hosts that are left.
    for (Player* p : dropped) ASSERT_TRUE(p->client->ConnectUsingSettings());
    ASSERT_TRUE(Pump(
        [&] {
            return std::all_of(dropped.begin(), dropped.end(), [](Player* p) { return p->connectedToMaster == 2; });
        },
        10000));
    Match(dropped);
    ASSERT_TRUE(Pump([&] { return CountOf([](Player& p) { return p.InFight(); }) == kPlayers; }, 15000))
        << Report(All());
    EXPECT_EQ(RoomsOn(1) + RoomsOn(2), kPlayers / 2);

    // ---- a lobby dies ----
    lobbies[0]->Kill();
    EXPECT_TRUE(Relay(All(), 3)) << "fights do not need the lobby";
    // Leaving a room takes a player back to a lobby: the one that is left answers.
    // Twenty rooms: both players of each leave.
    std::vector<Player*> some;
    for (auto& p : players)
        if (p->InFight() && some.size() < 40 &&
            std::none_of(some.begin(), some.end(), [&](Player* s) { return s == p.get(); })) {
            const std::string room = p->client->CurrentRoom()->Name();
            for (auto& q : players)
                if (q->client->InRoom() && q->client->CurrentRoom()->Name() == room) some.push_back(q.get());
        }
    std::map<Player*, int> before;
    for (Player* p : some) {
        before[p] = p->connectedToMaster;
        p->client->LeaveRoom();
    }
    ASSERT_TRUE(Pump(
        [&] {
            return std::all_of(some.begin(), some.end(),
                               [&](Player* p) { return p->connectedToMaster == before[p] + 1; });
        },
        10000));
    Match(some);
    ASSERT_TRUE(
        Pump([&] { return std::all_of(some.begin(), some.end(), [](Player* p) { return p->InFight(); }); }, 15000))
        << Report(some);
    EXPECT_TRUE(Relay(some, 4));
    for (auto& p : players) EXPECT_LE(p->disconnects.size(), 1u) << p->name;
}

}  // namespace

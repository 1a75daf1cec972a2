// Relay load on the room service over loopback, as players meet it: each connects to
// the lobby, asks for its room (the creators make one, the joiners join it by name),
// follows the redirect to the room's server and plays there. N two-player rooms, every
// player streaming one value 20 times a second and making one remote call a second, as
// a fight does. Two load shapes: "even" spreads the players' sends over the 50 ms
// period; "burst" is a room framework's load test, where every client sends its tick's
// messages in one go at the same 50 ms tick. Reports relay latency (send to receive,
// median and p99) for streams and calls, messages relayed per second and per second of
// server CPU (the lobby's and every room server's threads), the server's CPU share
// under load and while every player sits silent in its room, the messages lost, the
// players who never got into their room, the spread of the load over the room servers
// (the busiest and the idlest against the mean, in messages they read) and the
// datagrams the kernel dropped on the server's sockets (a full receive buffer); in one
// process also the room servers' own share of the relay time (server_relay_p99_ms, to
// the top of a power-of-two bucket: from the pass that read a message to its flush).
//
//   bench_relay    the default cases: 100 rooms, and 2000 rooms on 1 and on 4 room servers
//   bench_relay --rooms=500 --seconds=5 --threads=2 --shape=burst   one case of your own
//                  (--threads: room servers, each on a thread of its own; --shape=both
//                  runs the even and the burst shape; --batch-us=N sets the servers'
//                  batch window, see ServiceSettings; --processes=N runs the service as
//                  N room-server processes of --threads room servers each, a lobby
//                  process and a redis-server, as on several hosts)
// SAURIA_BENCH_LOG=1 lets the server's log lines through.
#include <benchmark/benchmark.h>
#include <enet/enet.h>
#include <poll.h>
#include <pthread.h>

#include <algorithm>
#include <cmath>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "net/client/CookieDialer.h"
#include "net/codec/Protocol.h"
#include "bench/RelayServers.h"
#include "net/server/ServiceStats.h"
#include "net/server/ThreadedRoomService.h"

namespace {

using namespace net;
using Clock = std::chrono::steady_clock;

constexpr int kStreamHz = 20;
constexpr int kCallsPerSecond = 1;
constexpr int kClientThreads = 8;
// Client sockets per client thread: each holds a share of the thread's players, two
// connections each while they move from the lobby to their room server (an ENet host
// takes at most 4095).
constexpr int kHostsPerClientThread = 2;
constexpr std::int64_t kSetupTimeoutUs = 30'000'000;

const Clock::time_point kEpoch = Clock::now();
std::int64_t NowUs() { return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - kEpoch).count(); }

struct Player {
    ENetPeer* lobby = nullptr;  // while it is there
    ENetPeer* peer = nullptr;   // on its room server
    int room = 0;
    bool creator = false;
    bool welcomed = false;
    bool redirected = false;
    bool joined = false;
    bool failed = false;
    int failures = 0;        // refusals heard
    bool seesOther = false;  // the other player's object has arrived
    std::int32_t actor = 0;
    std::uint16_t roomPort = 0;
    std::string ticket;
    std::int64_t nextStreamUs = 0;
    std::int64_t nextCallUs = 0;
};

enum class Shape { Even, Burst };

struct Shared {
    Shape shape = Shape::Even;
    std::atomic<int> ready{0};
    std::atomic<int> failedPlayers{0};
    std::atomic<std::int64_t> startUs{0};  // 0 = not yet
    std::int64_t durationUs = 0;
    std::uint16_t port = 0;
};

// One client thread: a few ENet hosts holding the players of a slice of the rooms.
class ClientGroup {
public:
    ClientGroup(int firstRoom, int rooms) {
        for (int r = firstRoom; r < firstRoom + rooms; ++r)
            for (bool creator : {true, false}) {
                Player p;
                p.room = r;
                p.creator = creator;
                players_.push_back(p);
            }
    }

    void Run(Shared& shared) {
        const std::size_t perHost = (players_.size() + kHostsPerClientThread - 1) / kHostsPerClientThread;
        for (int h = 0; h < kHostsPerClientThread; ++h) {
            // Each player holds two connections while it moves from the lobby to its room
            // server, and one says goodbye for a while after.
            ENetHost* host = enet_host_create(nullptr, 2 * perHost + kBatch, kChannelCount, 0, 0);
            if (!host) break;
            enet_socket_set_option(host->socket, ENET_SOCKOPT_RCVBUF, 4 * 1024 * 1024);
            enet_socket_set_option(host->socket, ENET_SOCKOPT_SNDBUF, 4 * 1024 * 1024);
            hosts_.push_back(host);
            dialers_.push_back(std::make_unique<CookieDialer>(host));
        }
        if (hosts_.size() != kHostsPerClientThread) {
            std::fprintf(stderr, "relay bench: a client host failed\n");
            for (auto& p : players_) p.failed = true;
        } else {
            Setup();
        }
        int failed = 0;
        for (auto& p : players_) failed += p.failed;
        shared.failedPlayers.fetch_add(failed);
        shared.ready.fetch_add(1);
        while (shared.startUs.load() == 0) Pump(1);
        Load(shared);
        for (auto& p : players_)
            if (p.peer) enet_peer_disconnect_now(p.peer, 0);
        dialers_.clear();
        for (ENetHost* h : hosts_) enet_host_destroy(h);
    }

    std::vector<std::uint32_t> streamLatencyUs;
    std::vector<std::uint32_t> callLatencyUs;
    std::uint64_t streamsSent = 0;
    std::uint64_t callsSent = 0;

private:
    // Players set up at once: a burst of thousands of handshakes overflows socket
    // buffers and leaves ENet retrying with growing back-off.
    static constexpr std::size_t kBatch = 100;

    void Send(ENetPeer* peer, const Message& m) {
        if (!peer) return;
        auto bytes = Encode(m);
        Channel ch = ChannelFor(m);
        ENetPacket* packet =
            enet_packet_create(bytes.data(), bytes.size(), ch == Channel::Reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
        if (enet_peer_send(peer, static_cast<enet_uint8>(ch), packet) != 0) enet_packet_destroy(packet);
    }

    // Pumps until every one of these players is done or failed, or the time is up.
    template <class Done>
    void WaitAll(const std::vector<std::size_t>& which, Done done) {
        std::int64_t until = NowUs() + kSetupTimeoutUs;
        auto finished = [&] {
            for (std::size_t i : which)
                if (!players_[i].failed && !done(players_[i])) return false;
            return true;
        };
        while (NowUs() < until && !finished()) Pump(1);
        for (std::size_t i : which)
            if (!done(players_[i])) players_[i].failed = true;
    }

    // Starts player i's connection after the cookie step; *slot gets its peer once the
    // cookie has come (PumpHost).
    bool Dial(std::size_t i, std::uint16_t port, ENetPeer** slot) {
        ENetAddress to{};
        enet_address_set_host_ip(&to, "127.0.0.1");
        to.port = port;
        const std::size_t h = i % hosts_.size();
        *slot = nullptr;
        dialing_.push_back(Dialing{h, dialers_[h]->Dial(to, kChannelCount), i, slot});
        return true;
    }
    void Adopt(std::size_t h) {
        std::erase_if(dialing_, [&](const Dialing& d) {
            if (d.host != h) return false;
            ENetPeer* peer = dialers_[h]->PeerOf(d.dial);
            if (!peer) return false;
            peer->data = reinterpret_cast<void*>(d.player + 1);
            *d.slot = peer;
            dialers_[h]->Forget(d.dial);
            return true;
        });
    }

    // Lobby, room request, redirect, room server, ticket: as the client library does.
    void Enter(const std::vector<std::size_t>& which) {
        for (std::size_t i : which)
            if (!Dial(i, lobbyPort_, &players_[i].lobby)) players_[i].failed = true;
        WaitAll(which, [](const Player& p) { return p.redirected; });
        for (std::size_t i : which) {
            Player& p = players_[i];
            if (p.failed) continue;
            enet_peer_disconnect(p.lobby, 0);
            p.lobby = nullptr;
            if (!Dial(i, p.roomPort, &p.peer)) p.failed = true;
        }
        WaitAll(which, [](const Player& p) { return p.joined; });
    }

    void Setup() {
        // The creators first, then the joiners, who find their rooms by name.
        for (bool creators : {true, false}) {
            std::vector<std::size_t> batch;
            for (std::size_t i = 0; i < players_.size(); ++i) {
                if (players_[i].creator != creators || (!creators && Partner(players_[i]).failed)) continue;
                batch.push_back(i);
                if (batch.size() == kBatch) {
                    Enter(batch);
                    batch.clear();
                }
            }
            Enter(batch);
        }
        for (auto& p : players_)
            if (!p.failed)
                Send(p.peer, Instantiate{"Player", {0, 0.02f, 0}, {}, {MakeViewId(p.actor, 1)}, 0, {}, false});
        std::int64_t until = NowUs() + kSetupTimeoutUs;
        auto seen = [&] {
            for (const auto& p : players_)
                if (!p.failed && !Partner(p).failed && !p.seesOther) return false;
            return true;
        };
        while (NowUs() < until && !seen()) Pump(1);
        // A room is set up when both of its players see each other.
        for (auto& p : players_)
            if (!p.seesOther || Partner(p).failed) p.failed = true;
    }

    const Player& Partner(const Player& p) const {
        const std::size_t i = static_cast<std::size_t>(&p - players_.data());
        return players_[p.creator ? i + 1 : i - 1];
    }

    void Load(Shared& shared) {
        const std::int64_t start = shared.startUs.load();
        const std::int64_t end = start + shared.durationUs;
        const std::int64_t streamEvery = 1'000'000 / kStreamHz;
        const std::int64_t callEvery = 1'000'000 / kCallsPerSecond;
        for (std::size_t i = 0; i < players_.size(); ++i) {
            if (shared.shape == Shape::Even) {
                // Spread the players over the period so that the load is even.
                players_[i].nextStreamUs = start + static_cast<std::int64_t>(i * 7919 % 1000) * streamEvery / 1000;
                players_[i].nextCallUs = start + static_cast<std::int64_t>(i * 104729 % 1000) * callEvery / 1000;
            } else {
                // Everyone on the same tick; a player's call goes with one of its streams.
                players_[i].nextStreamUs = start;
                players_[i].nextCallUs = start + static_cast<std::int64_t>(i % kStreamHz) * streamEvery;
            }
        }
        measuring_ = true;
        while (NowUs() < end) {
            std::int64_t now = NowUs();
            auto stamp = [] { return static_cast<std::int32_t>(static_cast<std::uint32_t>(NowUs())); };
            for (auto& p : players_) {
                if (p.failed) continue;
                if (p.nextStreamUs <= now) {
                    Send(p.peer, Stream{MakeViewId(p.actor, 1), {stamp(), 0.5f}});
                    p.nextStreamUs += streamEvery;
                    ++streamsSent;
                }
                if (p.nextCallUs <= now) {
                    Send(p.peer, Rpc{MakeViewId(p.actor, 1), "RPC_Attack_Bite", 0, RpcTarget::All, {stamp()}});
                    p.nextCallUs += callEvery;
                    ++callsSent;
                }
            }
            for (ENetHost* h : hosts_) enet_host_flush(h);
            Pump(0);
            if (NowUs() - now < 500) Pump(1);
        }
        // Let what is in flight land; nothing sent after the window is counted.
        std::int64_t drainUntil = NowUs() + 300'000;
        while (NowUs() < drainUntil) Pump(1);
    }

    // Waits up to timeoutMs for any host's socket, then services every host.
    void Pump(std::uint32_t timeoutMs) {
        if (timeoutMs > 0) {
            std::vector<pollfd> fds;
            for (ENetHost* h : hosts_) fds.push_back(pollfd{static_cast<int>(h->socket), POLLIN, 0});
            poll(fds.data(), fds.size(), static_cast<int>(timeoutMs));
        }
        for (std::size_t h = 0; h < hosts_.size(); ++h) PumpHost(h);
    }

    void PumpHost(std::size_t h) {
        ENetHost* host = hosts_[h];
        ENetEvent e;
        int r = dialers_[h]->Service(&e, 0);
        Adopt(h);
        while (r > 0) {
            Player* p =
                e.peer && e.peer->data ? &players_[reinterpret_cast<std::uintptr_t>(e.peer->data) - 1] : nullptr;
            if (p && e.peer != p->lobby && e.peer != p->peer) p = nullptr;  // a connection it left
            if (e.type == ENET_EVENT_TYPE_CONNECT && p) {
                // As the server does: no random thinning of streams when the round trip
                // wobbles, so that what is lost is lost by the server.
                e.peer->packetThrottleDeceleration = 0;
                Send(e.peer, Hello{kProtocolVersion, "bench", "1.0", "bench"});
            }
            if (e.type == ENET_EVENT_TYPE_RECEIVE) {
                if (p)
                    Receive(*p, e.peer == p->peer, std::span<const std::uint8_t>(e.packet->data, e.packet->dataLength));
                enet_packet_destroy(e.packet);
            }
            r = enet_host_check_events(host, &e);
        }
    }

    void Receive(Player& p, bool onRoomServer, std::span<const std::uint8_t> bytes) {
        auto m = Decode(bytes);
        if (!m) return;
        auto latency = [](const ValueArray& v) -> std::uint32_t {
            auto stamp = v.empty() ? std::nullopt : v[0].GetInt();
            return stamp ? static_cast<std::uint32_t>(NowUs()) - static_cast<std::uint32_t>(*stamp) : 0;
        };
        if (auto s = std::get_if<StreamRelay>(&*m)) {
            if (measuring_) streamLatencyUs.push_back(latency(s->values));
        } else if (auto c = std::get_if<RpcRelay>(&*m)) {
            if (measuring_) callLatencyUs.push_back(latency(c->args));
        } else if (std::holds_alternative<Welcome>(*m)) {
            if (onRoomServer) {
                Send(p.peer, EnterRoom{p.ticket});
            } else {
                RoomOptions two;
                two.maxPlayers = 2;
                const std::string name = "bench " + std::to_string(p.room);
                if (p.creator)
                    Send(p.lobby, CreateRoom{name, two});
                else
                    Send(p.lobby, JoinRoom{name});
            }
        } else if (auto r = std::get_if<Redirect>(&*m)) {
            p.redirected = true;
            p.roomPort = r->port;
            p.ticket = r->ticket;
        } else if (auto j = std::get_if<RoomJoined>(&*m)) {
            p.joined = true;
            p.actor = j->actor;
        } else if (std::holds_alternative<InstantiateRelay>(*m)) {
            p.seesOther = true;
        } else if (auto f = std::get_if<OperationFailed>(&*m)) {
            if (!p.failed && p.failures++ == 0)
                std::fprintf(stderr, "relay bench: %s refused: %s\n", std::string(MsgTypeName(f->request)).c_str(),
                             std::string(ErrorCodeName(f->code)).c_str());
        }
    }

    struct Dialing {
        std::size_t host = 0;
        int dial = 0;
        std::size_t player = 0;
        ENetPeer** slot = nullptr;
    };

    std::vector<Player> players_;
    std::vector<ENetHost*> hosts_;
    std::vector<std::unique_ptr<CookieDialer>> dialers_;  // one per host: the cookie step
    std::vector<Dialing> dialing_;
    bool measuring_ = false;

public:
    std::uint16_t lobbyPort_ = 0;
};

// How far the busiest and the idlest of these stray from their mean (percent).
double Spread(const std::vector<double>& load) {
    if (load.empty()) return 0;
    double mean = 0;
    for (double x : load) mean += x;
    mean /= static_cast<double>(load.size());
    double worst = 0;
    for (double x : load) worst = std::max(worst, std::abs(x - mean));
    return mean > 0 ? 100.0 * worst / mean : 0;
}

double Percentile(std::vector<std::uint32_t>& v, double q) {
    if (v.empty()) return 0;
    auto k = static_cast<std::size_t>(q * static_cast<double>(v.size() - 1));
    std::nth_element(v.begin(), v.begin() + static_cast<long>(k), v.end());
    return v[k] / 1000.0;
}

void BM_Relay(benchmark::State& state) {
    const int rooms = static_cast<int>(state.range(0));
    const int seconds = static_cast<int>(state.range(1));
    const int roomServers = static_cast<int>(state.range(2));
    const Shape shape = static_cast<Shape>(state.range(3));
    const auto batchUs = static_cast<std::uint32_t>(state.range(4));
    const int processes = static_cast<int>(state.range(5));
    if (rooms < 1 || rooms * 2 > 4000 * roomServers * std::max(1, processes))
        return state.SkipWithError("at most 2000 rooms per room server (ENet's peer limit)");
    engine::SetLogQuiet(std::getenv("SAURIA_BENCH_LOG") == nullptr);

    for (auto _ : state) {
        std::unique_ptr<relaybench::RelayServers> servers;
        if (processes == 0) {
            auto in = std::make_unique<relaybench::InProcess>(roomServers, batchUs);
            if (!in->Start()) return state.SkipWithError("server did not start");
            servers = std::move(in);
        } else {
            auto out = std::make_unique<relaybench::Processes>();
            std::string error;
            if (!out->Start(processes, roomServers, batchUs, &error)) return state.SkipWithError(error.c_str());
            servers = std::move(out);
        }
        const std::vector<std::uint16_t> ports = servers->Ports();

        Shared shared;
        shared.shape = shape;
        shared.port = servers->LobbyPort();
        shared.durationUs = seconds * 1'000'000LL;
        const int groups = std::min(kClientThreads, rooms);
        std::vector<ClientGroup> clients;
        for (int g = 0; g < groups; ++g) {
            int first = rooms * g / groups;
            clients.emplace_back(first, rooms * (g + 1) / groups - first);
            clients.back().lobbyPort_ = servers->LobbyPort();
        }
        std::vector<std::thread> threads;
        for (auto& c : clients) {
            threads.emplace_back([&c, &shared] { c.Run(shared); });
            pthread_setname_np(threads.back().native_handle(), "relay-client");
        }

        while (shared.ready.load() < groups) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // Everyone in a room and silent (ENet's pings only): what the service costs idle.
        constexpr int kIdleMs = 1000;
        const double idle0 = servers->CpuSeconds();
        std::this_thread::sleep_for(std::chrono::milliseconds(kIdleMs));
        const double idleCpu = servers->CpuSeconds() - idle0;
        // Each room server's share of the load: the messages it reads, its CPU.
        const auto read0 = servers->RoomServerMessages();
        const auto relay0 = servers->RelayTimes();
        const auto cpuEach0 = servers->RoomServerCpu();
        double cpu0 = servers->CpuSeconds();
        const long long drops0 = server::SocketDrops(ports);
        std::int64_t t0 = NowUs() + 20'000;
        shared.startUs.store(t0);
        std::this_thread::sleep_for(std::chrono::microseconds(shared.durationUs + 20'000));
        double serverCpu = servers->CpuSeconds() - cpu0;
        auto read = servers->RoomServerMessages();
        auto relay = servers->RelayTimes();
        for (std::size_t i = 0; i < relay.size(); ++i) relay[i] -= relay0[i];
        auto cpuEach = servers->RoomServerCpu();
        for (std::size_t i = 0; i < read.size(); ++i) {
            read[i] -= read0[i];
            cpuEach[i] -= cpuEach0[i];
        }
        const long long drops1 = server::SocketDrops(ports);
        for (auto& t : threads) t.join();
        servers.reset();

        std::vector<std::uint32_t> streams, calls;
        std::uint64_t sent = 0;
        for (auto& c : clients) {
            streams.insert(streams.end(), c.streamLatencyUs.begin(), c.streamLatencyUs.end());
            calls.insert(calls.end(), c.callLatencyUs.begin(), c.callLatencyUs.end());
            sent += c.streamsSent + c.callsSent;
        }
        const double relayed = static_cast<double>(streams.size() + calls.size());
        state.counters["rooms"] = rooms;
        state.counters["room_servers"] = roomServers;
        state.counters["processes"] = processes;
        state.counters["failed_setups"] = shared.failedPlayers.load();
        state.counters["stream_p50_ms"] = Percentile(streams, 0.50);
        state.counters["stream_p99_ms"] = Percentile(streams, 0.99);
        state.counters["call_p50_ms"] = Percentile(calls, 0.50);
        state.counters["call_p99_ms"] = Percentile(calls, 0.99);
        state.counters["relayed_per_s"] = relayed / seconds;
        state.counters["relayed_per_core_s"] = serverCpu > 0 ? relayed / serverCpu : 0;
        state.counters["server_cpu_pct"] = 100.0 * serverCpu / seconds;  // over all its threads
        state.counters["idle_cpu_pct"] = 100.0 * idleCpu * 1000.0 / kIdleMs;
        state.counters["lost_pct"] = sent ? 100.0 * (1.0 - relayed / static_cast<double>(sent)) : 0;
        state.counters["spread_pct"] = Spread(read);
        state.counters["cpu_spread_pct"] = Spread(cpuEach);
        state.counters["server_socket_drops"] = drops0 < 0 || drops1 < 0 ? -1 : static_cast<double>(drops1 - drops0);
        if (processes == 0) state.counters["server_relay_p99_ms"] = server::RelayQuantileMs(relay, 0.99);
    }
    engine::SetLogQuiet(false);
}

int batchUs = static_cast<int>(server::ServiceSettings{}.batchUs);
int processes = 0;

void Register(int rooms, int seconds, int roomServers, Shape shape) {
    benchmark::RegisterBenchmark(shape == Shape::Even ? "Relay" : "RelayBurst", BM_Relay)
        ->Args({rooms, seconds, roomServers, static_cast<int>(shape), batchUs, processes})
        ->ArgNames({"rooms", "seconds", "room_servers", "burst", "batch_us", "processes"})
        ->Iterations(1)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
}

}  // namespace

int main(int argc, char** argv) {
    int rooms = 0;
    int seconds = 5;
    int threads = 4;
    std::string shapes = "even";
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--rooms=", 8) == 0)
            rooms = std::atoi(argv[i] + 8);
        else if (std::strncmp(argv[i], "--seconds=", 10) == 0)
            seconds = std::max(1, std::atoi(argv[i] + 10));
        else if (std::strncmp(argv[i], "--threads=", 10) == 0)
            threads = std::max(1, std::atoi(argv[i] + 10));
        else if (std::strncmp(argv[i], "--batch-us=", 11) == 0)
            batchUs = std::max(0, std::atoi(argv[i] + 11));
        else if (std::strncmp(argv[i], "--processes=", 12) == 0)
            processes = std::max(0, std::atoi(argv[i] + 12));
        else if (std::strncmp(argv[i], "--shape=", 8) == 0)
            shapes = argv[i] + 8;
        else
            rest.push_back(argv[i]);
    }
    if (shapes != "even" && shapes != "burst" && shapes != "both") {
        std::fprintf(stderr, "bench_relay: --shape is even, burst or both\n");
        return 2;
    }
    std::vector<Shape> chosen;
    if (shapes != "burst") chosen.push_back(Shape::Even);
    if (shapes != "even") chosen.push_back(Shape::Burst);
    for (Shape shape : chosen) {
        if (rooms > 0) {
            Register(rooms, seconds, threads, shape);
        } else {
            Register(100, 2, 1, shape);
            Register(2000, 5, 1, shape);
            Register(2000, 5, 4, shape);
        }
    }
    int restCount = static_cast<int>(rest.size());
    benchmark::Initialize(&restCount, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

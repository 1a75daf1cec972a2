// The room service under attack from many addresses, as a hostile operator of many
// machines would run it: sauria-server with its default flags in a child process, and
// every attack at once from loopback addresses 127.x.y.z (Linux routes all of
// 127.0.0.0/8 to lo), four addresses per /24 prefix:
//   cache    20 addresses, 32 connections each: rooms that linger 300 s, filled with big
//            room objects their creator leaves behind
//   idle     200 addresses, 21 connections each, each in a room of its own, one ping per 10 s
//   forged   256 addresses: 2,000 connection requests a second that never read an answer
//   traffic  10 addresses, 32 connections each in one room (or as many as it takes),
//            calls to the others at half the allowed rate
//   rooms    548 addresses, 32 rooms each with 300 s lifetimes (with the idle ones, more
//            rooms than the service may hold)
//   readers  64 addresses: 1,024 readers that never acknowledge, each with a talker
// Meanwhile an honest pair in a room of its own streams 20 times a second and calls
// twice a second, and every 1.5 s a newcomer from a fresh prefix connects, creates a
// room and spawns its fighter. Reports the newcomers' times and failures, the pair's
// latency (p50 / p99 / worst) and losses, the server's peak resident memory and its
// log lines, and the load average of the machine.
//
//   bench_attack [--seconds 60] [--port 46100] [--server PATH] [--legacy]
//   --legacy: a service without the cookie step (protocol 2), to measure the old server.
//   --only cache,idle,...: a subset of the attacks.
#include <CLI/CLI.hpp>
#include <enet/enet.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "net/client/CookieDialer.h"
#include "net/codec/Protocol.h"

namespace {

using namespace net;
using Clock = std::chrono::steady_clock;

const Clock::time_point kEpoch = Clock::now();
std::int64_t NowMs() { return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - kEpoch).count(); }
std::int64_t NowUs() { return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - kEpoch).count(); }

std::uint8_t gProtocol = kProtocolVersion;
bool gLegacy = false;
std::atomic<bool> gStop{false};

// ---- the server ----------------------------------------------------------------------

class ServerProcess {
public:
    bool Start(const std::string& path, std::uint16_t port) {
        int fds[2];
        if (pipe(fds) != 0) return false;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(fds[1], 1);
            dup2(fds[1], 2);
            close(fds[0]);
            close(fds[1]);
            const std::string p = std::to_string(port);
            execl(path.c_str(), path.c_str(), "--port", p.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        fd_ = fds[0];
        reader_ = std::thread([this] { Read(); });
        static const std::regex rooms("room servers on ([0-9]+)(-([0-9]+))?");
        for (auto until = Clock::now() + std::chrono::seconds(10); Clock::now() < until;) {
            {
                std::lock_guard lock(mutex_);
                for (const auto& l : lines_) {
                    std::smatch m;
                    if (l.find("listening on") == std::string::npos || !std::regex_search(l, m, rooms)) continue;
                    const int first = std::stoi(m[1]);
                    const int last = m[3].matched ? std::stoi(m[3]) : first;
                    for (int q = first; q <= last; ++q) roomPorts.push_back(static_cast<std::uint16_t>(q));
                    return true;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    void Stop() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        int status = 0;
        for (auto until = Clock::now() + std::chrono::seconds(10); waitpid(pid_, &status, WNOHANG) == 0;) {
            if (Clock::now() > until) {
                kill(pid_, SIGKILL);
                waitpid(pid_, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        pid_ = -1;
        if (reader_.joinable()) reader_.join();
        close(fd_);
    }
    ~ServerProcess() { Stop(); }
    std::int64_t RssKb() const {
        std::ifstream in("/proc/" + std::to_string(pid_) + "/status");
        std::string key;
        while (in >> key)
            if (key == "VmRSS:") {
                std::int64_t kb = 0;
                in >> kb;
                return kb;
            }
        return -1;
    }
    std::size_t LineCount() const {
        std::lock_guard lock(mutex_);
        return lines_.size() + dropped_;
    }
    std::vector<std::uint16_t> roomPorts;
    std::ofstream log;  // every line, when open

private:
    void Read() {
        std::string partial;
        char buf[65536];
        for (;;) {
            ssize_t n = read(fd_, buf, sizeof buf);
            if (n <= 0) break;
            std::lock_guard lock(mutex_);
            for (ssize_t i = 0; i < n; ++i) {
                if (buf[i] != '\n') {
                    partial += buf[i];
                    continue;
                }
                if (log.is_open()) log << partial << '\n';
                // Only the first lines are kept (the ports); the rest are counted.
                if (lines_.size() < 200)
                    lines_.push_back(std::move(partial));
                else
                    ++dropped_;
                partial.clear();
            }
        }
    }
    pid_t pid_ = -1;
    int fd_ = -1;
    std::thread reader_;
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
    std::size_t dropped_ = 0;
};

// ---- addresses -----------------------------------------------------------------------

// Attack prefix k, address a (0..3): 127.(10 + k / 200).(k % 200 + 1).(a + 1).
std::string AttackAddress(int k, int a) {
    return "127." + std::to_string(10 + k / 200) + "." + std::to_string(k % 200 + 1) + "." + std::to_string(a + 1);
}

// ---- one connection to the service, as the client library makes it ---------------------

struct AttackStats {
    std::atomic<int> joined{0}, refused{0}, cut{0};
};

class Host;

// What a connection does; the hooks run on its host's thread.
struct Conn {
    enum class Phase { Off, Dialing, Greeting, Lobby, Waiting, Entering, InRoom };
    Host* host = nullptr;
    int index = 0;  // within its host
    Phase phase = Phase::Off;
    bool onRoomServer = false;
    int dial = 0;
    ENetPeer* peer = nullptr;
    std::string ticket;
    std::int32_t actor = 0;
    int players = 0;  // in its room
    std::int64_t nextMs = 0;
    std::int64_t lastSendMs = 0;
    int step = 0;
};

class Host {
public:
    Host(const std::string& from, std::size_t conns, std::uint16_t lobbyPort) : from_(from), lobbyPort_(lobbyPort) {
        ENetAddress local{};
        enet_address_set_host_ip(&local, from.c_str());
        host_ = enet_host_create(&local, conns * 3 + 4, kChannelCount, 0, 0);
        if (host_) {
            enet_socket_set_option(host_->socket, ENET_SOCKOPT_RCVBUF, 1 << 20);
            dialer_ = std::make_unique<CookieDialer>(host_);
        }
        conns_.resize(conns);
        for (std::size_t i = 0; i < conns; ++i) {
            conns_[i].host = this;
            conns_[i].index = static_cast<int>(i);
        }
    }
    virtual ~Host() {
        dialer_.reset();
        if (host_) enet_host_destroy(host_);
    }
    bool Ok() const { return host_ != nullptr; }
    const std::string& From() const { return from_; }

    // One turn: what is due, then the socket.
    void Turn(std::int64_t now) {
        if (!host_ || frozen_) return;
        for (Conn& c : conns_) {
            if (c.phase == Conn::Phase::Off && now >= c.nextMs) Dial(c, lobbyPort_, false);
            // A connection that does not come up in time is tried again.
            if (c.phase == Conn::Phase::Dialing && now >= c.nextMs) {
                Reset(c, 1000);
                if (stats_) ++stats_->cut;
            }
            OnTime(c, now);
        }
        ENetEvent e;
        for (int turns = 0; turns < 64; ++turns) {
            const int r = dialer_->Service(&e, 0);
            Adopt();  // before the event: it may be the new connection's
            if (r <= 0) break;
            Handle(e);
        }
        enet_host_flush(host_);
    }

    void Send(Conn& c, const Message& m) {
        if (!c.peer) return;
        auto bytes = Encode(m);
        const Channel ch = ChannelFor(m);
        ENetPacket* p =
            enet_packet_create(bytes.data(), bytes.size(), ch == Channel::Reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
        if (enet_peer_send(c.peer, static_cast<enet_uint8>(ch), p) != 0) enet_packet_destroy(p);
        c.lastSendMs = NowMs();
    }
    // Ends the connection at once; it dials again after delayMs.
    void Reset(Conn& c, std::int64_t delayMs) {
        if (c.peer) {
            c.peer->data = nullptr;
            enet_peer_disconnect_now(c.peer, 0);
        }
        if (c.phase == Conn::Phase::Dialing && !c.peer) {
            dialer_->Forget(c.dial);
            --dialing_;
        }
        c.peer = nullptr;
        c.phase = Conn::Phase::Off;
        c.onRoomServer = false;
        c.nextMs = NowMs() + delayMs;
    }
    void LeaveRoom(Conn& c) { Send(c, net::LeaveRoom{}); }
    // The socket is no longer read: nothing is acknowledged.
    void Freeze() { frozen_ = true; }
    bool Frozen() const { return frozen_; }
    std::vector<Conn>& Conns() { return conns_; }

protected:
    virtual void OnWelcome(Conn& c) = 0;                      // in the lobby, ready for a request
    virtual void OnJoined(Conn& c, const RoomJoined& m) = 0;  // in its room
    virtual void OnFailed(Conn& c, const OperationFailed& m) = 0;
    virtual void OnTime(Conn&, std::int64_t) {}
    virtual void OnMessage(Conn&, const Message&) {}
    virtual void OnLost(Conn& c) { Reset(c, 1000); }

    AttackStats* stats_ = nullptr;

private:
    void Adopt() {
        if (dialing_ == 0) return;
        for (Conn& c : conns_)
            if (c.phase == Conn::Phase::Dialing && !c.peer && (c.peer = dialer_->PeerOf(c.dial))) {
                c.peer->data = &c;
                dialer_->Forget(c.dial);
                --dialing_;
            }
    }
    void Dial(Conn& c, std::uint16_t port, bool toRoomServer) {
        if (c.peer) {
            c.peer->data = nullptr;
            enet_peer_disconnect_later(c.peer, 0);
        }
        ENetAddress to{};
        enet_address_set_host_ip(&to, "127.0.0.1");
        to.port = port;
        c.peer = nullptr;
        if (c.phase == Conn::Phase::Dialing && !c.peer) {
            dialer_->Forget(c.dial);
            --dialing_;
        }
        c.dial = dialer_->Dial(to, kChannelCount, !gLegacy);
        ++dialing_;
        c.phase = Conn::Phase::Dialing;
        c.onRoomServer = toRoomServer;
        c.nextMs = NowMs() + 5000;  // given up on after this
    }
    void Handle(const ENetEvent& e) {
        Conn* c = e.peer ? static_cast<Conn*>(e.peer->data) : nullptr;
        if (e.type == ENET_EVENT_TYPE_RECEIVE) {
            if (c) Receive(*c, std::span<const std::uint8_t>(e.packet->data, e.packet->dataLength));
            enet_packet_destroy(e.packet);
            return;
        }
        if (!c) return;
        if (e.type == ENET_EVENT_TYPE_CONNECT) {
            e.peer->packetThrottleDeceleration = 0;
            c->phase = Conn::Phase::Greeting;
            Send(*c, Hello{gProtocol, "sauria", "1.0", "bot"});
            if (c->onRoomServer) {
                Send(*c, EnterRoom{c->ticket});
                c->phase = Conn::Phase::Entering;
            }
        } else if (e.type == ENET_EVENT_TYPE_DISCONNECT) {
            c->peer = nullptr;
            c->phase = Conn::Phase::Off;
            if (stats_) ++stats_->cut;
            OnLost(*c);
        }
    }
    void Receive(Conn& c, std::span<const std::uint8_t> bytes) {
        auto m = Decode(bytes);
        if (!m) return;
        if (std::holds_alternative<Welcome>(*m)) {
            if (!c.onRoomServer) {
                c.phase = Conn::Phase::Lobby;
                OnWelcome(c);
            }
            return;
        }
        if (auto* r = std::get_if<Redirect>(&*m)) {
            c.ticket = r->ticket;
            Dial(c, r->port, true);
            return;
        }
        if (auto* j = std::get_if<RoomJoined>(&*m)) {
            c.phase = Conn::Phase::InRoom;
            c.actor = j->actor;
            c.players = static_cast<int>(j->players.size());
            if (stats_) ++stats_->joined;
            OnJoined(c, *j);
            return;
        }
        if (auto* f = std::get_if<OperationFailed>(&*m)) {
            if (stats_) ++stats_->refused;
            if (c.phase == Conn::Phase::Entering) {  // back to the lobby, as the library does
                Dial(c, lobbyPort_, false);
            } else if (c.phase == Conn::Phase::Waiting) {
                c.phase = Conn::Phase::Lobby;
            }
            OnFailed(c, *f);
            return;
        }
        if (std::holds_alternative<RoomLeft>(*m)) {
            Dial(c, lobbyPort_, false);
            return;
        }
        if (std::holds_alternative<PlayerEntered>(*m)) ++c.players;
        if (std::holds_alternative<PlayerLeft>(*m)) --c.players;
        OnMessage(c, *m);
    }

    std::string from_;
    std::uint16_t lobbyPort_;
    ENetHost* host_ = nullptr;
    std::unique_ptr<CookieDialer> dialer_;
    std::vector<Conn> conns_;
    int dialing_ = 0;  // dials without their peer yet
    bool frozen_ = false;
};

RoomOptions Options(std::uint8_t maxPlayers, std::int32_t emptyTtlMs) {
    RoomOptions o;
    o.maxPlayers = maxPlayers;
    o.emptyRoomTtlMs = emptyTtlMs;
    o.playerTtlMs = 1;
    return o;
}

// ---- the attacks ---------------------------------------------------------------------

// Rooms that linger with big room objects their creator leaves behind.
class CacheHost final : public Host {
public:
    CacheHost(const std::string& from, std::uint16_t port, AttackStats& s) : Host(from, 32, port) { stats_ = &s; }

private:
    void OnWelcome(Conn& c) override {
        c.phase = Conn::Phase::Waiting;
        Send(c, CreateRoom{"cache " + From() + " " + std::to_string(c.index) + "." + std::to_string(c.step++),
                           Options(2, 300000)});
    }
    void OnJoined(Conn& c, const RoomJoined&) override {
        // Big ones, then small ones for the gaps they leave, down to a fighter's size.
        for (int n = 1; n <= 9; ++n) {
            ValueArray data;
            for (int k = 0; k < 14; ++k) data.push_back(Value(std::string(1000, 'c')));
            Send(c, Instantiate{"Projectile", {}, {}, {MakeViewId(c.actor, n)}, 0, data, true});
        }
        for (int n = 10; n < 30; ++n) Send(c, Instantiate{"Projectile", {}, {}, {MakeViewId(c.actor, n)}, 0, {}, true});
        Send(c, Instantiate{"Player", {}, {}, {MakeViewId(c.actor, 30)}, 0, {}, true});
        LeaveRoom(c);
    }
    void OnFailed(Conn& c, const OperationFailed&) override { c.nextMs = NowMs() + 2000; }
    void OnTime(Conn& c, std::int64_t now) override {
        if (c.phase == Conn::Phase::Lobby && now >= c.nextMs) OnWelcome(c);
    }
};

// Connections that sit in rooms and only ping.
class IdleHost final : public Host {
public:
    IdleHost(const std::string& from, std::uint16_t port, AttackStats& s) : Host(from, 21, port) { stats_ = &s; }

private:
    void OnWelcome(Conn& c) override {
        c.phase = Conn::Phase::Waiting;
        Send(c, CreateRoom{"idle " + From() + " " + std::to_string(c.index) + "." + std::to_string(c.step++),
                           Options(2, 1)});
    }
    void OnJoined(Conn& c, const RoomJoined&) override { c.nextMs = NowMs() + 10000; }
    void OnFailed(Conn& c, const OperationFailed&) override { c.nextMs = NowMs() + 2000; }
    void OnTime(Conn& c, std::int64_t now) override {
        if (c.phase == Conn::Phase::Lobby && now >= c.nextMs) OnWelcome(c);
        if (c.phase == Conn::Phase::InRoom && now >= c.nextMs) {
            Send(c, Ping{1});
            c.nextMs = now + 10000;
        }
    }
};

// Calls to the others of the room at half the allowed rate.
class TrafficHost final : public Host {
public:
    TrafficHost(const std::string& from, std::uint16_t port, AttackStats& s) : Host(from, 32, port) { stats_ = &s; }

private:
    void OnWelcome(Conn& c) override {
        c.phase = Conn::Phase::Waiting;
        // One big room; when the server will not have it, pairs.
        const std::string name =
            c.step == 0 ? "traffic " + From() : "traffic " + From() + " " + std::to_string(c.index / 2);
        Send(c, JoinOrCreateRoom{name, Options(32, 1)});
    }
    void OnJoined(Conn& c, const RoomJoined&) override { c.nextMs = NowMs(); }
    void OnFailed(Conn& c, const OperationFailed&) override {
        ++c.step;
        c.nextMs = NowMs() + 500;
    }
    void OnTime(Conn& c, std::int64_t now) override {
        if (c.phase == Conn::Phase::Lobby && now >= c.nextMs) OnWelcome(c);
        if (c.phase == Conn::Phase::InRoom) {
            // 100 a second: half the default rate.
            while (c.nextMs <= now) {
                Send(c, Rpc{100, "RPC_Traffic", 0, RpcTarget::Others, {Value(std::string(100, 't'))}});
                c.nextMs += 10;
            }
        }
    }
};

// Rooms made and left at once, each lingering 300 s.
class RoomsHost final : public Host {
public:
    RoomsHost(const std::string& from, std::uint16_t port, AttackStats& s) : Host(from, 8, port) { stats_ = &s; }

private:
    void OnWelcome(Conn& c) override {
        c.phase = Conn::Phase::Waiting;
        Send(c, CreateRoom{"rooms " + From() + " " + std::to_string(c.index) + "." + std::to_string(c.step++),
                           Options(2, 300000)});
    }
    void OnJoined(Conn& c, const RoomJoined&) override { LeaveRoom(c); }
    void OnFailed(Conn& c, const OperationFailed&) override { c.nextMs = NowMs() + 2000; }
    void OnTime(Conn& c, std::int64_t now) override {
        if (c.phase == Conn::Phase::Lobby && now >= c.nextMs) OnWelcome(c);
    }
};

// Readers that join a talker's room and then never read again; renewed every 25 s.
class ReaderHost final : public Host {
public:
    ReaderHost(const std::string& from, std::uint16_t port, AttackStats& s, int generation)
        : Host(from, 16, port), generation_(generation) {
        stats_ = &s;
        born_ = NowMs();
    }
    std::int64_t Born() const { return born_; }

private:
    void OnWelcome(Conn& c) override {
        c.phase = Conn::Phase::Waiting;
        Send(c, JoinOrCreateRoom{"read " + From() + " " + std::to_string(c.index) + " g" + std::to_string(generation_),
                                 Options(2, 1)});
    }
    void OnJoined(Conn&, const RoomJoined&) override {
        int in = 0;
        for (Conn& x : Conns()) in += x.phase == Conn::Phase::InRoom;
        if (in == static_cast<int>(Conns().size())) Freeze();
    }
    void OnFailed(Conn& c, const OperationFailed&) override { c.nextMs = NowMs() + 500; }
    void OnTime(Conn& c, std::int64_t now) override {
        if (c.phase == Conn::Phase::Lobby && now >= c.nextMs) OnWelcome(c);
        if (now - born_ > 10000) Freeze();
    }
    int generation_;
    std::int64_t born_ = 0;
};

class TalkerHost final : public Host {
public:
    TalkerHost(const std::string& from, std::uint16_t port, AttackStats& s) : Host(from, 16, port) { stats_ = &s; }
    std::atomic<int> generation{0};

private:
    void OnWelcome(Conn& c) override {
        c.phase = Conn::Phase::Waiting;
        c.step = generation;
        Send(c, JoinOrCreateRoom{"read " + From() + " " + std::to_string(c.index) + " g" + std::to_string(generation),
                                 Options(2, 1)});
    }
    void OnJoined(Conn& c, const RoomJoined&) override { c.nextMs = NowMs(); }
    void OnFailed(Conn& c, const OperationFailed&) override { c.nextMs = NowMs() + 500; }
    void OnTime(Conn& c, std::int64_t now) override {
        if (c.phase == Conn::Phase::Lobby && now >= c.nextMs) OnWelcome(c);
        if (c.phase != Conn::Phase::InRoom) return;
        if (c.step != generation) {  // its reader was renewed: a room with the new one
            LeaveRoom(c);
            c.phase = Conn::Phase::Waiting;
            return;
        }
        // 100 KB a second, within the default byte rate.
        while (c.nextMs <= now) {
            if (c.players >= 2) Send(c, Rpc{100, "RPC_Talk", 0, RpcTarget::Others, {Value(std::string(1000, 'r'))}});
            c.nextMs += 10;
        }
    }
};

// Connection requests from addresses that never read the answer (as forged sources
// cannot): ENet connects, reset at once, and cookie requests.
class Forger {
public:
    Forger(const std::string& from) {
        ENetAddress local{};
        enet_address_set_host_ip(&local, from.c_str());
        host_ = enet_host_create(&local, 4, kChannelCount, 0, 0);
    }
    ~Forger() {
        if (host_) enet_host_destroy(host_);
    }
    void Fire(std::uint16_t port, bool cookie) {
        if (!host_) return;
        ENetAddress to{};
        enet_address_set_host_ip(&to, "127.0.0.1");
        to.port = port;
        if (cookie) {
            CookieDialer d(host_);
            d.Dial(to, kChannelCount, true);  // one request; the dialer goes, the answer is never read
            return;
        }
        if (ENetPeer* p = enet_host_connect(host_, &to, kChannelCount, 0)) {
            enet_host_flush(host_);
            enet_peer_reset(p);
        }
    }

private:
    ENetHost* host_ = nullptr;
};

// ---- the honest pair and the newcomers ---------------------------------------------------

struct PairReport {
    std::vector<std::int64_t> latencyUs;
    int callsSent = 0, callsHeard = 0, streamsSent = 0, streamsHeard = 0;
    bool lost = false;
    std::string setup;
};

class PairHost final : public Host {
public:
    PairHost(const std::string& from, std::uint16_t port, bool creator) : Host(from, 1, port), creator_(creator) {}
    std::atomic<bool> ready{false}, measuring{false};
    PairReport report;
    std::int32_t otherView = 0;
    PairHost* other = nullptr;

private:
    void OnWelcome(Conn& c) override {
        c.phase = Conn::Phase::Waiting;
        if (creator_)
            Send(c, CreateRoom{"honest pair", Options(2, 1)});
        else
            Send(c, JoinRoom{"honest pair"});
    }
    void OnJoined(Conn& c, const RoomJoined&) override {
        Send(c, Instantiate{"Player", {0, 0.02f, 0}, {}, {MakeViewId(c.actor, 1)}, 0, {}, false});
        ready = true;
        c.nextMs = NowMs();
    }
    void OnFailed(Conn& c, const OperationFailed& f) override {
        report.setup += std::string(MsgTypeName(f.request)) + " refused: " + std::string(ErrorCodeName(f.code)) + "; ";
        if (!ready) c.nextMs = NowMs() + 300;
    }
    void OnLost(Conn& c) override {
        if (ready) report.lost = true;
        Reset(c, 300);
    }
    void OnTime(Conn& c, std::int64_t now) override {
        if (c.phase == Conn::Phase::Lobby && !ready && now >= c.nextMs) OnWelcome(c);
        if (c.phase != Conn::Phase::InRoom || !measuring) return;
        while (c.nextMs <= now) {
            const float stamp = static_cast<float>(NowUs() % 10'000'000) / 1000.0f;  // ms, exact in a float
            ++c.step;
            Send(c, Stream{MakeViewId(c.actor, 1), {Value(stamp)}});
            ++report.streamsSent;
            if (c.step % 10 == 0) {
                Send(c, Rpc{MakeViewId(c.actor, 1), "RPC_Time", 0, RpcTarget::Others, {Value(stamp)}});
                ++report.callsSent;
            }
            c.nextMs += 50;
        }
    }
    void OnMessage(Conn&, const Message& m) override {
        auto latency = [&](const ValueArray& v) {
            if (v.empty() || !v[0].GetFloat()) return;
            std::int64_t sent = static_cast<std::int64_t>(*v[0].GetFloat() * 1000.0f);
            std::int64_t d = NowUs() % 10'000'000 - sent;
            if (d < 0) d += 10'000'000;
            other->report.latencyUs.push_back(d);
        };
        if (!other || !other->measuring) return;
        if (auto* s = std::get_if<StreamRelay>(&m)) {
            ++other->report.streamsHeard;
            latency(s->values);
        }
        if (auto* r = std::get_if<RpcRelay>(&m); r && r->method == "RPC_Time") {
            ++other->report.callsHeard;
            latency(r->args);
        }
    }
    bool creator_;
};

struct NewcomerReport {
    int tries = 0, failures = 0;
    std::vector<std::int64_t> ms;
    std::map<std::string, int> why;
};

class NewcomerHost final : public Host {
public:
    NewcomerHost(const std::string& from, std::uint16_t port, int n) : Host(from, 1, port), n_(n) { start = NowMs(); }
    std::int64_t start = 0, joinedMs = -1, doneMs = -1;
    std::string failure;

private:
    void OnWelcome(Conn& c) override {
        c.phase = Conn::Phase::Waiting;
        Send(c, CreateRoom{"newcomer " + std::to_string(n_), Options(2, 1)});
    }
    void OnJoined(Conn& c, const RoomJoined&) override {
        joinedMs = NowMs() - start;
        Send(c, Instantiate{"Player", {0, 0.02f, 0}, {}, {MakeViewId(c.actor, 1)}, 0, {}, false});
        doneMs = NowMs() + 300;  // a refusal of the spawn would come by then
    }
    void OnFailed(Conn&, const OperationFailed& f) override {
        if (failure.empty())
            failure = std::string(MsgTypeName(f.request)) + " refused: " + std::string(ErrorCodeName(f.code));
    }
    void OnLost(Conn& c) override {
        if (failure.empty()) failure = "connection lost";
        Reset(c, 1'000'000);
    }
    int n_;
};

// ---- figures --------------------------------------------------------------------------

std::int64_t Percentile(std::vector<std::int64_t> v, double p) {
    if (v.empty()) return -1;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
}

std::string LoadAverage() {
    std::ifstream in("/proc/loadavg");
    std::string a, b, c;
    in >> a >> b >> c;
    return a + " " + b + " " + c;
}

// Hosts serviced by one thread.
void RunHosts(std::vector<Host*> hosts) {
    while (!gStop.load()) {
        const std::int64_t now = NowMs();
        for (Host* h : hosts) h->Turn(now);
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
}

}  // namespace

int main(int argc, char** argv) {
    int seconds = 60;
    std::uint16_t port = 46100;
    std::string server = std::string(SAURIA_BINARY_DIR) + "/app/sauria-server";
    std::string only, serverLog;
    CLI::App app{"bench_attack: the room service under every attack at once, from many addresses"};
    app.add_option("--seconds", seconds, "how long the attacks run")->capture_default_str();
    app.add_option("--port", port, "the service's port (its room servers take the next ones)")->capture_default_str();
    app.add_option("--server", server, "the sauria-server to start")->capture_default_str();
    app.add_flag("--legacy", gLegacy, "a service without the cookie step (protocol 2)");
    app.add_option("--only", only, "a comma-separated subset: cache,idle,forged,traffic,rooms,readers");
    app.add_option("--server-log", serverLog, "a file for the server's output");
    CLI11_PARSE(app, argc, argv);
    if (gLegacy) gProtocol = 2;
    auto wanted = [&](const std::string& name) {
        return only.empty() || ("," + only + ",").find("," + name + ",") != std::string::npos;
    };

    rlimit files{};
    getrlimit(RLIMIT_NOFILE, &files);
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);
    if (enet_initialize() != 0) return 1;

    ServerProcess proc;
    if (!serverLog.empty()) proc.log.open(serverLog);
    if (!proc.Start(server, port)) {
        std::fprintf(stderr, "bench_attack: %s did not start\n", server.c_str());
        return 1;
    }
    std::printf("server %s, room servers on %zu ports; load %s\n", server.c_str(), proc.roomPorts.size(),
                LoadAverage().c_str());
    const std::int64_t rssStart = proc.RssKb();

    // ---- the honest pair, in its room before anything starts ----
    PairHost a("127.250.1.1", port, true), b("127.250.2.1", port, false);
    a.other = &b;
    b.other = &a;
    std::atomic<bool> pairStop{false};
    std::thread pairThread([&] {
        bool bStarted = false;
        while (!pairStop.load()) {
            const std::int64_t now = NowMs();
            a.Turn(now);
            if (a.ready && !bStarted) bStarted = true;
            if (bStarted) b.Turn(now);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    // The joiner starts once the creator is in.
    for (auto until = Clock::now() + std::chrono::seconds(10); Clock::now() < until && !(a.ready && b.ready);)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (!a.ready || !b.ready)
        std::printf("honest pair did not get in: %s %s\n", a.report.setup.c_str(), b.report.setup.c_str());
    std::this_thread::sleep_for(std::chrono::milliseconds(300));

    // ---- the attacks ----
    AttackStats cacheS, idleS, trafficS, roomsS, readersS;
    std::vector<std::unique_ptr<Host>> hosts;
    std::vector<std::unique_ptr<Forger>> forgers;
    int prefix = 0;
    auto addresses = [&](int count, auto make) {
        for (int i = 0; i < count; ++i) {
            auto h = make(AttackAddress(prefix + i / 4, i % 4));
            if (h->Ok()) hosts.push_back(std::move(h));
        }
        prefix += (count + 3) / 4;
    };
    if (wanted("cache"))
        addresses(20, [&](const std::string& f) { return std::make_unique<CacheHost>(f, port, cacheS); });
    if (wanted("idle"))
        addresses(200, [&](const std::string& f) { return std::make_unique<IdleHost>(f, port, idleS); });
    if (wanted("traffic"))
        addresses(10, [&](const std::string& f) { return std::make_unique<TrafficHost>(f, port, trafficS); });
    if (wanted("rooms"))
        addresses(548, [&](const std::string& f) { return std::make_unique<RoomsHost>(f, port, roomsS); });
    std::vector<std::string> readerAddresses;
    std::vector<TalkerHost*> talkers;
    if (wanted("readers"))
        addresses(64, [&](const std::string& f) {
            readerAddresses.push_back(f);
            auto t = std::make_unique<TalkerHost>(f, port, readersS);
            talkers.push_back(t.get());
            return t;
        });
    std::vector<std::string> forgedAddresses;
    if (wanted("forged")) {
        for (int i = 0; i < 256; ++i) forgedAddresses.push_back(AttackAddress(prefix + i / 4, i % 4));
        prefix += 64;
        for (const auto& f : forgedAddresses) forgers.push_back(std::make_unique<Forger>(f));
    }
    std::set<std::string> all;
    for (auto& h : hosts) all.insert(h->From());
    for (auto& f : forgedAddresses) all.insert(f);
    std::printf("attacking from %zu addresses over %d prefixes\n", all.size(), prefix);

    constexpr int kThreads = 6;
    std::vector<std::vector<Host*>> slices(kThreads);
    for (std::size_t i = 0; i < hosts.size(); ++i) slices[i % kThreads].push_back(hosts[i].get());
    std::vector<std::thread> workers;
    for (auto& s : slices) workers.emplace_back(RunHosts, s);

    // Readers: renewed every 25 s (a reader that never acknowledges is dropped by ENet in
    // the end); their hosts are serviced on a thread of their own.
    std::mutex readersMutex;
    std::vector<std::unique_ptr<ReaderHost>> readers;
    std::thread readerThread([&] {
        int generation = 0;
        std::int64_t renewAt = 0;
        while (!gStop.load()) {
            const std::int64_t now = NowMs();
            if (!readerAddresses.empty() && now >= renewAt) {
                renewAt = now + 25000;
                std::lock_guard lock(readersMutex);
                readers.clear();
                for (const auto& f : readerAddresses)
                    readers.push_back(std::make_unique<ReaderHost>(f, port, readersS, generation));
                for (TalkerHost* t : talkers) t->generation = generation;
                ++generation;
            }
            {
                std::lock_guard lock(readersMutex);
                for (auto& r : readers) r->Turn(now);
            }
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
    });
    std::thread forgerThread([&] {
        // 2,000 a second over the forged addresses, to the lobby and the room servers.
        std::size_t i = 0;
        std::int64_t next = NowUs();
        while (!gStop.load() && !forgers.empty()) {
            while (next <= NowUs()) {
                const std::size_t k = i++;
                const std::uint16_t to =
                    k % 2 == 0 || proc.roomPorts.empty() ? port : proc.roomPorts[k / 2 % proc.roomPorts.size()];
                forgers[k % forgers.size()]->Fire(to, !gLegacy && k % 4 == 1);
                next += 500;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
    });

    // ---- measuring ----
    a.measuring = b.measuring = true;
    NewcomerReport newcomers;
    std::vector<std::unique_ptr<NewcomerHost>> comers;
    std::int64_t rssPeak = proc.RssKb();
    const std::int64_t start = NowMs();
    std::int64_t nextComer = start + 5000, nextRss = 0, nextLine = start + 10000;
    int n = 0;
    while (NowMs() - start < seconds * 1000LL) {
        const std::int64_t now = NowMs();
        if (now >= nextComer) {
            nextComer = now + 1500;
            const std::string from = "127.251." + std::to_string(n % 200 + 1) + "." + std::to_string(n / 200 + 1);
            comers.push_back(std::make_unique<NewcomerHost>(from, port, n++));
        }
        for (auto it = comers.begin(); it != comers.end();) {
            NewcomerHost& c = **it;
            c.Turn(now);
            const bool timedOut = now - c.start > 5000;
            if ((c.doneMs >= 0 && now >= c.doneMs) || !c.failure.empty() || timedOut) {
                ++newcomers.tries;
                const bool ok = c.failure.empty() && c.joinedMs >= 0 && c.joinedMs <= 2000;
                if (!ok) {
                    ++newcomers.failures;
                    ++newcomers.why[!c.failure.empty() ? c.failure
                                    : c.joinedMs < 0   ? "no room within 5 s"
                                                       : "over 2 s"];
                }
                newcomers.ms.push_back(c.joinedMs >= 0 ? c.joinedMs : 5000);
                it = comers.erase(it);
            } else {
                ++it;
            }
        }
        if (now >= nextRss) {
            nextRss = now + 250;
            rssPeak = std::max(rssPeak, proc.RssKb());
        }
        if (now >= nextLine) {
            nextLine = now + 10000;
            std::printf("  %3llds: newcomers %d/%d ok, server %lld MB, connected cache %d idle %d traffic %d rooms %d "
                        "readers %d; load %s\n",
                        static_cast<long long>((now - start) / 1000), newcomers.tries - newcomers.failures,
                        newcomers.tries, static_cast<long long>(proc.RssKb() / 1024), cacheS.joined.load(),
                        idleS.joined.load(), trafficS.joined.load(), roomsS.joined.load(), readersS.joined.load(),
                        LoadAverage().c_str());
            std::fflush(stdout);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    a.measuring = b.measuring = false;
    const std::string load = LoadAverage();
    gStop.store(true);
    for (auto& w : workers) w.join();
    readerThread.join();
    forgerThread.join();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    pairStop.store(true);
    pairThread.join();
    const std::size_t logLines = proc.LineCount();

    PairReport pair = a.report;
    pair.latencyUs.insert(pair.latencyUs.end(), b.report.latencyUs.begin(), b.report.latencyUs.end());
    std::printf("\n%s\n", gLegacy ? "legacy service (no cookie step)" : "service with the cookie step");
    std::printf("newcomers: %d tries, %d failed; join time p50 %lld ms, worst %lld ms\n", newcomers.tries,
                newcomers.failures, static_cast<long long>(Percentile(newcomers.ms, 0.5)),
                static_cast<long long>(Percentile(newcomers.ms, 1.0)));
    for (const auto& [why, count] : newcomers.why) std::printf("  %d x %s\n", count, why.c_str());
    std::printf("honest pair: latency p50 %.1f ms, p99 %.1f ms, worst %.1f ms; calls %d/%d + %d/%d, streams %d/%d + "
                "%d/%d%s%s\n",
                static_cast<double>(Percentile(pair.latencyUs, 0.5)) / 1000.0,
                static_cast<double>(Percentile(pair.latencyUs, 0.99)) / 1000.0,
                static_cast<double>(Percentile(pair.latencyUs, 1.0)) / 1000.0, a.report.callsHeard, a.report.callsSent,
                b.report.callsHeard, b.report.callsSent, a.report.streamsHeard, a.report.streamsSent,
                b.report.streamsHeard, b.report.streamsSent,
                a.report.lost || b.report.lost ? ", a connection lost" : "",
                a.ready && b.ready ? "" : ", never set up");
    std::printf("server: resident %lld MB at start, peak %lld MB; %zu log lines\n",
                static_cast<long long>(rssStart / 1024), static_cast<long long>(rssPeak / 1024), logLines);
    std::printf("attackers in rooms (joins): cache %d, idle %d, traffic %d, rooms %d, readers %d; refusals "
                "%d/%d/%d/%d/%d; cut %d/%d/%d/%d/%d\n",
                cacheS.joined.load(), idleS.joined.load(), trafficS.joined.load(), roomsS.joined.load(),
                readersS.joined.load(), cacheS.refused.load(), idleS.refused.load(), trafficS.refused.load(),
                roomsS.refused.load(), readersS.refused.load(), cacheS.cut.load(), idleS.cut.load(),
                trafficS.cut.load(), roomsS.cut.load(), readersS.cut.load());
    std::printf("load average at the end: %s\n", load.c_str());
    hosts.clear();
    readers.clear();
    proc.Stop();
    enet_deinitialize();
    return 0;
}

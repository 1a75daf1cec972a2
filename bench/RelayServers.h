#pragma once
// The room service bench_relay drives, with what the bench reads of it: in this process
// (the lobby and the room servers on threads of their own), or as separate processes
// sharing a Redis directory (a redis-server, a lobby process and room-server processes,
// as on several hosts). CPU time is read per room server: a thread's own, or a process's
// from /proc; messages read per room server from the thread's counters or the
// process's metrics file.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "net/server/ThreadedRoomService.h"

namespace relaybench {

class RelayServers {
public:
    virtual ~RelayServers() = default;
    virtual std::uint16_t LobbyPort() const = 0;
    // Every port the service listens on (for the kernel's drop counts).
    virtual std::vector<std::uint16_t> Ports() const = 0;
    // CPU seconds of the whole service so far.
    virtual double CpuSeconds() const = 0;
    // Per room server (thread or process): CPU seconds and messages read so far.
    virtual std::vector<double> RoomServerCpu() const = 0;
    virtual std::vector<double> RoomServerMessages() const = 0;
    // The room servers' own relay times so far (ServerTraffic's buckets); all zero when
    // not known.
    using Histogram = std::array<std::uint64_t, net::server::ServerTraffic::kBuckets>;
    virtual Histogram RelayTimes() const { return {}; }
};

// Settings that let every client of the bench come from 127.0.0.1.
inline void OneAddress(net::server::ServiceSettings& s) {
    s.server.limits.rooms.maxRoomsPerAddress = 0;
    s.server.limits.rooms.maxRoomsPerPrefix = 0;
    s.server.limits.rooms.maxCacheBytesPerAddress = 0;
    s.server.limits.rooms.maxCacheBytesPerPrefix = 0;
    s.server.limits.connections.maxPerAddress = 0;
    s.server.limits.connections.maxPerPrefix = 0;
    s.server.limits.connections.maxHalfOpenPerAddress = 0;
    s.server.limits.connections.maxHalfOpenPerPrefix = 0;
    s.server.limits.connections.maxHalfOpen = 4095;
    // One prefix holds every player: no share of the slots is kept for newcomers.
    s.server.limits.connections.newcomerSharePercent = 0;
}

class InProcess final : public RelayServers {
public:
    InProcess(int roomServers, std::uint32_t batchUs) {
        net::server::ServiceSettings settings;
        settings.port = 0;
        settings.roomServers = roomServers;
        settings.batchUs = batchUs;
        OneAddress(settings);
        service_ = std::make_unique<net::server::ThreadedRoomService>(settings);
    }
    ~InProcess() override { service_->Stop(0); }
    bool Start() { return service_->Start(); }
    std::uint16_t LobbyPort() const override { return service_->Port(); }
    std::vector<std::uint16_t> Ports() const override {
        std::vector<std::uint16_t> out;
        for (const auto& s : service_->Layout().Servers()) out.push_back(s.host->Port());
        return out;
    }
    double CpuSeconds() const override { return service_->CpuSeconds(); }
    std::vector<double> RoomServerCpu() const override {
        return Each([](const net::server::ServerThread& t) { return t.CpuSeconds(); });
    }
    std::vector<double> RoomServerMessages() const override {
        return Each([](const net::server::ServerThread& t) { return double(t.Traffic().messagesIn.load()); });
    }
    Histogram RelayTimes() const override {
        Histogram h{};
        for (const auto& t : service_->Threads())
            for (std::size_t i = 0; i < h.size(); ++i) h[i] += t->Traffic().relayUs[i].load();
        return h;
    }

private:
    template <class F>
    std::vector<double> Each(F figure) const {
        std::vector<double> out;
        for (const auto& t : service_->Threads())
            if (t->Name() != "lobby") out.push_back(figure(*t));
        return out;
    }
    std::unique_ptr<net::server::ThreadedRoomService> service_;
};

// A child process whose output is read until it says the line wanted; the rest of
// its output goes nowhere.
class Child {
public:
    bool Start(const std::vector<std::string>& argv, const std::string& until) {
        int fds[2];
        if (pipe(fds) != 0) return false;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(fds[1], 1);
            dup2(fds[1], 2);
            close(fds[0]);
            close(fds[1]);
            std::vector<const char*> args;
            for (const auto& a : argv) args.push_back(a.c_str());
            args.push_back(nullptr);
            execv(args[0], const_cast<char* const*>(args.data()));
            _exit(127);
        }
        close(fds[1]);
        readFd_ = fds[0];
        std::string line;
        char c;
        while (read(readFd_, &c, 1) == 1) {
            if (c != '\n') {
                line += c;
                continue;
            }
            if (line.find(until) != std::string::npos) {
                said_ = line;
                // Its output is drained for as long as it runs.
                drain_ = std::thread([fd = readFd_] {
                    char buf[4096];
                    while (read(fd, buf, sizeof buf) > 0) {
                    }
                });
                return true;
            }
            line.clear();
        }
        return false;
    }
    ~Child() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (drain_.joinable()) drain_.join();
        if (readFd_ >= 0) close(readFd_);
    }
    const std::string& Said() const { return said_; }
    double CpuSeconds() const {
        std::ifstream in("/proc/" + std::to_string(pid_) + "/stat");
        std::string all((std::istreambuf_iterator<char>(in)), {});
        const auto end = all.rfind(')');
        if (end == std::string::npos) return 0;
        std::istringstream fields(all.substr(end + 2));
        std::string f;
        double ticks = 0;
        for (int i = 3; i <= 15 && fields >> f; ++i)
            if (i == 14 || i == 15) ticks += std::stod(f);  // utime, stime
        return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
    }

private:
    pid_t pid_ = -1;
    int readFd_ = -1;
    std::string said_;
    std::thread drain_;
};

class Processes final : public RelayServers {
public:
    // processes room-server processes of roomServers each, a lobby process and Redis.
    bool Start(int processes, int roomServers, std::uint32_t batchUs, std::string* error) {
        const std::string redis = "/usr/bin/redis-server";
        if (access(redis.c_str(), X_OK) != 0) return *error = "redis-server is not installed", false;
        const int redisPort = 20000 + static_cast<int>(getpid() % 20000);
        redis_ = std::make_unique<Child>();
        if (!redis_->Start(
                {redis, "--port", std::to_string(redisPort), "--bind", "127.0.0.1", "--save", "", "--appendonly", "no"},
                "Ready to accept connections"))
            return *error = "redis-server did not start", false;
        const std::string url = "redis://127.0.0.1:" + std::to_string(redisPort);
        auto start = [&](std::vector<std::string> role, const std::string& name) -> Child* {
            std::vector<std::string> argv = {SAURIA_SERVER_BINARY,
                                             "--port",
                                             "0",
                                             "--directory",
                                             url,
                                             "--name",
                                             name,
                                             "--batch-us",
                                             std::to_string(batchUs),
                                             "--drain-seconds",
                                             "0",
                                             "--stats-seconds",
                                             "1",
                                             "--max-connections-per-address",
                                             "0",
                                             "--max-half-open-per-address",
                                             "0",
                                             "--max-half-open",
                                             "4095",
                                             "--max-rooms-per-address",
                                             "0",
                                             "--max-rooms-per-prefix",
                                             "0",
                                             "--max-connections-per-prefix",
                                             "0",
                                             "--max-half-open-per-prefix",
                                             "0",
                                             "--max-cache-bytes-per-address",
                                             "0",
                                             "--max-cache-bytes-per-prefix",
                                             "0",
                                             "--newcomer-share",
                                             "0"};
            argv.insert(argv.end(), role.begin(), role.end());
            children_.push_back(std::make_unique<Child>());
            return children_.back()->Start(argv, "listening on") ? children_.back().get() : nullptr;
        };
        for (int p = 0; p < processes; ++p) {
            const std::string metrics =
                "/tmp/bench_relay_" + std::to_string(getpid()) + "_" + std::to_string(p) + ".prom";
            Child* c = start({"--role", "room", "--threads", std::to_string(roomServers), "--metrics-file", metrics},
                             "rooms" + std::to_string(p));
            if (!c) return *error = "a room-server process did not start", false;
            rooms_.push_back(c);
            metrics_.push_back(metrics);
            AddPorts(c->Said());
        }
        Child* lobby = start({"--role", "lobby"}, "lobby");
        if (!lobby) return *error = "the lobby process did not start", false;
        AddPorts(lobby->Said());
        lobbyPort_ = ports_.back();
        return true;
    }
    ~Processes() override {
        for (const auto& m : metrics_) std::remove(m.c_str());
    }
    std::uint16_t LobbyPort() const override { return lobbyPort_; }
    std::vector<std::uint16_t> Ports() const override { return ports_; }
    // Redis's included: it is the service's too.
    double CpuSeconds() const override {
        double total = redis_->CpuSeconds();
        for (const auto& c : children_) total += c->CpuSeconds();
        return total;
    }
    std::vector<double> RoomServerCpu() const override {
        std::vector<double> out;
        for (const Child* c : rooms_) out.push_back(c->CpuSeconds());
        return out;
    }
    // The messages each process read, from its metrics file (rewritten every second: the
    // figure is as old as that).
    std::vector<double> RoomServerMessages() const override {
        std::vector<double> out;
        static const std::regex received("^sauria_messages_received_total\\{[^}]*\\} ([0-9]+)");
        for (const auto& path : metrics_) {
            std::ifstream in(path);
            double total = 0;
            for (std::string line; std::getline(in, line);) {
                std::smatch m;
                if (std::regex_search(line, m, received)) total += std::stod(m[1]);
            }
            out.push_back(total);
        }
        return out;
    }

private:
    // The ports of a "listening on" line: "...:5055 (the lobby), region" or
    // "...:5056-5059, region" or "...:5056, 5090, region".
    void AddPorts(const std::string& said) {
        static const std::regex item("([0-9]+)(?:-([0-9]+))?");
        const auto at = said.find("listening on");
        std::string rest = said.substr(said.find(':', at) + 1);
        rest = rest.substr(0, rest.find(", region"));
        rest = rest.substr(0, rest.find(" (the lobby)"));
        for (std::sregex_iterator it(rest.begin(), rest.end(), item), end; it != end; ++it) {
            const int first = std::stoi((*it)[1]);
            const int last = (*it)[2].matched ? std::stoi((*it)[2]) : first;
            for (int p = first; p <= last && p < 65536; ++p) ports_.push_back(static_cast<std::uint16_t>(p));
        }
    }

    std::unique_ptr<Child> redis_;
    std::vector<std::unique_ptr<Child>> children_;  // destroyed before Redis
    std::vector<Child*> rooms_;
    std::vector<std::string> metrics_;
    std::vector<std::uint16_t> ports_;
    std::uint16_t lobbyPort_ = 0;
};

}  // namespace relaybench

#include "net/server/ThreadedRoomService.h"

#include <pthread.h>

#include <algorithm>
#include <ctime>

#include "engine/core/Log.h"

namespace net::server {
namespace {

constexpr std::int64_t kTickIntervalMs = 50;

double ThreadCpuSeconds(pthread_t t) {
    clockid_t clock;
    timespec ts{};
    if (pthread_getcpuclockid(t, &clock) != 0 || clock_gettime(clock, &ts) != 0) return 0;
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

}  // namespace

ThreadedRoomService::ThreadedRoomService(ServiceSettings settings, int networkThreads)
    : settings_(std::move(settings)),
      networkThreads_(std::clamp(networkThreads, 1, 64)),
      logic_(settings_.server),
      start_(std::chrono::steady_clock::now()) {}

ThreadedRoomService::~ThreadedRoomService() { Stop(0); }

std::int64_t ThreadedRoomService::NowMs() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_).count();
}

bool ThreadedRoomService::Start(std::string* error) {
    if (IsRunning()) return true;
    std::uint16_t port = settings_.port;
    const auto threads = static_cast<PeerId>(networkThreads_);
    if (threads > 1 && port != 0) {
        // A shared port would quietly split traffic with whoever holds it already.
        EnetHost::ListenOptions probe;
        probe.maxPeers = 1;
        std::string why;
        if (!EnetHost::Listen(settings_.bindAddress, port, probe, &why)) {
            engine::LogError("server: " + why + " (in use?)");
            if (error) *error = why;
            return false;
        }
    }
    for (PeerId i = 0; i < threads; ++i) {
        EnetHost::ListenOptions options;
        options.maxPeers = settings_.maxPeers;
        options.limits = settings_.server.limits.connections;
        options.sharePort = threads > 1;
        options.firstPeerId = i + 1;
        options.peerIdStep = threads;
        std::string why;
        auto host = EnetHost::Listen(settings_.bindAddress, port, options, &why);
        if (!host) {
            engine::LogError("server: " + why);
            if (error) *error = why;
            network_.clear();
            return false;
        }
        port = host->Port();  // a free port picked by the first host is shared by the rest
        network_.push_back(std::make_unique<NetworkThread>(std::move(host), inbound_));
    }
    port_ = port;
    routed_.assign(network_.size(), Outbox{});
    for (auto& n : network_) n->Start();
    stop_.store(false);
    logicThread_ = std::thread([this] { LogicLoop(); });
    logicNative_ = logicThread_.native_handle();
    engine::Log("server: listening on " + settings_.bindAddress + ":" + std::to_string(port_) + " with " +
                std::to_string(networkThreads_) + " network threads, region '" + settings_.server.region + "'");
    return true;
}

void ThreadedRoomService::LogicLoop() {
    std::int64_t lastTick = 0;
    while (!stop_.load()) {
        auto events = inbound_.Take(static_cast<std::uint32_t>(kTickIntervalMs));
        const std::int64_t now = NowMs();
        for (const auto& e : events) {
            switch (e.kind) {
                case EnetHost::Event::Kind::Connected: logic_.OnConnect(e.peer, e.address, now); break;
                case EnetHost::Event::Kind::Disconnected: logic_.OnDisconnect(e.peer, now); break;
                case EnetHost::Event::Kind::Received: logic_.OnPacket(e.peer, e.channel, e.data, now, e.rttMs); break;
            }
        }
        if (now - lastTick >= kTickIntervalMs) {
            lastTick = now;
            logic_.Tick(now);
        }
        Route();
    }
    logic_.Shutdown();
    Route();
}

// Each peer belongs to the network thread whose host numbered it (ids step by the
// thread count); order per peer is kept.
void ThreadedRoomService::Route() {
    Outbox& out = logic_.Out();
    if (out.Empty()) return;
    const auto threads = static_cast<PeerId>(network_.size());
    for (const auto& s : out.Sends()) routed_[(s.peer - 1) % threads].Send(s.peer, s.bytes, s.channel, s.reliable);
    for (const auto& d : out.Drops()) routed_[(d.peer - 1) % threads].Drop(d.peer, d.reason);
    out.Clear();
    for (std::size_t i = 0; i < network_.size(); ++i)
        if (!routed_[i].Empty()) network_[i]->Post(routed_[i]);
}

void ThreadedRoomService::Stop(std::uint32_t graceMs) {
    if (!IsRunning()) return;
    stop_.store(true);
    inbound_.Wake();
    logicThread_.join();
    for (auto& n : network_) n->Stop(graceMs);
    // What the threads still heard, and those they cut off, end in the logic too.
    const std::int64_t now = NowMs();
    for (const auto& e : inbound_.Take(0))
        if (e.kind == EnetHost::Event::Kind::Disconnected) logic_.OnDisconnect(e.peer, now);
    for (auto& n : network_)
        for (PeerId p : n->ForcedOut()) logic_.OnDisconnect(p, now);
    logic_.Out().Clear();
    network_.clear();
    engine::Log("server: stopped");
}

double ThreadedRoomService::CpuSeconds() const {
    if (!IsRunning()) return 0;
    double total = ThreadCpuSeconds(logicNative_);
    for (const auto& n : network_) total += n->CpuSeconds();
    return total;
}

}  // namespace net::server

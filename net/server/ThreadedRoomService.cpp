#include "net/server/ThreadedRoomService.h"

#include <pthread.h>

#include <algorithm>
#include <ctime>
#include <shared_mutex>

#include "engine/core/Log.h"

namespace net::server {
namespace {

constexpr std::uint32_t kTickIntervalMs = 50;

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
        const std::size_t index = network_.size();
        auto handler = [this, index](const InboundBatch& batch, Outbox& local, bool mustHandle) {
            return Handle(index, batch, local, mustHandle);
        };
        // The first thread also wakes for the logic's tick when no traffic comes.
        network_.push_back(std::make_unique<NetworkThread>(std::move(host), handler,
                                                           index == 0 ? kTickIntervalMs : 0, settings_.batchUs));
    }
    port_ = port;
    relayed_.assign(network_.size(), Outbox{});
    routed_.assign(network_.size() + 1, std::vector<Outbox>(network_.size()));
    shutDown_ = false;
    for (auto& n : network_) n->Start();
    running_ = true;
    engine::Log("server: listening on " + settings_.bindAddress + ":" + std::to_string(port_) + " with " +
                std::to_string(networkThreads_) + " network threads, region '" + settings_.server.region + "'");
    return true;
}

bool ThreadedRoomService::Handle(std::size_t from, const InboundBatch& batch, Outbox& local, bool mustHandle) {
    const std::int64_t now = NowMs();
    std::size_t shared = 0;  // events relayed under the shared lock
    bool tick = false;
    {
        std::shared_lock lock(logicMutex_, std::defer_lock);
        if (mustHandle)
            lock.lock();
        else if (waitingAlone_.load() > 0 || !lock.try_lock())
            return false;
        if (!shutDown_) {
            Outbox& out = relayed_[from];
            // In arrival order up to the first event that needs the logic alone: the
            // rest waits for it, so that a peer's messages keep their order.
            for (const auto& e : batch.events) {
                if (e.kind != EnetHost::Event::Kind::Received ||
                    !logic_.RelayInRoom(e.peer, batch.Bytes(e), now, e.rttMs, out))
                    break;
                ++shared;
            }
            Route(from, out, &local);
        }
        tick = ClaimTick(now);
        if (shared == batch.events.size() && !tick) return true;
    }
    ++waitingAlone_;
    std::unique_lock lock(logicMutex_);
    --waitingAlone_;
    HandleAlone(from, batch, shared, now, tick, local);
    return true;
}

// One thread takes each tick; the others go on relaying.
bool ThreadedRoomService::ClaimTick(std::int64_t now) {
    std::int64_t last = lastTickMs_.load();
    return now - last >= kTickIntervalMs && lastTickMs_.compare_exchange_strong(last, now);
}

void ThreadedRoomService::HandleAlone(std::size_t from, const InboundBatch& batch, std::size_t first,
                                      std::int64_t now, bool tick, Outbox& local) {
    for (std::size_t i = first; i < batch.events.size(); ++i) {
        const InboundEvent& e = batch.events[i];
        if (shutDown_) {
            if (e.kind == EnetHost::Event::Kind::Disconnected) logic_.OnDisconnect(e.peer, now);
            continue;
        }
        switch (e.kind) {
            case EnetHost::Event::Kind::Connected: logic_.OnConnect(e.peer, e.address, now); break;
            case EnetHost::Event::Kind::Disconnected: logic_.OnDisconnect(e.peer, now); break;
            case EnetHost::Event::Kind::Received:
                logic_.OnPacket(e.peer, e.channel, batch.Bytes(e), now, e.rttMs);
                break;
        }
    }
    if (shutDown_) {
        logic_.Out().Clear();
        return;
    }
    if (tick) logic_.Tick(now);
    Route(from, logic_.Out(), &local);
}

// Each peer belongs to the network thread whose host numbered it (ids step by the
// thread count); order per peer is kept.
void ThreadedRoomService::Route(std::size_t from, Outbox& out, Outbox* local) {
    if (out.Empty()) return;
    const auto threads = static_cast<PeerId>(network_.size());
    std::vector<Outbox>& routed = routed_[from];
    auto target = [&](PeerId peer) -> Outbox& {
        const std::size_t t = (peer - 1) % threads;
        return t == from && local ? *local : routed[t];
    };
    for (const auto& s : out.Sends()) target(s.peer).Send(s.peer, s.bytes, s.channel, s.reliable);
    for (const auto& d : out.Drops()) target(d.peer).Drop(d.peer, d.reason);
    out.Clear();
    for (std::size_t i = 0; i < network_.size(); ++i)
        if (!routed[i].Empty()) network_[i]->Post(routed[i]);
}

void ThreadedRoomService::Stop(std::uint32_t graceMs) {
    if (!IsRunning()) return;
    {
        std::lock_guard lock(logicMutex_);
        logic_.Shutdown();
        Route(network_.size(), logic_.Out(), nullptr);
        shutDown_ = true;
    }
    for (auto& n : network_) n->RequestStop(graceMs);
    for (auto& n : network_) n->Join();
    // Those the threads cut off end in the logic too.
    const std::int64_t now = NowMs();
    for (auto& n : network_)
        for (PeerId p : n->ForcedOut()) logic_.OnDisconnect(p, now);
    logic_.Out().Clear();
    network_.clear();
    running_ = false;
    engine::Log("server: stopped");
}

double ThreadedRoomService::CpuSeconds() const {
    if (!IsRunning()) return 0;
    double total = 0;
    for (const auto& n : network_) total += n->CpuSeconds();
    return total;
}

}  // namespace net::server

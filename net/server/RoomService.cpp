/*
 * Turns socket events into calls on each server's logic, then carries the logic's outbox back to
 * its host. Everything hangs on layout_: Start fills it, Stop empties it, and without it a turn
 * does nothing. Stop runs the same turns while peers leave, so events are still handled during the
 * grace period.
 */
#include "net/server/RoomService.h"

#include <poll.h>

#include <vector>

#include "engine/core/Log.h"

namespace net::server {

RoomService::RoomService(ServiceSettings settings)
    : settings_(std::move(settings)), start_(std::chrono::steady_clock::now()) {}

RoomService::~RoomService() { Stop(0); }

std::int64_t RoomService::NowMs() const {
    // Counts from construction on the steady clock, so changing the system time cannot stretch or
    // skip ticks and waits.
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_).count();
}

bool RoomService::Start(std::string* error) {
    std::string why;
    layout_ = ServiceLayout::Bind(settings_, &why);
    if (!layout_) {
        engine::LogError("server: " + why);
        if (error) *error = why;
        return false;
    }
    engine::Log("server: " + layout_->Describe(settings_.bindAddress, settings_.server.region));
    return true;
}

std::uint16_t RoomService::Port() const { return layout_ ? layout_->Port() : 0; }

void RoomService::RunOnce(std::uint32_t timeoutMs) {
    if (!layout_) return;
    auto& servers = layout_->Servers();
    if (timeoutMs > 0) {
        std::vector<pollfd> fds;
        for (auto& s : servers) fds.push_back(pollfd{s.host->SocketHandle(), POLLIN, 0});
        // One poll covers all the sockets, so traffic on any server ends the wait for every one of
        // them.
        poll(fds.data(), fds.size(), static_cast<int>(timeoutMs));
    }
    for (auto& s : servers) {
        // One clock reading per batch, taken when the first event is ready.
        std::int64_t now = -1;
        s.host->Service(0, [&](const EnetHost::Event& e) {
            if (now < 0) now = NowMs();
            switch (e.kind) {
                case EnetHost::Event::Kind::Connected: s.logic->OnConnect(e.peer, e.address, now); break;
                case EnetHost::Event::Kind::Disconnected: s.logic->OnDisconnect(e.peer, now); break;
                case EnetHost::Event::Kind::Received: s.logic->OnPacket(e.peer, e.channel, e.data, now, e.rttMs); break;
            }
        });
    }
    // The next tick counts from this turn's time, not from when it was due: after a tick at 120
    // the next comes at 170 or later, and a long stall gives one tick, not a burst.
    if (std::int64_t t = NowMs(); t - lastTickMs_ >= kTickIntervalMs) {
        lastTickMs_ = t;
        for (auto& s : servers) s.logic->Tick(t);
    }
    // Comes after the ticks, so that what they queued leaves in this turn too.
    for (auto& s : servers) Deliver(s);
}

// Answers leave in the turn that made them: a client on its way to its room server
// waits for three of them.
void RoomService::Deliver(ServiceLayout::Server& s) {
    Outbox& out = s.logic->Out();
    if (out.Empty()) return;
    s.host->Deliver(out);
    out.Clear();
    s.host->Flush();
}

// A stop is noticed between turns, so it can wait out one poll of turnMs. Testing layout_ ends the
// loop when Start failed; RunOnce would return at once and the loop would spin.
void RoomService::Run(const std::atomic<bool>& stop, std::uint32_t turnMs) {
    while (!stop.load(std::memory_order_relaxed) && layout_) RunOnce(turnMs);
    Stop();
}

void RoomService::Stop(std::uint32_t graceMs) {
    if (!layout_) return;
    auto& servers = layout_->Servers();
    for (auto& s : servers) {
        s.logic->Shutdown();
        Deliver(s);
        // Deliver returns before its own flush when the outbox is empty, so this one covers that
        // case.
        s.host->Flush();
    }
    const std::int64_t until = NowMs() + graceMs;
    auto connected = [&] {
        for (auto& s : servers)
            if (s.host->ConnectedPeers() > 0) return true;
        return false;
    };
    while (connected() && NowMs() < until) RunOnce(10);
    // Whoever outstayed the grace is cut off here, and the logic hears of each one while it still
    // exists.
    for (auto& s : servers)
        for (PeerId peer : s.host->DisconnectAllNow(DisconnectReason::ServerShutdown))
            s.logic->OnDisconnect(peer, NowMs());
    layout_.reset();
    engine::Log("server: stopped");
}

}  // namespace net::server

#include "net/server/RoomService.h"

#include "engine/core/Log.h"

namespace net::server {

RoomService::RoomService(ServiceSettings settings)
    : settings_(std::move(settings)),
      logic_(settings_.server),
      start_(std::chrono::steady_clock::now()) {}

std::int64_t RoomService::NowMs() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_).count();
}

bool RoomService::Start(std::string* error) {
    std::string why;
    EnetHost::ListenOptions options;
    options.maxPeers = settings_.maxPeers;
    options.limits = settings_.server.limits.connections;
    host_ = EnetHost::Listen(settings_.bindAddress, settings_.port, options, &why);
    if (!host_) {
        engine::LogError("server: " + why);
        if (error) *error = why;
        return false;
    }
    engine::Log("server: listening on " + settings_.bindAddress + ":" + std::to_string(host_->Port()) +
                ", region '" + settings_.server.region + "'");
    return true;
}

std::uint16_t RoomService::Port() const { return host_ ? host_->Port() : 0; }

void RoomService::RunOnce(std::uint32_t timeoutMs) {
    if (!host_) return;
    // One clock reading per batch, taken when the first event is ready.
    std::int64_t now = -1;
    host_->Service(timeoutMs, [&](const EnetHost::Event& e) {
        if (now < 0) now = NowMs();
        switch (e.kind) {
            case EnetHost::Event::Kind::Connected: logic_.OnConnect(e.peer, e.address, now); break;
            case EnetHost::Event::Kind::Disconnected: logic_.OnDisconnect(e.peer, now); break;
            case EnetHost::Event::Kind::Received: logic_.OnPacket(e.peer, e.channel, e.data, now, e.rttMs); break;
        }
    });
    // Housekeeping walks every room and session: a few times a second is plenty.
    if (std::int64_t t = NowMs(); t - lastTickMs_ >= kTickIntervalMs) {
        lastTickMs_ = t;
        logic_.Tick(t);
    }
    // No flush here: ENet's service sends everything queued as the next turn begins,
    // and a flush of its own would walk every peer once more per turn.
    Deliver();
}

void RoomService::Deliver() {
    Outbox& out = logic_.Out();
    if (out.Empty()) return;
    host_->Deliver(out);
    out.Clear();
}

void RoomService::Run(const std::atomic<bool>& stop, std::uint32_t turnMs) {
    while (!stop.load(std::memory_order_relaxed) && host_) RunOnce(turnMs);
    Stop();
}

void RoomService::Stop(std::uint32_t graceMs) {
    if (!host_) return;
    logic_.Shutdown();
    Deliver();
    host_->Flush();
    std::int64_t until = NowMs() + graceMs;
    while (host_->ConnectedPeers() > 0 && NowMs() < until) RunOnce(10);
    for (PeerId peer : host_->DisconnectAllNow(DisconnectReason::ServerShutdown)) logic_.OnDisconnect(peer, NowMs());
    host_.reset();
    engine::Log("server: stopped");
}

}  // namespace net::server

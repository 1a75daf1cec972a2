#pragma once
// The whole service of one process on the caller's thread: the lobby and its room
// servers (ServiceLayout), pumped in turn, with the wall clock. Tests pump it turn by
// turn; sauria-server and the benchmark run ThreadedRoomService, the same with each
// server on a thread of its own.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "net/server/ServiceLayout.h"

namespace net::server {

class RoomService {
public:
    explicit RoomService(ServiceSettings settings = {});
    ~RoomService();

    // Binds the sockets; false with the reason in *error.
    bool Start(std::string* error = nullptr);
    bool IsRunning() const { return layout_ != nullptr; }
    // The lobby's port: where clients connect.
    std::uint16_t Port() const;
    // One turn: waits up to timeoutMs for traffic on any server, handles what came on
    // each and sends the answers.
    void RunOnce(std::uint32_t timeoutMs);
    // Turns until stop becomes true, then Stop().
    void Run(const std::atomic<bool>& stop, std::uint32_t turnMs = 20);
    // Says goodbye to every peer, gives them up to graceMs to go, closes the sockets.
    void Stop(std::uint32_t graceMs = 200);

    LobbyServer& Lobby() { return *layout_->Lobby(); }
    RoomServer& Room(std::size_t i = 0) { return *layout_->RoomServers().at(i); }
    ServiceLayout& Layout() { return *layout_; }

private:
    std::int64_t NowMs() const;
    void Deliver(ServiceLayout::Server& s);

    ServiceSettings settings_;
    std::unique_ptr<ServiceLayout> layout_;
    std::chrono::steady_clock::time_point start_;
    std::int64_t lastTickMs_ = 0;
    static constexpr std::int64_t kTickIntervalMs = 50;
};

}  // namespace net::server

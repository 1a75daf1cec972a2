#pragma once
// The running service on the caller's thread: one ENet host and the room logic joined
// by a loop, with the wall clock. Tests pump it turn by turn; sauria-server and the
// benchmark run ThreadedRoomService, the same over several threads.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "net/server/EnetHost.h"
#include "net/server/RoomServer.h"

namespace net::server {

struct ServiceSettings {
    std::string bindAddress = "127.0.0.1";
    std::uint16_t port = kDefaultPort;  // 0 = any free port
    std::size_t maxPeers = 4095;
    // ThreadedRoomService: under dense traffic a network thread lets this long go by
    // between passes, so that one pass serves many datagrams (0 = never).
    std::uint32_t batchUs = 500;
    ServerSettings server;
};

class RoomService {
public:
    explicit RoomService(ServiceSettings settings = {});

    // Binds the socket; false with the reason in *error.
    bool Start(std::string* error = nullptr);
    bool IsRunning() const { return host_ != nullptr; }
    std::uint16_t Port() const;
    // One turn: sends what the last turn queued, waits up to timeoutMs for traffic,
    // handles it and queues the answers.
    void RunOnce(std::uint32_t timeoutMs);
    // Turns until stop becomes true, then Stop().
    void Run(const std::atomic<bool>& stop, std::uint32_t turnMs = 20);
    // Says goodbye to every peer, gives them up to graceMs to go, closes the socket.
    void Stop(std::uint32_t graceMs = 200);

    RoomServer& Logic() { return logic_; }

private:
    std::int64_t NowMs() const;
    void Deliver();

    ServiceSettings settings_;
    RoomServer logic_;
    std::unique_ptr<EnetHost> host_;
    std::chrono::steady_clock::time_point start_;
    std::int64_t lastTickMs_ = 0;
    static constexpr std::int64_t kTickIntervalMs = 50;
};

}  // namespace net::server

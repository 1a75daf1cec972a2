#pragma once
// The service for many players: several ENet hosts share the port, each served by a
// network thread, and the room logic runs on one thread of its own, so that sockets
// and ENet's bookkeeping spread over cores while the rooms stay single-threaded.
// RoomService is the same thing on the caller's thread.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <pthread.h>
#include <string>
#include <thread>
#include <vector>

#include "net/server/NetworkThread.h"
#include "net/server/RoomServer.h"
#include "net/server/RoomService.h"

namespace net::server {

class ThreadedRoomService {
public:
    ThreadedRoomService(ServiceSettings settings, int networkThreads);
    ~ThreadedRoomService();
    ThreadedRoomService(const ThreadedRoomService&) = delete;
    ThreadedRoomService& operator=(const ThreadedRoomService&) = delete;

    // Binds the port and starts the threads; false with the reason in *error.
    bool Start(std::string* error = nullptr);
    bool IsRunning() const { return logicThread_.joinable(); }
    std::uint16_t Port() const { return port_; }
    // Says goodbye to every peer, gives them up to graceMs to go, ends the threads.
    void Stop(std::uint32_t graceMs = 200);
    // CPU time of all of the service's threads (seconds).
    double CpuSeconds() const;

private:
    void LogicLoop();
    void Route();
    std::int64_t NowMs() const;

    ServiceSettings settings_;
    int networkThreads_;
    RoomServer logic_;
    InboundQueue inbound_;
    std::vector<std::unique_ptr<NetworkThread>> network_;
    std::vector<Outbox> routed_;  // per network thread, reused
    std::atomic<bool> stop_{false};
    std::thread logicThread_;
    pthread_t logicNative_{};
    std::uint16_t port_ = 0;
    std::chrono::steady_clock::time_point start_;
};

}  // namespace net::server

#pragma once
// The service for many players: several ENet hosts share the port, each served by a
// network thread, so that sockets and ENet's bookkeeping spread over cores. The room
// logic is one object behind a lock, run by whichever network thread has traffic for
// it: a message is read, relayed and sent by one thread without a hand-over, and only
// answers to peers of another thread are posted to it. RoomService is the same thing
// on the caller's thread.
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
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
    bool IsRunning() const { return running_; }
    std::uint16_t Port() const { return port_; }
    // Says goodbye to every peer, gives them up to graceMs to go, ends the threads.
    void Stop(std::uint32_t graceMs = 200);
    // CPU time of all of the service's threads (seconds).
    double CpuSeconds() const;

private:
    // On network thread `from`, with the logic's lock held by the caller.
    void Handle(std::size_t from, const InboundBatch& batch, Outbox& local);
    // Sends for peers of thread `from` go to local, the rest are posted.
    void Route(std::size_t from, Outbox* local);
    std::int64_t NowMs() const;

    ServiceSettings settings_;
    int networkThreads_;
    std::mutex logicMutex_;
    RoomServer logic_;
    std::int64_t lastTickMs_ = 0;
    bool shutDown_ = false;  // after Shutdown only departures reach the logic
    std::vector<std::unique_ptr<NetworkThread>> network_;
    std::vector<Outbox> routed_;  // per network thread, reused
    bool running_ = false;
    std::uint16_t port_ = 0;
    std::chrono::steady_clock::time_point start_;
};

}  // namespace net::server

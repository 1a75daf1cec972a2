#pragma once
// The service for many players: the lobby and each room server of the process
// (ServiceLayout) on a thread of its own with its own ENet host, so that a room's
// relay is read, handled and sent by one thread, with no lock and no hand-over.
// RoomService is the same thing on the caller's thread.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "net/server/RoomService.h"
#include "net/server/ServerThread.h"
#include "net/server/ServiceLayout.h"

namespace net::server {

class ThreadedRoomService {
public:
    explicit ThreadedRoomService(ServiceSettings settings);
    ~ThreadedRoomService();
    ThreadedRoomService(const ThreadedRoomService&) = delete;
    ThreadedRoomService& operator=(const ThreadedRoomService&) = delete;

    // Binds the ports and starts the threads; false with the reason in *error.
    bool Start(std::string* error = nullptr);
    bool IsRunning() const { return layout_ != nullptr; }
    // The lobby's port: where clients connect.
    std::uint16_t Port() const { return layout_ ? layout_->Port() : 0; }
    // Says goodbye to every peer, gives them up to graceMs to go, ends the threads.
    void Stop(std::uint32_t graceMs = 200);
    // SIGTERM's first step: the lobby closes; the room servers take no new players, tell
    // those waiting for an opponent and let the fights play on.
    void Drain();
    // Every room server is empty since the drain.
    bool Drained() const;
    // CPU time of all of the service's threads (seconds).
    double CpuSeconds() const;
    // The servers (their hosts' ports may be read from any thread).
    const ServiceLayout& Layout() const { return *layout_; }
    // Each server's thread ("lobby", "room-1", ...), for its figures.
    const std::vector<std::unique_ptr<ServerThread>>& Threads() const { return threads_; }

private:
    ServiceSettings settings_;
    std::unique_ptr<ServiceLayout> layout_;
    std::vector<std::unique_ptr<ServerThread>> threads_;
    std::chrono::steady_clock::time_point start_;
    std::atomic<int> drainedServers_{0};  // that have run their drain
    std::chrono::steady_clock::time_point drainedAt_{};
};

}  // namespace net::server

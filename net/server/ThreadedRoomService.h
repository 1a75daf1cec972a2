#pragma once
// The service for many players: several ENet hosts share the port, each served by a
// network thread, so that sockets and ENet's bookkeeping spread over cores. The room
// logic is one object run by whichever network thread has traffic for it: a message is
// read, relayed and sent by one thread without a hand-over, and only answers to peers
// of another thread are posted to it. The bulk of a fight's traffic (streams, calls,
// events, pings) changes no room, so the threads relay it side by side under a shared
// lock; everything else (connections, joins, leaves, refusals that count against a
// peer, the tick) takes the lock alone. RoomService is the same thing on the caller's
// thread.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "net/server/NetworkThread.h"
#include "net/server/RoomServer.h"
#include "net/server/RoomService.h"
#include "net/server/WriterFirstLock.h"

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
    // On network thread `from`: false (nothing done) when it may decline and the
    // logic is taken; see NetworkThread::Handler.
    bool Handle(std::size_t from, const InboundBatch& batch, Outbox& local, bool mustHandle);
    // Events [first, end) of the batch, and the tick if claimed, with the lock held alone.
    void HandleAlone(std::size_t from, const InboundBatch& batch, std::size_t first, std::int64_t now, bool tick,
                     Outbox& local);
    // True for the one caller that is to run the tick now.
    bool ClaimTick(std::int64_t now);
    // Sends of out for peers of thread `from` go to local, the rest are posted; out is
    // emptied.
    void Route(std::size_t from, Outbox& out, Outbox* local);
    std::int64_t NowMs() const;

    ServiceSettings settings_;
    int networkThreads_;
    // Shared: relays that change no room; alone: everything else. While a thread waits
    // to hold it alone, the others read on rather than wait for it.
    WriterFirstLock logicMutex_;
    std::atomic<int> waitingAlone_{0};
    RoomServer logic_;
    std::atomic<std::int64_t> lastTickMs_{0};
    bool shutDown_ = false;  // after Shutdown only departures reach the logic
    std::vector<std::unique_ptr<NetworkThread>> network_;
    std::vector<Outbox> relayed_;              // per network thread: what its shared relays send
    std::vector<std::vector<Outbox>> routed_;  // per sending thread (and Stop), per receiving thread
    bool running_ = false;
    std::uint16_t port_ = 0;
    std::chrono::steady_clock::time_point start_;
};

}  // namespace net::server

#pragma once
// One server (the lobby or a room server) on a thread of its own: its ENet host and its
// logic, which no other thread touches. Each pass reads what arrived, hands it to the
// logic, runs the tick when due and puts the answers on the wire at once. Between
// passes it sleeps on the socket (and an eventfd for posted work) until traffic comes
// or ENet's bookkeeping is due; while traffic is dense it first lets a short batch
// window go by after a pass, so that under load one pass (one walk over ENet's peers,
// one round of wake-ups) serves many datagrams instead of one. A datagram that arrives
// alone is answered at once.
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <pthread.h>
#include <string>
#include <thread>
#include <vector>

#include "net/server/EnetHost.h"
#include "net/server/ServerLogic.h"

namespace net::server {

// What a server thread has carried so far, for the stats; read from any thread.
struct ServerTraffic {
    // Time from the pass that read a message to the flush of what it caused, in
    // microseconds: bucket i counts [2^(i-1), 2^i) (bucket 0: under 1 us).
    static constexpr std::size_t kBuckets = 24;
    std::atomic<std::uint64_t> messagesIn{0}, bytesIn{0}, messagesOut{0}, bytesOut{0};
    std::array<std::atomic<std::uint64_t>, kBuckets> relayUs{};
    std::atomic<std::uint64_t> relaySumUs{0};
    std::atomic<std::uint64_t> refused{0};  // over their sender's rate (as of the last tick)
    std::atomic<std::int32_t> rooms{0}, playersInRooms{0}, playersInLobby{0}, players{0};
};

class ServerThread {
public:
    using Clock = std::chrono::steady_clock;

    // epoch: the process's clock origin, shared by its servers.
    ServerThread(EnetHost& host, ServerLogic& logic, Clock::time_point epoch, std::uint32_t batchUs, std::string name);
    ~ServerThread();
    ServerThread(const ServerThread&) = delete;
    ServerThread& operator=(const ServerThread&) = delete;

    void Start();
    // Runs fn on the server's thread before its next pass.
    void Post(std::function<void()> fn);
    // Asks the thread to end: the logic says goodbye to every peer, who get up to
    // graceMs to go; the rest are dropped. Join() waits for that.
    void RequestStop(std::uint32_t graceMs);
    void Join();
    // CPU time this thread has used (seconds).
    double CpuSeconds() const;
    const ServerTraffic& Traffic() const { return traffic_; }
    const std::string& Name() const { return name_; }
    // Where a batch window that opens at start ends: the next multiple of batchUs since
    // the process's epoch, so that the process's servers pass at the same instants.
    static Clock::time_point WindowEnd(Clock::time_point start, Clock::time_point epoch, std::uint32_t batchUs);

private:
    void Loop();
    // One pass; returns the traffic it carried: the messages heard (1 when it only sent).
    std::size_t Pass();
    void Deliver(std::size_t heard, Clock::time_point readAt);
    void Wait(std::uint32_t timeoutMs);
    void Wake();
    std::int64_t NowMs() const;
    void RunPosted();

    EnetHost& host_;
    ServerLogic& logic_;
    Clock::time_point epoch_;
    std::uint32_t batchUs_;
    std::string name_;
    int wakeFd_ = -1;
    std::mutex postedMutex_;
    std::vector<std::function<void()>> posted_;
    std::atomic<bool> pending_{false};   // posted_ holds something
    std::atomic<bool> sleeping_{false};  // in Wait: a post must wake it
    std::atomic<bool> stop_{false};
    std::atomic<std::uint32_t> graceMs_{0};
    std::int64_t lastTickMs_ = 0;
    Clock::time_point drainedAt_ = Clock::now();  // the socket was last found empty
    ServerTraffic traffic_;
    std::thread thread_;
    pthread_t native_{};
};

}  // namespace net::server

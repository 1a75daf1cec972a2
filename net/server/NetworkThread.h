#pragma once
// One ENet host served by a thread of its own. Each pass sends what other threads
// posted, services the host, hands what arrived to the room logic (on this thread) and
// puts the answers for its own peers on the wire at once. Between passes it sleeps on
// the socket and an eventfd until traffic comes or ENet's bookkeeping is due; while
// traffic is dense it first lets a short batch window go by after a pass, so that under
// load one pass (one walk over ENet's peers, one round of wake-ups) serves many
// datagrams instead of one. Sparse traffic is answered at once.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <pthread.h>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "net/server/EnetHost.h"
#include "net/server/Outbox.h"

namespace net::server {

// What a network thread heard in one pass; the bytes live in the pass's arena.
struct InboundEvent {
    EnetHost::Event::Kind kind = EnetHost::Event::Kind::Received;
    PeerId peer = 0;
    Channel channel = Channel::Reliable;
    std::size_t offset = 0;  // into the arena
    std::size_t length = 0;
    std::string address;
    std::uint32_t rttMs = 0;
};

struct InboundBatch {
    std::vector<InboundEvent> events;
    std::vector<std::uint8_t> arena;
    std::span<const std::uint8_t> Bytes(const InboundEvent& e) const {
        return std::span<const std::uint8_t>(arena.data() + e.offset, e.length);
    }
    void Clear() {
        events.clear();
        arena.clear();
    }
};

class NetworkThread {
public:
    // Called on the network thread after every pass that heard something, and at
    // least every dueMs when that is not 0 (time-driven work). Sends for this
    // thread's own peers go into local; the rest are posted to their threads. Unless
    // mustHandle, it may decline (false: the logic is busy on another thread); the
    // batch is then offered again, with what arrived meanwhile, on the next pass.
    using Handler = std::function<bool(const InboundBatch& batch, Outbox& local, bool mustHandle)>;

    NetworkThread(std::unique_ptr<EnetHost> host, Handler handler, std::uint32_t dueMs, std::uint32_t batchUs);
    ~NetworkThread();
    NetworkThread(const NetworkThread&) = delete;
    NetworkThread& operator=(const NetworkThread&) = delete;

    void Start();
    // Hands sends and drops over (appended in order); wakes the thread if it sleeps.
    void Post(Outbox& out);
    // Asks the thread to end: it sends what is posted, gives peers up to graceMs to
    // leave, drops the rest. Join() waits for that.
    void RequestStop(std::uint32_t graceMs);
    void Join();
    // The peers dropped without a goodbye when it stopped.
    const std::vector<PeerId>& ForcedOut() const { return forcedOut_; }
    std::uint16_t Port() const { return host_->Port(); }
    // CPU time this thread has used (seconds).
    double CpuSeconds() const;

private:
    void Loop();
    // One pass; returns the traffic it carried (events heard and posts sent).
    std::size_t Pass(bool callHandler);
    void Wait(std::uint32_t timeoutMs);
    void Wake();

    std::unique_ptr<EnetHost> host_;
    Handler handler_;
    std::uint32_t dueMs_;
    std::uint32_t batchUs_;
    int wakeFd_ = -1;
    std::mutex postedMutex_;
    Outbox posted_;
    std::atomic<bool> pending_{false};   // posted_ holds something
    std::atomic<bool> sleeping_{false};  // in Wait: a post must wake it
    InboundBatch batch_;
    bool carrying_ = false;  // batch_ was declined and waits for the next pass
    bool handled_ = false;   // the last pass's batch reached the handler
    Outbox local_;
    std::atomic<bool> stop_{false};
    std::uint32_t graceMs_ = 0;
    std::vector<PeerId> forcedOut_;
    std::thread thread_;
    pthread_t native_{};
};

}  // namespace net::server

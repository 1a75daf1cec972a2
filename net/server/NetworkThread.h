#pragma once
// One ENet host served by a thread of its own: what arrives goes into a queue shared
// with the room logic's thread; what the logic wants sent is posted here and leaves at
// once (an eventfd wakes the thread out of its wait on the socket).
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <pthread.h>
#include <string>
#include <thread>
#include <vector>

#include "net/server/EnetHost.h"
#include "net/server/Outbox.h"

namespace net::server {

// What a network thread heard; owns its bytes.
struct InboundEvent {
    EnetHost::Event::Kind kind = EnetHost::Event::Kind::Received;
    PeerId peer = 0;
    Channel channel = Channel::Reliable;
    std::vector<std::uint8_t> data;
    std::string address;
    std::uint32_t rttMs = 0;
};

// Many network threads push, the logic thread takes.
class InboundQueue {
public:
    void Push(std::vector<InboundEvent>& events);  // moves them out
    // Waits up to timeoutMs for events; returns what there is.
    std::vector<InboundEvent> Take(std::uint32_t timeoutMs);
    void Wake();  // ends a Take early

private:
    std::mutex mutex_;
    std::condition_variable ready_;
    std::vector<InboundEvent> events_;
    bool woken_ = false;
};

class NetworkThread {
public:
    NetworkThread(std::unique_ptr<EnetHost> host, InboundQueue& inbound);
    ~NetworkThread();
    NetworkThread(const NetworkThread&) = delete;
    NetworkThread& operator=(const NetworkThread&) = delete;

    void Start();
    // Hands sends and drops over (appended in order); wakes the thread.
    void Post(Outbox& out);
    // Sends what is posted, gives peers up to graceMs to leave, drops the rest, ends.
    void Stop(std::uint32_t graceMs);
    // The peers dropped without a goodbye when it stopped.
    const std::vector<PeerId>& ForcedOut() const { return forcedOut_; }
    std::uint16_t Port() const { return host_->Port(); }
    // CPU time this thread has used (seconds).
    double CpuSeconds() const;

private:
    void Loop();
    void Turn(int waitMs);

    std::unique_ptr<EnetHost> host_;
    InboundQueue& inbound_;
    int wakeFd_ = -1;
    std::mutex postedMutex_;
    Outbox posted_;
    std::atomic<bool> stop_{false};
    std::uint32_t graceMs_ = 0;
    std::vector<PeerId> forcedOut_;
    std::thread thread_;
    pthread_t native_{};
};

}  // namespace net::server

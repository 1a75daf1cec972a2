#include "net/server/NetworkThread.h"

#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <chrono>
#include <ctime>

namespace net::server {

// ---- InboundQueue ----

void InboundQueue::Push(std::vector<InboundEvent>& events) {
    {
        std::lock_guard lock(mutex_);
        if (events_.empty()) {
            events_.swap(events);
        } else {
            for (auto& e : events) events_.push_back(std::move(e));
        }
    }
    events.clear();
    ready_.notify_one();
}

std::vector<InboundEvent> InboundQueue::Take(std::uint32_t timeoutMs) {
    std::unique_lock lock(mutex_);
    ready_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return !events_.empty() || woken_; });
    woken_ = false;
    return std::exchange(events_, {});
}

void InboundQueue::Wake() {
    {
        std::lock_guard lock(mutex_);
        woken_ = true;
    }
    ready_.notify_one();
}

// ---- NetworkThread ----

NetworkThread::NetworkThread(std::unique_ptr<EnetHost> host, InboundQueue& inbound)
    : host_(std::move(host)), inbound_(inbound), wakeFd_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

NetworkThread::~NetworkThread() {
    if (thread_.joinable()) Stop(0);
    if (wakeFd_ >= 0) close(wakeFd_);
}

void NetworkThread::Start() {
    thread_ = std::thread([this] { Loop(); });
    native_ = thread_.native_handle();
}

void NetworkThread::Post(Outbox& out) {
    {
        std::lock_guard lock(postedMutex_);
        for (const auto& s : out.Sends()) posted_.Send(s.peer, s.bytes, s.channel, s.reliable);
        for (const auto& d : out.Drops()) posted_.Drop(d.peer, d.reason);
    }
    out.Clear();
    std::uint64_t one = 1;
    [[maybe_unused]] auto n = write(wakeFd_, &one, sizeof one);
}

void NetworkThread::Stop(std::uint32_t graceMs) {
    if (!thread_.joinable()) return;
    graceMs_ = graceMs;
    stop_.store(true);
    std::uint64_t one = 1;
    [[maybe_unused]] auto n = write(wakeFd_, &one, sizeof one);
    thread_.join();
}

double NetworkThread::CpuSeconds() const {
    clockid_t clock;
    timespec ts{};
    if (!thread_.joinable() || pthread_getcpuclockid(native_, &clock) != 0 || clock_gettime(clock, &ts) != 0)
        return 0;
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

void NetworkThread::Loop() {
    // ENet wants servicing every few milliseconds even when quiet (resends, pings).
    while (!stop_.load()) Turn(5);
    Turn(0);  // what was posted last
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(graceMs_);
    while (host_->ConnectedPeers() > 0 && std::chrono::steady_clock::now() < until) Turn(5);
    forcedOut_ = host_->DisconnectAllNow(DisconnectReason::ServerShutdown);
}

void NetworkThread::Turn(int waitMs) {
    pollfd fds[2] = {{host_->SocketHandle(), POLLIN, 0}, {wakeFd_, POLLIN, 0}};
    poll(fds, 2, waitMs);
    if (fds[1].revents & POLLIN) {
        std::uint64_t count;
        [[maybe_unused]] auto n = read(wakeFd_, &count, sizeof count);
    }
    {
        Outbox out;
        {
            std::lock_guard lock(postedMutex_);
            std::swap(out, posted_);
        }
        // Queued now, on the wire in the service pass just below.
        if (!out.Empty()) host_->Deliver(out);
    }
    std::vector<InboundEvent> events;
    host_->Service(0, [&](const EnetHost::Event& e) {
        events.push_back(InboundEvent{e.kind, e.peer, e.channel, std::vector<std::uint8_t>(e.data.begin(), e.data.end()),
                                      e.address, e.rttMs});
    });
    if (!events.empty()) inbound_.Push(events);
}

}  // namespace net::server

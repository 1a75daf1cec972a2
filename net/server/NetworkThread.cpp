#include "net/server/NetworkThread.h"

#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>

namespace net::server {
namespace {

using Clock = std::chrono::steady_clock;

// While traffic flows ENet still wants a pass this often for its resends.
constexpr std::uint32_t kBusyWaitMs = 5;
// Events a thread gathers while the rooms are busy before it waits for them.
constexpr std::size_t kMaxCarriedEvents = 4096;

}  // namespace

NetworkThread::NetworkThread(std::unique_ptr<EnetHost> host, Handler handler, std::uint32_t dueMs,
                             std::uint32_t batchUs)
    : host_(std::move(host)),
      handler_(std::move(handler)),
      dueMs_(dueMs),
      batchUs_(batchUs),
      wakeFd_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

NetworkThread::~NetworkThread() {
    if (thread_.joinable()) {
        RequestStop(0);
        Join();
    }
    if (wakeFd_ >= 0) close(wakeFd_);
}

void NetworkThread::Start() {
    thread_ = std::thread([this] { Loop(); });
    native_ = thread_.native_handle();
    pthread_setname_np(native_, "sauria-net");  // for top and perf
}

void NetworkThread::Post(Outbox& out) {
    {
        std::lock_guard lock(postedMutex_);
        for (const auto& s : out.Sends()) posted_.Send(s.peer, s.bytes, s.channel, s.reliable);
        for (const auto& d : out.Drops()) posted_.Drop(d.peer, d.reason);
    }
    out.Clear();
    // Pairs with Wait: either the thread sees pending_ before it sleeps, or this sees
    // it sleeping and wakes it. A thread that is awake takes the post on its next pass.
    pending_.store(true);
    if (sleeping_.load()) Wake();
}

void NetworkThread::Wake() {
    std::uint64_t one = 1;
    [[maybe_unused]] auto n = write(wakeFd_, &one, sizeof one);
}

void NetworkThread::RequestStop(std::uint32_t graceMs) {
    if (!thread_.joinable()) return;
    graceMs_ = graceMs;
    stop_.store(true);
    Wake();
}

void NetworkThread::Join() {
    if (thread_.joinable()) thread_.join();
}

double NetworkThread::CpuSeconds() const {
    clockid_t clock;
    timespec ts{};
    if (!thread_.joinable() || pthread_getcpuclockid(native_, &clock) != 0 || clock_gettime(clock, &ts) != 0)
        return 0;
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

void NetworkThread::Loop() {
    Clock::time_point lastHandled = Clock::now();
    Clock::time_point lastBusy{};
    while (!stop_.load()) {
        const Clock::time_point start = Clock::now();
        const bool due = dueMs_ != 0 && start - lastHandled >= std::chrono::milliseconds(dueMs_);
        const std::size_t work = Pass(due);
        const bool busy = work > 0;
        if (handled_) lastHandled = start;
        if (stop_.load()) break;
        // Another thread holds the rooms: read on and hand it all over in a moment.
        if (carrying_) continue;
        // A window pays only when traffic is dense (more than one item per window);
        // sparse traffic is answered at once and the thread sleeps on the socket.
        const bool dense = work > 1 || start - lastBusy < std::chrono::microseconds(batchUs_);
        if (busy) lastBusy = start;
        // A backlog is read at once: a window now would only let the socket overflow.
        if (busy && host_->Backlogged()) continue;
        if (busy && dense && batchUs_ > 0) {
            // Let the next datagrams gather; what is posted meanwhile waits for the pass.
            auto until = start + std::chrono::microseconds(batchUs_);
            timespec ts{};
            auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(until.time_since_epoch()).count();
            ts.tv_sec = static_cast<time_t>(ns / 1'000'000'000);
            ts.tv_nsec = static_cast<long>(ns % 1'000'000'000);
            clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr);
            continue;  // straight to the next pass: under load there is something to read
        }
        // Only a quiet host is asked what it waits for (a walk over its peers).
        std::uint32_t timeoutMs = busy ? kBusyWaitMs : host_->MsUntilDue();
        if (dueMs_ != 0) {
            auto since = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - lastHandled).count();
            timeoutMs = std::min<std::uint32_t>(timeoutMs, static_cast<std::uint32_t>(
                                                               std::max<std::int64_t>(0, dueMs_ - since)));
        }
        Wait(timeoutMs);
    }
    Pass(false);  // what was posted last
    auto until = Clock::now() + std::chrono::milliseconds(graceMs_);
    while (host_->ConnectedPeers() > 0 && Clock::now() < until) {
        Pass(false);
        if (!carrying_) Wait(kBusyWaitMs);
    }
    if (carrying_) handler_(batch_, local_, true);
    forcedOut_ = host_->DisconnectAllNow(DisconnectReason::ServerShutdown);
}

void NetworkThread::Wait(std::uint32_t timeoutMs) {
    sleeping_.store(true);
    if (timeoutMs > 0 && !pending_.load()) {
        pollfd fds[2] = {{host_->SocketHandle(), POLLIN, 0}, {wakeFd_, POLLIN, 0}};
        poll(fds, 2, static_cast<int>(timeoutMs));
        if (fds[1].revents & POLLIN) {
            std::uint64_t count;
            [[maybe_unused]] auto n = read(wakeFd_, &count, sizeof count);
        }
    }
    sleeping_.store(false);
}

std::size_t NetworkThread::Pass(bool callHandler) {
    std::size_t work = 0;
    if (pending_.exchange(false)) {
        Outbox out;
        {
            std::lock_guard lock(postedMutex_);
            std::swap(out, posted_);
        }
        // Queued now, on the wire in the service pass just below.
        work += out.Sends().size() + out.Drops().size();
        if (!out.Empty()) host_->Deliver(out);
    }
    if (!carrying_) batch_.Clear();
    const std::size_t carried = batch_.events.size();
    host_->Service(0, [&](const EnetHost::Event& e) {
        batch_.events.push_back(
            InboundEvent{e.kind, e.peer, e.channel, batch_.arena.size(), e.data.size(), e.address, e.rttMs});
        batch_.arena.insert(batch_.arena.end(), e.data.begin(), e.data.end());
    });
    const std::size_t heard = batch_.events.size() - carried;
    work += heard;
    handled_ = false;
    if (!batch_.events.empty() || callHandler) {
        // Waiting for the rooms' lock would take this thread off its core; while there
        // is something to read it reads instead, up to a bound.
        const bool mustHandle = (carrying_ && heard == 0) || batch_.events.size() >= kMaxCarriedEvents;
        handled_ = handler_(batch_, local_, mustHandle);
        carrying_ = !handled_;
    }
    if (!local_.Empty()) {
        // Answers to what was heard: counted with it.
        work = std::max<std::size_t>(work, 1);
        host_->Deliver(local_);
        local_.Clear();
        host_->Flush();
    }
    return work;
}

}  // namespace net::server

#include "net/server/ServerThread.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <ctime>

namespace net::server {
namespace {

// While traffic flows ENet still wants a pass this often for its resends.
constexpr std::uint32_t kBusyWaitMs = 5;
// Housekeeping walks every room and session: a few times a second is plenty.
constexpr std::int64_t kTickIntervalMs = 100;

}  // namespace

ServerThread::ServerThread(EnetHost& host, ServerLogic& logic, Clock::time_point epoch, std::uint32_t batchUs,
                           std::string name)
    : host_(host),
      logic_(logic),
      epoch_(epoch),
      batchUs_(batchUs),
      name_(std::move(name)),
      wakeFd_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

ServerThread::~ServerThread() {
    if (thread_.joinable()) {
        RequestStop(0);
        Join();
    }
    if (wakeFd_ >= 0) close(wakeFd_);
}

std::int64_t ServerThread::NowMs() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - epoch_).count();
}

void ServerThread::Start() {
    thread_ = std::thread([this] { Loop(); });
    native_ = thread_.native_handle();
    pthread_setname_np(native_, ("sauria-" + name_).substr(0, 15).c_str());  // for top and perf
}

void ServerThread::Post(std::function<void()> fn) {
    {
        std::lock_guard lock(postedMutex_);
        posted_.push_back(std::move(fn));
    }
    // Pairs with Wait: either the thread sees pending_ before it sleeps, or this sees
    // it sleeping and wakes it. A thread that is awake runs the post on its next pass.
    pending_.store(true);
    if (sleeping_.load()) Wake();
}

void ServerThread::Wake() {
    std::uint64_t one = 1;
    [[maybe_unused]] auto n = write(wakeFd_, &one, sizeof one);
}

void ServerThread::RequestStop(std::uint32_t graceMs) {
    if (!thread_.joinable()) return;
    graceMs_.store(graceMs);
    stop_.store(true);
    Wake();
}

void ServerThread::Join() {
    if (thread_.joinable()) thread_.join();
}

double ServerThread::CpuSeconds() const {
    clockid_t clock;
    timespec ts{};
    if (!thread_.joinable() || pthread_getcpuclockid(native_, &clock) != 0 || clock_gettime(clock, &ts) != 0) return 0;
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

void ServerThread::RunPosted() {
    if (!pending_.exchange(false)) return;
    std::vector<std::function<void()>> work;
    {
        std::lock_guard lock(postedMutex_);
        std::swap(work, posted_);
    }
    for (auto& fn : work) fn();
}

void ServerThread::Loop() {
    Clock::time_point lastBusy{};
    while (!stop_.load()) {
        const Clock::time_point start = Clock::now();
        const std::size_t work = Pass();
        const bool busy = work > 0;
        if (stop_.load()) break;
        // A window pays only when traffic is dense (more than one item per window);
        // sparse traffic is answered at once and the thread sleeps on the socket.
        const bool dense = work > 1 || start - lastBusy < std::chrono::microseconds(batchUs_);
        if (busy) lastBusy = start;
        // A backlog is read at once: a window now would only let the socket overflow.
        if (busy && host_.Backlogged()) continue;
        if (busy && dense && batchUs_ > 0) {
            // Let the next datagrams gather; what is posted meanwhile waits for the pass.
            const auto until = WindowEnd(start, epoch_, batchUs_);
            timespec ts{};
            auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(until.time_since_epoch()).count();
            ts.tv_sec = static_cast<time_t>(ns / 1'000'000'000);
            ts.tv_nsec = static_cast<long>(ns % 1'000'000'000);
            clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr);
            continue;  // straight to the next pass: under load there is something to read
        }
        // Only a quiet host is asked what it waits for (a walk over its peers).
        std::uint32_t timeoutMs = busy ? kBusyWaitMs : host_.MsUntilDue();
        const std::int64_t untilTick = lastTickMs_ + kTickIntervalMs - NowMs();
        timeoutMs =
            std::min<std::uint32_t>(timeoutMs, static_cast<std::uint32_t>(std::max<std::int64_t>(0, untilTick)));
        Wait(timeoutMs);
    }
    // Goodbye to everyone, then a grace for them to go.
    RunPosted();
    logic_.Shutdown();
    Deliver(0, Clock::now());
    host_.Flush();
    const auto until = Clock::now() + std::chrono::milliseconds(graceMs_.load());
    while (host_.ConnectedPeers() > 0 && Clock::now() < until) {
        Pass();
        Wait(kBusyWaitMs);
    }
    const std::int64_t now = NowMs();
    for (PeerId p : host_.DisconnectAllNow(DisconnectReason::ServerShutdown)) logic_.OnDisconnect(p, now);
    logic_.Out().Clear();
}

// The servers' windows end together, so that what they send leaves in one burst per
// window rather than one per server: a reader on the same host (players on loopback, a
// proxy) is woken once a window, and its wake-ups are paid by the sending thread.
ServerThread::Clock::time_point ServerThread::WindowEnd(Clock::time_point start, Clock::time_point epoch,
                                                        std::uint32_t batchUs) {
    const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::microseconds(batchUs));
    if (period.count() <= 0) return start;
    if (start < epoch) return epoch;
    return epoch + ((start - epoch) / period + 1) * period;
}

void ServerThread::Wait(std::uint32_t timeoutMs) {
    sleeping_.store(true);
    if (timeoutMs > 0 && !pending_.load()) {
        pollfd fds[2] = {{host_.SocketHandle(), POLLIN, 0}, {wakeFd_, POLLIN, 0}};
        poll(fds, 2, static_cast<int>(timeoutMs));
        if (fds[1].revents & POLLIN) {
            std::uint64_t count;
            [[maybe_unused]] auto n = read(wakeFd_, &count, sizeof count);
        }
        // A datagram that came while it slept woke it at once.
        drainedAt_ = Clock::now();
    }
    sleeping_.store(false);
}

std::size_t ServerThread::Pass() {
    RunPosted();
    std::int64_t now = -1;
    Clock::time_point readAt{};
    std::size_t heard = 0, bytes = 0;
    // What this pass reads came after the socket was last read empty (or after the
    // thread woke on it): that long it may have waited.
    const Clock::time_point readStart = Clock::now();
    logic_.BeginPass(std::chrono::duration_cast<std::chrono::milliseconds>(readStart - drainedAt_).count());
    host_.Service(0, [&](const EnetHost::Event& e) {
        // One clock reading per pass, taken when the first event is ready.
        if (now < 0) {
            readAt = Clock::now();
            now = std::chrono::duration_cast<std::chrono::milliseconds>(readAt - epoch_).count();
        }
        switch (e.kind) {
            case EnetHost::Event::Kind::Connected: logic_.OnConnect(e.peer, e.address, now); break;
            case EnetHost::Event::Kind::Disconnected: logic_.OnDisconnect(e.peer, now); break;
            case EnetHost::Event::Kind::Received:
                ++heard;
                bytes += e.data.size();
                logic_.OnPacket(e.peer, e.channel, e.data, now, e.rttMs);
                break;
        }
    });
    if (!host_.Backlogged()) drainedAt_ = readStart;
    if (now < 0) now = NowMs();
    if (now - lastTickMs_ >= kTickIntervalMs) {
        lastTickMs_ = now;
        logic_.Tick(now);
        const ServerCounts c = logic_.Counts();
        traffic_.rooms.store(c.rooms, std::memory_order_relaxed);
        traffic_.playersInRooms.store(c.playersInRooms, std::memory_order_relaxed);
        traffic_.playersInLobby.store(c.playersInLobby, std::memory_order_relaxed);
        traffic_.players.store(c.playersTotal, std::memory_order_relaxed);
        traffic_.refused.store(c.refusedMessages, std::memory_order_relaxed);
    }
    if (heard > 0) {
        traffic_.messagesIn.fetch_add(heard, std::memory_order_relaxed);
        traffic_.bytesIn.fetch_add(bytes, std::memory_order_relaxed);
    }
    // What was sent answers what was heard: a lone message and its relay are one item,
    // answered at once, and no batch window follows it.
    const bool sent = !logic_.Out().Empty();
    Deliver(heard, readAt);
    return std::max<std::size_t>(heard, sent ? 1 : 0);
}

void ServerThread::Deliver(std::size_t heard, Clock::time_point readAt) {
    Outbox& out = logic_.Out();
    if (out.Empty()) return;
    std::size_t bytes = 0;
    for (const auto& s : out.Sends()) bytes += s.bytes->size();
    traffic_.messagesOut.fetch_add(out.Sends().size(), std::memory_order_relaxed);
    traffic_.bytesOut.fetch_add(bytes, std::memory_order_relaxed);
    host_.Deliver(out);
    out.Clear();
    host_.Flush();
    if (heard > 0) {
        const auto us = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - readAt).count();
        const std::size_t bucket = std::min<std::size_t>(
            ServerTraffic::kBuckets - 1, static_cast<std::size_t>(std::bit_width(static_cast<std::uint64_t>(us))));
        traffic_.relayUs[bucket].fetch_add(heard, std::memory_order_relaxed);
        traffic_.relaySumUs.fetch_add(static_cast<std::uint64_t>(us) * heard, std::memory_order_relaxed);
    }
}

}  // namespace net::server

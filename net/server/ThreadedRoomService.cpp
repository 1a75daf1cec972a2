/*
 * Binds the servers as one layout, runs a thread for each, and passes stop and drain requests to
 * those threads. The layout's presence is what marks the service as running, and threads_ follows
 * the order of the layout's servers. Draining only starts the process; the caller polls for its
 * end and then stops the service.
 */
#include "net/server/ThreadedRoomService.h"

#include "engine/core/Log.h"

namespace net::server {

ThreadedRoomService::ThreadedRoomService(ServiceSettings settings)
    : settings_(std::move(settings)), start_(std::chrono::steady_clock::now()) {}

ThreadedRoomService::~ThreadedRoomService() { Stop(0); }

bool ThreadedRoomService::Start(std::string* error) {
    if (IsRunning()) return true;
    std::string why;
    // A failed bind leaves layout_ null, so the service still counts as not running.
    layout_ = ServiceLayout::Bind(settings_, &why);
    if (!layout_) {
        engine::LogError("server: " + why);
        if (error) *error = why;
        return false;
    }
    for (auto& s : layout_->Servers())
        threads_.push_back(std::make_unique<ServerThread>(*s.host, *s.logic, start_, settings_.batchUs, s.name));
    for (auto& t : threads_) t->Start();
    engine::Log("server: " + layout_->Describe(settings_.bindAddress, settings_.server.region));
    return true;
}

void ThreadedRoomService::Stop(std::uint32_t graceMs) {
    if (!IsRunning()) return;
    // All threads are asked before any is joined, so their grace periods overlap instead of adding
    // up.
    for (auto& t : threads_) t->RequestStop(graceMs);
    for (auto& t : threads_) t->Join();
    // The threads hold references to the layout's hosts and logic, so they go first.
    threads_.clear();
    layout_.reset();
    engine::Log("server: stopped");
}

void ThreadedRoomService::Drain() {
    if (!IsRunning() || drainedAt_ != std::chrono::steady_clock::time_point{}) return;
    drainedAt_ = std::chrono::steady_clock::now();
    auto& servers = layout_->Servers();
    for (std::size_t i = 0; i < servers.size(); ++i) {
        ServiceLayout::Server& s = servers[i];
        // Posted to the server's thread, not run here; s refers into layout_, which outlives the
        // threads.
        threads_[i]->Post([&s, this] {
            if (s.lobby) s.lobby->Close();
            if (s.room) s.room->Drain();
            ++drainedServers_;
        });
    }
}

bool ThreadedRoomService::Drained() const {
    if (!IsRunning() || drainedServers_.load() < static_cast<int>(threads_.size())) return false;
    // The players' count is the one of a tick after the drain.
    if (std::chrono::steady_clock::now() - drainedAt_ < std::chrono::milliseconds(200)) return false;
    for (const auto& t : threads_)
        if (t->Traffic().playersInRooms.load() > 0) return false;
    return true;
}

double ThreadedRoomService::CpuSeconds() const {
    double total = 0;
    for (const auto& t : threads_) total += t->CpuSeconds();
    return total;
}

}  // namespace net::server

#include "net/server/ThreadedRoomService.h"

#include "engine/core/Log.h"

namespace net::server {

ThreadedRoomService::ThreadedRoomService(ServiceSettings settings)
    : settings_(std::move(settings)), start_(std::chrono::steady_clock::now()) {}

ThreadedRoomService::~ThreadedRoomService() { Stop(0); }

bool ThreadedRoomService::Start(std::string* error) {
    if (IsRunning()) return true;
    std::string why;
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
    for (auto& t : threads_) t->RequestStop(graceMs);
    for (auto& t : threads_) t->Join();
    threads_.clear();
    layout_.reset();
    engine::Log("server: stopped");
}

double ThreadedRoomService::CpuSeconds() const {
    double total = 0;
    for (const auto& t : threads_) total += t->CpuSeconds();
    return total;
}

}  // namespace net::server

#pragma once
// The bytes all rooms together may hold in their caches of spawned objects: rooms
// charge it when they cache an object and refund it when the object goes. One budget
// serves every room server of the process, each on its own thread.
#include <atomic>
#include <cstddef>

namespace net::server {

class CacheBudget {
public:
    explicit CacheBudget(std::size_t maxBytes = 0) : maxBytes_(maxBytes) {}
    CacheBudget(const CacheBudget&) = delete;
    CacheBudget& operator=(const CacheBudget&) = delete;
    // False, nothing charged, when it would go over (0 = no bound).
    bool TryCharge(std::size_t bytes) {
        std::size_t used = used_.load(std::memory_order_relaxed);
        do {
            if (maxBytes_ != 0 && used + bytes > maxBytes_) return false;
        } while (!used_.compare_exchange_weak(used, used + bytes, std::memory_order_relaxed));
        return true;
    }
    void Refund(std::size_t bytes) {
        std::size_t used = used_.load(std::memory_order_relaxed);
        while (!used_.compare_exchange_weak(used, bytes < used ? used - bytes : 0, std::memory_order_relaxed)) {
        }
    }
    std::size_t Used() const { return used_.load(std::memory_order_relaxed); }

private:
    std::size_t maxBytes_;
    std::atomic<std::size_t> used_{0};
};

}  // namespace net::server

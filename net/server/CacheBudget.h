#pragma once
// The bytes all rooms together may hold in their caches of spawned objects: rooms
// charge it when they cache an object and refund it when the object goes.
#include <cstddef>

namespace net::server {

class CacheBudget {
public:
    explicit CacheBudget(std::size_t maxBytes = 0) : maxBytes_(maxBytes) {}
    // False, nothing charged, when it would go over (0 = no bound).
    bool TryCharge(std::size_t bytes) {
        if (maxBytes_ != 0 && used_ + bytes > maxBytes_) return false;
        used_ += bytes;
        return true;
    }
    void Refund(std::size_t bytes) { used_ -= bytes < used_ ? bytes : used_; }
    std::size_t Used() const { return used_; }

private:
    std::size_t maxBytes_;
    std::size_t used_ = 0;
};

}  // namespace net::server

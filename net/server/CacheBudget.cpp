/*
 * Books cached bytes to the whole and, for a named host, to its address and prefix, under one
 * lock. A charge tests each bound that applies before it books anything, so a refusal changes
 * nothing. A refund has to name the bytes and host of its charge, since single charges are not
 * remembered.
 */
#include "net/server/CacheBudget.h"

#include "net/server/AddressPrefix.h"

namespace net::server {
namespace {

// The bound itself still fits: with a limit of 100 and 90 used, 10 more pass and 11 do not.
bool Fits(std::size_t used, std::size_t bytes, std::size_t limit) { return limit == 0 || used + bytes <= limit; }

void Take(std::unordered_map<std::string, std::size_t>& accounts, const std::string& key, std::size_t bytes) {
    auto it = accounts.find(key);
    if (it == accounts.end()) return;
    // Stops at 0 rather than wrapping.
    it->second = bytes < it->second ? it->second - bytes : 0;
    if (it->second == 0) accounts.erase(it);
}

std::size_t Get(const std::unordered_map<std::string, std::size_t>& accounts, const std::string& key) {
    auto it = accounts.find(key);
    return it == accounts.end() ? 0 : it->second;
}

}  // namespace

CacheBudget::CacheBudget(const RoomLimits& limits)
    : maxBytes_(limits.maxCacheBytes),
      maxPerAddress_(limits.maxCacheBytesPerAddress),
      maxPerPrefix_(limits.maxCacheBytesPerPrefix) {}

bool CacheBudget::TryCharge(std::size_t bytes, const std::string& host) {
    const std::string prefix = host.empty() ? std::string() : PrefixOf(host);
    std::lock_guard lock(mutex_);
    if (!Fits(used_, bytes, maxBytes_)) return false;
    // Get reads without inserting, so a refused host leaves no empty entry behind.
    if (!host.empty() &&
        (!Fits(Get(byAddress_, host), bytes, maxPerAddress_) || !Fits(Get(byPrefix_, prefix), bytes, maxPerPrefix_)))
        return false;
    used_ += bytes;
    if (!host.empty()) {
        byAddress_[host] += bytes;
        byPrefix_[prefix] += bytes;
    }
    return true;
}

void CacheBudget::Refund(std::size_t bytes, const std::string& host) {
    const std::string prefix = host.empty() ? std::string() : PrefixOf(host);
    std::lock_guard lock(mutex_);
    used_ = bytes < used_ ? used_ - bytes : 0;
    if (!host.empty()) {
        Take(byAddress_, host, bytes);
        Take(byPrefix_, prefix, bytes);
    }
}

std::size_t CacheBudget::Used() const {
    std::lock_guard lock(mutex_);
    return used_;
}

std::size_t CacheBudget::UsedBy(const std::string& host) const {
    std::lock_guard lock(mutex_);
    return Get(byAddress_, host);
}

}  // namespace net::server

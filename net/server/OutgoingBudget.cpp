/*
 * Adds up the queue sizes last reported by each host and, when they exceed the bound, works out
 * the size from which the reporting host is to cut.
 */
#include "net/server/OutgoingBudget.h"

#include <algorithm>
#include <functional>

namespace net::server {

OutgoingBudget::OutgoingBudget(std::size_t maxBytes, std::size_t hosts) : maxBytes_(maxBytes), hosts_(hosts) {}

std::size_t OutgoingBudget::Report(std::size_t host, const std::vector<std::size_t>& queues) {
    std::lock_guard lock(mutex_);
    if (host >= hosts_.size()) return kNoCut;
    Host& h = hosts_[host];
    h.total = 0;
    h.large.clear();
    for (std::size_t q : queues) {
        h.total += q;
        if (q >= kSmallQueueBytes) h.large.push_back(q);
    }
    // Checked after storing, so that Total works without a bound too.
    if (maxBytes_ == 0) return kNoCut;
    std::size_t total = 0;
    for (const Host& x : hosts_) total += x.total;
    if (total <= maxBytes_) return kNoCut;
    // The largest queues of all hosts, cut until the rest fits.
    std::vector<std::size_t> all;
    for (const Host& x : hosts_) all.insert(all.end(), x.large.begin(), x.large.end());
    std::sort(all.begin(), all.end(), std::greater<>());
    std::size_t from = kNoCut;
    for (std::size_t q : all) {
        if (total <= maxBytes_) break;
        // With a bound of 100000, a total of 150000 and queues of 40000, 30000 and 20000, the
        // first two go (110000, then 80000) and 30000 is returned.
        total -= q;
        from = q;
    }
    return from;
}

std::size_t OutgoingBudget::Total() const {
    std::lock_guard lock(mutex_);
    std::size_t total = 0;
    for (const Host& h : hosts_) total += h.total;
    return total;
}

}  // namespace net::server

#pragma once
// The bytes waiting to go out over all of the process's hosts together. A connection
// that reads too slowly is cut at its own bound; a thousand of them below it would
// still fill the server's memory, so the hosts also report their queues here each
// census and, while the whole is over its bound, cut their largest queues first: the
// ones whose cutting brings the whole back under it.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <mutex>
#include <vector>

namespace net::server {

class OutgoingBudget {
public:
    // Queues under this size are counted but never cut for the whole (a fight's are).
    static constexpr std::size_t kSmallQueueBytes = 16 * 1024;
    static constexpr std::size_t kNoCut = std::numeric_limits<std::size_t>::max();

    // maxBytes 0 = no bound; hosts: how many report.
    OutgoingBudget(std::size_t maxBytes, std::size_t hosts);
    OutgoingBudget(const OutgoingBudget&) = delete;
    OutgoingBudget& operator=(const OutgoingBudget&) = delete;

    // Host `host` has these queues (bytes, one per connection) as of now. Returns the
    // size from which it is to cut its queues (kNoCut: none).
    std::size_t Report(std::size_t host, const std::vector<std::size_t>& queues);
    std::size_t Total() const;
    std::size_t MaxBytes() const { return maxBytes_; }

private:
    struct Host {
        std::size_t total = 0;
        std::vector<std::size_t> large;  // the queues of kSmallQueueBytes and over
    };

    const std::size_t maxBytes_;
    mutable std::mutex mutex_;
    std::vector<Host> hosts_;
};

}  // namespace net::server

#pragma once
// Keeps an ENet host's peer slots for players. It reads each datagram before ENet does:
// it answers the cookie step (net/codec/ConnectCookie.h) without keeping anything, and lets
// through to ENet only the connection requests that carry a valid cookie, so that no
// slot and no timer is spent on an address that has not shown it can receive. Of the
// proven requests it limits the unfinished ones (per address and in all) and gives the
// slot of one that does not finish back after a short time; it limits connections per
// address and per prefix, keeps a share of the slots for newcomers, finds connections whose outgoing queue grew past its bound (slow readers),
// and logs packets over the size ENet accepts (ENet drops those without a word). It also
// keeps ENet's walk over its peer slots short: ENet visits every slot up to the host's
// peer count on each pass, so the count is held a margin above the highest slot in use.
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "net/server/AddressBook.h"
#include "net/server/ConnectCookies.h"
#include "net/server/Limits.h"
#include "net/server/OutgoingBudget.h"

typedef struct _ENetHost ENetHost;
typedef struct _ENetPeer ENetPeer;

namespace net::server {

class ConnectionGuard {
public:
    // addresses (may be null): the process's established connections per address and
    // prefix, which the bounds count together with this host's unfinished requests.
    ConnectionGuard(const ConnectionLimits& limits, const ConnectCookies& cookies,
                    const AddressBook* addresses = nullptr)
        : limits_(limits), cookies_(cookies), addresses_(addresses) {}
    ConnectionGuard(const ConnectionGuard&) = delete;
    ConnectionGuard& operator=(const ConnectionGuard&) = delete;

    // Sets the host's per-address limit and puts this guard in front of its datagrams.
    // The guard must outlive the host's servicing; Service() names the guard in use.
    void Attach(ENetHost* host);
    // Gives the host back all of its slots (before it is destroyed).
    void Detach(ENetHost* host);
    // Calls ENet's service with this guard reading the datagrams.
    int Service(ENetHost* host, void* event, std::uint32_t timeoutMs);
    // Every few milliseconds: frees the slots of stale half-open connections and
    // returns the connected peers to cut: those whose outgoing queue is over its bound
    // (wholeOver false), and, while the process's queues together are over theirs, the
    // largest (wholeOver true).
    struct Cut {
        ENetPeer* peer = nullptr;
        std::size_t queued = 0;
        bool wholeOver = false;
    };
    std::vector<Cut> Census(ENetHost* host, std::int64_t nowMs);
    // The queues of this host count in outgoing (may be null) as its host-th.
    void ShareOutgoing(OutgoingBudget* outgoing, std::size_t host) {
        outgoing_ = outgoing;
        outgoingHost_ = host;
    }
    // Slots ENet walks now (the rest are free).
    std::size_t ActiveSlots() const { return activeSlots_; }

    std::size_t HalfOpen() const { return halfOpen_; }
    const ConnectionLimits& Bounds() const { return limits_; }
    std::uint64_t RefusedRequests() const { return refusedRequests_; }
    // Connection requests dropped for want of a valid cookie, and cookies handed out.
    std::uint64_t UnprovenRequests() const { return unproven_.total; }
    std::uint64_t CookiesIssued() const { return cookiesIssued_; }
    // Datagrams read so far.
    std::uint64_t Datagrams() const { return datagrams_; }

private:
    // A warning logged the first time, then summed up every few seconds.
    struct CountedWarning {
        std::uint64_t total = 0;
        std::uint64_t sinceLogged = 0;
        std::int64_t lastLogMs = 0;
        // True when this occurrence is to be logged in full.
        bool Count(std::int64_t nowMs);
        // The summary line's count when one is due (0: none).
        std::uint64_t Due(std::int64_t nowMs);
    };

    // 1: drop the datagram; 0: ENet reads it.
    int Inspect(ENetHost* host);
    void AnswerCookie(ENetHost* host);
    // Whether a request with a valid cookie may take a slot (counted when it may).
    bool Admit(std::uint32_t from);
    static int Intercept(ENetHost* host, void* event);

    // Moves the host's peer count to the highest slot in use plus room for the
    // connection requests that may arrive before the next census.
    void TrimSlots(ENetHost* host, std::size_t highestInUse);

    ConnectionLimits limits_;
    const ConnectCookies& cookies_;
    const AddressBook* addresses_;
    OutgoingBudget* outgoing_ = nullptr;
    std::size_t outgoingHost_ = 0;
    std::size_t allSlots_ = 0;                 // as the host was created
    std::size_t activeSlots_ = 0;              // the host's peer count now
    std::vector<std::int64_t> halfOpenSince_;  // per slot, -1 = not half-open
    std::size_t halfOpen_ = 0;
    std::size_t inUse_ = 0;  // slots taken, half-open ones included (as of the census, and since)
    std::unordered_map<std::uint32_t, std::size_t> halfOpenFrom_;        // by IPv4 address
    std::unordered_map<std::uint32_t, std::size_t> halfOpenFromPrefix_;  // by its /24
    // Established connections, counted here when the process's counts are not given.
    std::unordered_map<std::uint32_t, std::size_t> connectedFrom_, connectedFromPrefix_;
    std::uint64_t refusedRequests_ = 0;
    std::uint64_t datagrams_ = 0;
    std::uint64_t cookiesIssued_ = 0;
    CountedWarning refused_, crowded_, reserved_, unproven_;
    std::int64_t nowMs_ = 0;
    std::unordered_set<const ENetPeer*> oversizeLogged_;
};

}  // namespace net::server

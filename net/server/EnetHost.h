#pragma once
// The server's ENet socket: accepts connections, hands received packets over, sends
// what an Outbox holds. Channel 0 is reliable and ordered, channel 1 unreliable and
// sequenced. Knows nothing about rooms.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "net/codec/Protocol.h"
#include "net/server/ConnectionGuard.h"
#include "net/server/Limits.h"
#include "net/server/Outbox.h"

typedef struct _ENetHost ENetHost;
typedef struct _ENetPeer ENetPeer;

namespace net::server {

class EnetHost {
public:
    struct Event {
        enum class Kind { Connected, Disconnected, Received };
        Kind kind = Kind::Received;
        PeerId peer = 0;
        Channel channel = Channel::Reliable;
        std::span<const std::uint8_t> data;  // Received only; valid during the callback
        std::string address;                 // Connected only ("127.0.0.1:50123")
        std::uint32_t rttMs = 0;
    };
    using EventHandler = std::function<void(const Event&)>;

    struct ListenOptions {
        std::size_t maxPeers = 4095;
        // Several hosts may bind one port; the kernel spreads clients over them by
        // address, and each client stays with its host.
        bool sharePort = false;
        // This host names its peers firstPeerId, firstPeerId + peerIdStep, ... so that
        // the peers of several hosts never share an id.
        PeerId firstPeerId = 1;
        PeerId peerIdStep = 1;
        ConnectionLimits limits;
        // The cookies connection requests must carry; shared by the process's hosts (null:
        // the host keys its own).
        const ConnectCookies* cookies = nullptr;
        // The process's connections per address and prefix (null: this host's alone).
        const AddressBook* addresses = nullptr;
        // The bytes waiting to go out over all of the process's hosts, this one being
        // the outgoingHost-th (null: its own bound per connection only).
        OutgoingBudget* outgoing = nullptr;
        std::size_t outgoingHost = 0;
    };

    // Binds the address and port (0 = any free port); empty with the reason on failure.
    static std::unique_ptr<EnetHost> Listen(const std::string& bindAddress, std::uint16_t port,
                                            const ListenOptions& options, std::string* error);
    struct Bound;  // only Listen makes one
    EnetHost(const Bound&, ENetHost* host, const ListenOptions& options);
    ~EnetHost();
    EnetHost(const EnetHost&) = delete;
    EnetHost& operator=(const EnetHost&) = delete;

    std::uint16_t Port() const;
    // The socket, for a caller that waits on it together with other descriptors.
    int SocketHandle() const;
    // Waits up to timeoutMs for traffic, then passes every event that is ready to
    // handler. Returns the number of events, or -1 on a socket error.
    int Service(std::uint32_t timeoutMs, const EventHandler& handler);
    // Queues the sends and disconnects of out (it is not cleared).
    void Deliver(const Outbox& out);
    // Pushes queued packets onto the wire now.
    void Flush();
    // How long the host may go without a Service call while no datagram arrives:
    // short while reliable data waits for its acknowledgement (resends) or peers are
    // coming or going, else long (pings, censuses of half-open requests).
    std::uint32_t MsUntilDue() const;
    // Drops every peer at once, without waiting for its acknowledgement; returns them.
    std::vector<PeerId> DisconnectAllNow(DisconnectReason reason);
    std::size_t ConnectedPeers() const { return peers_.size(); }
    const ConnectionGuard& Guard() const { return *guard_; }
    // Connection requests not yet completed (as of the last census).
    std::size_t HalfOpenPeers() const { return guard_->HalfOpen(); }
    // Peer slots ENet walks on each pass (those in use and a margin).
    std::size_t WalkedSlots() const { return guard_->ActiveSlots(); }
    // True when datagrams are probably waiting still after the last Service: it read as
    // many as ENet reads in one go, or ENet stopped early and the socket holds more.
    bool Backlogged() const { return backlogged_; }

private:
    ENetPeer* FindPeer(PeerId id) const;

    // Half-open slots and slow readers, every few milliseconds; cut peers are reported.
    void Census(const EventHandler& handler);

    ENetHost* host_ = nullptr;
    std::unique_ptr<ConnectCookies> ownCookies_;
    std::unique_ptr<ConnectionGuard> guard_;
    OutgoingBudget* outgoing_ = nullptr;
    std::int64_t lastCensusMs_ = 0;
    std::unordered_map<PeerId, ENetPeer*> peers_;
    PeerId nextPeerId_ = 1;
    PeerId peerIdStep_ = 1;
    bool backlogged_ = false;
};

}  // namespace net::server

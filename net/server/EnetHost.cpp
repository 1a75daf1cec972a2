#include "net/server/EnetHost.h"

#include <enet/enet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <chrono>
#include <cstdint>

#include "engine/core/Log.h"
#include "net/codec/Protocol.h"

namespace net::server {
namespace {

// This size serves sending and is the fallback for receiving; the larger one is used only when the
// system lets it be forced.
constexpr int kSocketBufferBytes = 4 * 1024 * 1024;
constexpr int kReceiveBufferBytes = 16 * 1024 * 1024;

// The data pointer holds the id itself, not an address. Null gives 0, which stands for no known
// peer.
PeerId IdOf(const ENetPeer* peer) { return static_cast<PeerId>(reinterpret_cast<std::uintptr_t>(peer->data)); }

std::string AddressText(const ENetAddress& address) {
    char host[64] = {};
    if (enet_address_get_host_ip(&address, host, sizeof host) != 0) return "?";
    return std::string(host) + ":" + std::to_string(address.port);
}

std::int64_t MonotonicMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// enet_initialize is process-wide; pair it with one deinitialize at exit.
bool InitializeEnet() {
    // A static local runs its initialiser once even with several threads calling, and a failure is
    // remembered, not retried.
    static const bool ok = [] {
        if (enet_initialize() != 0) return false;
        std::atexit(enet_deinitialize);
        return true;
    }();
    return ok;
}

}  // namespace

// Complete only in this file, so code elsewhere cannot make the tag the constructor asks for and
// has to go through Listen.
struct EnetHost::Bound {};

std::unique_ptr<EnetHost> EnetHost::Listen(const std::string& bindAddress, std::uint16_t port,
                                           const ListenOptions& options, std::string* error) {
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return nullptr;
    };
    if (!InitializeEnet()) return fail("ENet failed to initialise");
    std::size_t maxPeers = options.maxPeers;
    // ENet refuses to create a host with more peers than this, so 0 and larger values both become
    // the maximum.
    if (maxPeers == 0 || maxPeers > ENET_PROTOCOL_MAXIMUM_PEER_ID) maxPeers = ENET_PROTOCOL_MAXIMUM_PEER_ID;
    ENetAddress address{};
    // Tries the text as a numeric address first and looks it up as a host name only if that fails.
    if (enet_address_set_host_ip(&address, bindAddress.c_str()) != 0 &&
        enet_address_set_host(&address, bindAddress.c_str()) != 0)
        return fail("cannot resolve bind address '" + bindAddress + "'");
    address.port = port;
    const std::string where = bindAddress + ":" + std::to_string(port);

    ENetHost* host = nullptr;
    if (!options.sharePort) {
        host = enet_host_create(&address, maxPeers, kChannelCount, 0, 0);
        if (!host) return fail("cannot bind " + where);
    } else {
        // ENet binds before anyone could set SO_REUSEPORT: let it make an unbound
        // socket and bind that ourselves.
        host = enet_host_create(nullptr, maxPeers, kChannelCount, 0, 0);
        if (!host) return fail("cannot create a host for " + where);
        int on = 1;
        sockaddr_in sin{};
        sin.sin_family = AF_INET;
        // ENet keeps the address in network byte order but the port in host order, so only the
        // port is converted.
        sin.sin_addr.s_addr = address.host;
        sin.sin_port = htons(address.port);
        if (setsockopt(host->socket, SOL_SOCKET, SO_REUSEPORT, &on, sizeof on) != 0 ||
            bind(host->socket, reinterpret_cast<sockaddr*>(&sin), sizeof sin) != 0) {
            // Destroying the host also closes its socket, which would otherwise leak on this path.
            enet_host_destroy(host);
            return fail("cannot bind " + where + " (shared)");
        }
        // ENet did not bind this socket, so the real address is read back. If port 0 was asked
        // for, this is how Port() learns the one the system chose.
        if (enet_socket_get_address(host->socket, &host->address) != 0) host->address = address;
    }
    // Bounds what ENet reassembles for one peer. Packets between this and
    // kMaxMessageSize still arrive and are refused (and logged) by the decoder; larger
    // ones ENet never completes, which stalls only the sender's own channel.
    host->maximumPacketSize = kMaxPacketSize;
    // Room for bursts (many players connecting or sending at once, a thread held up for
    // a moment). Past the system's cap only with the right to raise it; else capped.
    int receiveBytes = kReceiveBufferBytes;
    if (setsockopt(host->socket, SOL_SOCKET, SO_RCVBUFFORCE, &receiveBytes, sizeof receiveBytes) != 0)
        enet_socket_set_option(host->socket, ENET_SOCKOPT_RCVBUF, kSocketBufferBytes);
    enet_socket_set_option(host->socket, ENET_SOCKOPT_SNDBUF, kSocketBufferBytes);
    return std::make_unique<EnetHost>(Bound{}, host, options);
}

EnetHost::EnetHost(const Bound&, ENetHost* host, const ListenOptions& options)
    : host_(host),
      ownCookies_(options.cookies ? nullptr : std::make_unique<ConnectCookies>(RandomSipKey())),
      guard_(std::make_unique<ConnectionGuard>(options.limits, options.cookies ? *options.cookies : *ownCookies_,
                                               options.addresses)),
      nextPeerId_(options.firstPeerId == 0 ? 1 : options.firstPeerId),
      peerIdStep_(options.peerIdStep == 0 ? 1 : options.peerIdStep) {
    guard_->Attach(host_);
    guard_->ShareOutgoing(options.outgoing, options.outgoingHost);
    outgoing_ = options.outgoing;
}

EnetHost::~EnetHost() {
    if (!host_) return;
    guard_->Detach(host_);
    enet_host_destroy(host_);
}

std::uint16_t EnetHost::Port() const { return host_->address.port; }

int EnetHost::SocketHandle() const { return static_cast<int>(host_->socket); }

ENetPeer* EnetHost::FindPeer(PeerId id) const {
    auto it = peers_.find(id);
    return it == peers_.end() ? nullptr : it->second;
}

int EnetHost::Service(std::uint32_t timeoutMs, const EventHandler& handler) {
    ENetEvent e;
    int count = 0;
    Census(handler);
    // ENet reads at most this many datagrams per service call.
    constexpr std::uint64_t kReadsPerService = 256;
    const std::uint64_t before = guard_->Datagrams();
    int r = guard_->Service(host_, &e, timeoutMs);
    backlogged_ = guard_->Datagrams() - before >= kReadsPerService;
    // ENet also stops reading at a datagram that makes an event at once (a peer coming
    // or going, or one timed out before the read): then what else waits is only known
    // from the socket. A received packet comes after a read to the end of the socket.
    const bool cutShort = r > 0 && !backlogged_ && e.type != ENET_EVENT_TYPE_RECEIVE;
    while (r > 0) {
        ++count;
        Event out;
        switch (e.type) {
            case ENET_EVENT_TYPE_CONNECT: {
                PeerId id = nextPeerId_;
                nextPeerId_ += peerIdStep_;
                e.peer->data = reinterpret_cast<void*>(static_cast<std::uintptr_t>(id));
                // ENet thins unreliable sends to a peer whose round trip grows, at
                // random: a busy moment would cost fight streams. Slow readers are cut
                // by the census instead. Local setting only; nothing changes on the wire.
                e.peer->packetThrottleDeceleration = 0;
                peers_[id] = e.peer;
                out.kind = Event::Kind::Connected;
                out.peer = id;
                out.address = AddressText(e.peer->address);
                handler(out);
                break;
            }
            case ENET_EVENT_TYPE_DISCONNECT: {
                PeerId id = IdOf(e.peer);
                e.peer->data = nullptr;
                if (peers_.erase(id)) {
                    out.kind = Event::Kind::Disconnected;
                    out.peer = id;
                    handler(out);
                }
                break;
            }
            case ENET_EVENT_TYPE_RECEIVE: {
                out.kind = Event::Kind::Received;
                out.peer = IdOf(e.peer);
                out.channel = e.channelID == 1 ? Channel::Stream : Channel::Reliable;
                out.data = std::span<const std::uint8_t>(e.packet->data, e.packet->dataLength);
                out.rttMs = e.peer->roundTripTime;
                if (out.peer != 0) handler(out);
                enet_packet_destroy(e.packet);
                break;
            }
            case ENET_EVENT_TYPE_NONE: break;
        }
        r = enet_host_check_events(host_, &e);
    }
    if (cutShort) {
        pollfd fd{static_cast<int>(host_->socket), POLLIN, 0};
        backlogged_ = poll(&fd, 1, 0) == 1 && (fd.revents & POLLIN);
    }
    return r < 0 && count == 0 ? -1 : count;
}

void EnetHost::Census(const EventHandler& handler) {
    constexpr std::int64_t kCensusIntervalMs = 20;
    const std::int64_t now = MonotonicMs();
    if (now - lastCensusMs_ < kCensusIntervalMs) return;
    lastCensusMs_ = now;
    std::size_t wholeCuts = 0, wholeFrom = 0;
    for (const ConnectionGuard::Cut& cut : guard_->Census(host_, now)) {
        ENetPeer* peer = cut.peer;
        PeerId id = IdOf(peer);
        if (cut.wholeOver) {
            wholeFrom = wholeCuts++ == 0 ? cut.queued : std::min(wholeFrom, cut.queued);
        } else {
            engine::LogWarning("server: peer " + std::to_string(id) + " reads too slowly (over " +
                               std::to_string(guard_->Bounds().maxOutgoingBytes) + " bytes waiting), cut");
        }
        peer->data = nullptr;
        enet_peer_disconnect_now(peer, static_cast<enet_uint32>(DisconnectReason::ProtocolError));
        if (peers_.erase(id)) {
            Event out;
            out.kind = Event::Kind::Disconnected;
            out.peer = id;
            handler(out);
        }
    }
    if (wholeCuts > 0 && outgoing_)
        engine::LogWarning("server: " + std::to_string(wholeCuts) + " slow readers cut (from " +
                           std::to_string(wholeFrom) + " bytes waiting): the server's outgoing queues are over " +
                           std::to_string(outgoing_->MaxBytes()) + " bytes in all");
}

void EnetHost::Deliver(const Outbox& out) {
    const auto& sends = out.Sends();
    std::size_t i = 0;
    while (i < sends.size()) {
        // One ENet packet per run of receivers of the same bytes (ENet counts references).
        const Outgoing& first = sends[i];
        std::size_t end = i + 1;
        // Compares the bytes pointers, not the contents, and only neighbours: the same buffer for
        // peers 1, 2 and 3 in a row makes one packet, but a different send in between splits the
        // run.
        while (end < sends.size() && sends[end].bytes == first.bytes && sends[end].channel == first.channel &&
               sends[end].reliable == first.reliable)
            ++end;
        // ENet copies the bytes here, so the outbox need not outlive the call.
        ENetPacket* packet = enet_packet_create(first.bytes->data(), first.bytes->size(),
                                                first.reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
        if (packet) {
            for (std::size_t k = i; k < end; ++k)
                if (ENetPeer* peer = FindPeer(sends[k].peer))
                    enet_peer_send(peer, static_cast<enet_uint8>(sends[k].channel), packet);
            // No peer took the packet, because each was gone or its send failed, so ENet will not
            // free it.
            if (packet->referenceCount == 0) enet_packet_destroy(packet);
        }
        i = end;
    }
    // Handled after the sends, and with the "later" form, so a dropped peer still gets what was
    // queued for it. Its id stays in peers_ until ENet reports the disconnect.
    for (const PeerDrop& d : out.Drops())
        if (ENetPeer* peer = FindPeer(d.peer)) enet_peer_disconnect_later(peer, static_cast<enet_uint32>(d.reason));
}

void EnetHost::Flush() { enet_host_flush(host_); }

std::uint32_t EnetHost::MsUntilDue() const {
    constexpr std::uint32_t kResendCheckMs = 5;
    constexpr std::uint32_t kIdleMs = 100;
    for (std::size_t i = 0; i < guard_->ActiveSlots(); ++i) {
        ENetPeer& peer = host_->peers[i];
        if (peer.state == ENET_PEER_STATE_DISCONNECTED) continue;
        // Handshakes, closing connections, unacknowledged reliable data and queued commands all
        // need ENet to run again soon; one such peer is enough for the short wait.
        if (peer.state != ENET_PEER_STATE_CONNECTED || !enet_list_empty(&peer.sentReliableCommands) ||
            !enet_list_empty(&peer.outgoingCommands))
            return kResendCheckMs;
    }
    return kIdleMs;
}

std::vector<PeerId> EnetHost::DisconnectAllNow(DisconnectReason reason) {
    std::vector<PeerId> dropped;
    for (auto& [id, peer] : peers_) {
        dropped.push_back(id);
        peer->data = nullptr;
        // As in Census, ENet raises no event for these, so the ids are returned for the caller to
        // act on.
        enet_peer_disconnect_now(peer, static_cast<enet_uint32>(reason));
    }
    // Cleared after the loop, since erasing entries inside it would invalidate the iteration.
    peers_.clear();
    return dropped;
}

}  // namespace net::server

/*
 * Dials every server that resolves on a single ENet host and keeps the first peer that connects.
 * Connect starts the dials, and Poll services the host, lets Adopt take over the peers the dialer
 * has started, and turns ENet's events into Event values. Queue only stores bytes, which Flush
 * later hands to ENet. The vectors dials_, candidates_ and addresses_ run in parallel, so one
 * index names the same server in all three. Close brings everything back to the empty state, and
 * Connect begins with it.
 */
#include "net/client/EnetTransport.h"

#include <enet/enet.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>

#include "engine/core/Log.h"
#include "net/client/CookieDialer.h"

namespace net {
namespace {

// Runs enet_initialize once per process, however many transports exist. A failure is logged and
// not tried again.
void EnsureEnet() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (enet_initialize() != 0) engine::LogError("ENet: enet_initialize failed");
    });
}

// A lost server shows within seconds rather than ENet's default half minute.
constexpr enet_uint32 kTimeoutMinimumMs = 3000;
constexpr enet_uint32 kTimeoutMaximumMs = 8000;

}  // namespace

EnetTransport::EnetTransport() = default;
EnetTransport::~EnetTransport() { Close(); }

bool EnetTransport::Connect(const std::vector<ServerAddress>& servers, std::string& error) {
    Close();
    EnsureEnet();
    std::vector<std::pair<ENetAddress, ServerAddress>> resolved;
    for (const ServerAddress& s : servers) {
        ENetAddress address{};
        if (s.host.empty() || s.port == 0 || enet_address_set_host(&address, s.host.c_str()) != 0) {
            engine::LogWarning("Network: cannot resolve server \"" + s.host + ":" + std::to_string(s.port) + "\"");
            continue;
        }
        address.port = s.port;
        resolved.emplace_back(address, s);
    }
    if (resolved.empty()) {
        error = servers.empty() ? "no server configured" : "no configured server could be resolved";
        return false;
    }
    // One peer slot per resolved server, so all candidates can be connecting at the same time. If
    // three of four servers resolve, the host gets three slots.
    host_ = enet_host_create(nullptr, resolved.size(), kChannelCount, 0, 0);
    if (!host_) {
        error = "cannot create the ENet client host";
        return false;
    }
    dialer_ = std::make_unique<CookieDialer>(host_);
    for (auto& [address, server] : resolved) {
        // The three pushes belong together: the candidate stays null until Adopt finds a peer for
        // the dial at the same index.
        dials_.push_back(dialer_->Dial(address, kChannelCount));
        candidates_.push_back(nullptr);
        addresses_.push_back(server);
    }
    return true;
}

void EnetTransport::Adopt() {
    for (std::size_t i = 0; i < candidates_.size(); ++i) {
        if (candidates_[i] || chosen_) continue;
        ENetPeer* peer = dialer_->PeerOf(dials_[i]);
        if (!peer) continue;
        // The shorter timeouts have to be set on each peer as it is taken up, because ENet gives a
        // new connection its own defaults.
        enet_peer_timeout(peer, 0, kTimeoutMinimumMs, kTimeoutMaximumMs);
        candidates_[i] = peer;
        // Forgetting the dial drops only the dialer's record; the peer itself belongs to the host
        // and lives on.
        dialer_->Forget(dials_[i]);
    }
}

bool EnetTransport::Queue(std::vector<std::uint8_t> bytes, Channel channel, bool reliable) {
    if (bytes.size() > kMaxPacketSize) {
        engine::LogError("Network: a packet of " + std::to_string(bytes.size()) + " bytes is over the " +
                         std::to_string(kMaxPacketSize) + "-byte cap and was not sent");
        return false;
    }
    if (!chosen_) return false;
    outgoing_.push_back({std::move(bytes), channel, reliable});
    return true;
}

void EnetTransport::Flush() {
    if (!host_) return;
    if (chosen_) {
        for (Outgoing& o : outgoing_) {
            ENetPacket* packet =
                enet_packet_create(o.bytes.data(), o.bytes.size(), o.reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
            // ENet owns the packet only once enet_peer_send has accepted it. When the send fails
            // the packet is still ours and has to be destroyed here.
            if (!packet) continue;
            if (enet_peer_send(chosen_, static_cast<enet_uint8>(o.channel), packet) != 0) enet_packet_destroy(packet);
        }
    }
    outgoing_.clear();
    enet_host_flush(host_);
}

void EnetTransport::Poll(std::vector<Event>& out) {
    if (!host_) return;
    ENetEvent ev;
    while (host_) {
        const int r = dialer_->Service(&ev, 0);
        // Before the event is looked at: the peer behind a CONNECT must already stand in
        // candidates_, or the search below would not find its index.
        Adopt();
        if (r <= 0) break;
        switch (ev.type) {
            case ENET_EVENT_TYPE_CONNECT: {
                if (chosen_) {
                    // A slower candidate: the region is already chosen.
                    enet_peer_reset(ev.peer);
                    break;
                }
                auto it = std::find(candidates_.begin(), candidates_.end(), ev.peer);
                chosenIndex_ = it == candidates_.end() ? -1 : static_cast<int>(it - candidates_.begin());
                chosen_ = ev.peer;
                // A reset peer raises no event, so the losers never reach the failure count in the
                // DISCONNECT case.
                for (ENetPeer* p : candidates_)
                    if (p && p != chosen_) enet_peer_reset(p);
                for (int d : dials_) dialer_->Forget(d);  // a cookie still to come starts nothing
                out.push_back({Event::Kind::Connected, {}, 0});
                break;
            }
            case ENET_EVENT_TYPE_RECEIVE:
                if (ev.peer == chosen_)
                    out.push_back({Event::Kind::Received,
                                   std::vector<std::uint8_t>(ev.packet->data, ev.packet->data + ev.packet->dataLength),
                                   0});
                // A received packet is the caller's to free, also when it came from a peer that
                // was not chosen and its bytes are ignored.
                enet_packet_destroy(ev.packet);
                break;
            case ENET_EVENT_TYPE_DISCONNECT:
                if (ev.peer == chosen_) {
                    chosen_ = nullptr;
                    out.push_back({Event::Kind::Disconnected, {}, ev.data});
                } else if (!chosen_ && ++failedCandidates_ >= static_cast<int>(candidates_.size())) {
                    // Only the last failure is reported: with three candidates the first two
                    // disconnects pass in silence and the third gives the event. A dial still
                    // without a cookie has no peer, raises no event and so is not counted.
                    out.push_back({Event::Kind::Disconnected, {}, ev.data});
                }
                break;
            case ENET_EVENT_TYPE_NONE: break;
        }
    }
}

void EnetTransport::Disconnect() {
    // With no chosen peer there is nobody to take leave of, so the transport closes at once and no
    // Disconnected event follows.
    if (!chosen_) {
        Close();
        return;
    }
    // enet_peer_disconnect_later waits only for packets ENet already has, so outgoing_ must be
    // handed over first.
    Flush();
    // Later: what is still on its way (a last call, a leave) is not thrown away.
    enet_peer_disconnect_later(chosen_, 0);
}

void EnetTransport::Close() {
    if (host_) {
        if (chosen_) {
            enet_peer_disconnect_now(chosen_, 0);
            enet_host_flush(host_);
        }
        // The dialer's destructor writes to the host's intercept field, so it has to go while the
        // host still exists.
        dialer_.reset();
        enet_host_destroy(host_);
    }
    dialer_.reset();
    host_ = nullptr;
    chosen_ = nullptr;
    chosenIndex_ = -1;
    failedCandidates_ = 0;
    candidates_.clear();
    dials_.clear();
    addresses_.clear();
    outgoing_.clear();
}

std::uint32_t EnetTransport::RoundTripMs() const { return chosen_ ? chosen_->roundTripTime : 0; }

const ServerAddress* EnetTransport::ChosenServer() const {
    return chosenIndex_ >= 0 && chosenIndex_ < static_cast<int>(addresses_.size()) ? &addresses_[chosenIndex_]
                                                                                   : nullptr;
}

}  // namespace net

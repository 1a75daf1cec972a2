#include "net/server/ConnectionGuard.h"

#include <enet/enet.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <span>

#include "engine/core/Log.h"
#include "net/ConnectCookie.h"

namespace net::server {
namespace {

// Each network thread services its own host, and only one at a time.
thread_local ConnectionGuard* servicing = nullptr;

bool IsHalfOpen(const ENetPeer& peer) {
    return peer.state >= ENET_PEER_STATE_CONNECTING && peer.state <= ENET_PEER_STATE_CONNECTION_SUCCEEDED;
}

std::size_t QueuedBytes(ENetPeer& peer) {
    std::size_t bytes = 0;
    for (ENetListIterator it = enet_list_begin(&peer.outgoingCommands); it != enet_list_end(&peer.outgoingCommands);
         it = enet_list_next(it)) {
        const auto* command = reinterpret_cast<const ENetOutgoingCommand*>(it);
        bytes += command->packet ? command->fragmentLength : 0;
        bytes += sizeof(ENetOutgoingCommand);
    }
    return bytes;
}

std::string HostText(std::uint32_t host) {
    ENetAddress a{};
    a.host = host;
    char text[64] = {};
    return enet_address_get_host_ip(&a, text, sizeof text) == 0 ? text : "?";
}

}  // namespace

void ConnectionGuard::Attach(ENetHost* host) {
    host->duplicatePeers = limits_.maxPerAddress == 0 ? ENET_PROTOCOL_MAXIMUM_PEER_ID : limits_.maxPerAddress;
    host->intercept = [](ENetHost* h, ENetEvent* e) { return Intercept(h, e); };
    allSlots_ = host->peerCount;
    activeSlots_ = allSlots_;
    halfOpenSince_.assign(allSlots_, -1);
    TrimSlots(host, 0);
}

void ConnectionGuard::Detach(ENetHost* host) {
    if (allSlots_ == 0) return;
    host->peerCount = allSlots_;
    activeSlots_ = allSlots_;
}

// Safe because ENet gives a new connection the lowest free slot below the peer count,
// refuses datagrams for slots at or above it, and every slot above the highest in use
// is free. Each connection request that passes Inspect widens the range by one.
void ConnectionGuard::TrimSlots(ENetHost* host, std::size_t highestInUse) {
    constexpr std::size_t margin = 32;
    const std::size_t before = activeSlots_;
    activeSlots_ = std::min(allSlots_, highestInUse + 1 + margin);
    host->peerCount = activeSlots_;
    // Slots leaving the walk are free: forget what was noted about them.
    for (std::size_t i = activeSlots_; i < before; ++i) {
        halfOpenSince_[i] = -1;
        oversizeLogged_.erase(&host->peers[i]);
    }
}

bool ConnectionGuard::CountedWarning::Count(std::int64_t nowMs) {
    ++total;
    if (sinceLogged++ == 0) {
        lastLogMs = nowMs;
        return true;
    }
    return false;
}

std::uint64_t ConnectionGuard::CountedWarning::Due(std::int64_t nowMs) {
    constexpr std::int64_t kEveryMs = 5000;
    if (sinceLogged == 0 || nowMs - lastLogMs < kEveryMs) return 0;
    const std::uint64_t more = sinceLogged - 1;
    sinceLogged = 0;
    return more;
}

int ConnectionGuard::Service(ENetHost* host, void* event, std::uint32_t timeoutMs) {
    nowMs_ = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
                 .count();
    ConnectionGuard* previous = servicing;
    servicing = this;
    int r = enet_host_service(host, static_cast<ENetEvent*>(event), timeoutMs);
    servicing = previous;
    return r;
}

int ConnectionGuard::Intercept(ENetHost* host, void*) { return servicing ? servicing->Inspect(host) : 0; }

void ConnectionGuard::AnswerCookie(ENetHost* host) {
    const auto nonce = DecodeCookieRequest(std::span<const std::uint8_t>(host->receivedData, host->receivedDataLength));
    if (!nonce) return;
    const ENetAddress& from = host->receivedAddress;
    const auto answer = EncodeCookieAnswer(CookieAnswer{*nonce, cookies_.Issue(from.host, from.port, nowMs_)});
    ENetBuffer buffer;
    buffer.data = const_cast<std::uint8_t*>(answer.data());
    buffer.dataLength = answer.size();
    enet_socket_send(host->socket, &from, &buffer, 1);
    ++cookiesIssued_;
}

int ConnectionGuard::Inspect(ENetHost* host) {
    ++datagrams_;
    const enet_uint8* data = host->receivedData;
    const std::size_t length = host->receivedDataLength;
    if (IsCookieDatagram(std::span<const std::uint8_t>(data, length))) {
        AnswerCookie(host);
        return 1;
    }
    if (length < 2) return 0;
    enet_uint16 rawPeer;
    std::memcpy(&rawPeer, data, 2);
    rawPeer = ENET_NET_TO_HOST_16(rawPeer);
    const enet_uint16 peerId = rawPeer & ~(ENET_PROTOCOL_HEADER_FLAG_MASK | ENET_PROTOCOL_HEADER_SESSION_MASK);
    if (rawPeer & ENET_PROTOCOL_HEADER_FLAG_COMPRESSED) return 0;  // no compressor: ENet drops it
    std::size_t offset = (rawPeer & ENET_PROTOCOL_HEADER_FLAG_SENT_TIME) ? 4 : 2;

    while (offset + sizeof(ENetProtocolCommandHeader) <= length) {
        const auto* command = reinterpret_cast<const ENetProtocol*>(data + offset);
        const enet_uint8 type = command->header.command & ENET_PROTOCOL_COMMAND_MASK;
        const std::size_t size = enet_protocol_command_size(command->header.command);
        if (type >= ENET_PROTOCOL_COMMAND_COUNT || size == 0 || offset + size > length) return 0;

        if (type == ENET_PROTOCOL_COMMAND_CONNECT && peerId == ENET_PROTOCOL_MAXIMUM_PEER_ID) {
            const std::uint32_t from = host->receivedAddress.host;
            // Nothing is kept for a sender that has not shown it can receive at its address.
            if (!cookies_.Valid(from, host->receivedAddress.port, ENET_NET_TO_HOST_32(command->connect.data), nowMs_)) {
                if (unproven_.Count(nowMs_))
                    engine::LogWarning("server: connection request from " + HostText(from) +
                                       " dropped: no valid cookie (further ones are counted)");
                return 1;
            }
            std::size_t& fromHere = halfOpenFrom_[from];
            const bool over = halfOpen_ >= limits_.maxHalfOpen ||
                              (limits_.maxHalfOpenPerAddress != 0 && fromHere >= limits_.maxHalfOpenPerAddress);
            if (over) {
                if (fromHere == 0) halfOpenFrom_.erase(from);
                ++refusedRequests_;
                if (refused_.Count(nowMs_))
                    engine::LogWarning("server: connection request from " + HostText(from) +
                                       " refused: too many unfinished requests (further ones are counted)");
                return 1;
            }
            ++halfOpen_;
            ++fromHere;  // until the next census counts it properly
            // A slot for it within ENet's walk (the census trims again).
            if (activeSlots_ < allSlots_) host->peerCount = ++activeSlots_;
        }

        std::size_t payload = 0;
        switch (type) {
            case ENET_PROTOCOL_COMMAND_SEND_RELIABLE:
                payload = ENET_NET_TO_HOST_16(command->sendReliable.dataLength);
                break;
            case ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE:
                payload = ENET_NET_TO_HOST_16(command->sendUnreliable.dataLength);
                break;
            case ENET_PROTOCOL_COMMAND_SEND_UNSEQUENCED:
                payload = ENET_NET_TO_HOST_16(command->sendUnsequenced.dataLength);
                break;
            case ENET_PROTOCOL_COMMAND_SEND_FRAGMENT:
            case ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE_FRAGMENT: {
                payload = ENET_NET_TO_HOST_16(command->sendFragment.dataLength);
                const std::uint32_t total = ENET_NET_TO_HOST_32(command->sendFragment.totalLength);
                if (total > host->maximumPacketSize && peerId < host->peerCount) {
                    const ENetPeer* peer = &host->peers[peerId];
                    if (peer->state == ENET_PEER_STATE_CONNECTED && oversizeLogged_.insert(peer).second)
                        engine::LogWarning("server: peer " +
                                           std::to_string(reinterpret_cast<std::uintptr_t>(peer->data)) +
                                           " sent a packet of " + std::to_string(total) + " bytes, over the cap of " +
                                           std::to_string(host->maximumPacketSize) + ": dropped");
                }
                break;
            }
            default: break;
        }
        offset += size + payload;
    }
    return 0;
}

std::vector<ENetPeer*> ConnectionGuard::Census(ENetHost* host, std::int64_t nowMs) {
    std::vector<ENetPeer*> overQueue;
    halfOpen_ = 0;
    halfOpenFrom_.clear();
    std::size_t highestInUse = 0;
    for (std::size_t i = 0; i < activeSlots_; ++i) {
        ENetPeer& peer = host->peers[i];
        if (peer.state != ENET_PEER_STATE_DISCONNECTED) highestInUse = i;
        if (IsHalfOpen(peer)) {
            if (halfOpenSince_[i] < 0) halfOpenSince_[i] = nowMs;
            if (nowMs - halfOpenSince_[i] >= limits_.halfOpenTimeoutMs) {
                // Never reported to the room logic: nothing else to tell.
                enet_peer_reset(&peer);
                halfOpenSince_[i] = -1;
                continue;
            }
            ++halfOpen_;
            ++halfOpenFrom_[peer.address.host];
            continue;
        }
        halfOpenSince_[i] = -1;
        if (peer.state == ENET_PEER_STATE_DISCONNECTED) {
            oversizeLogged_.erase(&peer);
        } else if (peer.state == ENET_PEER_STATE_CONNECTED && limits_.maxOutgoingBytes != 0 &&
                   QueuedBytes(peer) > limits_.maxOutgoingBytes) {
            overQueue.push_back(&peer);
        }
    }
    TrimSlots(host, highestInUse);
    if (std::uint64_t more = refused_.Due(nowMs))
        engine::LogWarning("server: " + std::to_string(more) + " more connection requests refused (too many unfinished)");
    if (std::uint64_t more = unproven_.Due(nowMs))
        engine::LogWarning("server: " + std::to_string(more) + " more connection requests dropped (no valid cookie)");
    return overQueue;
}

}  // namespace net::server
